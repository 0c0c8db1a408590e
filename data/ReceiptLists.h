#pragma once

#include "Quantity.h"
#include "UnixTime.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The receipts tab's list (来坯单): live receipts with their sums, searched, filtered,
// sorted and paged in the database.

enum class ReceiptSort { Number, Date, Customer, Contract };
struct ReceiptQuery {
    // A name of the customer, the contract number, the customer's delivery-note number or
    // a line's 品名.
    QString text;
    std::optional<QDate> from;  // received on or after
    std::optional<QDate> to;    // received on or before
    int cid = 0;                // one customer's receipts only (0: every customer's)
    QString contract_no;        // one contract's only (empty: every contract's)
    ReceiptSort sortBy = ReceiptSort::Date;
    bool descending = true;
};

struct TReceiptRow {
    int rid = 0;
    UnixTime receive_time = 0;
    int cid = 0;
    QString cname;  // the customer's full name
    QString contract_no;
    QString their_no;
    QString fabrics;  // the lines' names, "、" between
    std::int64_t rolls = 0;
    Quantity metres;
    Quantity kilograms;

    bool operator==(const TReceiptRow &) const = default;
};

std::vector<TReceiptRow> FindReceipts(const ReceiptQuery &query, int page, int pageSize);
int CountReceipts(const ReceiptQuery &query);
// Every row of the query in its order, for the export; take returns false to stop.
void ForEachReceipt(const ReceiptQuery &query,
                    const std::function<bool(const TReceiptRow &)> &take);
