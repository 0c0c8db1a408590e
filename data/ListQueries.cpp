#include "ListQueries.h"

#include "ChangeLog.h"

#include "Connection.h"
#include "ItemPrices.h"
#include "LiveCounts.h"
#include "NameKeys.h"
#include "Pinyin.h"
#include "RecordRows.h"
#include "SqlDialect.h"
#include "SqlStatement.h"
#include "TOutwareHouseItem.h"
#include "TextIndex.h"
#include "UnixTime.h"
#include "umdlMain.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

QString containsPattern(const QString &text) {
    return LiteralContainsPattern(text);
}

QString limitClause(int pageSize) {
    return pageSize > 0 ? QStringLiteral(" limit :pagesize offset :start") : QString();
}

void bindLimit(SqlStatement &s, int page, int pageSize) {
    if (pageSize <= 0) {
        return;
    }
    page = page < 1 ? 1 : page;
    s.bindInt(QStringLiteral(":start"), (std::int64_t(page) - 1) * pageSize)
        .bindInt(QStringLiteral(":pagesize"), pageSize);
}

// "(a like :t1 escape '\' or b like :t2 escape '\' …)" over the given columns; bindAll
// binds the pattern to every :tN.
QString anyContains(const QStringList &columns, int first = 1) {
    QStringList parts;
    for (int i = 0; i < columns.size(); ++i) {
        parts << columns.at(i) + u' ' + SqlDialect::Like() +
                     QStringLiteral(" :t%1 escape '\\'").arg(first + i);
    }
    return u'(' + parts.join(QStringLiteral(" or ")) + u')';
}

void bindAll(SqlStatement &s, int count, const QString &text) {
    const QString pattern = containsPattern(text);
    for (int i = 1; i <= count; ++i) {
        s.bindText(QStringLiteral(":t%1").arg(i), pattern);
    }
}

const QStringList kCustomerColumns{QStringLiteral("cname_full"), QStringLiteral("cname_short"),
                                   QStringLiteral("contact"), QStringLiteral("phone"),
                                   QStringLiteral("email")};

// A customer whose full or short name the pinyin pattern bound to :py finds, through the
// names' keys joined as S and SH (customersByName): two look-ups a customer, and the
// expression only where the letters are there.
QString customerFoundByPinyin() {
    return u'(' + NameKeys::Found(QStringLiteral("S"), QStringLiteral(":py")) +
           QStringLiteral(") or (") +
           NameKeys::Found(QStringLiteral("SH"), QStringLiteral(":pys")) + u')';
}

// The columns' text match, or the names' pinyin where the text has a Latin letter.
QString customerMatch(const QString &text, const QStringList &columns) {
    QString match = anyContains(columns);
    if (!Pinyin::SearchPattern(text).isEmpty()) {
        match = u'(' + match + QStringLiteral(" or ") + customerFoundByPinyin() + u')';
    }
    return match;
}

void bindCustomerMatch(SqlStatement &s, const QString &text, int columns) {
    bindAll(s, columns, text);
    if (!Pinyin::SearchPattern(text).isEmpty()) {
        NameKeys::BindFound(s, QStringLiteral(":py"), text);
        NameKeys::BindFound(s, QStringLiteral(":pys"), text);
    }
}

QString customerWhere(const QString &text) {
    QString where = QStringLiteral(" where delete_time=0");
    if (!text.isEmpty()) {
        where += QStringLiteral(" and ") + customerMatch(text, kCustomerColumns);
    }
    return where;
}

// The customers (C) with their names' keys (S of the full name, SH of the short one;
// none for a name not yet keyed): "from …".
QString customersByName() {
    return QStringLiteral(" from customers C left join name_keys S on S.name = ") +
           NameKeys::NameOf(QStringLiteral("C.cname_full")) +
           QStringLiteral(" left join name_keys SH on SH.name = ") +
           NameKeys::NameOf(QStringLiteral("C.cname_short"));
}

QString customerOrder(CustomerSort sort) {
    return sort == CustomerSort::Name ? QStringLiteral(" order by coalesce(S.sort_key, ''), C.cid")
                                      : QStringLiteral(" order by C.cid desc");
}

// The ids of products (deleted ones too: their orders stay) whose texts contain text,
// bound to parameter: from the trigram index where it can answer, else by reading every
// product's texts from idx_products_item_name (the range on delete_time lets SQLite read
// that index instead of the table; the texts there are the very expression matched).
// With a Latin letter in the text, the products whose 品名 it finds by pinyin too (bound
// to parameter + "py"), read through idx_products_key_name.
QString textMatchingIds(const QString &text, const QString &parameter) {
    return TextIndex::CanFind(text)
               ? TextIndex::MatchingProductIds(parameter)
               : QStringLiteral("select pid from products where delete_time >= 0 and ") +
                     TextIndex::ProductTexts(QString()) + u' ' + SqlDialect::Like() + u' ' +
                     parameter + QStringLiteral(" escape '\\'");
}

// The names (品名) found by pinyin, bound to parameter + "py"; empty without a Latin letter.
QString pinyinNames(const QString &text, const QString &parameter) {
    return Pinyin::SearchPattern(text).isEmpty()
               ? QString()
               : NameKeys::NamesFound(parameter + QStringLiteral("py"));
}

// With a Latin letter in the text, the products whose 品名 it finds by pinyin too, read
// through idx_products_key_name.
QString productIdsMatching(const QString &text, const QString &parameter) {
    QString ids = textMatchingIds(text, parameter);
    if (const QString names = pinyinNames(text, parameter); !names.isEmpty()) {
        ids += QStringLiteral(" union select pid from products where ") +
               NameKeys::NameOf(QStringLiteral("pname")) + QStringLiteral(" in (") + names + u')';
    }
    return ids;
}

void bindProductText(SqlStatement &s, const QString &text, const QString &parameter) {
    s.bindText(parameter,
               TextIndex::CanFind(text) ? TextIndex::MatchText(text) : containsPattern(text));
    if (!Pinyin::SearchPattern(text).isEmpty()) {
        NameKeys::BindFound(s, parameter + QStringLiteral("py"), text);
    }
}

// A product's 品名 is tested against the few names found, not against a list of every
// product they name: the newest of a common name are found at once, and counted from
// idx_products_key_name.
QString productWhere(const ProductQuery &q) {
    QString where = QStringLiteral(" where delete_time=0");
    if (!q.text.isEmpty()) {
        where += QStringLiteral(" and (pid in (") +
                 textMatchingIds(q.text, QStringLiteral(":product")) + u')';
        if (const QString names = pinyinNames(q.text, QStringLiteral(":product"));
            !names.isEmpty()) {
            where += QStringLiteral(" or ") + NameKeys::NameOf(QStringLiteral("pname")) +
                     QStringLiteral(" in (") + names + u')';
        }
        where += u')';
    }
    return where;
}

void bindProductFilter(SqlStatement &s, const ProductQuery &q) {
    if (!q.text.isEmpty()) {
        bindProductText(s, q.text, QStringLiteral(":product"));
    }
}

// By 品名 the names lead, walked in pinyin order through their keys' index, each one's
// products read through idx_products_key_name: no sort of a million products.
QString productFrom(const ProductQuery &q) {
    return q.sortBy == ProductSort::Name
               ? QStringLiteral(" from name_keys S") + SqlDialect::JoinInOrder() +
                     QStringLiteral("products") +
                     SqlDialect::IndexedBy(QStringLiteral("idx_products_key_name")) +
                     QStringLiteral(" on ") + NameKeys::NameOf(QStringLiteral("products.pname")) +
                     QStringLiteral(" = S.name")
               : QStringLiteral(" from products");
}

// The sort columns are chosen from fixed texts, never from anything typed.
QString productOrder(const ProductQuery &q) {
    QString column = QStringLiteral("pid");
    switch (q.sortBy) {
        case ProductSort::Number:
            break;
        case ProductSort::Name: {
            const QString direction =
                q.descending ? QStringLiteral(" desc") : QStringLiteral(" asc");
            return QStringLiteral(" order by S.sort_key") + direction + QStringLiteral(", S.name") +
                   direction + QStringLiteral(", products.pid") + direction;
        }
        case ProductSort::Spec:
            column = QStringLiteral("pspec");
            break;
        case ProductSort::Colour:
            column = QStringLiteral("pcolor_type");
            break;
        case ProductSort::Lot:
            column = QStringLiteral("plot_no");
            break;
        case ProductSort::Contract:
            column = QStringLiteral("ppro_no");
            break;
    }
    const QString direction = q.descending ? QStringLiteral(" desc") : QStringLiteral(" asc");
    QString order = QStringLiteral(" order by ") + column + direction;
    if (q.sortBy != ProductSort::Number) {
        order += QStringLiteral(", pid") + direction;
    }
    return order;
}

// The orders' filter over outwarehouses O (it names no other table's columns, so the
// count needs no join).
QString orderWhere(const OrderQuery &q) {
    QString where = QStringLiteral(" where O.delete_time=0");
    if (!q.text.isEmpty()) {
        // The candidates are gathered first (the order of that number, the orders of the
        // customers whose names match, the orders holding a product whose texts match),
        // then looked up by their number: never a text match per order.
        where +=
            QStringLiteral(
                " and O.owid in (select :number union all select owid from outwarehouses "
                "where cid in (select C.cid") +
            customersByName() + QStringLiteral(" where ") +
            customerMatch(q.text, {QStringLiteral("cname_full"), QStringLiteral("cname_short")}) +
            QStringLiteral(
                ") union all select I.owid from outwarehouses_items I where I.pid in (") +
            productIdsMatching(q.text, QStringLiteral(":product")) + QStringLiteral("))");
    }
    if (q.from) {
        where += QStringLiteral(" and O.create_time >= :from");
    }
    if (q.to) {
        where += QStringLiteral(" and O.create_time < :to");
    }
    if (q.cid != 0) {
        where += QStringLiteral(" and O.cid = :cid");
    }
    return where;
}

void bindOrderFilter(SqlStatement &s, const OrderQuery &q) {
    if (!q.text.isEmpty()) {
        bool isNumber = false;
        const qint64 number = q.text.trimmed().toLongLong(&isNumber);
        s.bindInt(QStringLiteral(":number"), isNumber ? number : -1);
        bindCustomerMatch(s, q.text, 2);
        bindProductText(s, q.text, QStringLiteral(":product"));
    }
    if (q.from) {
        s.bindInt(QStringLiteral(":from"), UnixTimeOfDate(*q.from));
    }
    if (q.to) {
        s.bindInt(QStringLiteral(":to"), UnixTimeOfDate(q.to->addDays(1)));
    }
    if (q.cid != 0) {
        s.bindInt(QStringLiteral(":cid"), q.cid);
    }
}

QString orderOrder(const OrderQuery &q) {
    const QString direction = q.descending ? QStringLiteral(" desc") : QStringLiteral(" asc");
    switch (q.sortBy) {
        case OrderSort::Number:
            return QStringLiteral(" order by O.owid") + direction;
        case OrderSort::Customer:
            return QStringLiteral(" order by NK.sort_key") + direction + QStringLiteral(", C.cid") +
                   direction + QStringLiteral(", O.owid") + direction;
        case OrderSort::Date:
            break;
    }
    return QStringLiteral(" order by O.create_time") + direction + QStringLiteral(", O.owid") +
           direction;
}

QString sumOf(bool metres) {
    return SqlDialect::TwoDecimals(QStringLiteral("coalesce(sum(") + RollSql::Sum(metres) +
                                   QStringLiteral("), 0)"));
}

QString rollCount() {
    QStringList rolls;
    for (int roll = 1; roll <= TOutwareHouseItem::RollCount; ++roll) {
        // A roll counts when its length or its weight is above 0; the cast makes the
        // test a number on every engine.
        rolls << QStringLiteral("cast((%1 > 0 or %2 > 0) as integer)")
                     .arg(RollSql::Valid(RollSql::Column(roll, true)),
                          RollSql::Valid(RollSql::Column(roll, false)));
    }
    return QStringLiteral("coalesce(sum(") + rolls.join(u'+') + QStringLiteral("), 0)");
}

struct ItemSums {
    Quantity metres;
    Quantity kilograms;
    int rolls = 0;
};

// Built for the engine of the connection, so never kept between calls.
QString sumsColumns() {
    return sumOf(true) + QStringLiteral(" as metres, ") + sumOf(false) +
           QStringLiteral(" as kilograms, ") + rollCount() + QStringLiteral(" as rolls");
}

ItemSums readSums(const SqlStatement &s) {
    return {s.quantity(QStringLiteral("metres")), s.quantity(QStringLiteral("kilograms")),
            s.int32(QStringLiteral("rolls"))};
}

}  // namespace

std::vector<TCustomer> FindCustomers(const QString &typed, int page, int pageSize,
                                     CustomerSort sort) {
    const QString text = SearchText(typed);
    EnsureDatabaseOpen();
    SqlStatement s(QStringLiteral("select C.*") + customersByName() + customerWhere(text) +
                   customerOrder(sort) + limitClause(pageSize));
    if (!text.isEmpty()) {
        bindCustomerMatch(s, text, int(kCustomerColumns.size()));
    }
    bindLimit(s, page, pageSize);
    s.open();
    std::vector<TCustomer> list;
    while (s.next()) {
        list.push_back(ReadCustomerRow(s));
    }
    return list;
}

QSet<QString> SharedCustomerFullNames() {
    EnsureDatabaseOpen();
    SqlStatement s(
        QStringLiteral("select cname_full from customers where delete_time=0 "
                       "group by cname_full having count(*) > 1"));
    s.open();
    QSet<QString> shared;
    while (s.next()) {
        shared.insert(s.text(QStringLiteral("cname_full")));
    }
    return shared;
}

int KeyNamesWrittenElsewhere(int limit) {
    EnsureDatabaseOpen();
    return NameKeys::MakeMissing(limit);
}

std::vector<int> CustomerIdsByName() {
    EnsureDatabaseOpen();
    SqlStatement s(QStringLiteral("select C.cid") + customersByName() +
                   customerOrder(CustomerSort::Name));
    s.open();
    std::vector<int> ids;
    while (s.next()) {
        ids.push_back(s.int32(QStringLiteral("cid")));
    }
    return ids;
}

QString DistinctCustomerName(const TCustomer &customer, const QSet<QString> &sharedFullNames) {
    if (!sharedFullNames.contains(customer.cname_full)) {
        return customer.cname_full;
    }
    const QString own =
        customer.cname_short.trimmed().isEmpty() || customer.cname_short == customer.cname_full
            ? QStringLiteral("编号%1").arg(customer.cid)
            : customer.cname_short;
    return customer.cname_full + QStringLiteral("（") + own + QStringLiteral("）");
}

int CountCustomers(const QString &typed) {
    const QString text = SearchText(typed);
    EnsureDatabaseOpen();
    if (text.isEmpty()) {
        if (const std::optional<int> kept = LiveCounts::Of(QStringLiteral("customers"))) {
            return *kept;
        }
    }
    SqlStatement s(QStringLiteral("select count(*) as n") + customersByName() +
                   customerWhere(text));
    if (!text.isEmpty()) {
        bindCustomerMatch(s, text, int(kCustomerColumns.size()));
    }
    s.open();
    s.next();
    return s.int32(QStringLiteral("n"));
}

std::vector<TCustomer> CompleteCustomers(const QString &typed, int limit) {
    const QString text = SearchText(typed);
    EnsureDatabaseOpen();
    SqlStatement s(
        QStringLiteral("select C.*") + customersByName() +
        QStringLiteral(" where delete_time=0 and ") +
        customerMatch(text, {QStringLiteral("cname_full"), QStringLiteral("cname_short")}) +
        customerOrder(CustomerSort::Name) + QStringLiteral(" limit :limit"));
    bindCustomerMatch(s, text, 2);
    s.bindInt(QStringLiteral(":limit"), limit);
    s.open();
    std::vector<TCustomer> list;
    while (s.next()) {
        list.push_back(ReadCustomerRow(s));
    }
    return list;
}

std::vector<TProduct> FindProducts(const ProductQuery &asked, int page, int pageSize) {
    ProductQuery query = asked;
    query.text = SearchText(asked.text);
    EnsureDatabaseOpen();
    SqlStatement s(QStringLiteral("select products.*") + productFrom(query) + productWhere(query) +
                   productOrder(query) + limitClause(pageSize));
    bindProductFilter(s, query);
    bindLimit(s, page, pageSize);
    s.open();
    std::vector<TProduct> list;
    while (s.next()) {
        list.push_back(ReadProductRow(s));
    }
    return list;
}

std::vector<TProduct> PickProducts(const QString &typed, int limit) {
    ProductQuery query;
    query.text = SearchText(typed);
    EnsureDatabaseOpen();
    SqlStatement s(QStringLiteral("select P.* from (select * from products") + productWhere(query) +
                   QStringLiteral(" order by pid desc limit :limit) P left join name_keys S on "
                                  "S.name = ") +
                   NameKeys::NameOf(QStringLiteral("P.pname")) +
                   QStringLiteral(" order by coalesce(S.sort_key, ''), P.pid desc"));
    bindProductFilter(s, query);
    s.bindInt(QStringLiteral(":limit"), limit);
    s.open();
    std::vector<TProduct> list;
    while (s.next()) {
        list.push_back(ReadProductRow(s));
    }
    return list;
}

int CountProducts(const ProductQuery &asked) {
    ProductQuery query = asked;
    query.text = SearchText(asked.text);
    EnsureDatabaseOpen();
    if (query.text.isEmpty()) {
        if (const std::optional<int> kept = LiveCounts::Of(QStringLiteral("products"))) {
            return *kept;
        }
    }
    SqlStatement s(QStringLiteral("select count(*) as n from products") + productWhere(query));
    bindProductFilter(s, query);
    s.open();
    s.next();
    return s.int32(QStringLiteral("n"));
}

namespace {

// The orders' amounts (fen) and items of no price, by order, of the items where says.
QString amounts(const QString &where) {
    return QStringLiteral(
               "(select I.owid, sum(%1) as fen, sum(case when IP.owi_id is null then "
               "1 else 0 end) as unpriced from outwarehouses_items I left join "
               "item_prices IP on IP.owi_id = I.owi_id%2 group by I.owid)")
        .arg(ItemPrices::FenSql(), where);
}

// A page's orders with their sums in one statement (one round trip to a server): the
// page is chosen first, then only its orders' items are summed.
QString orderPageSql(const OrderQuery &query, const QString &from) {
    // The outer select sorts the page's rows again by the same keys, read from the page.
    QString outerOrder = orderOrder(query);
    outerOrder.replace(QStringLiteral("O."), QStringLiteral("P."))
        .replace(QStringLiteral("C."), QStringLiteral("P."))
        .replace(QStringLiteral("NK."), QStringLiteral("P."));
    const QString keyColumn =
        query.sortBy == OrderSort::Customer ? QStringLiteral(",NK.sort_key") : QString();
    const QString sums = LiveCounts::OrderTotals().value_or(
        QStringLiteral("(select owid, ") + sumsColumns() +
        QStringLiteral(" from outwarehouses_items where owid in (select owid from P) group by "
                       "owid)"));
    return QStringLiteral(
               "with P as (select O.owid,O.create_time,O.cid,C.cname_full,C.cname_short") +
           keyColumn + u' ' + from + orderWhere(query) + orderOrder(query) + limitClause(1) +
           QStringLiteral(
               ") select P.owid,P.create_time,P.cid,P.cname_full,P.cname_short,S.metres,"
               "S.kilograms,S.rolls,K.checked,A.fen,A.unpriced from P left join ") +
           sums +
           QStringLiteral(
               " S on S.owid = P.owid left join (select owid, count(*) as checked from "
               "roll_checks where owid in (select owid from P) group by owid) K on K.owid = "
               "P.owid left join ") +
           amounts(QStringLiteral(" where I.owid in (select owid from P)")) +
           QStringLiteral(" A on A.owid = P.owid") + outerOrder;
}

// Every order of the query with its sums (an export): summed in one pass over all
// items (or read where the file keeps them), joined in, so the rows are read once.
QString allOrdersSql(const OrderQuery &query, QString from) {
    const QString sums = LiveCounts::OrderTotals().value_or(
        QStringLiteral("(select owid, ") + sumsColumns() +
        QStringLiteral(" from outwarehouses_items group by owid)"));
    from += QStringLiteral(" left join ") + sums +
            QStringLiteral(
                " S on S.owid = O.owid left join (select owid, count(*) as "
                "checked from roll_checks group by owid) K on K.owid = O.owid left join ") +
            amounts(QString()) + QStringLiteral(" A on A.owid = O.owid");
    return QStringLiteral(
               "select O.owid,O.create_time,O.cid,C.cname_full,C.cname_short,S.metres,"
               "S.kilograms,S.rolls,K.checked,A.fen,A.unpriced ") +
           from + orderWhere(query) + orderOrder(query);
}

// The rows a page asks for, as an offset and a count of rows read in the page's order, or
// (reversed) in the opposite order from the far end.
struct Window {
    std::int64_t start = 0;
    int size = 0;
    bool reversed = false;
};

// A page deep in a long list is read from the nearer end: an offset walks every row
// before the page, so the last page of two million orders walked them all. Shallow pages
// (the usual ones) are read as they are, without counting.
Window pageWindow(const OrderQuery &asked, int page, int pageSize) {
    constexpr std::int64_t kDeep = 2000;
    const std::int64_t start = (std::int64_t(page < 1 ? 1 : page) - 1) * pageSize;
    if (start < kDeep) {
        return {start, pageSize, false};
    }
    const std::int64_t total = CountOrders(asked);
    const std::int64_t end = std::min(total, start + pageSize);
    if (start >= total || start < total - end) {
        return {start, pageSize, false};
    }
    return {total - end, int(end - start), true};
}

TOrderRow readOrderRow(const SqlStatement &s) {
    TOrderRow row;
    row.order = ReadOrderRow(s);
    // An order without items has no sums row: zeros.
    const ItemSums found = readSums(s);
    row.metres = found.metres;
    row.kilograms = found.kilograms;
    row.rolls = found.rolls;
    row.checkedRolls = s.int32(QStringLiteral("checked"));
    row.amount = Money::fromFen(s.integer(QStringLiteral("fen")));
    row.unpriced = s.int32(QStringLiteral("unpriced"));
    return row;
}

// The orders of the query with their sums: a page (pageSize > 0), or every order.
void readOrders(const OrderQuery &asked, int page, int pageSize,
                const std::function<bool(TOrderRow &)> &take) {
    OrderQuery query = asked;
    query.text = SearchText(asked.text);
    EnsureDatabaseOpen();
    const Window window = pageSize > 0 ? pageWindow(asked, page, pageSize) : Window{};
    query.descending = asked.descending != window.reversed;
    // By customer name the names lead, walked in pinyin order through their keys' index,
    // then their customers (idx_customers_key_name) and each one's orders; else the orders
    // do, and an order whose customer row is gone still shows.
    const QString from =
        query.sortBy == OrderSort::Customer
            ? QStringLiteral("from name_keys NK") + SqlDialect::JoinInOrder() +
                  QStringLiteral("customers C") +
                  SqlDialect::IndexedBy(QStringLiteral("idx_customers_key_name")) +
                  QStringLiteral(" on ") + NameKeys::NameOf(QStringLiteral("C.cname_full")) +
                  QStringLiteral(" = NK.name") + SqlDialect::JoinInOrder() +
                  QStringLiteral("outwarehouses O") +
                  SqlDialect::IndexedBy(QStringLiteral("idx_outwarehouses_cid")) +
                  QStringLiteral(" on O.cid = C.cid")
            : QStringLiteral("from outwarehouses O left join customers C on C.cid = O.cid");
    SqlStatement s(pageSize > 0 ? orderPageSql(query, from) : allOrdersSql(query, from));
    bindOrderFilter(s, query);
    if (pageSize > 0) {
        s.bindInt(QStringLiteral(":start"), window.start)
            .bindInt(QStringLiteral(":pagesize"), window.size);
    }
    s.open();
    if (window.reversed) {
        std::vector<TOrderRow> rows;
        while (s.next()) {
            rows.push_back(readOrderRow(s));
        }
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            if (!take(*row)) {
                return;
            }
        }
        return;
    }
    while (s.next()) {
        TOrderRow row = readOrderRow(s);
        if (!take(row)) {
            return;
        }
    }
}

}  // namespace

std::vector<TOrderRow> FindOrders(const OrderQuery &query, int page, int pageSize) {
    std::vector<TOrderRow> rows;
    readOrders(query, page, pageSize, [&rows](TOrderRow &row) {
        rows.push_back(std::move(row));
        return true;
    });
    return rows;
}

void ForEachOrder(const OrderQuery &query, const std::function<bool(const TOrderRow &)> &take) {
    readOrders(query, 1, 0, [&take](TOrderRow &row) { return take(row); });
}

int CountOrders(const OrderQuery &asked) {
    OrderQuery query = asked;
    query.text = SearchText(asked.text);
    EnsureDatabaseOpen();
    if (query.text.isEmpty() && !query.from && !query.to && query.cid == 0) {
        if (const std::optional<int> kept = LiveCounts::Of(QStringLiteral("outwarehouses"))) {
            return *kept;
        }
    }
    // The filter reads the orders alone (customers only inside its own look-up).
    SqlStatement s(QStringLiteral("select count(*) as n from outwarehouses O") + orderWhere(query));
    bindOrderFilter(s, query);
    s.open();
    s.next();
    return s.int32(QStringLiteral("n"));
}

std::vector<TDeletedRecord> FindDeletedRecords(const QString &typed, int limit) {
    const QString text = SearchText(typed);
    EnsureDatabaseOpen();
    const QString match = text.isEmpty() ? QString() : QStringLiteral(" and ");
    SqlStatement s(
        QStringLiteral("select 0 as kind, cid as id, cname_full as name, delete_time from "
                       "customers where delete_time > 0") +
        (text.isEmpty()
             ? QString()
             : match + anyContains({QStringLiteral("cname_full"), QStringLiteral("cname_short")})) +
        QStringLiteral(" union all select 1, pid, ") + TextIndex::ProductTexts(QString()) +
        QStringLiteral(", delete_time from products where delete_time > 0") +
        (text.isEmpty() ? QString()
                        : match + anyContains({TextIndex::ProductTexts(QString())}, 3)) +
        QStringLiteral(" union all select 2, O.owid, 'NO.' || O.owid || ' ' || "
                       "coalesce(C.cname_full, ''), O.delete_time from outwarehouses O left join "
                       "customers C on C.cid = O.cid where O.delete_time > 0") +
        (text.isEmpty() ? QString()
                        : match + anyContains({QStringLiteral("'NO.' || O.owid"),
                                               QStringLiteral("C.cname_full"),
                                               QStringLiteral("C.cname_short")},
                                              4)) +
        QStringLiteral(" union all select 3, L.lid, coalesce(L.contract_no, '') || ' ' || "
                       "coalesce(C.cname_full, ''), L.delete_time from losses L left join "
                       "customers C on C.cid = L.cid where L.delete_time > 0") +
        (text.isEmpty()
             ? QString()
             : match + anyContains({QStringLiteral("L.contract_no"), QStringLiteral("C.cname_full"),
                                    QStringLiteral("C.cname_short")},
                                   7)) +
        QStringLiteral(" union all select 4, R.rid, coalesce(R.contract_no, '') || ' ' || "
                       "coalesce(C.cname_full, ''), R.delete_time from receipts R left join "
                       "customers C on C.cid = R.cid where R.delete_time > 0") +
        (text.isEmpty()
             ? QString()
             : match + anyContains({QStringLiteral("R.contract_no"), QStringLiteral("C.cname_full"),
                                    QStringLiteral("C.cname_short")},
                                   10)) +
        QStringLiteral(" union all select 5, R.prid, coalesce(R.pname, '') || ' ' || "
                       "coalesce(C.cname_full, '所有客户'), R.delete_time from prices R left "
                       "join customers C on C.cid = R.cid where R.delete_time > 0") +
        (text.isEmpty()
             ? QString()
             : match +
                   anyContains({QStringLiteral("R.pname"), QStringLiteral("C.cname_full")}, 13)) +
        QStringLiteral(" union all select 6, Y.payid, '收款 ' || coalesce(C.cname_full, ''), "
                       "Y.delete_time from payments Y left join customers C on C.cid = Y.cid "
                       "where Y.delete_time > 0") +
        (text.isEmpty()
             ? QString()
             : match + anyContains(
                           {QStringLiteral("C.cname_full"), QStringLiteral("C.cname_short")}, 15)) +
        QStringLiteral(" order by delete_time desc, kind, id desc limit :limit"));
    if (!text.isEmpty()) {
        bindAll(s, 16, text);
    }
    s.bindInt(QStringLiteral(":limit"), limit);
    s.open();
    std::vector<TDeletedRecord> list;
    while (s.next()) {
        TDeletedRecord record;
        record.kind = DeletedKind(s.int32(QStringLiteral("kind")));
        record.id = s.int32(QStringLiteral("id"));
        record.name = s.text(QStringLiteral("name"));
        record.deleted = s.integer(QStringLiteral("delete_time"));
        list.push_back(std::move(record));
    }
    return list;
}

bool RestoreDeletedRecord(DeletedKind kind, int id) {
    EnsureDatabaseOpen();
    // The table and its key come from fixed texts, never from anything typed.
    QString table = QStringLiteral("customers");
    QString key = QStringLiteral("cid");
    if (kind == DeletedKind::Product) {
        table = QStringLiteral("products");
        key = QStringLiteral("pid");
    } else if (kind == DeletedKind::Order) {
        table = QStringLiteral("outwarehouses");
        key = QStringLiteral("owid");
    } else if (kind == DeletedKind::Loss) {
        table = QStringLiteral("losses");
        key = QStringLiteral("lid");
    } else if (kind == DeletedKind::Receipt) {
        table = QStringLiteral("receipts");
        key = QStringLiteral("rid");
    } else if (kind == DeletedKind::Price) {
        table = QStringLiteral("prices");
        key = QStringLiteral("prid");
    } else if (kind == DeletedKind::Payment) {
        table = QStringLiteral("payments");
        key = QStringLiteral("payid");
    }
    // The check is the write: only a row still deleted is restored, and a second
    // workstation restoring it at the same moment waits for the first (the row's lock,
    // or the file's) and then finds nothing left to restore, and logs nothing.
    SqlStatement s(QStringLiteral("update ") + table +
                   QStringLiteral(" set delete_time = 0 where ") + key +
                   QStringLiteral(" = :id and delete_time > 0"));
    s.bindInt(QStringLiteral(":id"), id);
    WriteTransaction write;
    s.exec();
    if (s.rowsAffected() == 0) {
        return false;
    }
    LogChange(HistoryKindOf(kind), id, 0, HistoryAction::Restore);
    write.commit();
    return true;
}
