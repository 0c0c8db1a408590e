#include "OrderTotalsFill.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "SqlStatement.h"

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

Q_LOGGING_CATEGORY(lcFill, "lanting.ordertotals")

// Below this many items one statement sums them all at once, here.
constexpr std::int64_t kParallelFrom = 200000;

struct OrderSums {
    std::int64_t owid, metres, kilograms, rolls;
};

struct Range {
    std::int64_t from, to;
};

// What the readers found, range by range; a failure stops them all.
class Results {
public:
    explicit Results(int ranges) : m_sums(size_t(ranges)) {}

    void put(int range, std::vector<OrderSums> sums) {
        const QMutexLocker lock(&m_lock);
        m_sums[size_t(range)] = std::move(sums);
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
    std::vector<OrderSums> take(int range) { return std::move(m_sums[size_t(range)]); }

private:
    mutable QMutex m_lock;
    QWaitCondition m_changed;
    std::vector<std::vector<OrderSums>> m_sums;
    int m_done = 0;
    std::optional<QString> m_failure;
};

// Sums ranges, taken in turn, on a reading connection of the thread's own.
void readRanges(const QString &path, const QString &select, const std::vector<Range> &ranges,
                std::atomic<int> &next, Results &results) {
    try {
        const FileConnection connection(path, FileConnection::Mode::ReadOnly);
        for (int i = next++; i < int(ranges.size()) && !results.failed(); i = next++) {
            SqlStatement s(select);
            s.bindInt(QStringLiteral(":from"), ranges[size_t(i)].from)
                .bindInt(QStringLiteral(":to"), ranges[size_t(i)].to);
            s.open();
            std::vector<OrderSums> sums;
            while (s.next()) {
                sums.push_back(
                    {s.integer(QStringLiteral("owid")), s.integer(QStringLiteral("metres")),
                     s.integer(QStringLiteral("kilograms")), s.integer(QStringLiteral("rolls"))});
            }
            results.put(i, std::move(sums));
        }
    } catch (const DatabaseError &e) {
        results.fail(e.message());
    }
}

// One range's sums written in one statement, handed over as JSON.
void write(const std::vector<OrderSums> &sums) {
    if (sums.empty()) {
        return;
    }
    QByteArray rows = "[";
    for (const OrderSums &o : sums) {
        rows += '[' + QByteArray::number(qint64(o.owid)) + ',' +
                QByteArray::number(qint64(o.metres)) + ',' +
                QByteArray::number(qint64(o.kilograms)) + ',' +
                QByteArray::number(qint64(o.rolls)) + "],";
    }
    rows.back() = ']';
    SqlStatement s(QStringLiteral(
        "insert into order_totals (owid, metres, kilograms, rolls) select "
        "json_extract(value, '$[0]'), json_extract(value, '$[1]'), json_extract(value, "
        "'$[2]'), json_extract(value, '$[3]') from json_each(:rows)"));
    s.bindText(QStringLiteral(":rows"), QString::fromLatin1(rows));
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

}  // namespace

namespace OrderTotalsFill {

void Run(const QString &rangeSelect, const std::function<void(int done, int total)> &progress) {
    const auto report = [&progress](int done, int total) {
        if (progress) {
            progress(done, total);
        }
    };
    const Bounds bounds = itemBounds();
    const QString path = Connection::database().databaseName();
    if (bounds.items < kParallelFrom || path.isEmpty()) {
        SqlStatement s(
            QStringLiteral("insert into order_totals (owid, metres, kilograms, rolls) ") +
            rangeSelect);
        s.bindInt(QStringLiteral(":from"), bounds.first)
            .bindInt(QStringLiteral(":to"), bounds.last + 1);
        s.exec();
        report(kSteps, kSteps);
        return;
    }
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
    qCInfo(lcFill) << "summing" << bounds.items << "items of the orders in" << count << "ranges on"
                   << threads << "threads";
    for (int t = 0; t < threads; ++t) {
        readers.emplace_back(
            QThread::create([&] { readRanges(path, rangeSelect, ranges, next, results); }));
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
        write(results.take(i));
        report(count + i + 1, kSteps);
    }
}

}  // namespace OrderTotalsFill
