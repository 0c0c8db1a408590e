/*
 * Turns changes of records into rows of change_log and reads them back as entries. On the way in,
 * an enum becomes a fixed word and the field changes become one JSON text, and reading reverses
 * both, so the word tables and the JSON layout must suit rows already stored. An update goes
 * through LogUpdate, which compares the record before and after the write inside one transaction;
 * a live check may leave it the "before" in a one-record slot shared by the program. The
 * searching, counting and walking functions build their condition in one place, so they agree on
 * what a query matches.
 */
#include "ChangeLog.h"

#include "Workstation.h"

#include "Clock.h"
#include "Connection.h"
#include "RecordRows.h"
#include "SqlDialect.h"
#include "SqlStatement.h"
#include "umdlMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <array>

namespace {

// The kinds and actions as stored: fixed words, never translated.
constexpr std::array<const char *, 11> kKinds = {"customer", "product",  "order", "item",
                                                 "setting",  "database", "loss",  "receipt",
                                                 "price",    "payment",  "import"};
// The position in the array is the enumerator's value, so the words must stay in the order of
// HistoryAction: UndoDelete is 4 and gives "undo_delete". A changed word would no longer match the
// rows stored with the old one.
constexpr std::array<const char *, 10> kActions = {
    "insert",   "update",         "delete",         "restore", "undo_delete",
    "password", "restore_backup", "copy_to_server", "import",  "undo_import"};

// The index is not checked, so a new kind needs its word at the same position in kKinds.
QString kindWord(HistoryKind kind) {
    return QString::fromLatin1(kKinds[size_t(kind)]);
}

// Searches the table for the word and turns its position back into the enumerator. A word not in
// the table, such as one stored by a program that knows more kinds, gives the fallback instead of
// an error.
template <class E, size_t N>
E fromWord(const std::array<const char *, N> &words, const QString &word, E fallback) {
    for (size_t i = 0; i < N; ++i) {
        if (word == QLatin1String(words[i])) {
            return E(i);
        }
    }
    return fallback;
}

// One inner array for each field in the order label, before, after, which decode reads by
// position: a change of A to B is stored as [["label","A","B"]], and no changes as [].
QString encode(const std::vector<FieldChange> &changes) {
    QJsonArray all;
    for (const FieldChange &c : changes) {
        all.append(QJsonArray{c.label, c.before, c.after});
    }
    return QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact));
}

// Text that does not parse as a JSON array gives no changes, and a missing place in an inner array
// gives an empty string, so a damaged value does not stop the history from being read.
std::vector<FieldChange> decode(const QString &text) {
    std::vector<FieldChange> changes;
    const QJsonArray all = QJsonDocument::fromJson(text.toUtf8()).array();
    for (const auto &one : all) {
        const QJsonArray c = one.toArray();
        changes.push_back({c.at(0).toString(), c.at(1).toString(), c.at(2).toString()});
    }
    return changes;
}

// Ends without a space, so whatever is appended must begin with one. readEntry looks its columns
// up by these names.
const QString kColumns = QStringLiteral(
    "select id, change_time, workstation, os_user, kind, record_id, owid, action, changes "
    "from change_log");

ChangeEntry readEntry(const SqlStatement &s) {
    ChangeEntry e;
    e.id = s.integer(QStringLiteral("id"));
    e.at = s.integer(QStringLiteral("change_time"));
    e.workstation = s.text(QStringLiteral("workstation"));
    e.osUser = s.text(QStringLiteral("os_user"));
    e.kind = fromWord(kKinds, s.text(QStringLiteral("kind")), HistoryKind::Database);
    e.recordId = s.int32(QStringLiteral("record_id"));
    e.owid = s.int32(QStringLiteral("owid"));
    e.action = fromWord(kActions, s.text(QStringLiteral("action")), HistoryAction::Update);
    e.changes = decode(s.text(QStringLiteral("changes")));
    return e;
}

// The where clause of a query over the whole history, and its values.
struct Filter {
    QString where;
    std::vector<std::pair<QString, QVariant>> values;

    // Each name in values must stand in the clause, so filterOf adds the two together.
    void bind(SqlStatement &s) const {
        for (const auto &[name, value] : values) {
            s.bind(name, value);
        }
    }
};

// Each criterion that is set adds a condition, joined with "and"; with none set the clause stays
// empty and the query covers the whole history.
Filter filterOf(const HistoryQuery &q) {
    Filter f;
    QStringList parts;
    const QString text = SearchText(q.text).trimmed();
    if (!text.isEmpty()) {
        const QString like = QStringLiteral(" ") + SqlDialect::Like() + QStringLiteral(" ");
        parts << QStringLiteral("(workstation") + like +
                     QStringLiteral(":t1 escape '\\' or os_user") + like +
                     QStringLiteral(":t2 escape '\\' or changes") + like +
                     QStringLiteral(":t3 escape '\\')");
        const QString pattern = LiteralContainsPattern(text);
        // The values are kept as JSON, whose quotes and backslashes are escaped.
        QString json =
            QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
        // Cuts the leading [" and the trailing "] to leave the escaped text alone: a"b becomes
        // ["a\"b"], 8 characters, of which the middle 4, a\"b, are kept.
        json = json.mid(2, json.size() - 4);
        f.values.emplace_back(QStringLiteral(":t1"), pattern);
        f.values.emplace_back(QStringLiteral(":t2"), pattern);
        f.values.emplace_back(QStringLiteral(":t3"), LiteralContainsPattern(json));
    }
    if (q.from.isValid()) {
        parts << QStringLiteral("change_time >= :from");
        f.values.emplace_back(QStringLiteral(":from"), qint64(UnixTimeOfDate(q.from)));
    }
    // The bound is the start of the day after, exclusive, so a change late on the last day still
    // counts: up to 5 March means before 6 March begins.
    if (q.to.isValid()) {
        parts << QStringLiteral("change_time < :to");
        f.values.emplace_back(QStringLiteral(":to"), qint64(UnixTimeOfDate(q.to.addDays(1))));
    }
    if (q.kind) {
        parts << QStringLiteral("kind = :kind");
        f.values.emplace_back(QStringLiteral(":kind"), kindWord(*q.kind));
    }
    if (!parts.isEmpty()) {
        f.where = QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
    }
    return f;
}

}  // namespace

// The time is taken here, not when the row is written. An order's row gets its own id as owid,
// which is what lets RecordHistory find the order and its items by one column.
ChangeRow MakeChangeRow(HistoryKind kind, int recordId, int owid, HistoryAction action,
                        const std::vector<FieldChange> &changes) {
    return {UnixNow(),
            ThisWorkstation(),
            ThisOsUser(),
            kindWord(kind),
            recordId,
            kind == HistoryKind::Order ? recordId : owid,
            QString::fromLatin1(kActions[size_t(action)]),
            encode(changes)};
}

bool WriteChangeRow(QSqlDatabase &db, const ChangeRow &row, QString *error) {
    QSqlQuery insert(db);
    bool written = insert.prepare(QStringLiteral(
        "insert into change_log (change_time, workstation, os_user, kind, record_id, owid, "
        "action, changes) values (?, ?, ?, ?, ?, ?, ?, ?)"));
    // Bound by position, so this order must be that of the column list above.
    for (const QVariant &value :
         {QVariant(qint64(row.at)), QVariant(row.workstation), QVariant(row.osUser),
          QVariant(row.kind), QVariant(row.recordId), QVariant(row.owid), QVariant(row.action),
          QVariant(row.changes)}) {
        insert.addBindValue(value);
    }
    // A failed prepare skips exec, so lastError still tells of the prepare.
    written = written && insert.exec();
    if (!written && error) {
        *error = insert.lastError().text();
    }
    return written;
}

// There is no default case, so a compiler that checks enum switches can point out a new
// DeletedKind left without its own case.
HistoryKind HistoryKindOf(DeletedKind kind) {
    switch (kind) {
        case DeletedKind::Customer:
            return HistoryKind::Customer;
        case DeletedKind::Product:
            return HistoryKind::Product;
        case DeletedKind::Loss:
            return HistoryKind::Loss;
        case DeletedKind::Receipt:
            return HistoryKind::Receipt;
        case DeletedKind::Price:
            return HistoryKind::Price;
        case DeletedKind::Payment:
            return HistoryKind::Payment;
        case DeletedKind::Order:
            break;
    }
    return HistoryKind::Order;
}

// 250 rows go out as statements of 100, 100 and 50, and no rows as none. A full batch binds 800
// values, 8 a row; databases limit the parameters of a statement, so mind that before raising
// kBatch or adding a column.
void LogChanges(const std::vector<ChangeRow> &rows) {
    constexpr size_t kBatch = 100;
    for (size_t from = 0; from < rows.size(); from += kBatch) {
        const size_t count = std::min(kBatch, rows.size() - from);
        QStringList values;
        for (size_t i = 0; i < count; ++i) {
            // arg replaces every %1 at once, so row 7 of a batch gets :at7, :ws7 and so on, the
            // names bound in the loop below.
            values << QStringLiteral(
                          "(:at%1, :ws%1, :os%1, :kind%1, :id%1, :owid%1, :act%1, :ch%1)")
                          .arg(i);
        }
        SqlStatement s(QStringLiteral("insert into change_log (change_time, workstation, os_user, "
                                      "kind, record_id, owid, action, changes) values ") +
                       values.join(u','));
        for (size_t i = 0; i < count; ++i) {
            const ChangeRow &row = rows[from + i];
            const QString n = QString::number(i);
            s.bindInt(u":at" + n, row.at)
                .bindText(u":ws" + n, row.workstation)
                .bindText(u":os" + n, row.osUser)
                .bindText(u":kind" + n, row.kind)
                .bindInt(u":id" + n, row.recordId)
                .bindInt(u":owid" + n, row.owid)
                .bindText(u":act" + n, row.action)
                .bindText(u":ch" + n, row.changes);
        }
        s.exec();
    }
}

void LogChange(HistoryKind kind, int recordId, int owid, HistoryAction action,
               const std::vector<FieldChange> &changes) {
    const ChangeRow row = MakeChangeRow(kind, recordId, owid, action, changes);
    SqlStatement s(QStringLiteral(
        "insert into change_log (change_time, workstation, os_user, kind, record_id, owid, "
        "action, changes) values (:at, :workstation, :os_user, :kind, :record_id, :owid, "
        ":action, :changes)"));
    s.bindInt(QStringLiteral(":at"), row.at)
        .bindText(QStringLiteral(":workstation"), row.workstation)
        .bindText(QStringLiteral(":os_user"), row.osUser)
        .bindText(QStringLiteral(":kind"), row.kind)
        .bindInt(QStringLiteral(":record_id"), row.recordId)
        .bindInt(QStringLiteral(":owid"), row.owid)
        .bindText(QStringLiteral(":action"), row.action)
        .bindText(QStringLiteral(":changes"), row.changes);
    s.execWrite();
}

namespace {

// The kind and id are kept with the stored values so that LogUpdate can tell whether they belong
// to the record it is about to write.
struct CheckedRecord {
    HistoryKind kind = HistoryKind::Customer;
    int id = 0;
    RecordVersion stored;
};

// Writes run on the program's one write connection, so there is one for the program.
// Not thread_local: on Windows (MinGW) a thread_local with a destructor corrupts the
// heap when its thread ends.
std::optional<CheckedRecord> &checkedRecord() {
    static std::optional<CheckedRecord> checked;
    return checked;
}

}  // namespace

// There is one slot: remembering a second record replaces the first.
void RememberCheckedRecord(HistoryKind kind, int id, const RecordVersion &stored) {
    checkedRecord() = CheckedRecord{kind, id, stored};
}

void ForgetCheckedRecord() {
    checkedRecord().reset();
}

// The order matters: before is settled ahead of write, and after is called once write is done but
// ahead of the commit. An exception from any of them leaves without reaching the commit.
void LogUpdate(HistoryKind kind, int id, int owid, const std::function<void()> &write,
               const std::function<RecordVersion()> &after, std::optional<RecordVersion> before) {
    EnsureDatabaseOpen();
    WriteTransaction transaction;
    if (!before) {
        const std::optional<CheckedRecord> &checked = checkedRecord();
        // Another record's values would give a false history, so the slot is used only when both
        // kind and id match. The values are copied, so clearing the slot below does not touch
        // them.
        before = checked && checked->kind == kind && checked->id == id ? checked->stored
                                                                       : StoredRecord(kind, id);
    }
    ForgetCheckedRecord();  // a second write of the record in this transaction reads anew
    write();
    if (before->empty()) {
        transaction.commit();  // no such record: the write changed nothing to tell of
        return;
    }
    const std::vector<FieldChange> changes = Differences(*before, after());
    if (!changes.empty()) {
        LogChange(kind, id, owid, HistoryAction::Update, changes);
    }
    transaction.commit();
}

std::vector<ChangeEntry> RecordHistory(HistoryKind kind, int id) {
    EnsureDatabaseOpen();
    // An order is matched by owid without regard to kind, which brings in its items' entries;
    // other records need kind as well, since ids of different kinds can coincide. Sorting by id
    // keeps the order independent of the workstations' clocks.
    const bool order = kind == HistoryKind::Order;
    SqlStatement s(kColumns +
                   (order ? QStringLiteral(" where owid = :id and owid > 0")
                          : QStringLiteral(" where kind = :kind and record_id = :id")) +
                   QStringLiteral(" order by id desc"));
    s.bindInt(QStringLiteral(":id"), id);
    // The order's statement has no :kind to bind.
    if (!order) {
        s.bindText(QStringLiteral(":kind"), kindWord(kind));
    }
    s.open();
    std::vector<ChangeEntry> entries;
    while (s.next()) {
        entries.push_back(readEntry(s));
    }
    return entries;
}

std::vector<ChangeEntry> FindChanges(const HistoryQuery &query, int page, int pageSize) {
    std::vector<ChangeEntry> entries;
    // A page size below 1 becomes 20 and a page below 1 the first. Page 3 of 20 starts at offset
    // 40; the product is taken in 64 bits so that a high page number cannot overflow.
    const int size = pageSize < 1 ? 20 : pageSize;
    const qint64 start = qint64(std::max(page, 1) - 1) * size;
    EnsureDatabaseOpen();
    const Filter f = filterOf(query);
    SqlStatement s(kColumns + f.where +
                   QStringLiteral(" order by id desc limit :pagesize offset :start"));
    f.bind(s);
    s.bindInt(QStringLiteral(":pagesize"), size).bindInt(QStringLiteral(":start"), start);
    s.open();
    while (s.next()) {
        entries.push_back(readEntry(s));
    }
    return entries;
}

int CountChanges(const HistoryQuery &query) {
    EnsureDatabaseOpen();
    const Filter f = filterOf(query);
    SqlStatement s(QStringLiteral("select count(*) as n from change_log") + f.where);
    f.bind(s);
    s.open();
    // A count without grouping gives exactly one row, 0 when nothing matches.
    s.next();
    return s.int32(QStringLiteral("n"));
}

// Entries are handed over as they are read, not collected first, so a long history need not fit in
// memory; each therefore runs while the query is still open.
void ForEachChange(const HistoryQuery &query,
                   const std::function<bool(const ChangeEntry &)> &each) {
    EnsureDatabaseOpen();
    const Filter f = filterOf(query);
    SqlStatement s(kColumns + f.where + QStringLiteral(" order by id desc"));
    f.bind(s);
    s.open();
    while (s.next()) {
        if (!each(readEntry(s))) {
            return;
        }
    }
}
