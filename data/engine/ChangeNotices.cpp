/*
 * Turns the server's notifications into Qt signals and keeps the subscription alive across lost
 * connections. A timer calls listen(), which fetches the current connection's driver, subscribes
 * it unless it is already the one listening, and tells of the connection's loss and return.
 * heard() then passes on notices from other sessions as changed(). m_driver, m_lost and m_listened
 * carry the state from one tick to the next.
 */
#include "ChangeNotices.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "SqlDialect.h"

#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcNotices, "lanting.notices")

const QString kChannel = QStringLiteral("lanting_changes");
constexpr int kWatchMs = 2000;
constexpr int kLongestPauseMs = 60000;

}  // namespace

QStringList NoticedTables() {
    return {QStringLiteral("customers"),     QStringLiteral("products"),
            QStringLiteral("outwarehouses"), QStringLiteral("outwarehouses_items"),
            QStringLiteral("roll_checks"),   QStringLiteral("receipts"),
            QStringLiteral("receipt_lines"), QStringLiteral("losses"),
            QStringLiteral("prices"),        QStringLiteral("item_prices"),
            QStringLiteral("payments")};
}

ChangeNotices::ChangeNotices(QObject *parent) : QObject(parent) {
    // Checking costs no statement: it only asks whether the connection is the one that
    // listens.
    m_watch.setInterval(kWatchMs);
    connect(&m_watch, &QTimer::timeout, this, &ChangeNotices::listen);
    m_watch.start();
    listen();
}

bool ChangeNotices::listening() const {
    return !m_driver.isNull();
}

void ChangeNotices::listen() {
    if (Connection::statementWaiting()) {
        return;  // a statement is under way on the connection: the next tick listens
    }
    if (!Connection::isOpen() || !SqlDialect::Current().hearsOtherWorkstations()) {
        m_driver = nullptr;
        return;
    }
    QSqlDriver *driver = nullptr;
    try {
        // After a lost connection this connects anew, and fails while the server is down.
        driver = Connection::database().driver();
    } catch (const DatabaseError &e) {
        m_driver = nullptr;
        if (!m_lost) {
            m_lost = true;
            qCWarning(lcNotices) << "the server cannot be reached:" << e.message();
            emit connectionLost(e.message());
        }
        // Each failed try doubles the pause: 4, 8, 16, 32, then 60 seconds, where it stays.
        m_watch.setInterval(std::min(m_watch.interval() * 2, kLongestPauseMs));
        return;
    }
    if (m_lost) {
        m_lost = false;
        m_watch.setInterval(kWatchMs);
        qCInfo(lcNotices) << "the server is reachable again";
        emit connectionBack();
    }
    // m_driver is a QPointer and turns null when its driver is destroyed, so a new driver at the
    // same address is not taken for the old one.
    if (driver == m_driver && driver->subscribedToNotifications().contains(kChannel)) {
        return;
    }
    // Read before m_listened is set below: the first subscription has no gap to make up for, a
    // later one may have.
    const bool again = m_listened;
    if (!driver->subscribeToNotification(kChannel)) {
        qCWarning(lcNotices) << "cannot listen for other workstations' changes:"
                             << driver->lastError().text();
        m_driver = nullptr;
        return;
    }
    // A driver subscribed a second time must not call heard() twice for one notice.
    connect(driver, &QSqlDriver::notification, this, &ChangeNotices::heard, Qt::UniqueConnection);
    m_driver = driver;
    m_listened = true;
    qCInfo(lcNotices) << "listening for other workstations' changes";
    if (again) {
        emit changed(NoticedTables());
    }
}

void ChangeNotices::heard(const QString &name, QSqlDriver::NotificationSource source,
                          const QVariant &payload) {
    // This program's own changes are shown where it made them.
    if (name != kChannel || source == QSqlDriver::SelfSource) {
        return;
    }
    const QString table = payload.toString();
    // A payload that is empty or names no known table counts as a change in all of them: reloading
    // too much is better than showing old data.
    emit changed(NoticedTables().contains(table) ? QStringList{table} : NoticedTables());
}
