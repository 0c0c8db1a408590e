// The dashboard's read-only counts and sums over time windows (both bounds inclusive).
#include "umdlMain.h"

#include "SqlDialect.h"
#include "SqlStatement.h"

#include <QLoggingCategory>

#include <cstdlib>

namespace {

Q_LOGGING_CATEGORY(lcStatistics, "lanting.statistics")

int countBetween(const QString &sql, UnixTime fromUnix, UnixTime toUnix) {
    SqlStatement s(sql);
    s.bindInt(QStringLiteral(":fromUnix"), fromUnix).bindInt(QStringLiteral(":toUnix"), toUnix);
    s.open();
    s.next();
    return s.int32(QStringLiteral("dd"));
}

// A sum never breaks the dashboard: whatever fails, the figure is 0.
Quantity sumBetween(const QString &sql, const QString &column, UnixTime fromUnix, UnixTime toUnix) {
    try {
        SqlStatement s(sql);
        s.bindInt(QStringLiteral(":fromUnix"), fromUnix).bindInt(QStringLiteral(":toUnix"), toUnix);
        s.open();
        s.next();
        return Quantity::parse(s.text(column)).value_or(Quantity{});
    } catch (const DatabaseError &e) {
        qCWarning(lcStatistics) << "sum failed:" << e.message();
        return Quantity{};
    }
}

}  // namespace

int CountOutwarehousesBetween(UnixTime fromUnix, UnixTime toUnix) {
    return countBetween(QStringLiteral("select count(*) as dd from outwarehouses where create_time "
                                       ">= :fromUnix and create_time <= :toUnix and delete_time=0"),
                        fromUnix, toUnix);
}

int CountCustomersBetween(UnixTime fromUnix, UnixTime toUnix) {
    return countBetween(QStringLiteral("select count(*) as dd from customers where create_time >= "
                                       ":fromUnix and create_time <= :toUnix and delete_time=0"),
                        fromUnix, toUnix);
}

int CountProductsBetween(UnixTime fromUnix, UnixTime toUnix) {
    return countBetween(QStringLiteral("select count(*) as dd from products where create_time >= "
                                       ":fromUnix and create_time <= :toUnix and delete_time=0"),
                        fromUnix, toUnix);
}

Quantity SumWeightBetween(UnixTime fromUnix, UnixTime toUnix) {
    return sumBetween(
        QStringLiteral("select ") +
            SqlDialect::TwoDecimals(QStringLiteral("sum(") + RollSql::Sum(false) + u')') +
            QStringLiteral(" as total_w from outwarehouses_items where create_time "
                           ">= :fromUnix and create_time <= :toUnix"),
        QStringLiteral("total_w"), fromUnix, toUnix);
}

Quantity SumLengthBetween(UnixTime fromUnix, UnixTime toUnix) {
    return sumBetween(
        QStringLiteral("select ") +
            SqlDialect::TwoDecimals(QStringLiteral("sum(") + RollSql::Sum(true) + u')') +
            QStringLiteral(" as total_m from outwarehouses_items where create_time "
                           ">= :fromUnix and create_time <= :toUnix"),
        QStringLiteral("total_m"), fromUnix, toUnix);
}

std::vector<TOhResult> GetDailyOutwarehouseCounts(UnixTime fromUnix, UnixTime toUnix) {
    std::vector<TOhResult> list;
    const UnixTime days = std::llabs(toUnix - fromUnix) / SecondsPerDay;
    for (UnixTime i = 0; i <= days; ++i) {
        const QDate day = DateOfUnix(fromUnix + i * SecondsPerDay);
        const UnixTime dayStart = UnixTimeOfDate(day);
        SqlStatement s(
            QStringLiteral("select count(*) as dd from outwarehouses where create_time >= "
                           ":datestart and create_time <= :dateend and delete_time=0"));
        s.bindInt(QStringLiteral(":datestart"), dayStart)
            .bindInt(QStringLiteral(":dateend"), dayStart + SecondsPerDay - 1);
        s.open();
        s.next();
        list.push_back(
            TOhResult{day.toString(QStringLiteral("MM-dd")), s.int32(QStringLiteral("dd"))});
    }
    return list;
}
