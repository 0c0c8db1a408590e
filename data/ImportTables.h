#pragma once

#include "RecordVersions.h"
#include "UnixTime.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

enum class ImportKind;

// The two tables an import writes, and what writing them takes: records read and locked
// by the hundred, inserted and updated by the hundred. Internal to the data library.
namespace ImportTables {

constexpr size_t kBatch = 100;

// each(from, count) for every batch of at most batch of total items, in order.
template <typename Each>
void InBatches(size_t total, size_t batch, Each each) {
    for (size_t from = 0; from < total; from += batch) {
        each(from, std::min(batch, total - from));
    }
}
// The pattern once for each of count items, its %1 their number, joined by commas:
// ":p%1" gives ":p0,:p1,…", "(:a%1,:b%1)" a row of values for each.
QString Marks(const QString &pattern, size_t count);

// What an import did to a record, as import_records keeps it.
struct ImportRecord {
    int id = 0;
    bool added = true;
    QStringList before;  // an update's
    QStringList after;
};

struct Table {
    const char *name;
    const char *id;
    const char *columns[5];  // in the order of ImportFields
    HistoryKind history;
    const char *noun;  // 客户, 产品
};
const Table &Of(ImportKind kind);

// A record of its id and texts, as the history compares them.
RecordVersion VersionOf(ImportKind kind, int id, const QStringList &texts);
// "客户“恒丰纺织”（编号 12）", for the operator.
QString Named(const Table &t, int id, const QStringList &texts);

struct Stored {
    QStringList texts;
    bool deleted = false;
};
// The records of ids as stored now, deleted ones too; on a server locked (lock) until the
// write commits.
std::map<int, Stored> Read(const Table &t, const std::vector<int> &ids, bool lock);
// The rows inserted; their new ids in the rows' order. done(n) after each statement.
std::vector<int> Insert(const Table &t, const std::vector<QStringList> &rows,
                        const std::function<void(size_t)> &done);
// The records' texts replaced. done(n) after each statement.
void Update(const Table &t, const std::vector<std::pair<int, QStringList>> &records,
            const std::function<void(size_t)> &done);

}  // namespace ImportTables
