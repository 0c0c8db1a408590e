#include "FabricSums.h"

#include "DatabaseError.h"
#include "LiveCounts.h"
#include "RangeFill.h"
#include "SqlDialect.h"
#include "SqlStatement.h"
#include "TOutwareHouseItem.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcFabricSums, "lanting.fabricsums")

constexpr int kTriggers = 23;

bool &kept() {
    static bool value = false;
    return value;
}

// A value in hundredths, NULL as nothing: the figures are added and taken as whole
// numbers, so the kept sums stay exact however often they change.
QString hundredths(const QString &value) {
    return QStringLiteral("coalesce(%1, 0)").arg(SqlDialect::Hundredths(value));
}

// Adds the rows of select (cid, contract_no, known, in_m, in_w, in_r, out_m, out_w,
// out_r, lost_m, lost_w, in that order) to the kept sums. select has a WHERE clause, which
// keeps its end from being read as the start of a join's ON.
QString added(const QString &select) {
    QStringList sums;
    for (const char *column :
         {"known", "in_m", "in_w", "in_r", "out_m", "out_w", "out_r", "lost_m", "lost_w"}) {
        sums << QStringLiteral("%1 = %1 + excluded.%1").arg(QLatin1String(column));
    }
    return QStringLiteral(
               "insert into fabric_sums (cid, contract_no, known, in_m, in_w, in_r, out_m, out_w, "
               "out_r, lost_m, lost_w) ") +
           select + QStringLiteral(" on conflict (cid, contract_no) do update set ") +
           sums.join(QStringLiteral(", "));
}

// What an item row makes of its order's customer and its product's contract: sign "" to
// add it, "-" to take it away. Only a live order's items count.
QString itemChange(const QString &row, const QString &sign) {
    return added(QStringLiteral("select coalesce(O.cid, 0), coalesce(P.ppro_no, ''), 0, 0, 0, 0, "
                                "%1(%2), %1(%3), %1(%4), 0, 0 from outwarehouses O left join "
                                "products P on P.pid = %5pid where O.owid = %5owid and "
                                "O.delete_time = 0")
                     .arg(sign, RollSql::SlotHundredths(true, row),
                          RollSql::SlotHundredths(false, row), RollSql::Rolls(row), row));
}

// An order row's items, by their products' contracts.
QString orderChange(const QString &row, const QString &sign) {
    return added(
        QStringLiteral("select coalesce(%1cid, 0), coalesce(P.ppro_no, ''), 0, 0, 0, 0, "
                       "%2(sum(%3)), %2(sum(%4)), %2(sum(%5)), 0, 0 from outwarehouses_items I "
                       "left join products P on P.pid = I.pid where I.owid = %1owid and "
                       "%1delete_time = 0 group by coalesce(P.ppro_no, '')")
            .arg(row, sign, RollSql::SlotHundredths(true, QStringLiteral("I.")),
                 RollSql::SlotHundredths(false, QStringLiteral("I.")),
                 RollSql::Rolls(QStringLiteral("I."))));
}

// A product row's items in the live orders, by customer, under contract.
QString productChange(const QString &row, const QString &contract, const QString &sign) {
    return added(
        QStringLiteral("select coalesce(O.cid, 0), %1, 0, 0, 0, 0, %2(sum(%3)), %2(sum(%4)), "
                       "%2(sum(%5)), 0, 0 from outwarehouses_items I join outwarehouses O on "
                       "O.owid = I.owid where I.pid = %6pid and O.delete_time = 0 group by "
                       "coalesce(O.cid, 0)")
            .arg(contract, sign, RollSql::SlotHundredths(true, QStringLiteral("I.")),
                 RollSql::SlotHundredths(false, QStringLiteral("I.")),
                 RollSql::Rolls(QStringLiteral("I.")), row));
}

// A receipt row: one known record, and what its lines received when it is live.
QString receiptChange(const QString &row, const QString &sign) {
    return added(
        QStringLiteral("select coalesce(%1cid, 0), coalesce(%1contract_no, ''), %2(1), %2(m), "
                       "%2(w), %2(r), 0, 0, 0, 0, 0 from (select coalesce(sum(%3), 0) as m, "
                       "coalesce(sum(%4), 0) as w, coalesce(sum(L.total_rolls), 0) as r from "
                       "receipt_lines L where L.rid = %1rid) S where %1delete_time = 0")
            .arg(row, sign, SqlDialect::Hundredths(QStringLiteral("L.total_m")),
                 SqlDialect::Hundredths(QStringLiteral("L.total_w"))));
}

QString lineChange(const QString &row, const QString &sign) {
    return added(QStringLiteral("select coalesce(R.cid, 0), coalesce(R.contract_no, ''), 0, "
                                "%1(%2), %1(%3), %1(coalesce(%4total_rolls, 0)), 0, 0, 0, 0, 0 "
                                "from receipts R where R.rid = %4rid and R.delete_time = 0")
                     .arg(sign, hundredths(row + QStringLiteral("total_m")),
                          hundredths(row + QStringLiteral("total_w")), row));
}

QString lossChange(const QString &row, const QString &sign) {
    return added(QStringLiteral("select coalesce(%1cid, 0), coalesce(%1contract_no, ''), %2(1), "
                                "0, 0, 0, 0, 0, 0, %2(%3), %2(%4) where %1delete_time = 0")
                     .arg(row, sign, hundredths(row + QStringLiteral("metres")),
                          hundredths(row + QStringLiteral("kilograms"))));
}

// The metres on hand of a kept row (row "new.", "old.", "fabric_sums." or none).
QString closingMetres(const QString &row) {
    return QStringLiteral("%1in_m - %1out_m - %1lost_m").arg(row);
}

// The time of the oldest receipt still holding the contract's fabric on hand, for the
// kept row row ("new." or "fabric_sums."): the receipts, by time, the latest first, until
// they cover what is on hand (in metres, in kilograms where none are on hand); the first
// receipt when they never do. NULL without a contract number, a known record or fabric on
// hand.
QString oldestOf(const QString &row) {
    const QString fifo = QStringLiteral(
        "(select coalesce(max(case when c >= %1 then t end), min(t)) from (select t, sum(v) "
        "over (order by t desc) as c from (select R.receive_time as t, sum(%2) as v from "
        "receipts R join receipt_lines L on L.rid = R.rid where R.cid = %3cid and "
        "R.contract_no = %3contract_no and R.delete_time = 0 group by R.receive_time) D) W)");
    const QString metres = closingMetres(row);
    const QString kilograms = QStringLiteral("%1in_w - %1out_w - %1lost_w").arg(row);
    return QStringLiteral(
               "case when %1contract_no = '' or %1known <= 0 then null when %2 > 0 then %3 "
               "when %4 > 0 then %5 end")
        .arg(row, metres,
             fifo.arg(metres, SqlDialect::Hundredths(QStringLiteral("L.total_m")), row), kilograms,
             fifo.arg(kilograms, SqlDialect::Hundredths(QStringLiteral("L.total_w")), row));
}

// The triggers "fabric_sums_<name>_insert", "_delete" and "_update" on table.
struct Triggers {
    QString name, table, onInsert, onDelete, onUpdate, updateOf;
};

void create(const Triggers &t) {
    const QString trigger =
        QStringLiteral("create trigger fabric_sums_%1_%2 after %3 on %4 begin %5 end");
    SqlStatement::runScript(trigger.arg(t.name, QStringLiteral("insert"), QStringLiteral("insert"),
                                        t.table, t.onInsert));
    SqlStatement::runScript(trigger.arg(t.name, QStringLiteral("delete"), QStringLiteral("delete"),
                                        t.table, t.onDelete));
    SqlStatement::runScript(
        trigger.arg(t.name, QStringLiteral("update"),
                    t.updateOf.isEmpty() ? QStringLiteral("update") : u"update of " + t.updateOf,
                    t.table, t.onUpdate));
}

// Old row taken, new row added: statements of change(row, sign) ended for a trigger.
QString both(QString (*change)(const QString &, const QString &), bool oldRow, bool newRow) {
    QString body;
    if (oldRow) {
        body += change(QStringLiteral("old."), QStringLiteral("-")) + u';';
    }
    if (newRow) {
        body += change(QStringLiteral("new."), QString()) + u';';
    }
    return body;
}

// The triggers on the six tables behind the sums.
void createTriggers() {
    create({QStringLiteral("items"), QStringLiteral("outwarehouses_items"),
            both(itemChange, false, true), both(itemChange, true, false),
            both(itemChange, true, true), QString()});
    create({QStringLiteral("orders"), QStringLiteral("outwarehouses"),
            both(orderChange, false, true), both(orderChange, true, false),
            both(orderChange, true, true), QStringLiteral("cid, delete_time, owid")});
    // Items of a product missing from its table count under no contract.
    const QString none = QStringLiteral("''");
    const QString oldContract = QStringLiteral("coalesce(old.ppro_no, '')");
    const QString newContract = QStringLiteral("coalesce(new.ppro_no, '')");
    const QString newRow = QStringLiteral("new.");
    const QString oldRow = QStringLiteral("old.");
    const QString minus = QStringLiteral("-");
    create(
        {QStringLiteral("products"), QStringLiteral("products"),
         productChange(newRow, none, minus) + u';' + productChange(newRow, newContract, {}) + u';',
         productChange(oldRow, oldContract, minus) + u';' + productChange(oldRow, none, {}) + u';',
         productChange(oldRow, oldContract, minus) + u';' + productChange(newRow, newContract, {}) +
             u';',
         QStringLiteral("pid, ppro_no")});
    create({QStringLiteral("receipts"), QStringLiteral("receipts"),
            both(receiptChange, false, true), both(receiptChange, true, false),
            both(receiptChange, true, true), QString()});
    create({QStringLiteral("lines"), QStringLiteral("receipt_lines"), both(lineChange, false, true),
            both(lineChange, true, false), both(lineChange, true, true), QString()});
    create({QStringLiteral("losses"), QStringLiteral("losses"), both(lossChange, false, true),
            both(lossChange, true, false), both(lossChange, true, true), QString()});
}

// The triggers on the kept table itself: the oldest fabric follows every change of the
// figures (setting it changes none), and so do the totals.
void createOwnTriggers() {
    const QString oldest =
        QStringLiteral(
            "update fabric_sums set oldest = %1 where cid = new.cid and contract_no "
            "= new.contract_no;")
            .arg(oldestOf(QStringLiteral("new.")));
    SqlStatement::runScript(QStringLiteral("create trigger fabric_sums_oldest_insert after insert "
                                           "on fabric_sums begin ") +
                            oldest + QStringLiteral(" end"));
    // A change that leaves every figure as it was (a second known record) moves nothing.
    QStringList changed{QStringLiteral("(new.known > 0) <> (old.known > 0)")};
    for (const char *column : {"in_m", "in_w", "out_m", "out_w", "lost_m", "lost_w"}) {
        changed << QStringLiteral("new.%1 <> old.%1").arg(QLatin1String(column));
    }
    SqlStatement::runScript(
        QStringLiteral("create trigger fabric_sums_oldest_update after update of known, in_m, "
                       "in_w, out_m, out_w, lost_m, lost_w on fabric_sums when ") +
        changed.join(QStringLiteral(" or ")) + QStringLiteral(" begin ") + oldest +
        QStringLiteral(" end"));
    const QString totals = QStringLiteral("update fabric_totals set %1;");
    const auto change = [&totals](const QString &sign, const QString &row) {
        QStringList sets{QStringLiteral("n = n %1 (%2oldest is not null)").arg(sign, row)};
        for (const char *column :
             {"in_m", "in_w", "in_r", "out_m", "out_w", "out_r", "lost_m", "lost_w"}) {
            sets << QStringLiteral(
                        "%1 = %1 %2 (case when %3oldest is not null then %3%1 else 0 "
                        "end)")
                        .arg(QLatin1String(column), sign, row);
        }
        sets << QStringLiteral(
                    "metres_on_hand = metres_on_hand %1 (case when %2oldest is not "
                    "null and %3 > 0 then %3 else 0 end)")
                    .arg(sign, row, closingMetres(row));
        return totals.arg(sets.join(QStringLiteral(", ")));
    };
    const QString add = change(QStringLiteral("+"), QStringLiteral("new."));
    const QString take = change(QStringLiteral("-"), QStringLiteral("old."));
    const QString trigger =
        QStringLiteral("create trigger fabric_sums_totals_%1 after %1 on fabric_sums begin %2 end");
    SqlStatement::runScript(trigger.arg(QStringLiteral("insert"), add));
    SqlStatement::runScript(trigger.arg(QStringLiteral("delete"), take));
    SqlStatement::runScript(trigger.arg(QStringLiteral("update"), take + u' ' + add));
}

// The sums of what is there, made in the transaction that makes the triggers.
void fill(const std::function<void(int done, int total)> &progress) {
    RangeFill::Run(
        QStringLiteral("select coalesce(O.cid, 0) as cid, coalesce(P.ppro_no, '') as "
                       "contract_no, sum(%1) as out_m, sum(%2) as out_w, sum(%3) as out_r from "
                       "outwarehouses_items I join outwarehouses O on O.owid = I.owid left join "
                       "products P on P.pid = I.pid where I.owid >= :from and I.owid < :to and "
                       "O.delete_time = 0 group by 1, 2")
            .arg(RollSql::SlotHundredths(true, QStringLiteral("I.")),
                 RollSql::SlotHundredths(false, QStringLiteral("I.")),
                 RollSql::Rolls(QStringLiteral("I."))),
        {QStringLiteral("fabric_sums"),
         {QStringLiteral("cid"), QStringLiteral("contract_no"), QStringLiteral("out_m"),
          QStringLiteral("out_w"), QStringLiteral("out_r")},
         QStringLiteral("on conflict (cid, contract_no) do update set out_m = out_m + "
                        "excluded.out_m, out_w = out_w + excluded.out_w, out_r = out_r + "
                        "excluded.out_r")},
        progress);
    SqlStatement(added(QStringLiteral("select coalesce(cid, 0), coalesce(contract_no, ''), "
                                      "count(*), 0, 0, 0, 0, 0, 0, 0, 0 from receipts where "
                                      "delete_time = 0 group by 1, 2")))
        .exec();
    SqlStatement(
        added(QStringLiteral("select coalesce(R.cid, 0), coalesce(R.contract_no, ''), 0, "
                             "sum(%1), sum(%2), sum(coalesce(L.total_rolls, 0)), 0, 0, 0, 0, 0 "
                             "from receipts R join receipt_lines L on L.rid = R.rid where "
                             "R.delete_time = 0 group by 1, 2")
                  .arg(hundredths(QStringLiteral("L.total_m")),
                       hundredths(QStringLiteral("L.total_w")))))
        .exec();
    SqlStatement(added(QStringLiteral("select coalesce(cid, 0), coalesce(contract_no, ''), "
                                      "count(*), 0, 0, 0, 0, 0, 0, sum(%1), sum(%2) from losses "
                                      "where delete_time = 0 group by 1, 2")
                           .arg(hundredths(QStringLiteral("metres")),
                                hundredths(QStringLiteral("kilograms")))))
        .exec();
    SqlStatement(QStringLiteral("update fabric_sums set oldest = %1 where contract_no <> '' and "
                                "known > 0 and (in_m - out_m - lost_m > 0 or in_w - out_w - "
                                "lost_w > 0)")
                     .arg(oldestOf(QStringLiteral("fabric_sums."))))
        .exec();
    SqlStatement(QStringLiteral("insert into fabric_totals select 1, count(*), %1, coalesce(sum("
                                "max(%2, 0)), 0) from fabric_sums where oldest is not null")
                     .arg(QStringLiteral("coalesce(sum(in_m), 0), coalesce(sum(in_w), 0), "
                                         "coalesce(sum(in_r), 0), coalesce(sum(out_m), 0), "
                                         "coalesce(sum(out_w), 0), coalesce(sum(out_r), 0), "
                                         "coalesce(sum(lost_m), 0), coalesce(sum(lost_w), 0)"),
                          closingMetres(QString())))
        .exec();
}

void prepare(const std::function<void(int done, int total)> &progress) {
    if (LiveCounts::TableKept(QStringLiteral("fabric_sums"), kTriggers)) {
        return;
    }
    // Made anew, with the triggers of this program: a part left behind goes first (the
    // tables with their index and their own triggers).
    for (const QString &name : FabricSums::FileObjects()) {
        if (name.startsWith(QStringLiteral("fabric_sums_"))) {
            SqlStatement::runScript(QStringLiteral("drop trigger if exists ") + name);
        }
    }
    SqlStatement::runScript(QStringLiteral("drop table if exists fabric_sums"));
    SqlStatement::runScript(QStringLiteral("drop table if exists fabric_totals"));
    SqlStatement::runScript(
        QStringLiteral("create table fabric_sums (cid integer not null, contract_no text not "
                       "null, known integer not null default 0, in_m integer not null default 0, "
                       "in_w integer not null default 0, in_r integer not null default 0, out_m "
                       "integer not null default 0, out_w integer not null default 0, out_r "
                       "integer not null default 0, lost_m integer not null default 0, lost_w "
                       "integer not null default 0, oldest integer, primary key (cid, "
                       "contract_no)) without rowid"));
    // The figures of every contract with fabric on hand, added up: one row.
    SqlStatement::runScript(
        QStringLiteral("create table fabric_totals (id integer primary key, n integer not null, "
                       "in_m integer not null, in_w integer not null, in_r integer not null, "
                       "out_m integer not null, out_w integer not null, out_r integer not null, "
                       "lost_m integer not null, lost_w integer not null, metres_on_hand integer "
                       "not null)"));
    // 全部结存, the oldest first: only the contracts with fabric on hand have a time.
    SqlStatement::runScript(
        QStringLiteral("create index idx_fabric_sums_oldest on fabric_sums (oldest, cid, "
                       "contract_no) where oldest is not null"));
    QElapsedTimer timer;
    timer.start();
    fill(progress);
    createTriggers();
    createOwnTriggers();
    qCInfo(lcFabricSums) << "every customer's fabric summed in" << timer.elapsed() << "ms";
}

}  // namespace

namespace FabricSums {

QStringList FileObjects() {
    QStringList names{QStringLiteral("fabric_sums"), QStringLiteral("idx_fabric_sums_oldest"),
                      QStringLiteral("fabric_totals")};
    for (const char *table : {"items", "orders", "products", "receipts", "lines", "losses"}) {
        for (const char *when : {"insert", "delete", "update"}) {
            names << QStringLiteral("fabric_sums_%1_%2")
                         .arg(QLatin1String(table), QLatin1String(when));
        }
    }
    names << QStringLiteral("fabric_sums_oldest_insert")
          << QStringLiteral("fabric_sums_oldest_update");
    return names;
}

void Prepare(const std::function<void(int done, int total)> &progress) {
    kept() = false;
    if (!SqlDialect::Current().keepsCounts()) {
        return;
    }
    try {
        prepare(progress);
    } catch (const DatabaseError &e) {
        qCWarning(lcFabricSums) << "fabric sums not kept, the balance sums the records:"
                                << e.message();
        return;
    }
    kept() = true;
}

QString TotalsTable() {
    return QStringLiteral("fabric_totals");
}

std::optional<QString> Table() {
    if (!kept() || !SqlDialect::Current().keepsCounts()) {
        return std::nullopt;
    }
    return QStringLiteral("fabric_sums");
}

}  // namespace FabricSums
