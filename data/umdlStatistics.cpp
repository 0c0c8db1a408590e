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

namespace {

// The days of a series: each day's first second, and the second after the last day.
std::vector<UnixTime> dayStarts(UnixTime fromUnix, UnixTime toUnix, std::vector<QDate> *days) {
    std::vector<UnixTime> starts;
    const UnixTime count = std::llabs(toUnix - fromUnix) / SecondsPerDay;
    for (UnixTime i = 0; i <= count; ++i) {
        const QDate day = DateOfUnix(fromUnix + i * SecondsPerDay);
        days->push_back(day);
        starts.push_back(UnixTimeOfDate(day));
    }
    starts.push_back(starts.back() + SecondsPerDay);
    return starts;
}

// Each column binds its own bounds, :<name>_from and :<name>_to: the file's driver takes
// a placeholder once only.
QString countColumn(const char *table, const QString &name) {
    return QStringLiteral(
               "(select count(*) from %1 where create_time >= :%2_from and "
               "create_time <= :%2_to and delete_time=0) as %2")
        .arg(QLatin1String(table), name);
}

QString sumColumn(bool metres, const QString &name) {
    return QStringLiteral("(select ") +
           SqlDialect::TwoDecimals(QStringLiteral("sum(") + RollSql::Sum(metres) + u')') +
           QStringLiteral(
               " from outwarehouses_items where create_time >= :%1_from and "
               "create_time <= :%1_to) as %1")
               .arg(name);
}

void bindPeriod(SqlStatement &s, const QString &name, StatisticsPeriod period) {
    s.bindInt(u':' + name + u"_from", period.from).bindInt(u':' + name + u"_to", period.to);
}

}  // namespace

DashboardFigures GetDashboardFigures(const DashboardQuery &query) {
    EnsureDatabaseOpen();
    std::vector<QDate> days;
    const std::vector<UnixTime> starts = dayStarts(query.series.from, query.series.to, &days);
    QStringList columns;
    for (int period = 0; period < 2; ++period) {
        const QString i = QString::number(period);
        columns << countColumn("outwarehouses", u"orders" + i) << sumColumn(true, u"metres" + i)
                << sumColumn(false, u"kilograms" + i) << countColumn("customers", u"customers" + i)
                << countColumn("products", u"products" + i);
    }
    for (size_t d = 0; d < days.size(); ++d) {
        columns << QStringLiteral(
                       "(select count(*) from outwarehouses where create_time >= :day%1_from "
                       "and create_time < :day%1_to and delete_time=0) as day%1")
                       .arg(d);
    }
    SqlStatement s(QStringLiteral("select ") + columns.join(u','));
    for (size_t i = 0; i < 2; ++i) {
        const QString n = QString::number(i);
        bindPeriod(s, u"orders" + n, query.orders[i]);
        bindPeriod(s, u"metres" + n, query.orders[i]);
        bindPeriod(s, u"kilograms" + n, query.orders[i]);
        bindPeriod(s, u"customers" + n, query.newcomers[i]);
        bindPeriod(s, u"products" + n, query.newcomers[i]);
    }
    for (size_t d = 0; d < days.size(); ++d) {
        bindPeriod(s, QStringLiteral("day%1").arg(d), {starts[d], starts[d + 1]});
    }
    s.open();
    s.next();
    DashboardFigures figures;
    for (size_t i = 0; i < 2; ++i) {
        const QString n = QString::number(i);
        figures.orders[i] = s.int32(u"orders" + n);
        // A sum that cannot be read counts as 0, as the single sums do.
        figures.metres[i] = Quantity::parse(s.text(u"metres" + n)).value_or(Quantity{});
        figures.kilograms[i] = Quantity::parse(s.text(u"kilograms" + n)).value_or(Quantity{});
        figures.customers[i] = s.int32(u"customers" + n);
        figures.products[i] = s.int32(u"products" + n);
    }
    for (size_t d = 0; d < days.size(); ++d) {
        figures.daily.push_back(TOhResult{days[d].toString(QStringLiteral("MM-dd")),
                                          s.int32(QStringLiteral("day%1").arg(d))});
    }
    return figures;
}
