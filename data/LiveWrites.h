#pragma once

#include "DatabaseError.h"
#include "ListQueries.h"
#include "RecordVersions.h"
#include "TCustomer.h"
#include "TOutwareHouse.h"
#include "TOutwareHouseItem.h"
#include "TProduct.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Writes into records loaded earlier, which another workstation on a shared server may
// have deleted or changed since. The check and the write are one transaction that locks
// what it checks, so nothing lands between them.

// The record was changed by another workstation since the operator loaded it. Nothing
// was written; changes() says what differs, current() is the record as stored now.
class RecordChanged : public DatabaseError {
public:
    struct Change {
        QString label;
        QString loaded;
        QString current;
    };
    RecordChanged(std::vector<Change> changes, RecordVersion current);
    const std::vector<Change> &changes() const { return m_changes; }
    const RecordVersion &current() const { return m_current; }
    // "该记录已被其他电脑修改" and a line per changed field with its current value.
    QString details() const;

private:
    std::vector<Change> m_changes;
    RecordVersion m_current;
};

// Before a change of a record loaded earlier: a RecordGone when the record has been
// deleted since (by another workstation on a shared server) or is not there at all.
void EnsureRecordLive(DeletedKind kind, int id);
// The same for an item of an order, which is deleted for good.
void EnsureItemPresent(int owi_id);
// Both at once, in one statement: the order live and (owi_id not 0) its item there.
void EnsureOrderItemLive(int owid, int owi_id);
// The product an item's version (VersionOf) names; 0 for an empty version.
int ProductOf(const RecordVersion &item);
// Inside WriteToLiveOrderItem's write: the item as its check read and locked it, and
// whether rolls of it were checked by the scan; given once (a second write of it in
// the same transaction reads it anew).
struct LockedItem {
    TOutwareHouseItem item;
    bool hasRollChecks = false;
};
std::optional<LockedItem> TakeLockedItem(int owi_id);
// False when the record has been deleted (or is not there).
bool IsRecordLive(DeletedKind kind, int id);

// Inside a write (a WriteTransaction already begun) that names a customer or a product:
// the record read live and locked until the write commits, so no other workstation
// deletes it in between; ReferenceGone, with nothing written, when it has been deleted.
TCustomer LiveCustomer(int cid);
void RequireLiveProduct(int pid);

// Runs write (the data store's write functions) with the record locked and checked in
// the same transaction: the record must still be live, and stays so until write has
// committed; RecordGone, with nothing written, when another workstation deleted it.
// With a loaded version, the record must also still be as loaded: RecordChanged, with
// nothing written, when another workstation changed it.
void WriteToLiveRecord(DeletedKind kind, int id, const std::function<void()> &write,
                       const RecordVersion &loaded = {});
// The same for an order and one of its items (owi_id 0: a new item): the order live and
// the item still there (and as loaded), both locked.
void WriteToLiveOrderItem(int owid, int owi_id, const std::function<void()> &write,
                          const RecordVersion &loadedItem = {});
// For tests: runs between the check and the write, where another workstation's change
// would otherwise slip in.
void SetWriteCheckHook(std::function<void()> hook);
