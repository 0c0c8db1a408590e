#include "PreparedQueries.h"

#include <QPointer>
#include <QSqlDriver>

#include <unordered_map>

namespace {

// The caches of this thread's connections: a connection is used on the thread that
// opened it only.
using Cache = std::unordered_map<QString, std::shared_ptr<PreparedQueries::Entry>>;
thread_local std::unordered_map<QString, Cache> caches;
// The query each connection (by its driver) ran last, whose answer it may still hold.
thread_local std::unordered_map<const QSqlDriver *, PreparedQueries::Entry *> lastRun;

// A cache holds the statements of the data store's functions, whose SQL differs by the
// query's shape, never by its values; the limit only guards against a caller that
// builds values into the text.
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

}  // namespace

namespace PreparedQueries {

std::shared_ptr<Entry> take(const QSqlDatabase &db, const QString &sql, QSqlError *failed) {
    Cache &cache = caches[db.connectionName()];
    const auto found = cache.find(sql);
    if (found != cache.end() && !found->second->inUse) {
        Entry &entry = *found->second;
        // A placeholder the caller forgets to bind is NULL, never the last use's value.
        const int bound = int(entry.query.boundValues().size());
        for (int i = 0; i < bound; ++i) {
            entry.query.bindValue(i, QVariant());
        }
        entry.inUse = true;
        return found->second;
    }
    auto entry = std::make_shared<Entry>(db);
    entry->query.setForwardOnly(true);
    if (!entry->query.prepare(sql)) {
        *failed = entry->query.lastError();
        return nullptr;
    }
    entry->inUse = true;
    if (found == cache.end()) {
        if (cache.size() >= kLimit) {
            cache.clear();
        }
        cache.emplace(sql, entry);
    }
    return entry;
}

void ran(Entry &entry) {
    lastRun[entry.query.driver()] = &entry;
}

void settle(Entry &entry) {
    // A server's driver leaves an answer not read to its end on the connection when a
    // query is only finished (it reads the rest when the query is destroyed): the
    // connection then hears no notices until its next statement. So the rest is read,
    // unless a later statement has already taken the connection's answer over.
    const QSqlDriver *driver = entry.query.driver();
    const auto last = lastRun.find(driver);
    if (last != lastRun.end() && last->second == &entry) {
        lastRun.erase(last);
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
    caches.erase(connectionName);
    lastRun.clear();
}

}  // namespace PreparedQueries
