#pragma once

#include "ReportModel.h"

#include <QString>

namespace report {

struct LoadResult {
    ReportTemplate report;
    bool ok = true;
    QString error;  // "line N: ..." for a malformed file
};

// Reads a template file (our XML, UTF-8). Numbers are read in the C locale whatever the
// system's. A missing file is an empty report; a malformed one is an error and also an
// empty report.
LoadResult LoadTemplate(const QString &path);
LoadResult ParseTemplate(const QByteArray &xml);

}  // namespace report
