/*
 * Builds and runs the batched SQL by which an import reads, inserts and updates customers or
 * products. One Table entry per kind names the table, its id and its five text columns, so the
 * same statements serve both. Texts travel as lists of five in that column order and are bound as
 * a to e. Insert and Update run batch by batch and call done after each; neither opens a
 * transaction itself.
 */
#include "ImportTables.h"

#include "DatabaseError.h"
#include "Imports.h"
#include "SqlDialect.h"
#include "SqlStatement.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString tr(const char *text) {
    return QCoreApplication::translate("Imports", text);
}

using ImportTables::Table;

// The columns stand in the order of CustomerTexts, because the texts are bound and read back by
// position.
const Table kCustomers{"customers",
                       "cid",
                       {"cname_full", "cname_short", "contact", "phone", "email"},
                       HistoryKind::Customer,
                       "客户"};
const Table kProducts{"products",
                      "pid",
                      {"pname", "pspec", "pcolor_type", "plot_no", "ppro_no"},
                      HistoryKind::Product,
                      "产品"};

QString columnList(const Table &t) {
    QStringList names;
    for (const char *c : t.columns) {
        names << QLatin1String(c);
    }
    return names.join(u',');
}

// The names a to e followed by the row's number must match the placeholders that Insert and Update
// build with Marks. v needs five texts.
void bindTexts(SqlStatement &s, const QString &n, const QStringList &v) {
    s.bindText(u":a" + n, v.at(0))
        .bindText(u":b" + n, v.at(1))
        .bindText(u":c" + n, v.at(2))
        .bindText(u":d" + n, v.at(3))
        .bindText(u":e" + n, v.at(4));
}

}  // namespace

namespace ImportTables {

const Table &Of(ImportKind kind) {
    return kind == ImportKind::Customers ? kCustomers : kProducts;
}

// Every %1 in the pattern takes the same number: Marks(":i%1", 3) gives ":i0,:i1,:i2". A count of
// 0 gives an empty text.
QString Marks(const QString &pattern, size_t count) {
    QStringList list;
    list.reserve(qsizetype(count));
    for (size_t i = 0; i < count; ++i) {
        list << pattern.arg(i);
    }
    return list.join(u',');
}

// Makes a record from the id and five texts and takes its version. The customer is filled by
// position, so this depends on the order of TCustomer's members; the product is filled by name.
RecordVersion VersionOf(ImportKind kind, int id, const QStringList &t) {
    if (kind == ImportKind::Customers) {
        return ::VersionOf(TCustomer{id, t.at(0), t.at(1), t.at(2), t.at(3), t.at(4)});
    }
    TProduct p;
    p.pid = id;
    p.pname = t.at(0);
    p.pspec = t.at(1);
    p.pcolor_type = t.at(2);
    p.plot_no = t.at(3);
    p.ppro_no = t.at(4);
    return ::VersionOf(p);
}

QString Named(const Table &t, int id, const QStringList &texts) {
    return tr("%1“%2”（编号 %3）").arg(QString::fromUtf8(t.noun), texts.value(0)).arg(id);
}

// Deleted records are returned too, marked as such, while an id without a row is simply absent
// from the map. Callers have to tell the two apart. Each id binds one value, and the batches are
// five times kBatch.
std::map<int, Stored> Read(const Table &t, const std::vector<int> &ids, bool lock) {
    std::map<int, Stored> found;
    InBatches(ids.size(), kBatch * 5, [&](size_t from, size_t count) {
        SqlStatement s(QStringLiteral("select * from %1 where %2 in (%3)")
                           .arg(QLatin1String(t.name), QLatin1String(t.id),
                                Marks(QStringLiteral(":i%1"), count)) +
                       (lock ? SqlDialect::LockRows() : QString()));
        for (size_t i = 0; i < count; ++i) {
            s.bindInt(u":i" + QString::number(i), ids[from + i]);
        }
        s.open();
        while (s.next()) {
            Stored record;
            for (const char *c : t.columns) {
                record.texts << s.text(QLatin1String(c));
            }
            record.deleted = s.integer(QStringLiteral("delete_time")) != 0;
            found.emplace(s.int32(QLatin1String(t.id)), std::move(record));
        }
    });
    return found;
}

// Both engines number the rows of one insert in the order they are written: the ids,
// sorted, are the rows'.
std::vector<int> Insert(const Table &t, const std::vector<QStringList> &rows,
                        const std::function<void(size_t)> &done) {
    std::vector<int> ids;
    ids.reserve(rows.size());
    // Taken once, so all batches of an import carry the same create_time.
    const UnixTime now = UnixNow();
    InBatches(rows.size(), kBatch, [&](size_t from, size_t count) {
        SqlStatement s(QStringLiteral("insert into %1 (%2,create_time) values ")
                           .arg(QLatin1String(t.name), columnList(t)) +
                       Marks(QStringLiteral("(:a%1,:b%1,:c%1,:d%1,:e%1,:t%1)"), count) +
                       QStringLiteral(" returning ") + QLatin1String(t.id));
        for (size_t i = 0; i < count; ++i) {
            const QString n = QString::number(i);
            bindTexts(s, n, rows[from + i]);
            s.bindInt(u":t" + n, now);
        }
        s.open();
        std::vector<int> made;
        while (s.next()) {
            made.push_back(s.int32(QLatin1String(t.id)));
        }
        // The pairing of ids with rows rests on the count: with one id short, the later ones would
        // shift onto the wrong rows.
        if (made.size() != count) {
            throw DatabaseError(tr("导入时新记录的编号没有全部返回"));
        }
        // The order in which returning lists the ids is not relied on: 12, 10, 11 become 10, 11,
        // 12 for the batch's first, second and third row.
        std::sort(made.begin(), made.end());
        ids.insert(ids.end(), made.begin(), made.end());
        // done gets the size of this batch, not a running total, and must be callable.
        done(count);
    });
    return ids;
}

void Update(const Table &t, const std::vector<std::pair<int, QStringList>> &records,
            const std::function<void(size_t)> &done) {
    // All five columns are set, as in "cname_full = V.a, cname_short = V.b", so a record must
    // bring its complete texts: an empty one overwrites what is stored.
    QStringList set;
    const char *fields[] = {"a", "b", "c", "d", "e"};
    for (int c = 0; c < 5; ++c) {
        set << QStringLiteral("%1 = V.%2")
                   .arg(QLatin1String(t.columns[c]), QLatin1String(fields[c]));
    }
    InBatches(records.size(), kBatch, [&](size_t from, size_t count) {
        // V carries the batch's ids and texts, and a single update joins the table to it by id.
        // The cast makes the bound id compare as an integer.
        SqlStatement s(
            QStringLiteral("with V(i, a, b, c, d, e) as (values ") +
            Marks(QStringLiteral("(:i%1,:a%1,:b%1,:c%1,:d%1,:e%1)"), count) +
            QStringLiteral(") update %1 set %2 from V where %1.%3 = cast(V.i as integer)")
                .arg(QLatin1String(t.name), set.join(QStringLiteral(", ")), QLatin1String(t.id)));
        for (size_t i = 0; i < count; ++i) {
            const QString n = QString::number(i);
            s.bindInt(u":i" + n, records[from + i].first);
            bindTexts(s, n, records[from + i].second);
        }
        s.exec();
        done(count);
    });
}

}  // namespace ImportTables
