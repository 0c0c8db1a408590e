#pragma once

#include <QDate>
#include <QString>

#include <optional>

// A date as an operator types it: 2026/12/16, 2026-12-16, 2026.12.16, 20261216, or
// without the year as 12/16 or 12-16. A date without a year is this year's, unless that
// lies more than six months after today; then it is last year's (in January, "12/28"
// means the December just gone). None for an impossible or unreadable date.
std::optional<QDate> ParseTypedDate(const QString &typed, QDate today);
