#include "Connection.h"

#include "DatabaseError.h"
#include "umdlMain.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSqlError>
#include <QThread>

namespace {

Q_LOGGING_CATEGORY(lcConnection, "lanting.connection")

const QString kName = QStringLiteral("lanting");

struct State {
    bool open = false;
    bool inTransaction = false;
};

// The connection of a worker thread while its ThreadReader lives; empty on the thread
// that opened the file.
thread_local QString threadConnection;

State &state() {
    static State s;
    return s;
}

QString noConnectionMessage() {
    return QCoreApplication::translate("Connection", "数据库未打开");
}

// A rollback runs when something has already failed; its own failure changes nothing
// for the caller (SQLite drops an unfinished transaction with the connection), but the
// log must show it.
void rollback(QSqlDatabase &db, const char *when) {
    if (!db.rollback()) {
        qCWarning(lcConnection) << "rollback failed" << when << db.lastError().text();
    }
}

}  // namespace

namespace Connection {

bool isOpen() {
    return state().open;
}

void open(const QString &path) {
    if (state().open) {
        close();
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(path);
        // Another program holding the file briefly (a virus scanner, a copy) should
        // delay us a little, not fail the operator's action at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
        if (!db.open()) {
            const QString message = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(kName);
            throw DatabaseError(message);
        }
        if (!db.transaction()) {
            const QString message = db.lastError().text();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(kName);
            throw DatabaseError(message);
        }
    }
    state().open = true;
    state().inTransaction = true;
}

void close() {
    if (!state().open) {
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::database(kName, false);
        if (state().inTransaction) {
            rollback(db, "on close:");
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(kName);
    state() = State{};
}

QSqlDatabase database() {
    if (!threadConnection.isEmpty()) {
        return QSqlDatabase::database(threadConnection, false);
    }
    if (!state().open) {
        throw DatabaseError(noConnectionMessage());
    }
    return QSqlDatabase::database(kName, false);
}

void beginWrite() {
    if (!threadConnection.isEmpty()) {
        throw DatabaseError(QStringLiteral("writing from a reading thread"));
    }
    if (state().inTransaction) {
        return;
    }
    QSqlDatabase db = database();
    if (!db.transaction()) {
        throw DatabaseError(db.lastError().text());
    }
    state().inTransaction = true;
}

void commitWrite() {
    QSqlDatabase db = database();
    if (!db.commit()) {
        const QString message = db.lastError().text();
        qCWarning(lcConnection) << "commit failed:" << message;
        rollback(db, "after the failed commit:");
        state().inTransaction = false;
        throw DatabaseError(message);
    }
    state().inTransaction = false;
}

void rollbackWrite() {
    if (!state().inTransaction) {
        return;
    }
    QSqlDatabase db = database();
    rollback(db, "of a failed write:");
    state().inTransaction = false;
}

}  // namespace Connection

ThreadReader::ThreadReader() {
    if (!threadConnection.isEmpty()) {
        return;  // this thread reads already
    }
    if (!Connection::isOpen()) {
        throw DatabaseError(noConnectionMessage());
    }
    const QString name =
        QStringLiteral("lanting-reader-%1").arg(quintptr(QThread::currentThreadId()), 0, 16);
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(kName, name);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=3000"));
        if (!db.open()) {
            const QString message = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DatabaseError(message);
        }
    }
    threadConnection = name;
    m_name = name;
}

ThreadReader::~ThreadReader() {
    if (m_name.isEmpty()) {
        return;
    }
    threadConnection.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}
