// Taking an import back, whole, while none of its records has changed since and none of
// its new ones is in use.
#include "Imports.h"

#include "ChangeLog.h"
#include "Connection.h"
#include "ImportRows.h"
#include "ImportTables.h"
#include "SqlStatement.h"
#include "umdlMain.h"

#include <QCoreApplication>

#include <set>

namespace {

using namespace ImportTables;

// The translation context is "Imports", the one Imports.cpp uses too, so a text that occurs in
// both is looked up under one entry.
QString tr(const char *text) {
    return QCoreApplication::translate("Imports", text);
}

// An import loaded whole before anything is judged or written; refusals and takeBack both work
// from this copy.
struct Import {
    ImportKind kind = ImportKind::Customers;
    QString fileName;
    bool undone = false;
    std::vector<ImportRecord> records;
};

// Returns nullopt where no row has this iid. An import whose row exists but has no records still
// comes back, with an empty list.
std::optional<Import> readImport(int iid) {
    SqlStatement head(
        QStringLiteral("select kind, file_name, undone_time from imports where iid = :iid"));
    head.bindInt(QStringLiteral(":iid"), iid);
    head.open();
    if (!head.next()) {
        return std::nullopt;
    }
    // Any stored kind other than "products" is read as customers.
    Import import;
    import.kind = head.text(QStringLiteral("kind")) == u"products" ? ImportKind::Products
                                                                   : ImportKind::Customers;
    import.fileName = head.text(QStringLiteral("file_name"));
    import.undone = head.integer(QStringLiteral("undone_time")) != 0;
    // Sorting by id gives the refusal texts and the history a fixed order, whatever order the
    // records were written in.
    SqlStatement rows(QStringLiteral(
        "select record_id, action, before, after from import_records where iid = :iid order by "
        "record_id"));
    rows.bindInt(QStringLiteral(":iid"), iid);
    rows.open();
    // An action other than "insert" counts as an update, so takeBack will write its before texts
    // back.
    while (rows.next()) {
        import.records.push_back({rows.int32(QStringLiteral("record_id")),
                                  rows.text(QStringLiteral("action")) == u"insert",
                                  TextsFromJson(rows.text(QStringLiteral("before"))),
                                  TextsFromJson(rows.text(QStringLiteral("after")))});
    }
    return import;
}

// The new records something else now refers to: a new customer's orders, receipts,
// losses, payments or prices; a new product's items.
std::set<int> inUse(ImportKind kind, const std::vector<int> &ids) {
    // The first select names the union's column id, which the loop below reads. The five customer
    // selects pass over rows with a delete_time, so a deleted receipt does not hold an import
    // back.
    const QString sql =
        kind == ImportKind::Customers
            ? QStringLiteral(
                  "select cid as id from outwarehouses where delete_time = 0 and cid in (%1) "
                  "union select cid from receipts where delete_time = 0 and cid in (%2) union "
                  "select cid from losses where delete_time = 0 and cid in (%3) union select cid "
                  "from payments where delete_time = 0 and cid in (%4) union select cid from "
                  "prices where delete_time = 0 and cid in (%5)")
            : QStringLiteral("select pid as id from outwarehouses_items where pid in (%1)");
    const int lists = kind == ImportKind::Customers ? 5 : 1;
    std::set<int> used;
    // With no ids the lambda is not called, so an import of updates alone runs no query here.
    InBatches(ids.size(), kBatch, [&](size_t from, size_t count) {
        QString text = sql;
        for (int l = 0; l < lists; ++l) {
            // For l = 1 and two ids the marks are ":u1_0,:u1_1". The last "%1" is appended after
            // arg(l), which would otherwise fill it as well. Every text.arg fills the lowest
            // marker left: %1 first, then %2 and so on.
            text = text.arg(Marks(QStringLiteral(":u%1_").arg(l) + QStringLiteral("%1"), count));
        }
        SqlStatement s(text);
        // The same ids are bound once per list under that list's own names: a full batch of 100
        // customers binds 500 values.
        for (int l = 0; l < lists; ++l) {
            for (size_t i = 0; i < count; ++i) {
                s.bindInt(QStringLiteral(":u%1_%2").arg(l).arg(i), ids[from + i]);
            }
        }
        s.open();
        while (s.next()) {
            used.insert(s.int32(QStringLiteral("id")));
        }
    });
    return used;
}

// Why each record cannot be taken back, for the operator.
QStringList refusals(const Import &import) {
    const Table &t = Of(import.kind);
    std::vector<int> ids;
    std::vector<int> added;
    for (const ImportRecord &r : import.records) {
        ids.push_back(r.id);
        if (r.added) {
            added.push_back(r.id);
        }
    }
    // Read with the lock, so that on a server the texts compared below are still the stored ones
    // when takeBack overwrites them.
    const std::map<int, Stored> stored = Read(t, ids, true);
    // Updated records are not asked about: they stay after the undo, so orders may go on referring
    // to them.
    const std::set<int> used = inUse(import.kind, added);
    QStringList why;
    for (const ImportRecord &r : import.records) {
        const auto it = stored.find(r.id);
        // The first reason that fits is the one given, so a record adds at most one line. The
        // comparison is with the texts the import left, so a record edited and then set back to
        // them passes.
        if (it == stored.end() || it->second.deleted) {
            why << Named(t, r.id, r.after) + tr("已被删除");
        } else if (it->second.texts != r.after) {
            why << Named(t, r.id, r.after) + tr("在导入后已被修改");
        } else if (used.contains(r.id)) {
            why << Named(t, r.id, r.after) + (import.kind == ImportKind::Customers
                                                  ? tr("已有出库单、来坯单、收款或单价")
                                                  : tr("已用在出库单中"));
        }
    }
    return why;
}

// Checks nothing itself: it must follow an empty refusals() inside the same transaction, and
// leaves the commit to the caller.
void takeBack(int iid, const Import &import) {
    const Table &t = Of(import.kind);
    std::vector<int> added;
    std::vector<std::pair<int, QStringList>> restored;
    std::vector<ChangeRow> history;
    for (const ImportRecord &r : import.records) {
        if (r.added) {
            added.push_back(r.id);
            history.push_back(MakeChangeRow(t.history, r.id, 0, HistoryAction::Delete, {}));
        } else {
            restored.emplace_back(r.id, r.before);
            // The import's own history entry reversed: the differences run from after to before.
            history.push_back(MakeChangeRow(t.history, r.id, 0, HistoryAction::Update,
                                            Differences(VersionOf(import.kind, r.id, r.after),
                                                        VersionOf(import.kind, r.id, r.before))));
        }
    }
    // One time for the whole undo, shared by the deleted records and the import's undone_time.
    const UnixTime now = UnixNow();
    // The new records are marked deleted, not removed from their table.
    InBatches(added.size(), kBatch, [&](size_t from, size_t count) {
        SqlStatement s(QStringLiteral("update %1 set delete_time = :now where %2 in (%3)")
                           .arg(QLatin1String(t.name), QLatin1String(t.id),
                                Marks(QStringLiteral(":d%1"), count)));
        s.bindInt(QStringLiteral(":now"), now);
        for (size_t i = 0; i < count; ++i) {
            s.bindInt(u":d" + QString::number(i), added[from + i]);
        }
        s.exec();
    });
    // The progress callback does nothing, so an undo cannot be cancelled halfway.
    Update(t, restored, [](size_t) {});
    LogChanges(history);
    // A nonzero undone_time is what makes a later UndoImport of this iid stop early.
    SqlStatement undone(QStringLiteral("update imports set undone_time = :now where iid = :iid"));
    undone.bindInt(QStringLiteral(":now"), now).bindInt(QStringLiteral(":iid"), iid);
    undone.exec();
    LogChange(HistoryKind::Import, iid, 0, HistoryAction::UndoImport,
              {{tr("文件"), QString(), import.fileName},
               {tr("删除"), QString(), QString::number(added.size())},
               {tr("改回"), QString(), QString::number(restored.size())}});
}

}  // namespace

std::optional<UndoRefusal> UndoImport(int iid) {
    // The transaction opens before the first read, so the checks and the writes belong together.
    // Both refusals and the missing import return before takeBack, with nothing written.
    EnsureDatabaseOpen();
    WriteTransaction write;
    const std::optional<Import> import = readImport(iid);
    if (!import) {
        return UndoRefusal{{tr("没有这次导入的记录")}};
    }
    // Without this test a second undo would report the first one's effects, such as the added
    // records being deleted, as the reason.
    if (import->undone) {
        return UndoRefusal{{tr("这次导入已经撤销过了")}};
    }
    if (QStringList why = refusals(*import); !why.isEmpty()) {
        return UndoRefusal{std::move(why)};
    }
    takeBack(iid, *import);
    write.commit();
    return std::nullopt;
}
