/*
 * Maps calendar fields to seconds and back by labelling them UTC, which keeps the local zone's
 * offset out of the arithmetic.
 */
#include "UnixTime.h"

#include "Clock.h"

namespace {

// Division in C++ truncates toward zero; rounding down instead puts -1 second on 1969-12-31, not
// on 1970-01-01.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

UnixTime UnixTimeOf(const QDateTime &localWallClock) {
    const QDateTime asUtc(localWallClock.date(), localWallClock.time(), Qt::UTC);
    // Adding half a second before flooring rounds to nearest before 1970 too: -600 ms becomes -100
    // and gives -1.
    return floorDiv(asUtc.toMSecsSinceEpoch() + 500, 1000);
}

UnixTime UnixTimeOfDate(QDate date) {
    return UnixTimeOf(QDateTime(date, QTime(0, 0), Qt::UTC));
}

QDateTime DateTimeOfUnix(UnixTime value) {
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(value, Qt::UTC);
    return QDateTime(utc.date(), utc.time());
}

QDate DateOfUnix(UnixTime value) {
    return QDate(1970, 1, 1).addDays(floorDiv(value, SecondsPerDay));
}

UnixTime UnixNow() {
    return UnixTimeOf(Clock::now());
}
