#include "OrderAmounts.h"

#include "DatabaseError.h"
#include "LiveCounts.h"
#include "RangeFill.h"
#include "SqlDialect.h"
#include "SqlStatement.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcOrderAmounts, "lanting.orderamounts")

bool &kept() {
    static bool value = false;
    return value;
}

// 1 when the row after prefix is live (never deleted), else 0.
QString liveSql(const char *prefix) {
    return QStringLiteral("(coalesce(%1delete_time, 0) = 0)").arg(QLatin1String(prefix));
}
QString liveSql(const QString &prefix) {
    return QStringLiteral("(coalesce(%1delete_time, 0) = 0)").arg(prefix);
}

// The amount of the item row after prefix ("new." or "old.") at its kept price, 0 without
// one; and 1 when it has none.
QString itemFen(const QString &prefix) {
    return QStringLiteral("coalesce((select %1 from item_prices IP where IP.owi_id = %2owi_id), 0)")
        .arg(OrderAmounts::FenSql(prefix, QStringLiteral("IP.")), prefix);
}
QString itemUnpriced(const QString &prefix) {
    return QStringLiteral("(select count(*) = 0 from item_prices IP where IP.owi_id = %1owi_id)")
        .arg(prefix);
}

// The change an item row makes to its order's and, when the order is live, its customer's
// amounts: sign "+" for a row that came, "-" for one that went. The order's row takes its
// customer, day and liveness from the order.
QString itemChange(const QString &prefix, const char *sign) {
    const QString fen = itemFen(prefix);
    return QStringLiteral(
               "insert into order_amounts (owid, cid, t, live, fen, unpriced) select O.owid, "
               "coalesce(O.cid, 0), coalesce(O.create_time, 0), %5, %2(%3), %2(%4) from "
               "outwarehouses O where O.owid = %1owid on conflict (owid) do update set fen = fen "
               "+ excluded.fen, unpriced = unpriced + excluded.unpriced; insert into "
               "customer_amounts (cid, fen, paid) select O.cid, %2(%3), 0 from outwarehouses O "
               "where O.owid = %1owid and coalesce(O.delete_time, 0) = 0 on conflict (cid) do "
               "update set fen = fen + excluded.fen;")
        .arg(prefix, QLatin1String(sign), fen, itemUnpriced(prefix), liveSql("O."));
}

// The change a kept price row (after prefix) makes to its item's order and customer,
// where the item is there: sign "+" for a price that came, "-" for one that went.
QString priceChange(const QString &prefix, const char *sign) {
    const QString fen =
        QStringLiteral("(select %1 from outwarehouses_items I where I.owi_id = %2owi_id)")
            .arg(OrderAmounts::FenSql(QStringLiteral("I."), prefix), prefix);
    const QString order =
        QStringLiteral("(select I.owid from outwarehouses_items I where I.owi_id = %1owi_id)")
            .arg(prefix);
    return QStringLiteral(
               "update order_amounts set fen = fen %1 %2, unpriced = unpriced %3 1 where owid = "
               "%4; update customer_amounts set fen = fen %1 %2 where cid = (select O.cid from "
               "outwarehouses O where O.owid = %4 and coalesce(O.delete_time, 0) = 0);")
        .arg(QLatin1String(sign), fen, QLatin1String(*sign == '+' ? "-" : "+"), order);
}

// An order's amount leaving its customer (old) or coming to one (new), when live.
QString orderLeaves() {
    return QStringLiteral(
        "update customer_amounts set fen = fen - coalesce((select fen from order_amounts where "
        "owid = old.owid), 0) where cid = old.cid and coalesce(old.delete_time, 0) = 0;");
}
QString orderComes() {
    return QStringLiteral(
        "insert into customer_amounts (cid, fen, paid) select new.cid, coalesce((select fen "
        "from order_amounts where owid = new.owid), 0), 0 where coalesce(new.delete_time, 0) "
        "= 0 on conflict (cid) do update set fen = fen + excluded.fen;");
}

// The order's customer, day and liveness in its amounts' row, which the walk of a
// customer's deliveries reads alone.
QString orderRow() {
    return QStringLiteral(
               "insert into order_amounts (owid, cid, t, live, fen, unpriced) values (new.owid, "
               "coalesce(new.cid, 0), coalesce(new.create_time, 0), %1, 0, 0) on conflict (owid) "
               "do update set cid = excluded.cid, t = excluded.t, live = excluded.live;")
        .arg(liveSql("new."));
}

// A payment row (after prefix) paid or taken back: sign "+" or "-", when live.
QString paymentChange(const QString &prefix, const char *sign) {
    return QStringLiteral(
               "insert into customer_amounts (cid, fen, paid) select %1cid, 0, "
               "%2coalesce(%1amount, "
               "0) where %3 on conflict (cid) do update set paid = paid + excluded.paid;")
        .arg(prefix, QLatin1String(*sign == '-' ? "-" : ""), liveSql(prefix));
}

// A trigger's statements one after another. (Joined as a list: GCC's bounds check on
// MinGW mistakes a chain of QStringBuilder inside QString::arg for an overflow.)
QString statements(const QStringList &each) {
    return each.join(u' ');
}

void createTriggers() {
    const QString trigger =
        QStringLiteral("create trigger order_amounts_%1 after %2 on %3 begin %4 end");
    const QString items = QStringLiteral("outwarehouses_items");
    const QString prices = QStringLiteral("item_prices");
    const QString orders = QStringLiteral("outwarehouses");
    const QString payments = QStringLiteral("payments");
    const QString newRow = QStringLiteral("new.");
    const QString oldRow = QStringLiteral("old.");
    const QString made[] = {
        trigger.arg(QStringLiteral("items_insert"), QStringLiteral("insert"), items,
                    itemChange(newRow, "+")),
        trigger.arg(QStringLiteral("items_delete"), QStringLiteral("delete"), items,
                    itemChange(oldRow, "-")),
        trigger.arg(QStringLiteral("items_update"), QStringLiteral("update"), items,
                    statements({itemChange(oldRow, "-"), itemChange(newRow, "+")})),
        trigger.arg(QStringLiteral("prices_insert"), QStringLiteral("insert"), prices,
                    priceChange(newRow, "+")),
        trigger.arg(QStringLiteral("prices_delete"), QStringLiteral("delete"), prices,
                    priceChange(oldRow, "-")),
        trigger.arg(QStringLiteral("prices_update"), QStringLiteral("update"), prices,
                    statements({priceChange(oldRow, "-"), priceChange(newRow, "+")})),
        trigger.arg(QStringLiteral("orders_update"),
                    QStringLiteral("update of cid, delete_time, create_time"), orders,
                    statements({orderLeaves(), orderComes(), orderRow()})),
        trigger.arg(
            QStringLiteral("orders_delete"), QStringLiteral("delete"), orders,
            statements({orderLeaves(),
                        QStringLiteral("delete from order_amounts where owid = old.owid;")})),
        trigger.arg(QStringLiteral("orders_insert"), QStringLiteral("insert"), orders,
                    statements({orderRow(), orderComes()})),
        // An order's number moved (only another tool does it): its amounts go with it.
        trigger.arg(QStringLiteral("orders_renumber"), QStringLiteral("update of owid"), orders,
                    QStringLiteral("update order_amounts set owid = new.owid where owid = "
                                   "old.owid and new.owid <> old.owid;")),
        trigger.arg(QStringLiteral("payments_insert"), QStringLiteral("insert"), payments,
                    paymentChange(newRow, "+")),
        trigger.arg(QStringLiteral("payments_delete"), QStringLiteral("delete"), payments,
                    paymentChange(oldRow, "-")),
        trigger.arg(QStringLiteral("payments_update"), QStringLiteral("update"), payments,
                    statements({paymentChange(oldRow, "-"), paymentChange(newRow, "+")})),
    };
    for (const QString &sql : made) {
        SqlStatement::runScript(sql);
    }
}

void fill(const std::function<void(int done, int total)> &progress) {
    RangeFill::Run(
        QStringLiteral("select O.owid, coalesce(O.cid, 0) as cid, coalesce(O.create_time, 0) as "
                       "t, %2 as live, coalesce(sum(%1), 0) as fen, sum(case when IP.owi_id is "
                       "null and I.owi_id is not null then 1 else 0 end) as unpriced from "
                       "outwarehouses O left join outwarehouses_items I on I.owid = O.owid left "
                       "join item_prices IP on IP.owi_id = I.owi_id where O.owid >= :from and "
                       "O.owid < :to group by O.owid")
            .arg(OrderAmounts::FenSql(QStringLiteral("I."), QStringLiteral("IP.")), liveSql("O.")),
        {QStringLiteral("order_amounts"),
         {QStringLiteral("owid"), QStringLiteral("cid"), QStringLiteral("t"),
          QStringLiteral("live"), QStringLiteral("fen"), QStringLiteral("unpriced")},
         QString()},
        progress);
    SqlStatement::runScript(
        QStringLiteral("insert into customer_amounts (cid, fen, paid) select cid, sum(fen), 0 "
                       "from order_amounts where live = 1 group by cid"));
    SqlStatement::runScript(QStringLiteral(
        "insert into customer_amounts (cid, fen, paid) select cid, 0, sum(coalesce(amount, 0)) "
        "from payments where coalesce(delete_time, 0) = 0 group by cid having true on conflict "
        "(cid) do update set paid = excluded.paid"));
}

void prepare(const std::function<void(int done, int total)> &progress) {
    // The two tables and their two indexes, then the triggers.
    const int triggers = int(OrderAmounts::FileObjects().size()) - 4;
    if (LiveCounts::TableKept(QStringLiteral("order_amounts"), triggers)) {
        return;
    }
    // Made anew, with the triggers of this program: a part left behind goes first.
    for (const QString &name : OrderAmounts::FileObjects()) {
        if (name.startsWith(QStringLiteral("order_amounts_"))) {
            SqlStatement::runScript(QStringLiteral("drop trigger if exists ") + name);
        }
    }
    SqlStatement::runScript(QStringLiteral("drop table if exists order_amounts"));
    SqlStatement::runScript(QStringLiteral("drop table if exists customer_amounts"));
    SqlStatement::runScript(QStringLiteral(
        "create table order_amounts (owid integer primary key, cid integer not null default 0, t "
        "integer not null default 0, live integer not null default 1, fen integer not null "
        "default 0, unpriced integer not null default 0)"));
    SqlStatement::runScript(
        QStringLiteral("create table customer_amounts (cid integer primary key, fen integer not "
                       "null default 0, paid integer not null default 0)"));
    // A customer's live deliveries newest first, and every live delivery after a day: each
    // read from its index alone.
    SqlStatement::runScript(
        QStringLiteral("create index idx_order_amounts_customer on order_amounts (cid, t, fen) "
                       "where live = 1"));
    SqlStatement::runScript(QStringLiteral(
        "create index idx_order_amounts_date on order_amounts (t, cid, fen) where live = 1"));
    QElapsedTimer timer;
    timer.start();
    fill(progress);
    createTriggers();
    qCInfo(lcOrderAmounts) << "every order's amount summed in" << timer.elapsed() << "ms";
}

}  // namespace

namespace OrderAmounts {

QString FenSql(const QString &item, const QString &price) {
    return QStringLiteral(
               "(case when %1unit = '公斤' then %2 else %3 end * %1price + 5000) / 10000")
        .arg(price, SqlDialect::Hundredths(RollSql::Sum(false, item)),
             SqlDialect::Hundredths(RollSql::Sum(true, item)));
}

QStringList FileObjects() {
    QStringList names{QStringLiteral("order_amounts"), QStringLiteral("customer_amounts"),
                      QStringLiteral("idx_order_amounts_customer"),
                      QStringLiteral("idx_order_amounts_date")};
    for (const char *trigger :
         {"items_insert", "items_delete", "items_update", "prices_insert", "prices_delete",
          "prices_update", "orders_update", "orders_delete", "orders_insert", "orders_renumber",
          "payments_insert", "payments_delete", "payments_update"}) {
        names << QStringLiteral("order_amounts_") + QLatin1String(trigger);
    }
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
        qCWarning(lcOrderAmounts) << "amounts not kept, what is owed sums the items:"
                                  << e.message();
        return;
    }
    kept() = true;
}

bool Kept() {
    return kept() && SqlDialect::Current().keepsCounts();
}

}  // namespace OrderAmounts
