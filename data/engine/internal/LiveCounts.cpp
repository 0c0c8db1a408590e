#include "LiveCounts.h"

#include "Connection.h"
#include "DatabaseError.h"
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

// An item row's (prefix "new." or "old.") valid metres or kilograms in hundredths, and
// its rolls: whole numbers, so the kept sums stay exact however often they change.
QString hundredths(const QString &prefix, bool metres) {
    QStringList terms;
    for (int roll = 1; roll <= TOutwareHouseItem::RollCount; ++roll) {
        terms << QStringLiteral("cast(round(%1 * 100) as integer)")
                     .arg(RollSql::Valid(prefix + RollSql::Column(roll, metres)));
    }
    return terms.join(u'+');
}

QString rollsOf(const QString &prefix) {
    QStringList terms;
    for (int roll = 1; roll <= TOutwareHouseItem::RollCount; ++roll) {
        terms << QStringLiteral("(%1 > 0 or %2 > 0)")
                     .arg(RollSql::Valid(prefix + RollSql::Column(roll, true)),
                          RollSql::Valid(prefix + RollSql::Column(roll, false)));
    }
    return terms.join(u'+');
}

// Whether the table and every trigger named after it ("<table>_…") are there: then the
// figures have been kept since they were made, in the transaction that made them all.
bool keptSince(const QString &table, int triggers) {
    SqlStatement s(
        QStringLiteral("select count(*) as n from sqlite_master where name = :table or "
                       "(type = 'trigger' and name like :triggers)"));
    s.bindText(QStringLiteral(":table"), table).bindText(QStringLiteral(":triggers"), table + u'%');
    s.open();
    s.next();
    return s.int32(QStringLiteral("n")) == 1 + triggers;
}

// Made anew: the table (dropped first when it was left without its triggers), its first
// figures and its triggers.
void dropLeftover(const QString &table) {
    SqlStatement::runScript(QStringLiteral("drop table if exists ") + table);
}

void prepareOrderTotals() {
    if (keptSince(QStringLiteral("order_totals"), 3)) {
        return;
    }
    dropLeftover(QStringLiteral("order_totals"));
    SqlStatement::runScript(
        QStringLiteral("create table order_totals (owid integer primary key, metres integer not "
                       "null, kilograms integer not null, rolls integer not null)"));
    const QString add =
        QStringLiteral(
            "insert into order_totals (owid, metres, kilograms, rolls) values "
            "(new.owid, %1, %2, %3) on conflict (owid) do update set metres = "
            "metres + excluded.metres, kilograms = kilograms + excluded.kilograms, "
            "rolls = rolls + excluded.rolls;")
            .arg(hundredths(QStringLiteral("new."), true),
                 hundredths(QStringLiteral("new."), false), rollsOf(QStringLiteral("new.")));
    const QString take =
        QStringLiteral(
            "update order_totals set metres = metres - (%1), kilograms = "
            "kilograms - (%2), rolls = rolls - (%3) where owid = old.owid;")
            .arg(hundredths(QStringLiteral("old."), true),
                 hundredths(QStringLiteral("old."), false), rollsOf(QStringLiteral("old.")));
    // Summed once, in the transaction that makes the triggers. Each order's valid values
    // are added as they are and rounded to hundredths once: two-decimal values, so the
    // sum is exact, and a tenth of the work of rounding every slot of ten million items.
    SqlStatement::runScript(
        QStringLiteral("insert into order_totals (owid, metres, kilograms, rolls) select owid, "
                       "cast(round(sum(%1) * 100) as integer), cast(round(sum(%2) * 100) as "
                       "integer), sum(%3) from outwarehouses_items group by owid")
            .arg(RollSql::Sum(true), RollSql::Sum(false), rollsOf(QString())));
    SqlStatement::runScript(QStringLiteral("create trigger if not exists order_totals_insert after "
                                           "insert on outwarehouses_items begin ") +
                            add + QStringLiteral(" end"));
    SqlStatement::runScript(QStringLiteral("create trigger if not exists order_totals_delete after "
                                           "delete on outwarehouses_items begin ") +
                            take + QStringLiteral(" end"));
    SqlStatement::runScript(QStringLiteral("create trigger if not exists order_totals_update after "
                                           "update on outwarehouses_items begin ") +
                            take + u' ' + add + QStringLiteral(" end"));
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

}  // namespace

namespace LiveCounts {

QStringList FileObjects() {
    QStringList names{QStringLiteral("live_counts"), QStringLiteral("order_totals"),
                      QStringLiteral("order_totals_insert"), QStringLiteral("order_totals_delete"),
                      QStringLiteral("order_totals_update")};
    for (const char *table : kTables) {
        for (const char *when : {"insert", "delete", "update"}) {
            names << QStringLiteral("live_counts_%1_%2")
                         .arg(QLatin1String(table), QLatin1String(when));
        }
    }
    return names;
}

void Prepare() {
    kept() = false;
    if (!SqlDialect::Current().keepsCounts()) {
        return;
    }
    try {
        if (!keptSince(QStringLiteral("live_counts"), 3 * int(std::size(kTables)))) {
            prepareLiveCounts();
        }
        prepareOrderTotals();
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

}  // namespace LiveCounts
