#include "Statements.h"

#include "ItemPrices.h"
#include "ListQueries.h"
#include "RecordRows.h"
#include "SqlDialect.h"
#include "SqlStatement.h"
#include "UnixTime.h"
#include "umdlMain.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace {

// Every item of the customer's live orders in the window, with its order's date and its
// product's texts (a deleted product's too), by date, order and item; an order without
// items gives one row without an item.
QString statementSelect() {
    QString sql = QStringLiteral(
        "select O.owid as order_id, O.create_time as order_time, "
        "I.owi_id, I.pid, I.create_time");
    for (int roll = 1; roll <= TOutwareHouseItem::RollCount; ++roll) {
        for (const bool metres : {true, false}) {
            const QString &column = RollSql::Column(roll, metres);
            sql += u',' + SqlDialect::TwoDecimals(RollSql::Valid(QStringLiteral("I.") + column)) +
                   QStringLiteral(" as ") + column;
        }
    }
    return sql + u',' + RollSql::DamagedMask(QStringLiteral("I.")) +
           QStringLiteral(" as damaged,") +
           SqlDialect::TwoDecimals(RollSql::Sum(false, QStringLiteral("I."))) +
           QStringLiteral(" as total_w,") +
           SqlDialect::TwoDecimals(RollSql::Sum(true, QStringLiteral("I."))) +
           QStringLiteral(" as total_m, P.pname, P.pspec, P.pcolor_type, P.plot_no, P.ppro_no") +
           ItemPrices::Columns() +
           QStringLiteral(
               " from outwarehouses O left join outwarehouses_items I on I.owid = O.owid left "
               "join item_prices IP on IP.owi_id = I.owi_id left join products P on P.pid = "
               "I.pid where O.cid = :cid and O.delete_time = 0 and "
               "O.create_time between :from and :to order by O.create_time, O.owid, I.owi_id desc");
}

TCustomer customerOf(int cid) {
    // A customer deleted since still heads the statement of what was delivered to it.
    SqlStatement s(QStringLiteral("select * from customers where cid = :cid"));
    s.bindInt(QStringLiteral(":cid"), cid);
    s.open();
    return s.next() ? ReadCustomerRow(s) : TCustomer{cid, {}, {}, {}, {}, {}};
}

void addFabrics(TStatement &statement) {
    using Key = std::tuple<QString, QString, QString>;
    // The map's key order becomes the order of statement.fabrics. Items that differ only in
    // dye-lot or contract number share a key and are added up in one line.
    std::map<Key, TStatementFabric> fabrics;
    for (const TStatementOrder &order : statement.orders) {
        for (const TOutwareHouseItem &item : order.items) {
            const TProduct &p = item.product;
            TStatementFabric &fabric = fabrics[Key{p.pname, p.pspec, p.pcolor_type}];
            fabric.pname = p.pname;
            fabric.pspec = p.pspec;
            fabric.pcolor_type = p.pcolor_type;
            fabric.metres += item.total_m;
            fabric.kilograms += item.total_w;
            fabric.rolls += item.rollCount();
        }
    }
    for (auto &entry : fabrics) {
        statement.fabrics.push_back(std::move(entry.second));
    }
}

}  // namespace

TStatement GetStatement(int cid, QDate from, QDate to) {
    EnsureDatabaseOpen();
    TStatement statement;
    statement.customer = customerOf(cid);
    statement.from = from;
    statement.to = to;
    SqlStatement s(statementSelect());
    // The range includes both ends, hence the - 1: without it an order dated 00:00:00 of the day
    // after to would count as well.
    s.bindInt(QStringLiteral(":cid"), cid)
        .bindInt(QStringLiteral(":from"), UnixTimeOfDate(from))
        .bindInt(QStringLiteral(":to"), UnixTimeOfDate(to) + SecondsPerDay - 1);
    s.open();
    while (s.next()) {
        const int owid = s.int32(QStringLiteral("order_id"));
        // An order begins at its first row; its later rows find the same owid at the back and add
        // their items to it.
        if (statement.orders.empty() || statement.orders.back().order.owid != owid) {
            TStatementOrder &order = statement.orders.emplace_back();
            order.order = TOutwareHouse{owid, s.integer(QStringLiteral("order_time")), cid,
                                        statement.customer};
        }
        if (s.integer(QStringLiteral("owi_id")) == 0) {
            continue;  // an order without items: its header alone
        }
        TOutwareHouseItem item = ReadItemRow(s);
        // The query names the order's number order_id and selects no P.pid, so both numbers are
        // set here by hand.
        item.owid = owid;
        item.product = ReadProductRow(s);
        item.product.pid = item.pid;
        item.price = ItemPrices::Read(s);
        TStatementOrder &order = statement.orders.back();
        order.metres += item.total_m;
        order.kilograms += item.total_w;
        order.rolls += item.rollCount();
        // An item without a price still counts in metres, kilograms and rolls. Items of 10.00, no
        // price and 5.50 give an amount of 15.50 and unpriced 1.
        if (const std::optional<Money> amount = item.amount()) {
            order.amount += *amount;
        } else {
            ++order.unpriced;
        }
        order.items.push_back(std::move(item));
    }
    statement.account = GetAccount(cid, from, to);
    // 本期发货金额 is what the printed lines add up to, so the statement adds up on a
    // calculator (the account sums the same rounded lines).
    statement.account.delivered = Money{};
    for (const TStatementOrder &order : statement.orders) {
        statement.metres += order.metres;
        statement.kilograms += order.kilograms;
        statement.rolls += order.rolls;
        statement.account.delivered += order.amount;
    }
    // Closing is worked out again because delivered was just replaced: opening 100.00, delivered
    // 50.00 and paid 30.00 give 120.00.
    statement.account.closing =
        statement.account.opening + statement.account.delivered - statement.account.paid;
    addFabrics(statement);
    statement.balance = GetFabricBalance(statement.customer, from, to);
    // Shipments alone, with no receipt of the customer's in sight, are the statement's
    // orders already: the section tells of the customer's own fabric.
    if (statement.balance.size() == 1 && statement.balance.front().noReceipt) {
        statement.balance.clear();
    }
    return statement;
}

std::vector<int> CustomersWithDeliveriesBetween(QDate from, QDate to) {
    EnsureDatabaseOpen();
    // An order without items doesn't bring its customer in here, though GetStatement would list
    // that order.
    SqlStatement s(QStringLiteral(
        "select distinct O.cid from outwarehouses O where O.delete_time = 0 and O.create_time "
        "between :from and :to and exists (select 1 from outwarehouses_items I where I.owid = "
        "O.owid) order by O.cid"));
    s.bindInt(QStringLiteral(":from"), UnixTimeOfDate(from))
        .bindInt(QStringLiteral(":to"), UnixTimeOfDate(to) + SecondsPerDay - 1);
    s.open();
    std::vector<int> customers;
    while (s.next()) {
        customers.push_back(s.int32(QStringLiteral("cid")));
    }
    return customers;
}

std::vector<int> CustomersForStatements(QDate from, QDate to) {
    std::vector<int> customers = CustomersWithDeliveriesBetween(from, to);
    for (const QDate day : {from.addDays(-1), to}) {
        for (const TReceivable &r : GetReceivables(day)) {
            if (!r.balance.isZero()) {  // owed, or owing: not an old delivery of no price alone
                customers.push_back(r.cid);
            }
        }
    }
    // In the order of a Chinese list of their names.
    std::set<int> chosen(customers.begin(), customers.end());
    std::vector<int> inOrder;
    for (const int cid : CustomerIdsByName()) {
        if (chosen.erase(cid) > 0) {
            inOrder.push_back(cid);
        }
    }
    inOrder.insert(inOrder.end(), chosen.begin(), chosen.end());  // no customer row: last
    return inOrder;
}
