// The dashboard's read-only counts and sums over time windows (both bounds inclusive).
#include "umdlMain.h"

#include "LiveCounts.h"
#include "SqlDialect.h"
#include "SqlStatement.h"

#include <QLoggingCategory>

#include <array>
#include <cstdlib>
#include <optional>

namespace {

// Counts records and adds up the metres and kilograms of order items for given time windows, one
// figure at a time or all together for the dashboard. For sums, keptHoursOf decides whether stored
// hourly sums can be used, sumColumn writes the matching SQL and bindSum binds it; the last two
// must be given the same decision, because the hourly form has four more placeholders.
// GetDashboardFigures joins all its figures into one select and reads each back by the column name
// it was given.
Q_LOGGING_CATEGORY(lcStatistics, "lanting.statistics")

int countBetween(const QString &sql, UnixTime fromUnix, UnixTime toUnix) {
    // The text passed in must name its result dd and contain both :fromUnix and :toUnix.
    SqlStatement s(sql);
    s.bindInt(QStringLiteral(":fromUnix"), fromUnix).bindInt(QStringLiteral(":toUnix"), toUnix);
    s.open();
    s.next();
    return s.int32(QStringLiteral("dd"));
}

// The hours wholly inside a period (both bounds inclusive) whose sums the file keeps,
// from first up to end (not included).
struct KeptHours {
    qint64 first = 0;
    qint64 end = 0;
};

std::optional<KeptHours> keptHoursOf(StatisticsPeriod period) {
    constexpr qint64 hour = LiveCounts::kSecondsPerHour;
    // Integer division rounds towards zero, so the rounding below would pick wrong hours for times
    // before 0. Such periods, and reversed ones, are summed from the items alone.
    if (period.from < 0 || period.to < period.from) {
        return std::nullopt;
    }
    // The start is rounded up and the end down to whole hours. From 1000 to 10799, first is 4599 /
    // 3600 = 1 and end is 10800 / 3600 = 3, so hours 1 and 2 are used. The + 1 is there because
    // the last second is included: with 10798 hour 2 is incomplete and end is 2.
    const KeptHours hours{(period.from + hour - 1) / hour, (period.to + 1) / hour};
    // A period without a whole hour inside, such as 100 to 200 with first 1 and end 0, also falls
    // back to the items.
    if (hours.first >= hours.end || !LiveCounts::HoursKept(hours.first, hours.end)) {
        return std::nullopt;
    }
    return hours;
}

// A period's metres or kilograms as the column name, its bounds :<name>_from and
// :<name>_to (the file's driver takes a placeholder once only). Where the file keeps the
// period's hours, their sums and the items of the parts of hours at its ends; else the
// items of the period.
QString sumColumn(bool metres, const QString &name, bool byHours) {
    const QString sum = RollSql::Sum(metres);
    if (!byHours) {
        return QStringLiteral("(select ") +
               SqlDialect::TwoDecimals(QStringLiteral("sum(") + sum + u')') +
               QStringLiteral(
                   " from outwarehouses_items where create_time >= :%1_from and "
                   "create_time <= :%1_to) as %1")
                   .arg(name);
    }
    const QString kept = metres ? QStringLiteral("metres") : QStringLiteral("kilograms");
    // The hourly sums are whole hundredths, so the items at the ends are turned into hundredths as
    // well and the total is divided by 100 last. From 1000 to 11000, hours 1 and 2 come from
    // item_hours, and seconds 1000 to 3599 and 10800 to 11000 from the items, so no item counts
    // twice. Each part needs its coalesce: a sum over no rows is null and would make the whole
    // total null.
    return SqlDialect::TwoDecimals(
               QStringLiteral(
                   "((select coalesce(sum(%1), 0) from item_hours where hour >= :%2_first and "
                   "hour < :%2_end) + coalesce((select cast(round(sum(%3) * 100) as integer) "
                   "from outwarehouses_items where (create_time >= :%2_from and create_time < "
                   ":%2_firstsecond) or (create_time >= :%2_endsecond and create_time <= "
                   ":%2_to)), 0)) / 100.0")
                   .arg(kept, name, sum)) +
           QStringLiteral(" as ") + name;
}

void bindSum(SqlStatement &s, const QString &name, StatisticsPeriod period,
             const std::optional<KeptHours> &hours) {
    s.bindInt(u':' + name + u"_from", period.from).bindInt(u':' + name + u"_to", period.to);
    // These four names exist only in the hourly form of the column, so hours must be set exactly
    // when sumColumn was called with byHours. The two second marks are the first second of the
    // first kept hour and the first second after the last.
    if (hours) {
        s.bindInt(u':' + name + u"_first", hours->first)
            .bindInt(u':' + name + u"_end", hours->end)
            .bindInt(u':' + name + u"_firstsecond", hours->first * LiveCounts::kSecondsPerHour)
            .bindInt(u':' + name + u"_endsecond", hours->end * LiveCounts::kSecondsPerHour);
    }
}

// A sum never breaks the dashboard: whatever fails, the figure is 0.
Quantity sumOfPeriod(bool metres, StatisticsPeriod period) {
    try {
        // Looking up the kept hours stands inside the try as well, so a DatabaseError from that
        // step also ends as 0 with a warning.
        const std::optional<KeptHours> hours = keptHoursOf(period);
        SqlStatement s(QStringLiteral("select ") +
                       sumColumn(metres, QStringLiteral("total"), hours.has_value()));
        bindSum(s, QStringLiteral("total"), period, hours);
        s.open();
        s.next();
        return Quantity::parse(s.text(QStringLiteral("total"))).value_or(Quantity{});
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
    return sumOfPeriod(false, {fromUnix, toUnix});
}

Quantity SumLengthBetween(UnixTime fromUnix, UnixTime toUnix) {
    return sumOfPeriod(true, {fromUnix, toUnix});
}

std::vector<TOhResult> GetDailyOutwarehouseCounts(UnixTime fromUnix, UnixTime toUnix) {
    std::vector<TOhResult> list;
    // Full days between the bounds; the loop runs once more than that. A span of 172799 seconds
    // gives 1 and so two entries, and a window shorter than a day still gives one.
    const UnixTime days = std::llabs(toUnix - fromUnix) / SecondsPerDay;
    for (UnixTime i = 0; i <= days; ++i) {
        // Each step is taken back to the start of its day, so the first day is counted whole even
        // when fromUnix falls in the afternoon.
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
    // This extra entry closes the last day: day d runs from starts[d] up to starts[d + 1], and
    // starts is always one longer than days. back() has an element to return because the loop
    // above runs at least once.
    starts.push_back(starts.back() + SecondsPerDay);
    return starts;
}

// Each column binds its own bounds, :<name>_from and :<name>_to: the file's driver takes
// a placeholder once only.
QString countColumn(const char *table, const QString &name) {
    // A table name cannot be bound as a value, so it is put into the text itself; the callers here
    // pass fixed names.
    return QStringLiteral(
               "(select count(*) from %1 where create_time >= :%2_from and "
               "create_time <= :%2_to and delete_time=0) as %2")
        .arg(QLatin1String(table), name);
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
    std::array<std::optional<KeptHours>, 2> hours;
    for (int period = 0; period < 2; ++period) {
        const QString i = QString::number(period);
        // Worked out once per period and kept, because the column texts here and the bindings
        // further down must rest on the same answer for metres and kilograms alike.
        hours[period] = keptHoursOf(query.orders[period]);
        columns << countColumn("outwarehouses", u"orders" + i)
                << sumColumn(true, u"metres" + i, hours[period].has_value())
                << sumColumn(false, u"kilograms" + i, hours[period].has_value())
                << countColumn("customers", u"customers" + i)
                << countColumn("products", u"products" + i);
    }
    for (size_t d = 0; d < days.size(); ++d) {
        // The upper bound is excluded here, unlike in the other columns, because it is the first
        // second of the next day. With <= an order made exactly at midnight would count for both
        // days.
        columns << QStringLiteral(
                       "(select count(*) from outwarehouses where create_time >= :day%1_from "
                       "and create_time < :day%1_to and delete_time=0) as day%1")
                       .arg(d);
    }
    // Every figure is a subselect, so the statement returns a single row. A series of seven days
    // makes 2 * 5 + 7 = 17 columns.
    SqlStatement s(QStringLiteral("select ") + columns.join(u','));
    for (size_t i = 0; i < 2; ++i) {
        const QString n = QString::number(i);
        bindPeriod(s, u"orders" + n, query.orders[i]);
        bindSum(s, u"metres" + n, query.orders[i], hours[i]);
        bindSum(s, u"kilograms" + n, query.orders[i], hours[i]);
        // Customers and products are counted over the newcomers periods, while orders and both
        // sums use the orders periods.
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
        // The days come out in the order dayStarts listed them, labelled with month and day but no
        // year.
        figures.daily.push_back(TOhResult{days[d].toString(QStringLiteral("MM-dd")),
                                          s.int32(QStringLiteral("day%1").arg(d))});
    }
    return figures;
}
