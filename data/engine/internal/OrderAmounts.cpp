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
// amounts: sign "+" for a row that came, "-" for one that went.
QString itemChange(const QString &prefix, const char *sign) {
    const QString fen = itemFen(prefix);
    return QStringLiteral(
               "insert into order_amounts (owid, fen, unpriced) values (%1owid, %2(%3), %2(%4)) "
               "on conflict (owid) do update set fen = fen + excluded.fen, unpriced = unpriced "
               "+ excluded.unpriced; insert into customer_amounts (cid, fen) select O.cid, %2(%3) "
               "from outwarehouses O where O.owid = %1owid and coalesce(O.delete_time, 0) = 0 on "
               "conflict (cid) do update set fen = fen + excluded.fen;")
        .arg(prefix, QLatin1String(sign), fen, itemUnpriced(prefix));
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
        "insert into customer_amounts (cid, fen) select new.cid, coalesce((select fen from "
        "order_amounts where owid = new.owid), 0) where coalesce(new.delete_time, 0) = 0 on "
        "conflict (cid) do update set fen = fen + excluded.fen;");
}

void createTriggers() {
    const QString trigger =
        QStringLiteral("create trigger order_amounts_%1 after %2 on %3 begin %4 end");
    const QString items = QStringLiteral("outwarehouses_items");
    const QString prices = QStringLiteral("item_prices");
    const QString orders = QStringLiteral("outwarehouses");
    const QString newRow = QStringLiteral("new.");
    const QString oldRow = QStringLiteral("old.");
    const QString made[] = {
        trigger.arg(QStringLiteral("items_insert"), QStringLiteral("insert"), items,
                    itemChange(newRow, "+")),
        trigger.arg(QStringLiteral("items_delete"), QStringLiteral("delete"), items,
                    itemChange(oldRow, "-")),
        trigger.arg(QStringLiteral("items_update"), QStringLiteral("update"), items,
                    itemChange(oldRow, "-") + u' ' + itemChange(newRow, "+")),
        trigger.arg(QStringLiteral("prices_insert"), QStringLiteral("insert"), prices,
                    priceChange(newRow, "+")),
        trigger.arg(QStringLiteral("prices_delete"), QStringLiteral("delete"), prices,
                    priceChange(oldRow, "-")),
        trigger.arg(QStringLiteral("prices_update"), QStringLiteral("update"), prices,
                    priceChange(oldRow, "-") + u' ' + priceChange(newRow, "+")),
        trigger.arg(QStringLiteral("orders_update"), QStringLiteral("update of cid, delete_time"),
                    orders, orderLeaves() + u' ' + orderComes()),
        trigger.arg(
            QStringLiteral("orders_delete"), QStringLiteral("delete"), orders,
            orderLeaves() + QStringLiteral(" delete from order_amounts where owid = old.owid;")),
        trigger.arg(QStringLiteral("orders_insert"), QStringLiteral("insert"), orders,
                    orderComes()),
        // An order's number moved (only another tool does it): its amounts go with it.
        trigger.arg(QStringLiteral("orders_renumber"), QStringLiteral("update of owid"), orders,
                    QStringLiteral("update order_amounts set owid = new.owid where owid = "
                                   "old.owid and new.owid <> old.owid;")),
    };
    for (const QString &sql : made) {
        SqlStatement::runScript(sql);
    }
}

void fill(const std::function<void(int done, int total)> &progress) {
    RangeFill::Run(
        QStringLiteral("select I.owid, coalesce(sum(%1), 0) as fen, sum(case when IP.owi_id is "
                       "null then 1 else 0 end) as unpriced from outwarehouses_items I left join "
                       "item_prices IP on IP.owi_id = I.owi_id where I.owid >= :from and I.owid "
                       "< :to group by I.owid")
            .arg(OrderAmounts::FenSql(QStringLiteral("I."), QStringLiteral("IP."))),
        {QStringLiteral("order_amounts"),
         {QStringLiteral("owid"), QStringLiteral("fen"), QStringLiteral("unpriced")},
         QString()},
        progress);
    SqlStatement::runScript(
        QStringLiteral("insert into customer_amounts (cid, fen) select O.cid, sum(A.fen) from "
                       "outwarehouses O join order_amounts A on A.owid = O.owid where "
                       "coalesce(O.delete_time, 0) = 0 group by O.cid"));
}

void prepare(const std::function<void(int done, int total)> &progress) {
    // The two tables, then the triggers.
    const int triggers = int(OrderAmounts::FileObjects().size()) - 2;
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
    SqlStatement::runScript(
        QStringLiteral("create table order_amounts (owid integer primary key, fen integer not "
                       "null default 0, unpriced integer not null default 0)"));
    SqlStatement::runScript(QStringLiteral(
        "create table customer_amounts (cid integer primary key, fen integer not null default 0)"));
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
    QStringList names{QStringLiteral("order_amounts"), QStringLiteral("customer_amounts")};
    for (const char *trigger :
         {"items_insert", "items_delete", "items_update", "prices_insert", "prices_delete",
          "prices_update", "orders_update", "orders_delete", "orders_insert", "orders_renumber"}) {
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
