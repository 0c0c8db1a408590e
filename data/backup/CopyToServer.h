#pragma once

#include "DatabaseConfig.h"

#include <QString>

#include <functional>

// Moves a company from its SQLite file to its PostgreSQL server: every table and row of
// the file, with the same ids (the identities set past the highest), settings and roll
// checks included, written in one transaction into a server database that holds none of
// the program's records yet (settings seeded by a first connection give way to the
// file's). Afterwards the row counts and the sum of every roll column are
// compared; any difference, or any failure, rolls everything back. The file is only read.
struct CopyToServerResult {
    bool copied = false;
    QString error;    // the operator's words, when not copied
    qint64 rows = 0;  // rows copied
};
// progress(done, total) in rows; false from it stops the copy (nothing stays behind).
CopyToServerResult CopyFileToServer(const QString &file, const DatabaseConfig &server,
                                    const std::function<bool(qint64, qint64)> &progress);
