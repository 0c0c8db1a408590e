#pragma once

#include "Money.h"
#include "Quantity.h"
#include "TCustomer.h"
#include "TOutwareHouse.h"
#include "TProduct.h"
#include "UnixTime.h"

#include <QDate>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The list tabs' searches. A search text matches where a field contains it letter for
// letter ("%" and "_" are plain characters here; ASCII letters in any case). Every
// search is counted and paged over all the rows that match, in the order asked for. A
// page size of 0 or less means every row (the spreadsheet export).

// A search text as the searches take it: control characters (NUL among them) dropped,
// and at most SearchTextLimit characters (the search fields take no more).
constexpr int SearchTextLimit = 100;
QString SearchText(const QString &typed);
// "%text%" for LIKE … ESCAPE '\', the text's own \, % and _ taken literally.
QString LiteralContainsPattern(const QString &text);

// Customers whose full name, short name, contact, phone or e-mail contains text, or whose
// full or short name the text finds by pinyin ("hf", "hengfeng", "恒f" for 恒丰纺织; every
// reading of a character counts); every live customer for an empty text. Newest first,
// or by full name in pinyin order (阿 before 北 before 长; A before 阿 before B).
enum class CustomerSort { Newest, Name };
std::vector<TCustomer> FindCustomers(const QString &text, int page, int pageSize,
                                     CustomerSort sort = CustomerSort::Newest);
int CountCustomers(const QString &text);
// The full names two or more customers share (of those not deleted).
QSet<QString> SharedCustomerFullNames();
// Makes the pinyin keys of up to limit names another tool wrote (a program that knows
// nothing of them): till then they sort first and are found by their characters only.
// The number made.
int KeyNamesWrittenElsewhere(int limit = 1000000);
// Every customer's number (deleted ones' too), by full name in pinyin order: lists made
// of other figures (the month-end statements, the receivables) take their order from it.
std::vector<int> CustomerIdsByName();
// How a customer is named where names alone must tell customers apart: the full name,
// and where another customer has the same one, its short name in brackets
// ("恒丰纺织有限公司（恒丰二厂）"; its number when it has no short name of its own).
QString DistinctCustomerName(const TCustomer &customer, const QSet<QString> &sharedFullNames);
// Live customers whose full or short name contains text or is found by it in pinyin, by
// full name in pinyin order: the order form's completion. At most limit of them.
std::vector<TCustomer> CompleteCustomers(const QString &text, int limit = 50);

enum class ProductSort { Number, Name, Spec, Colour, Lot, Contract };
struct ProductQuery {
    QString text;  // name, specification, colour, dye-lot or contract number
    ProductSort sortBy = ProductSort::Number;
    bool descending = true;
};
std::vector<TProduct> FindProducts(const ProductQuery &query, int page, int pageSize);
// The order editor's picker: the newest limit products the text finds (as FindProducts
// does), by 品名 in pinyin order, the newest first of one name.
std::vector<TProduct> PickProducts(const QString &text, int limit = 20);
int CountProducts(const ProductQuery &query);

enum class OrderSort { Number, Date, Customer };
struct OrderQuery {
    // The order number, a name of its customer, or the contract number, dye-lot, name or
    // specification of a product among its items.
    QString text;
    std::optional<QDate> from;  // outbound on or after
    std::optional<QDate> to;    // outbound on or before
    int cid = 0;                // one customer's orders only (0: every customer's)
    OrderSort sortBy = OrderSort::Date;
    bool descending = true;
};
// A row of the orders list: the order and the sums of its items.
struct TOrderRow {
    TOutwareHouse order;
    Quantity metres;
    Quantity kilograms;
    int rolls = 0;         // rolls with a length or a weight
    int checkedRolls = 0;  // rolls found on the truck by the scan check
    Money amount;          // the priced items' amounts added up
    int unpriced = 0;      // items without a price (未定价): not in amount

    bool operator==(const TOrderRow &) const = default;
};
std::vector<TOrderRow> FindOrders(const OrderQuery &query, int page, int pageSize);
// Every order of the query, in its order, handed to take one at a time (false: stop):
// the export of ten years of orders, which no list could hold in memory.
void ForEachOrder(const OrderQuery &query, const std::function<bool(const TOrderRow &)> &take);
int CountOrders(const OrderQuery &query);

// The recycle bin: soft-deleted customers, products, orders and losses.
enum class DeletedKind { Customer, Product, Order, Loss, Receipt, Price, Payment };
struct TDeletedRecord {
    DeletedKind kind = DeletedKind::Customer;
    int id = 0;
    QString name;  // full name; product texts; "NO.n" and the customer of an order; the
                   // contract and the customer of a loss or a receipt
    UnixTime deleted = 0;

    bool operator==(const TDeletedRecord &) const = default;
};
// The deleted records whose name (a customer's full or short name, a product's texts, an
// order's number or customer) contains text, newest deletion first, at most limit.
std::vector<TDeletedRecord> FindDeletedRecords(const QString &text, int limit = 1000);
// Brings a deleted record back: it shows in its list again with its old number and
// everything that pointed at it. False when it was not deleted (or is not there).
bool RestoreDeletedRecord(DeletedKind kind, int id);
