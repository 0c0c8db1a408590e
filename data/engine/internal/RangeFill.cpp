#include "RangeFill.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "SqlStatement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcFill, "lanting.rangefill")

// Below this many items one statement sums them all at once, here.
constexpr std::int64_t kParallelFrom = 200000;

struct Range {
    std::int64_t from, to;
};

// What the readers found, range by range; a failure stops them all.
class Results {
public:
    explicit Results(int ranges) : m_rows(size_t(ranges)) {}

    void put(int range, QByteArray rows) {
        const QMutexLocker lock(&m_lock);
        m_rows[size_t(range)] = std::move(rows);
        ++m_done;
        m_changed.wakeAll();
    }
    void fail(const QString &message) {
        const QMutexLocker lock(&m_lock);
        if (!m_failure) {
            m_failure = message;
        }
        m_changed.wakeAll();
    }
    bool failed() const {
        const QMutexLocker lock(&m_lock);
        return m_failure.has_value();
    }
    // Waits until one more range than done is summed (true), or a reader failed.
    bool waitBeyond(int done) {
        QMutexLocker lock(&m_lock);
        while (m_done <= done && !m_failure) {
            m_changed.wait(&m_lock);
        }
        return !m_failure;
    }
    int done() const {
        const QMutexLocker lock(&m_lock);
        return m_done;
    }
    QString failure() const {
        const QMutexLocker lock(&m_lock);
        return m_failure.value_or(QString());
    }
    QByteArray take(int range) { return std::move(m_rows[size_t(range)]); }

private:
    mutable QMutex m_lock;
    QWaitCondition m_changed;
    // Each range's rows as the elements of a JSON array, each ending in ",".
    std::vector<QByteArray> m_rows;
    int m_done = 0;
    std::optional<QString> m_failure;
};

// A row's columns as a JSON array and a ",": integers as they are, texts quoted.
void appendRow(const SqlStatement &s, const QStringList &columns, QByteArray &rows) {
    QJsonArray row;
    for (const QString &column : columns) {
        const QVariant value = s.raw(column);
        if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
            row.append(value.toString());
        } else {
            row.append(qint64(s.integer(column)));
        }
    }
    rows += QJsonDocument(row).toJson(QJsonDocument::Compact);
    rows += ',';
}

// Sums ranges, taken in turn, on a reading connection of the thread's own.
void readRanges(const QString &path, const QString &select, const QStringList &columns,
                const std::vector<Range> &ranges, std::atomic<int> &next, Results &results) {
    try {
        const FileConnection connection(path, FileConnection::Mode::ReadOnly);
        for (int i = next++; i < int(ranges.size()) && !results.failed(); i = next++) {
            SqlStatement s(select);
            s.bindInt(QStringLiteral(":from"), ranges[size_t(i)].from)
                .bindInt(QStringLiteral(":to"), ranges[size_t(i)].to);
            s.open();
            QByteArray rows;
            while (s.next()) {
                appendRow(s, columns, rows);
            }
            results.put(i, std::move(rows));
        }
    } catch (const DatabaseError &e) {
        results.fail(e.message());
    }
}

// One range's rows written in one statement, handed over as JSON.
void write(const RangeFill::Target &target, QByteArray rows) {
    if (rows.isEmpty()) {
        return;
    }
    rows.back() = ']';
    rows.prepend('[');
    QStringList values;
    for (qsizetype i = 0; i < target.columns.size(); ++i) {
        values << QStringLiteral("json_extract(value, '$[%1]')").arg(i);
    }
    SqlStatement s(QStringLiteral("insert into %1 (%2) select %3 from json_each(:rows) where true ")
                       .arg(target.table, target.columns.join(u','), values.join(u',')) +
                   target.onConflict);
    s.bindText(QStringLiteral(":rows"), QString::fromUtf8(rows));
    s.exec();
}

struct Bounds {
    std::int64_t first = 0, last = -1, items = 0;
};

Bounds itemBounds() {
    SqlStatement s(
        QStringLiteral("select min(owid) as first, max(owid) as last, count(*) as items from "
                       "outwarehouses_items"));
    s.open();
    s.next();
    return {s.integer(QStringLiteral("first")), s.integer(QStringLiteral("last")),
            s.integer(QStringLiteral("items"))};
}

// Sums the ranges on reading connections, one per core, and writes every range's rows
// once all are summed; a DatabaseError, with nothing written, when a reader failed.
void runInRanges(const QString &path, const Bounds &bounds, const QString &rangeSelect,
                 const RangeFill::Target &target,
                 const std::function<void(int done, int total)> &report) {
    constexpr int kSteps = RangeFill::kSteps;
    const int count = kSteps / 2;
    const std::int64_t span = bounds.last + 1 - bounds.first;
    std::vector<Range> ranges;
    ranges.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        ranges.push_back({bounds.first + span * i / count, bounds.first + span * (i + 1) / count});
    }
    Results results(count);
    std::atomic<int> next{0};
    std::vector<std::unique_ptr<QThread>> readers;
    const int threads = std::clamp(QThread::idealThreadCount(), 1, count);
    readers.reserve(size_t(threads));
    qCInfo(lcFill) << "summing" << bounds.items << "items into" << target.table << "in" << count
                   << "ranges on" << threads << "threads";
    for (int t = 0; t < threads; ++t) {
        readers.emplace_back(QThread::create(
            [&] { readRanges(path, rangeSelect, target.columns, ranges, next, results); }));
        readers.back()->start();
    }
    // Every reader ends (a failure stops the others at their next range) before the
    // writing starts or the failure leaves.
    int summed = 0;
    while (summed < count && results.waitBeyond(summed)) {
        summed = results.done();
        report(summed, kSteps);
    }
    next = count;
    for (const std::unique_ptr<QThread> &reader : readers) {
        reader->wait();
    }
    if (results.failed()) {
        throw DatabaseError(results.failure());
    }
    for (int i = 0; i < count; ++i) {
        write(target, results.take(i));
        report(count + i + 1, kSteps);
    }
}

}  // namespace

namespace RangeFill {

void Run(const QString &rangeSelect, const Target &target,
         const std::function<void(int done, int total)> &progress) {
    const auto report = [&progress](int done, int total) {
        if (progress) {
            progress(done, total);
        }
    };
    const Bounds bounds = itemBounds();
    const QString path = Connection::database().databaseName();
    if (bounds.items >= kParallelFrom && !path.isEmpty()) {
        try {
            runInRanges(path, bounds, rangeSelect, target, report);
            return;
        } catch (const DatabaseError &e) {
            // Nothing was written yet: the sum is taken here instead, on one core.
            qCWarning(lcFill) << "the readers could not sum" << target.table << ":" << e.message();
        }
    }
    SqlStatement s(
        QStringLiteral("insert into %1 (%2) ").arg(target.table, target.columns.join(u',')) +
        rangeSelect);
    s.bindInt(QStringLiteral(":from"), bounds.first)
        .bindInt(QStringLiteral(":to"), bounds.last + 1);
    s.exec();
    report(kSteps, kSteps);
}

}  // namespace RangeFill
