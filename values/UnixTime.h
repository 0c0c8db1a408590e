#pragma once

#include <QDate>
#include <QDateTime>

#include <cstdint>

// Seconds of the local wall-clock time counted as if it were UTC: no time-zone
// conversion either way, so a stored date reads back as the same calendar day
// wherever the program runs. 64-bit, so dates after January 2038 stay right.
using UnixTime = std::int64_t;

constexpr UnixTime SecondsPerDay = 86400;

// Rounded to the nearest second: 12:00:00.6 gives the value of 12:00:01.
UnixTime UnixTimeOf(const QDateTime &localWallClock);
UnixTime UnixTimeOfDate(QDate date);  // the date at 00:00:00
QDateTime DateTimeOfUnix(UnixTime value);
QDate DateOfUnix(UnixTime value);
UnixTime UnixNow();  // through Clock
