#include "PreparedQueries.h"

#include <QMutex>
#include <QPointer>
#include <QSqlDriver>

#include <unordered_map>

namespace {

using Cache = std::unordered_map<QString, std::shared_ptr<PreparedQueries::Entry>>;

// The caches of the program's connections, by connection name. A connection is used on
// the thread that opened it only, so the lock guards the map, never a query.
//
// Deliberately not thread_local: MinGW frees a thread's emulated thread-local storage
// before it runs the destructors of the objects in it, so any thread_local with a
// destructor corrupts the heap when its thread ends (or the program exits) on Windows.
// Nor is it ever destroyed: a connection still open at exit keeps its queries, whose
// driver Qt may already have let go by then.
struct Caches {
    QMutex lock;
    std::unordered_map<QString, Cache> byConnection;
    // The query each connection ran last, whose answer it may still hold.
    std::unordered_map<QString, const PreparedQueries::Entry *> lastRun;
};

Caches &caches() {
    static auto *all = new Caches;  // NOLINT(cppcoreguidelines-owning-memory): see above
    return *all;
}

constexpr std::size_t kLimit = 400;

}  // namespace

namespace {

// Notices another workstation's commit sends may arrive while a statement's answer is
// read: the driver has then read them off the connection, and its watch of the socket
// sees nothing more. Qt's driver looks for them after preparing a statement; a kept
// statement is not prepared again, so they are looked for here, once the statement is
// done, from the event loop (without a round trip: what arrived is read).
void heedNotices(QSqlDriver *driver) {
    static QPointer<QSqlDriver> pending;
    if (!driver || driver->subscribedToNotifications().isEmpty() || pending == driver) {
        return;
    }
    pending = driver;
    QMetaObject::invokeMethod(
        driver,
        [driver] {
            pending = nullptr;
            QMetaObject::invokeMethod(driver, "_q_handleNotification", Qt::DirectConnection);
        },
        Qt::QueuedConnection);
}

// True when sql has a placeholder (":name" or "?") outside its quoted texts and names;
// "::" is a cast.
bool hasPlaceholders(const QString &sql) {
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            }
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            return true;
        } else if (c == u':' && i + 1 < sql.size()) {
            if (sql.at(i + 1) == u':') {
                ++i;
            } else if (sql.at(i + 1).isLetterOrNumber() || sql.at(i + 1) == u'_') {
                return true;
            }
        }
    }
    return false;
}

// Preparing costs a round trip on a server (Qt's driver sends PREPARE … AS), nothing
// but a parse on the file.
bool preparingCostsARoundTrip(const QSqlDatabase &db) {
    return db.driver() && db.driver()->dbmsType() == QSqlDriver::PostgreSQL;
}

}  // namespace

namespace PreparedQueries {

std::shared_ptr<Entry> take(const QSqlDatabase &db, const QString &sql, QSqlError *failed) {
    const QString connection = db.connectionName();
    std::shared_ptr<Entry> kept;
    {
        QMutexLocker locker(&caches().lock);
        Cache &cache = caches().byConnection[connection];
        const auto found = cache.find(sql);
        if (found != cache.end()) {
            kept = found->second;
        }
    }
    if (kept && !kept->inUse) {
        Entry &entry = *kept;
        // A placeholder the caller forgets to bind is NULL, never the last use's value.
        const int bound = int(entry.query.boundValues().size());
        for (int i = 0; i < bound; ++i) {
            entry.query.bindValue(i, QVariant());
        }
        entry.inUse = true;
        return kept;
    }
    auto entry = std::make_shared<Entry>(db);
    entry->query.setForwardOnly(true);
    if (preparingCostsARoundTrip(db) && !hasPlaceholders(sql)) {
        entry->direct = sql;
    } else if (!entry->query.prepare(sql)) {
        *failed = entry->query.lastError();
        return nullptr;
    }
    entry->inUse = true;
    if (!kept) {
        QMutexLocker locker(&caches().lock);
        Cache &cache = caches().byConnection[connection];
        if (cache.size() >= kLimit) {
            cache.clear();
        }
        cache.emplace(sql, entry);
    }
    return entry;
}

bool exec(Entry &entry) {
    return entry.direct.isEmpty() ? entry.query.exec() : entry.query.exec(entry.direct);
}

void ran(Entry &entry) {
    QMutexLocker locker(&caches().lock);
    caches().lastRun[entry.connection] = &entry;
}

void settle(Entry &entry) {
    // A server's driver leaves an answer not read to its end on the connection when a
    // query is only finished (it reads the rest when the query is destroyed): the
    // connection then hears no notices until its next statement. So the rest is read,
    // unless a later statement has already taken the connection's answer over.
    const QSqlDriver *driver = entry.query.driver();
    bool answerIsOurs = false;
    {
        QMutexLocker locker(&caches().lock);
        const auto last = caches().lastRun.find(entry.connection);
        if (last != caches().lastRun.end() && last->second == &entry) {
            caches().lastRun.erase(last);
            answerIsOurs = true;
        }
    }
    if (answerIsOurs) {
        if (entry.query.isActive() && driver->hasFeature(QSqlDriver::MultipleResultSets)) {
            while (entry.query.nextResult()) {
            }
        }
    }
    entry.query.finish();
}

void give(Entry &entry) {
    settle(entry);
    entry.inUse = false;
    heedNotices(const_cast<QSqlDriver *>(entry.query.driver()));
}

void forget(const QString &connectionName) {
    QMutexLocker locker(&caches().lock);
    caches().byConnection.erase(connectionName);
    caches().lastRun.erase(connectionName);
}

}  // namespace PreparedQueries
