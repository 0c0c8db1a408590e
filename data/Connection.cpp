#include "Connection.h"

#include "DatabaseError.h"
#include "umdlMain.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSqlError>

#include <atomic>
#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcConnection, "lanting.connection")

const QString kName = QStringLiteral("lanting");

struct State {
    QString path;
    bool open = false;
    bool inTransaction = false;
};

// The connection of this thread while a FileConnection lives; empty on the thread that
// opened the file.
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

// Opens path as connection name of this thread; the connection is gone again when it
// fails (a DatabaseError).
QSqlDatabase openConnection(const QString &name, const QString &path, const QString &options) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    // Another program holding the file briefly (a virus scanner, a copy) should delay
    // us a little, not fail the operator's action at once.
    db.setConnectOptions(options + QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!db.open()) {
        const QString message = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DatabaseError(message);
    }
    return db;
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
        QSqlDatabase db = openConnection(kName, path, QString());
        if (!db.transaction()) {
            const QString message = db.lastError().text();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(kName);
            throw DatabaseError(message);
        }
    }
    state().path = path;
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

FileConnection::FileConnection(const QString &path, Mode mode) : m_outer(threadConnection) {
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("lanting-file-%1").arg(++counter);
    {
        openConnection(
            name, path,
            mode == Mode::ReadOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;") : QString());
    }
    m_name = name;
    threadConnection = name;
}

FileConnection::~FileConnection() {
    threadConnection = m_outer;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

ThreadReader::ThreadReader() {
    if (!Connection::isOpen()) {
        throw DatabaseError(noConnectionMessage());
    }
    m_connection = std::make_unique<FileConnection>(state().path, FileConnection::Mode::ReadOnly);
}

ThreadReader::~ThreadReader() = default;
