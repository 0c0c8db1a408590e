#pragma once

#include <QString>

// One point of the daily order series: the day as "MM-DD" and its number of orders.
struct TOhResult {
    QString DateLabel;
    int Count = 0;

    bool operator==(const TOhResult &) const = default;
};
