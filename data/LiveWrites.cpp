/*
 * Runs a write only once the record it touches has been read, locked and compared with the version
 * the caller loaded, all in one transaction. WriteToLiveRecord and WriteToLiveOrderItem each hand
 * a check and a write to writeChecked, which fixes that order and commits last. The check leaves
 * the stored version for the change history and, for an item, a LockedItem for the write to take;
 * both are dropped when writeChecked ends. EnsureRecordLive, IsRecordLive and the item checks look
 * without locking, while LiveCustomer and RequireLiveProduct lock and count on a transaction the
 * caller has begun.
 */
#include "LiveWrites.h"

#include "ChangeLog.h"
#include "Connection.h"
#include "Losses.h"
#include "Payments.h"
#include "Prices.h"
#include "Receipts.h"
#include "RecordRows.h"
#include "SqlDialect.h"
#include "SqlStatement.h"
#include "StatementTexts.h"
#include "UnixTime.h"
#include "umdlMain.h"

#include <QScopeGuard>

#include <algorithm>
#include <optional>

namespace {

// Writes run on the program's one write connection, so there is one for the program
// (not thread_local: see checkedRecord in ChangeLog.cpp).
std::optional<LockedItem> &lockedItem() {
    // Filled by lockedVersion during the check and emptied by TakeLockedItem or by the guard in
    // writeChecked, so an item never outlives the write it was locked for.
    static std::optional<LockedItem> locked;
    return locked;
}

std::function<void()> &writeCheckHook() {
    static std::function<void()> hook;
    return hook;
}

// The row of a live record, or of an item (kind none), by its id.
QString rowOf(std::optional<DeletedKind> kind) {
    static const char *const live[] = {
        "select cid from customers where cid = :id and delete_time = 0",
        "select pid from products where pid = :id and delete_time = 0",
        "select owid from outwarehouses where owid = :id and delete_time = 0",
        "select lid from losses where lid = :id and delete_time = 0",
        "select rid from receipts where rid = :id and delete_time = 0"};
    return kind ? QString::fromLatin1(live[int(*kind)])
                : QStringLiteral("select owi_id from outwarehouses_items where owi_id = :id");
}

// RecordGone unless the row is there.
void requireRow(const QString &select, int id) {
    // A plain select with no lock: the answer holds for the moment of reading only, and a write
    // that depends on it still needs the locked check of writeChecked.
    EnsureDatabaseOpen();
    SqlStatement s(select);
    s.bindInt(QStringLiteral(":id"), id);
    s.open();
    if (!s.next()) {
        throw RecordGone();
    }
}

// A receipt is its row and its lines: the row locked, the lines read with it (they are
// written only under that lock). RecordGone when it is not live.
RecordVersion lockedReceipt(int rid) {
    std::optional<RecordVersion> receipt = LockedReceiptVersion(rid);
    if (!receipt) {
        throw RecordGone();
    }
    return *std::move(receipt);
}

// The record as stored now, its row locked until the write commits: RecordGone when it
// is not live. An item (kind none) is read with its order's row, which must be live too
// (owid), and both are locked: one statement, one round trip to a server.
RecordVersion lockedVersion(std::optional<DeletedKind> kind, int id, int owid = 0) {
    // Builds one select per kind, each with the live condition and a lock clause, and turns the
    // row into a RecordVersion. No row means the record is deleted or was never there, and both
    // end in RecordGone.
    EnsureDatabaseOpen();
    if (kind == DeletedKind::Receipt) {
        return lockedReceipt(id);
    }
    QString sql;
    if (!kind) {
        // The count of roll checks travels in the same row, so the write can learn from LockedItem
        // whether rolls were scanned without another query. A deleted order makes the join yield
        // no row, which ends in RecordGone even if the item itself still exists.
        sql = StatementTexts::ItemSelect(
                  QStringLiteral(", (select count(*) from roll_checks R where R.owi_id = "
                                 "outwarehouses_items.owi_id) as roll_checks")) +
              QStringLiteral(
                  " join outwarehouses O on O.owid = :owid and O.delete_time = 0 "
                  "where outwarehouses_items.owi_id = :id") +
              SqlDialect::LockRowsOf(QStringLiteral("outwarehouses_items, O"));
    } else if (*kind == DeletedKind::Order) {
        // The customer is left-joined for its names only: the lock clause names O alone, and an
        // order whose customer row is missing still comes back.
        sql = QStringLiteral(
                  "select O.owid,O.create_time,O.cid,C.cname_full,C.cname_short from "
                  "outwarehouses O left join customers C on C.cid = O.cid where O.owid = :id "
                  "and O.delete_time = 0") +
              SqlDialect::LockRowsOf(QStringLiteral("O"));
    } else if (*kind == DeletedKind::Loss) {
        sql = LossSelect() + QStringLiteral(" where L.lid = :id and L.delete_time = 0") +
              SqlDialect::LockRowsOf(QStringLiteral("L"));
    } else if (*kind == DeletedKind::Price) {
        sql = PriceSelect() + QStringLiteral(" where R.prid = :id and R.delete_time = 0") +
              SqlDialect::LockRowsOf(QStringLiteral("R"));
    } else if (*kind == DeletedKind::Payment) {
        sql = PaymentSelect() + QStringLiteral(" where Y.payid = :id and Y.delete_time = 0") +
              SqlDialect::LockRowsOf(QStringLiteral("Y"));
    } else {
        sql = (*kind == DeletedKind::Customer
                   ? QStringLiteral("select * from customers where cid = :id and delete_time = 0")
                   : QStringLiteral("select * from products where pid = :id and delete_time = 0")) +
              SqlDialect::LockRows();
    }
    SqlStatement s(sql);
    s.bindInt(QStringLiteral(":id"), id);
    if (!kind) {
        // Only the item's select has an :owid placeholder, so it is bound for that case alone.
        s.bindInt(QStringLiteral(":owid"), owid);
    }
    s.open();
    if (!s.next()) {
        throw RecordGone();
    }
    if (!kind) {
        const TOutwareHouseItem item = ReadItemWithProduct(s);
        // Kept as the full item, because the RecordVersion returned next carries only fields to
        // compare and show.
        lockedItem() = LockedItem{item, s.integer(QStringLiteral("roll_checks")) > 0};
        return VersionOf(item);
    }
    switch (*kind) {
        case DeletedKind::Customer:
            return VersionOf(ReadCustomerTexts(s, id));
        case DeletedKind::Product:
            return VersionOf(ReadProductRow(s));
        case DeletedKind::Loss:
            return VersionOf(ReadLossRow(s));
        case DeletedKind::Price:
            return VersionOf(ReadPriceRow(s));
        case DeletedKind::Payment:
            return VersionOf(ReadPaymentRow(s));
        // A receipt has returned at the top, so an order is the one kind that leaves the switch
        // here and is read by the last return.
        case DeletedKind::Order:
        case DeletedKind::Receipt:
            break;
    }
    return VersionOf(ReadOrderRow(s));
}

// RecordChanged unless the record (locked by now) is stored as it was loaded. The stored
// version is remembered for the write's history entry, which then reads nothing again.
void requireAsLoaded(std::optional<DeletedKind> kind, int id, const RecordVersion &current,
                     const RecordVersion &loaded) {
    // An empty loaded version means the caller asked for the live check alone, so nothing is
    // compared. The current version is remembered in both cases, since the history entry needs it
    // as the state before the write.
    if (loaded.empty() || current == loaded) {
        RememberCheckedRecord(kind ? HistoryKindOf(*kind) : HistoryKind::Item, id, current);
        return;
    }
    // Fields are matched by label, not by position, and compared by their stored value; the shown
    // text is only for the operator. Example: loaded A=1, B=2 and current A=1, C=3 give C (empty
    // to 3) from the first loop and B (2 to empty) from the second.
    std::vector<RecordChanged::Change> changes;
    for (const RecordVersion::Field &now : current.fields) {
        const auto before =
            std::find_if(loaded.fields.begin(), loaded.fields.end(),
                         [&now](const RecordVersion::Field &f) { return f.label == now.label; });
        if (before == loaded.fields.end() || before->stored != now.stored) {
            changes.push_back(
                {now.label, before == loaded.fields.end() ? QString() : before->shown, now.shown});
        }
    }
    // The first loop walks the current fields only, so a field that was loaded but is no longer
    // there has to be picked up here.
    for (const RecordVersion::Field &was : loaded.fields) {
        if (std::none_of(current.fields.begin(), current.fields.end(),
                         [&was](const RecordVersion::Field &f) { return f.label == was.label; })) {
            changes.push_back({was.label, was.shown, QString()});
        }
    }
    // Leaves writeChecked before its write and commit are reached, which is why nothing has been
    // written when the caller sees this.
    throw RecordChanged(std::move(changes), current);
}

// The check must come before the write and inside the transaction, because its row locks are what
// keep the record unchanged until the commit. An exception from the check, the hook or the write
// skips the commit.
void writeChecked(const std::function<void()> &check, const std::function<void()> &write) {
    EnsureDatabaseOpen();
    // Declared before the transaction and so destroyed after it: the remembered version and the
    // item stay available until the transaction has ended, and are cleared on an exception too, so
    // the next write cannot pick up stale ones.
    const auto forget = qScopeGuard([] {
        ForgetCheckedRecord();
        lockedItem().reset();
    });
    WriteTransaction transaction;
    check();
    if (writeCheckHook()) {
        writeCheckHook()();
    }
    write();
    transaction.commit();
}

}  // namespace

RecordChanged::RecordChanged(std::vector<Change> changes, RecordVersion current)
    : DatabaseError(QStringLiteral("该记录已被其他电脑修改")),
      m_changes(std::move(changes)),
      m_current(std::move(current)) {}

// Lists the current values only; the loaded ones are available through changes(). A field that is
// now empty shows as （空）, so its line does not look cut off.
QString RecordChanged::details() const {
    QString text = message() + QStringLiteral("，现在是：");
    for (const Change &c : m_changes) {
        text += QStringLiteral("\n%1：%2")
                    .arg(c.label, c.current.isEmpty() ? QStringLiteral("（空）") : c.current);
    }
    return text;
}

void EnsureRecordLive(DeletedKind kind, int id) {
    requireRow(rowOf(kind), id);
}

// Throws ReferenceGone rather than RecordGone: the missing row is a customer that the record being
// written names, not that record itself. The flag is true here and false for a product.
TCustomer LiveCustomer(int cid) {
    EnsureDatabaseOpen();
    SqlStatement s(QStringLiteral("select * from customers where cid = :cid and delete_time = 0") +
                   SqlDialect::LockRows());
    s.bindInt(QStringLiteral(":cid"), cid);
    s.open();
    if (!s.next()) {
        throw ReferenceGone(true);
    }
    TCustomer customer = ReadCustomerTexts(s, cid);
    // Set from the argument, so the result carries its id whatever the reader fills in.
    customer.cid = cid;
    return customer;
}

void RequireLiveProduct(int pid) {
    EnsureDatabaseOpen();
    SqlStatement s(QStringLiteral("select pid from products where pid = :pid and delete_time = 0") +
                   SqlDialect::LockRows());
    s.bindInt(QStringLiteral(":pid"), pid);
    s.open();
    if (!s.next()) {
        throw ReferenceGone(false);
    }
}

// Only RecordGone becomes false. Any other exception, such as a failed query, passes through, so
// an unreachable database is not mistaken for a deleted record.
bool IsRecordLive(DeletedKind kind, int id) {
    try {
        requireRow(rowOf(kind), id);
        return true;
    } catch (const RecordGone &) {
        return false;
    }
}

void EnsureItemPresent(int owi_id) {
    requireRow(rowOf(std::nullopt), owi_id);
}

// The item's id is bound twice. With owi_id 0, ":none = 0" holds and only the order has to be
// live; with owi_id 7 it fails, so the exists must find item 7 as well.
void EnsureOrderItemLive(int owid, int owi_id) {
    EnsureDatabaseOpen();
    SqlStatement s(QStringLiteral(
        "select owid from outwarehouses where owid = :owid and delete_time = 0 and (:none = 0 "
        "or exists (select 1 from outwarehouses_items where owi_id = :owi_id))"));
    s.bindInt(QStringLiteral(":owid"), owid)
        .bindInt(QStringLiteral(":none"), owi_id)
        .bindInt(QStringLiteral(":owi_id"), owi_id);
    s.open();
    if (!s.next()) {
        throw RecordGone();
    }
}

// Relies on the product's number being the first field of an item's version, so the field order
// there must not change. Text that is not a number gives 0, as an empty version does.
int ProductOf(const RecordVersion &item) {
    return item.empty() ? 0 : item.fields.front().stored.toInt();
}

// Swapping with an empty optional hands the item over and clears the slot in one step, so a second
// call returns none. An item with another id is left in place and none is returned.
std::optional<LockedItem> TakeLockedItem(int owi_id) {
    std::optional<LockedItem> taken;
    if (lockedItem() && lockedItem()->item.owi_id == owi_id) {
        taken.swap(lockedItem());
    }
    return taken;
}

// The lambda holds loaded by reference, which is sound because writeChecked runs it before this
// call returns.
void WriteToLiveRecord(DeletedKind kind, int id, const std::function<void()> &write,
                       const RecordVersion &loaded) {
    writeChecked(
        [kind, id, &loaded] { requireAsLoaded(kind, id, lockedVersion(kind, id), loaded); }, write);
}

void WriteToLiveOrderItem(int owid, int owi_id, const std::function<void()> &write,
                          const RecordVersion &loadedItem) {
    writeChecked(
        [owid, owi_id, &loadedItem] {
            // A new item has no stored version to compare, so the order is locked and checked for
            // being live, its version is dropped and loadedItem is not looked at.
            if (owi_id == 0) {
                lockedVersion(DeletedKind::Order, owid);
            } else {
                requireAsLoaded(std::nullopt, owi_id, lockedVersion(std::nullopt, owi_id, owid),
                                loadedItem);
            }
        },
        write);
}

// An empty function switches the hook off again, as writeChecked tests it before the call.
void SetWriteCheckHook(std::function<void()> hook) {
    writeCheckHook() = std::move(hook);
}
