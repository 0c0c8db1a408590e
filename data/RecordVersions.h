#pragma once

#include "TCustomer.h"
#include "TLoss.h"
#include "TOutwareHouse.h"
#include "TOutwareHouseItem.h"
#include "TPayment.h"
#include "TPrice.h"
#include "TProduct.h"
#include "TReceipt.h"

#include <QString>

#include <vector>

// A record as versions: field by field, what is compared and what the operator reads.
// What a save compares with the record as stored now, and what the change history
// records of a change. Built from the records alone (and, for the stored record, the
// data store's getters).

// The kinds of record the change history tells of.
// Stored by name (ChangeLog's words): a new kind goes at the end.
enum class HistoryKind {
    Customer,
    Product,
    Order,
    Item,
    Setting,
    Database,
    Loss,
    Receipt,
    Price,
    Payment,
    Import  // an import from a spreadsheet as a whole (its records have their own entries)
};

// A record as the operator loaded it, field by field: what a save compares with the
// record as stored now. Empty means no comparison (a save that knowingly replaces).
struct RecordVersion {
    struct Field {
        QString label;   // as the operator reads it: 公司全名, 第3匹 米数
        QString stored;  // what is compared
        QString shown;   // what the operator reads
        bool operator==(const Field &) const = default;
    };
    std::vector<Field> fields;
    bool empty() const { return fields.empty(); }
    bool operator==(const RecordVersion &) const = default;
};

RecordVersion VersionOf(const TCustomer &customer);
RecordVersion VersionOf(const TProduct &product);
RecordVersion VersionOf(const TOutwareHouse &order);
RecordVersion VersionOf(const TOutwareHouseItem &item);
RecordVersion VersionOf(const TLoss &loss);
// A receipt with a field per line (第n行: 品名 规格, 匹数, 米数, 公斤数, and its rolls).
RecordVersion VersionOf(const TReceipt &receipt);
RecordVersion VersionOf(const TPrice &price);
RecordVersion VersionOf(const TPayment &payment);

// One field's change, as the history keeps it.
struct FieldChange {
    QString label;  // 公司全名, 第3匹 米数
    QString before;
    QString after;

    bool operator==(const FieldChange &) const = default;
};

// The fields that differ between two versions of a record, in the record's order.
std::vector<FieldChange> Differences(const RecordVersion &before, const RecordVersion &after);
// Every field of a record that holds something (not an empty text, not an empty roll),
// as what it became (an insert) or what it was (a deletion).
std::vector<FieldChange> AllFields(const RecordVersion &record, bool asNew);

// The record as stored now, field by field; empty when there is no such row. A deleted
// customer, product or order still reads.
RecordVersion StoredRecord(HistoryKind kind, int id);
