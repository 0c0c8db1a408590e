#include "LiveCounts.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "RangeFill.h"
#include "SqlDialect.h"
#include "SqlStatement.h"
#include "TOutwareHouseItem.h"

#include <QLoggingCategory>

#include <iterator>

namespace {

Q_LOGGING_CATEGORY(lcLiveCounts, "lanting.livecounts")

const char *const kTables[] = {"customers", "products", "outwarehouses"};

bool &kept() {
    static bool value = false;
    return value;
}

// "live" of a row, as 1 or 0: a deletion stamps delete_time.
QString live(const char *row) {
    return QStringLiteral("(coalesce(%1.delete_time, 0) = 0)").arg(QLatin1String(row));
}

void createTriggers(const QString &table) {
    const QString count =
        QStringLiteral(" begin update live_counts set n = n %1 where name = '%2'; end");
    SqlStatement::runScript(
        QStringLiteral("create trigger if not exists live_counts_%1_insert after "
                       "insert on %1")
            .arg(table) +
        count.arg(u"+ " + live("new"), table));
    SqlStatement::runScript(
        QStringLiteral("create trigger if not exists live_counts_%1_delete after "
                       "delete on %1")
            .arg(table) +
        count.arg(u"- " + live("old"), table));
    SqlStatement::runScript(
        QStringLiteral("create trigger if not exists live_counts_%1_update after "
                       "update of delete_time on %1")
            .arg(table) +
        count.arg(u"+ " + live("new") + u" - " + live("old"), table));
}

// Made anew: the table (dropped first when it was left without its triggers), its first
// figures and its triggers.
void dropLeftover(const QString &table) {
    SqlStatement::runScript(QStringLiteral("drop table if exists ") + table);
}

// The triggers "<table>_insert", "_delete" and "_update" on the items, which keep table
// by running added for a new row, taken for an old one, and both for a changed one.
void createItemTriggers(const QString &table, const QString &added, const QString &taken) {
    const QString trigger = QStringLiteral(
        "create trigger if not exists %1_%2 after %2 on outwarehouses_items begin "
        "%3 end");
    SqlStatement::runScript(trigger.arg(table, QStringLiteral("insert"), added));
    SqlStatement::runScript(trigger.arg(table, QStringLiteral("delete"), taken));
    SqlStatement::runScript(trigger.arg(table, QStringLiteral("update"), taken + u' ' + added));
}

void prepareOrderTotals(const std::function<void(int done, int total)> &progress) {
    if (LiveCounts::TableKept(QStringLiteral("order_totals"), 3)) {
        return;
    }
    dropLeftover(QStringLiteral("order_totals"));
    SqlStatement::runScript(
        QStringLiteral("create table order_totals (owid integer primary key, metres integer not "
                       "null, kilograms integer not null, rolls integer not null)"));
    const QString add = QStringLiteral(
                            "insert into order_totals (owid, metres, kilograms, rolls) values "
                            "(new.owid, %1, %2, %3) on conflict (owid) do update set metres = "
                            "metres + excluded.metres, kilograms = kilograms + excluded.kilograms, "
                            "rolls = rolls + excluded.rolls;")
                            .arg(RollSql::SlotHundredths(true, QStringLiteral("new.")),
                                 RollSql::SlotHundredths(false, QStringLiteral("new.")),
                                 RollSql::Rolls(QStringLiteral("new.")));
    const QString take = QStringLiteral(
                             "update order_totals set metres = metres - (%1), kilograms = "
                             "kilograms - (%2), rolls = rolls - (%3) where owid = old.owid;")
                             .arg(RollSql::SlotHundredths(true, QStringLiteral("old.")),
                                  RollSql::SlotHundredths(false, QStringLiteral("old.")),
                                  RollSql::Rolls(QStringLiteral("old.")));
    // Summed once, in the transaction that makes the triggers. Each order's valid values
    // are added as they are and rounded to hundredths once: two-decimal values, so the
    // sum is exact, and a tenth of the work of rounding every slot of ten million items.
    RangeFill::Run(
        QStringLiteral("select owid, cast(round(sum(%1) * 100) as integer) as metres, "
                       "cast(round(sum(%2) * 100) as integer) as kilograms, sum(%3) as rolls "
                       "from outwarehouses_items where owid >= :from and owid < :to group by "
                       "owid")
            .arg(RollSql::Sum(true), RollSql::Sum(false), RollSql::Rolls(QString())),
        {QStringLiteral("order_totals"),
         {QStringLiteral("owid"), QStringLiteral("metres"), QStringLiteral("kilograms"),
          QStringLiteral("rolls")},
         QString()},
        progress);
    createItemTriggers(QStringLiteral("order_totals"), add, take);
}

void prepareLiveCounts() {
    dropLeftover(QStringLiteral("live_counts"));
    SqlStatement::runScript(
        QStringLiteral("create table live_counts (name text primary key, n integer not null)"));
    for (const char *name : kTables) {
        const QString table = QString::fromLatin1(name);
        // Counted once, in the transaction that makes the triggers: from then on the
        // triggers keep the number, so it never misses a row.
        SqlStatement::runScript(QStringLiteral("insert into live_counts (name, n) select '%1', "
                                               "count(*) from %1 where delete_time = 0")
                                    .arg(table));
        createTriggers(table);
    }
}

// The change an item row (prefix "new." or "old.") makes to its hour's kept sums, where
// that hour is kept: sign "+" or "-". Only a number of seconds from 1970 on falls into an
// hour, as only such a time falls into a period's range.
QString hourChange(const QString &prefix, const char *sign) {
    const QString time = prefix + QStringLiteral("create_time");
    return QStringLiteral(
               "update item_hours set metres = metres %1 (%2), kilograms = kilograms %1 (%3) "
               "where hour = cast(%4 as integer) / %5 and typeof(%4) in ('integer', 'real') "
               "and %4 >= 0;")
        .arg(QLatin1String(sign), RollSql::SlotHundredths(true, prefix),
             RollSql::SlotHundredths(false, prefix), time)
        .arg(LiveCounts::kSecondsPerHour);
}

// The table starts empty: its hours are summed when a period first asks for them.
void prepareItemHours() {
    if (LiveCounts::TableKept(QStringLiteral("item_hours"), 3)) {
        return;
    }
    dropLeftover(QStringLiteral("item_hours"));
    SqlStatement::runScript(
        QStringLiteral("create table item_hours (hour integer primary key, metres integer not "
                       "null, kilograms integer not null)"));
    const QString added = hourChange(QStringLiteral("new."), "+");
    const QString taken = hourChange(QStringLiteral("old."), "-");
    createItemTriggers(QStringLiteral("item_hours"), added, taken);
}

// The hours from first to end (not included) that are not kept yet, as spans.
std::vector<std::pair<qint64, qint64>> missingHours(qint64 first, qint64 end) {
    SqlStatement s(
        QStringLiteral("select hour from item_hours where hour >= :first and hour < :end "
                       "order by hour"));
    s.bindInt(QStringLiteral(":first"), first).bindInt(QStringLiteral(":end"), end);
    s.open();
    std::vector<std::pair<qint64, qint64>> spans;
    qint64 next = first;
    while (s.next()) {
        const qint64 hour = s.integer(QStringLiteral("hour"));
        if (hour > next) {
            spans.emplace_back(next, hour);
        }
        next = hour + 1;
    }
    if (next < end) {
        spans.emplace_back(next, end);
    }
    return spans;
}

// Sums the items of every hour of a span, an hour without items as zeros. Each hour's
// two-decimal values are added as they are and rounded once, as the orders' totals are.
void sumHours(qint64 first, qint64 end) {
    SqlStatement s(
        QStringLiteral(
            "insert into item_hours (hour, metres, kilograms) with recursive H(hour) as "
            "(select :first union all select hour + 1 from H where hour + 1 < :end) select "
            "H.hour, coalesce(S.metres, 0), coalesce(S.kilograms, 0) from H left join (select "
            "cast(create_time as integer) / %1 as hour, cast(round(sum(%2) * 100) as integer) "
            "as metres, cast(round(sum(%3) * 100) as integer) as kilograms from "
            "outwarehouses_items where create_time >= :from and create_time < :to group by 1) "
            "S on S.hour = H.hour")
            .arg(QString::number(LiveCounts::kSecondsPerHour), RollSql::Sum(true),
                 RollSql::Sum(false)));
    s.bindInt(QStringLiteral(":first"), first)
        .bindInt(QStringLiteral(":end"), end)
        .bindInt(QStringLiteral(":from"), first * LiveCounts::kSecondsPerHour)
        .bindInt(QStringLiteral(":to"), end * LiveCounts::kSecondsPerHour);
    s.exec();
}

}  // namespace

namespace LiveCounts {

bool TableKept(const QString &table, int triggers) {
    SqlStatement s(
        QStringLiteral("select count(*) as n from sqlite_master where name = :table or "
                       "(type = 'trigger' and name like :triggers)"));
    s.bindText(QStringLiteral(":table"), table).bindText(QStringLiteral(":triggers"), table + u'%');
    s.open();
    s.next();
    return s.int32(QStringLiteral("n")) == 1 + triggers;
}

QStringList FileObjects() {
    QStringList names{QStringLiteral("live_counts"),         QStringLiteral("order_totals"),
                      QStringLiteral("order_totals_insert"), QStringLiteral("order_totals_delete"),
                      QStringLiteral("order_totals_update"), QStringLiteral("item_hours"),
                      QStringLiteral("item_hours_insert"),   QStringLiteral("item_hours_delete"),
                      QStringLiteral("item_hours_update")};
    for (const char *table : kTables) {
        for (const char *when : {"insert", "delete", "update"}) {
            names << QStringLiteral("live_counts_%1_%2")
                         .arg(QLatin1String(table), QLatin1String(when));
        }
    }
    return names;
}

void Prepare(const std::function<void(int done, int total)> &progress) {
    kept() = false;
    if (!SqlDialect::Current().keepsCounts()) {
        return;
    }
    try {
        if (!LiveCounts::TableKept(QStringLiteral("live_counts"), 3 * int(std::size(kTables)))) {
            prepareLiveCounts();
        }
        prepareOrderTotals(progress);
        prepareItemHours();
    } catch (const DatabaseError &e) {
        qCWarning(lcLiveCounts) << "figures not kept, lists count and sum their rows:"
                                << e.message();
        return;
    }
    kept() = true;
}

std::optional<int> Of(const QString &table) {
    if (!kept() || !SqlDialect::Current().keepsCounts()) {
        return std::nullopt;
    }
    SqlStatement s(QStringLiteral("select n from live_counts where name = :name"));
    s.bindText(QStringLiteral(":name"), table);
    s.open();
    if (!s.next()) {
        return std::nullopt;
    }
    return s.int32(QStringLiteral("n"));
}

std::optional<QString> OrderTotals() {
    if (!kept() || !SqlDialect::Current().keepsCounts()) {
        return std::nullopt;
    }
    return QStringLiteral(
        "(select owid, printf('%.2f', metres / 100.0) as metres, printf('%.2f', "
        "kilograms / 100.0) as kilograms, rolls from order_totals)");
}

bool HoursKept(qint64 first, qint64 end) {
    if (!kept() || !SqlDialect::Current().keepsCounts() || first >= end) {
        return false;
    }
    try {
        if (missingHours(first, end).empty()) {
            return true;  // the usual case: a read, no write
        }
        // Summed and kept in one write, so no item written meanwhile is missed or counted
        // twice: the triggers keep the hours from the commit on. The missing hours are
        // read again inside it, where no other writer can fill them.
        WriteTransaction write;
        for (const auto &[from, to] : missingHours(first, end)) {
            sumHours(from, to);
        }
        write.commit();
        return true;
    } catch (const DatabaseError &e) {
        qCInfo(lcLiveCounts) << "hours not summed, the items are:" << e.message();
        return false;
    }
}

}  // namespace LiveCounts
