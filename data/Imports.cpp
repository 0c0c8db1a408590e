// Writing an import, and taking one back: one transaction each, with the history, in
// statements of many rows (a server is reached once for a hundred records, not once for
// each).
#include "Imports.h"

#include "ChangeLog.h"
#include "Connection.h"
#include "DatabaseError.h"
#include "ImportRows.h"
#include "ImportTables.h"
#include "NameKeys.h"
#include "RecordRows.h"
#include "SqlDialect.h"
#include "SqlStatement.h"
#include "umdlMain.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <map>

namespace {

using namespace ImportTables;

QString tr(const char *text) {
    return QCoreApplication::translate("Imports", text);
}

// Needs the iid of an imports row already inserted. Five values are bound per record, 500 for a
// full batch; iid is repeated for each because Marks numbers every name, as in
// "(:iid0,:id0,…),(:iid1,:id1,…)".
void writeImportRecords(int iid, const std::vector<ImportRecord> &records) {
    InBatches(records.size(), kBatch, [&](size_t from, size_t count) {
        SqlStatement s(QStringLiteral("insert into import_records (iid, record_id, action, before, "
                                      "after) values ") +
                       Marks(QStringLiteral("(:iid%1,:id%1,:a%1,:b%1,:c%1)"), count));
        for (size_t i = 0; i < count; ++i) {
            const ImportRecord &r = records[from + i];
            const QString n = QString::number(i);
            // An added record has no earlier texts, so its before is an empty string. The undo
            // uses before for updated records alone.
            s.bindInt(u":iid" + n, iid)
                .bindInt(u":id" + n, r.id)
                .bindText(u":a" + n, r.added ? QStringLiteral("insert") : QStringLiteral("update"))
                .bindText(u":b" + n, r.added ? QString() : TextsJson(r.before))
                .bindText(u":c" + n, TextsJson(r.after));
        }
        s.exec();
    });
}

// A customer's texts as an insert stores them: no short name is the full one.
QStringList asStored(ImportKind kind, QStringList texts) {
    // Index 0 is the full name and 1 the short one: "恒丰纺织" with an empty short name becomes "恒丰纺织"
    // twice. The filled texts go both to Insert and into the import's record, and UndoImport
    // compares that record with what is stored; a short name left empty in it would make the
    // customer look modified.
    if (kind == ImportKind::Customers && texts.at(1).isEmpty()) {
        texts[1] = texts.at(0);
    }
    return texts;
}

// What changed since the preview, for the operator; empty when nothing did.
QStringList outdated(const ImportPreview &preview, const std::vector<const ImportRow *> &rows,
                     std::map<int, Stored> &stored) {
    // Fills stored with the records to update, which plannedWrites then builds on, so the check
    // and the plan see the same texts.
    const Table &t = Of(preview.kind);
    std::vector<int> updated;
    std::vector<const ImportRow *> added;
    // Whatever is not an update is taken as an addition. That holds because RunImport passes Add
    // and Update rows alone.
    for (const ImportRow *row : rows) {
        (row->verdict == ImportVerdict::Update ? updated.push_back(row->existingId)
                                               : added.push_back(row));
    }
    // Locked on a server until the commit, so a record that passes the check cannot change before
    // it is updated.
    stored = Read(t, updated, true);
    QStringList changed;
    for (const ImportRow *row : rows) {
        if (row->verdict != ImportVerdict::Update) {
            continue;
        }
        // The stored texts are compared with what the preview loaded, not with the sheet's values,
        // which are expected to differ.
        const auto it = stored.find(row->existingId);
        if (it == stored.end() || it->second.deleted ||
            VersionOf(preview.kind, row->existingId, it->second.texts) != row->loaded) {
            changed << Named(t, row->existingId, row->values);
        }
    }
    // A record added elsewhere meanwhile would be added twice.
    std::vector<const QStringList *> values;
    // Pointers into the preview's rows, in the order of added, so that there[i] below answers for
    // added[i].
    values.reserve(added.size());
    for (const ImportRow *row : added) {
        values.push_back(&row->values);
    }
    // A customer clashes by name, a product by its texts; 0 means no such record was found.
    const std::vector<int> there = preview.kind == ImportKind::Customers
                                       ? LiveCustomersNamed(values)
                                       : IdenticalProducts(values, {});
    for (size_t i = 0; i < added.size(); ++i) {
        if (there[i] != 0) {
            // The id shown is that of the record already there, the texts are the sheet's.
            changed << Named(t, there[i], added[i]->values);
        }
    }
    return changed;
}

// Keeps the message short: 12 records give ten lines and a last one with the total, 12, not the
// two left out.
QString listed(const QStringList &records) {
    constexpr qsizetype kShown = 10;
    QString text = records.mid(0, kShown).join(QStringLiteral("\n"));
    if (records.size() > kShown) {
        text += tr("\n…… 共 %1 条").arg(records.size());
    }
    return text;
}

// What the import writes: the rows to add, and the records to update with their texts
// before and after (an empty cell changes nothing).
struct Writes {
    // Insert returns its ids in this order, and RunImport pairs the two by index.
    std::vector<QStringList> toAdd;
    std::vector<std::pair<int, QStringList>> toUpdate;
    // Added records join only after Insert, when their ids are known.
    std::vector<ImportRecord> records;  // the updates' so far
    QStringList names;                  // what lists sort and search by, as written
};

// Works in memory and writes nothing. Rows must have passed outdated(), which filled stored.
Writes plannedWrites(ImportKind kind, const std::vector<const ImportRow *> &rows,
                     const std::map<int, Stored> &stored) {
    Writes w;
    for (const ImportRow *row : rows) {
        QStringList texts;
        if (row->verdict == ImportVerdict::Add) {
            texts = asStored(kind, row->values);
            w.toAdd.push_back(texts);
        } else {
            // at() throws for a missing id; outdated() has already reported such a record, so the
            // import does not get this far with one.
            const QStringList &before = stored.at(row->existingId).texts;
            texts = before;
            // Stored A, B, C with the sheet's A, empty, D gives A, B, D. An import therefore
            // cannot clear a field.
            for (qsizetype f = 0; f < texts.size(); ++f) {
                if (!row->values.at(f).isEmpty()) {
                    texts[f] = row->values.at(f);
                }
            }
            // The full earlier texts are kept, not just the changed fields, since an undo writes
            // them back as they are.
            w.records.push_back({row->existingId, false, before, texts});
            w.toUpdate.emplace_back(row->existingId, texts);
        }
        // Taken after the merge, so an update with an empty short name cell still contributes the
        // stored short name.
        w.names << texts.at(0);
        if (kind == ImportKind::Customers) {
            w.names << texts.at(1);
        }
    }
    return w;
}

// An added record's entry lists its fields, an update's just the differences from before to after.
std::vector<ChangeRow> historyOf(ImportKind kind, const std::vector<ImportRecord> &records) {
    const Table &t = Of(kind);
    std::vector<ChangeRow> history;
    history.reserve(records.size());
    for (const ImportRecord &r : records) {
        history.push_back(r.added ? MakeChangeRow(t.history, r.id, 0, HistoryAction::Insert,
                                                  AllFields(VersionOf(kind, r.id, r.after), true))
                                  : MakeChangeRow(t.history, r.id, 0, HistoryAction::Update,
                                                  Differences(VersionOf(kind, r.id, r.before),
                                                              VersionOf(kind, r.id, r.after))));
    }
    return history;
}

// The import as a whole: its row, its records and its own history entry.
int recordImport(const Table &t, const QString &fileName, const ImportDone &result,
                 const std::vector<ImportRecord> &records) {
    // The imports row goes first, because its records and its history entry need the iid it
    // returns. The kind is stored as the table's name, and readers compare it with "products", so
    // renaming that table would break them.
    SqlStatement import(QStringLiteral(
        "insert into imports (kind, file_name, import_time, added, updated) values (:kind, "
        ":file, :time, :added, :updated) returning iid"));
    import.bindText(QStringLiteral(":kind"), QLatin1String(t.name))
        .bindText(QStringLiteral(":file"), fileName)
        .bindInt(QStringLiteral(":time"), UnixNow())
        .bindInt(QStringLiteral(":added"), result.added)
        .bindInt(QStringLiteral(":updated"), result.updated);
    const int iid = int(import.execInsert());
    writeImportRecords(iid, records);
    // The skipped count is kept in this entry alone; the imports row has no column for it.
    LogChange(HistoryKind::Import, iid, 0, HistoryAction::Import,
              {{tr("类别"), QString(), QString::fromUtf8(t.noun)},
               {tr("文件"), QString(), fileName},
               {tr("新增"), QString(), QString::number(result.added)},
               {tr("更新"), QString(), QString::number(result.updated)},
               {tr("跳过"), QString(), QString::number(result.skipped)}});
    return iid;
}

}  // namespace

ImportDone RunImport(const ImportPreview &preview, const QString &fileName, bool skipErrors,
                     const std::function<bool(qint64, qint64)> &progress) {
    EnsureDatabaseOpen();
    const Table &t = Of(preview.kind);
    // Refused before a transaction is opened. With skipErrors the error rows are simply not
    // collected below.
    const int errors = preview.count(ImportVerdict::Error);
    if (errors > 0 && !skipErrors) {
        throw DatabaseError(tr("有 %1 行错误，没有导入。").arg(errors));
    }
    // Pointers into preview.rows, so the preview must stay alive and unchanged until the import
    // returns.
    std::vector<const ImportRow *> rows;
    for (const ImportRow &row : preview.rows) {
        if (row.verdict == ImportVerdict::Add || row.verdict == ImportVerdict::Update) {
            rows.push_back(&row);
        }
    }
    const qint64 total = qint64(rows.size());
    qint64 written = 0;
    // Insert and Update share this callback, so the count runs on across both: 150 additions and
    // 30 updates in batches of a hundred report 100, 150 and 180 of 180.
    const auto done = [&](size_t n) {
        written += qint64(n);
        // The window shows how far it got; nothing else may use the database meanwhile.
        const StatementUnderWay underWay;
        // The exception leaves through Insert or Update before the commit, so batches already sent
        // are not kept. Without a progress function the import cannot be cancelled.
        if (progress && !progress(written, total)) {
            throw ImportCancelled();
        }
    };
    // Opened before outdated(), whose locks have to last until the commit.
    WriteTransaction write;
    std::map<int, Stored> stored;
    if (const QStringList changed = outdated(preview, rows, stored); !changed.isEmpty()) {
        throw ImportOutdated(
            tr("预览之后，这些记录已在别处新增或修改，没有导入。请重新读取文件：\n") +
            listed(changed));
    }
    Writes w = plannedWrites(preview.kind, rows, stored);
    NameKeys::Keep(w.names);
    const std::vector<int> ids = Insert(t, w.toAdd, done);
    Update(t, w.toUpdate, done);
    // The texts recorded are those handed to Insert, short name filled in. They follow the updates
    // in the list; the undo sorts by id, so this order does not matter to it.
    for (size_t i = 0; i < ids.size(); ++i) {
        w.records.push_back({ids[i], true, {}, w.toAdd[i]});
    }
    LogChanges(historyOf(preview.kind, w.records));
    ImportDone result;
    result.added = int(w.toAdd.size());
    result.updated = int(w.toUpdate.size());
    // Counts identical rows; error rows passed over under skipErrors are not included.
    result.skipped = preview.count(ImportVerdict::Skip);
    // Comes after the writes, since the import's records need the new ids.
    result.iid = recordImport(t, fileName, result, w.records);
    // The records, their history and the import's own row take effect together here; an exception
    // earlier leaves none of them.
    write.commit();
    return result;
}

std::vector<TImport> GetImports() {
    EnsureDatabaseOpen();
    // Undone imports are listed too; their undoneTime is nonzero.
    SqlStatement s(QStringLiteral(
        "select iid, kind, file_name, import_time, added, updated, undone_time from imports "
        "order by iid desc"));
    s.open();
    std::vector<TImport> list;
    while (s.next()) {
        TImport i;
        i.iid = s.int32(QStringLiteral("iid"));
        i.kind = s.text(QStringLiteral("kind")) == u"products" ? ImportKind::Products
                                                               : ImportKind::Customers;
        i.fileName = s.text(QStringLiteral("file_name"));
        i.importTime = s.integer(QStringLiteral("import_time"));
        i.added = s.int32(QStringLiteral("added"));
        i.updated = s.int32(QStringLiteral("updated"));
        i.undoneTime = s.integer(QStringLiteral("undone_time"));
        list.push_back(std::move(i));
    }
    return list;
}
