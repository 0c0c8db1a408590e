#pragma once

#include <QString>

// One row of the settings table.
struct TSetting {
    QString key;
    QString value;
    QString label;

    bool operator==(const TSetting &) const = default;
};
