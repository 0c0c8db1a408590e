#pragma once

#include "LiveWrites.h"
#include "RecordVersions.h"
#include "UnixTime.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The change history (修改记录): every change of a customer, product, order, item or
// setting, and every whole-file restore or copy, with when, on which workstation, by
// which operating-system account, and each changed field's value before and after. An
// entry is written in the transaction of the change it records, so the two land together
// or not at all. Entries are never changed or removed by the program.

// The kind of a record the recycle bin holds.
HistoryKind HistoryKindOf(DeletedKind kind);

enum class HistoryAction {
    Insert,         // 新建
    Update,         // 修改
    Delete,         // 删除 (into the recycle bin; an item: for good)
    Restore,        // 从回收站恢复
    UndoDelete,     // 撤销删除 (an item, in the order editor)
    Password,       // 管理密码已修改
    RestoreBackup,  // 从备份恢复数据库
    CopyToServer,   // 复制到服务器
    Import,         // 导入 (from a spreadsheet)
    UndoImport,     // 撤销导入
};

struct ChangeEntry {
    qint64 id = 0;
    UnixTime at = 0;
    QString workstation;  // the host name
    QString osUser;       // the operating-system account
    HistoryKind kind = HistoryKind::Customer;
    int recordId = 0;
    int owid = 0;  // the order of an order's or an item's entry, so an order's history holds
                   // its items'
    HistoryAction action = HistoryAction::Update;
    std::vector<FieldChange> changes;
};

// An entry's columns as stored, for a writer with a connection of its own (the copy of a
// file to a server): change_time, workstation, os_user, kind, record_id, owid, action,
// changes.
struct ChangeRow {
    UnixTime at = 0;
    QString workstation;
    QString osUser;
    QString kind;
    int recordId = 0;
    int owid = 0;
    QString action;
    QString changes;
};
ChangeRow MakeChangeRow(HistoryKind kind, int recordId, int owid, HistoryAction action,
                        const std::vector<FieldChange> &changes);
// Writes the row through a connection of the caller's; false with error set on failure.
bool WriteChangeRow(QSqlDatabase &db, const ChangeRow &row, QString *error);

// Writes entries in the write begun on this thread, a hundred to a statement (an import's
// thousands).
void LogChanges(const std::vector<ChangeRow> &rows);
// Writes an entry in the write begun on this thread (or in a write of its own). An
// order's own entry is filed under the order (owid is its id, whatever is passed).
void LogChange(HistoryKind kind, int recordId, int owid, HistoryAction action,
               const std::vector<FieldChange> &changes = {});
// Runs write and its entry in one transaction, the entry holding what changed (nothing
// written to the history when nothing changed). before is the record as stored when the
// write begins: read here when not given (or when the live check of this write read it
// already, see RememberCheckedRecord); after gives the record as the write leaves it.
void LogUpdate(HistoryKind kind, int id, int owid, const std::function<void()> &write,
               const std::function<RecordVersion()> &after,
               std::optional<RecordVersion> before = std::nullopt);
// The record as the live check of a write (WriteToLiveRecord) found it stored, in that
// write's locked transaction: the history's "before" needs no second read. Forgotten when
// the check's write ends.
void RememberCheckedRecord(HistoryKind kind, int id, const RecordVersion &stored);
void ForgetCheckedRecord();

// The history of one record, newest first; an order's includes its items'.
std::vector<ChangeEntry> RecordHistory(HistoryKind kind, int id);

// The whole history, filtered: a text in the workstation, the account or the values, the
// days of the change (both inclusive, either may be missing) and the kind.
struct HistoryQuery {
    QString text;
    QDate from;
    QDate to;
    std::optional<HistoryKind> kind;
};
std::vector<ChangeEntry> FindChanges(const HistoryQuery &query, int page, int pageSize);
int CountChanges(const HistoryQuery &query);
// Every entry the query finds, newest first, one at a time; false from each stops.
void ForEachChange(const HistoryQuery &query, const std::function<bool(const ChangeEntry &)> &each);
