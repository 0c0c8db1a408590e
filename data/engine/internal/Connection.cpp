#include "Connection.h"

#include "DatabaseConfig.h"
#include "DatabaseError.h"
#include "PreparedQueries.h"
#include "SqlDialect.h"
#include "umdlMain.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcConnection, "lanting.connection")

const QString kName = QStringLiteral("lanting");

struct State {
    QString path;
    DatabaseConfig server;  // engine PostgreSQL: the server's connection
    bool open = false;
    bool inTransaction = false;
    int writeDepth = 0;   // writes begun inside one another: committed with the outermost
    bool broken = false;  // a server connection that failed: reopened on next use
};

// The name of this thread's connection while a FileConnection lives (that object's own);
// null on the thread that opened the file. A plain pointer: MinGW frees thread-local
// storage before it runs the destructors of what is in it, so a thread_local object with
// a destructor corrupts the heap when its thread ends.
thread_local const QString *threadConnection = nullptr;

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

// Opens a connection to the server as name of this thread (read-only sessions for a
// worker); the connection is gone again when it fails (a DatabaseError naming the
// server and libpq's reason).
QSqlDatabase openServerConnection(const QString &name, const DatabaseConfig &config,
                                  bool readOnly) {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        throw DatabaseError(
            QCoreApplication::translate(
                "Connection", "缺少 PostgreSQL 数据库驱动（Qt 的 QPSQL 插件），无法连接服务器 %1。")
                .arg(config.serverName()));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(config.host);
    if (config.port > 0) {
        db.setPort(config.port);
    }
    db.setDatabaseName(config.dbname);
    db.setUserName(config.user);
    // A server that does not answer must not hold the operator for minutes.
    QString options = config.connectOptions();
    // The session's settings travel with the connection's start-up message rather than as
    // statements of their own (a round trip each), unless the operator's options set
    // libpq's "options" already.
    QString settings = QStringLiteral("-c client_min_messages=warning");
    if (readOnly) {
        settings += QStringLiteral(" -c default_transaction_read_only=on");
    }
    const bool settingsAtStart = !options.contains(QStringLiteral("options="));
    options += (options.isEmpty() ? QString() : QStringLiteral(";")) +
               QStringLiteral("connect_timeout=10;application_name=lanting");
    if (settingsAtStart) {
        options += QStringLiteral(";options='%1'").arg(settings);
    }
    db.setConnectOptions(options);
    if (!db.open()) {
        const QString message = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DatabaseError(ExplainServerFailure(config.serverName(), message));
    }
    // "relation … already exists, skipping" at every start is no news for the log; a
    // worker's session only reads.
    if (!settingsAtStart) {
        QSqlQuery(db).exec(QStringLiteral("set client_min_messages = warning"));
        if (readOnly) {
            QSqlQuery(db).exec(QStringLiteral("set default_transaction_read_only = on"));
        }
    }
    return db;
}

// Opens path as connection name of this thread; the connection is gone again when it
// fails (a DatabaseError).
QSqlDatabase openConnection(const QString &name, const QString &path, const QString &options) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    // Another program holding the file briefly (a virus scanner, a copy) should delay
    // us a little, not fail the operator's action at once. SQLite waits in short steps;
    // between them BusyRetry decides whether to go on, and the window can say so.
    // REGEXP is Qt's (PCRE2, its patterns kept compiled): the pinyin search matches with it.
    db.setConnectOptions(options +
                         QStringLiteral("QSQLITE_ENABLE_REGEXP=64;QSQLITE_BUSY_TIMEOUT=200"));
    if (!db.open()) {
        const QString message = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DatabaseError(message);
    }
    return db;
}

// Opens the shared connection with connect and, with schemaWrite, begins its first
// transaction (the schema's); nothing stays open when either fails. A server's schema
// is mostly made already: its write begins only when it is not.
void beginOn(const std::function<QSqlDatabase()> &connect, bool schemaWrite) {
    if (state().open) {
        Connection::close();
    }
    {
        QSqlDatabase db = connect();
        if (schemaWrite && !db.transaction()) {
            const QString message = db.lastError().text();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(kName);
            throw DatabaseError(message);
        }
    }
    state().open = true;
    // The first transaction is the schema's: CreateTables' write takes it over.
    state().inTransaction = schemaWrite;
    state().writeDepth = 0;
}

bool &waitingNow() {
    static bool waiting = false;
    return waiting;
}

BusyWaiter &busyWaiter() {
    static BusyWaiter waiter;
    return waiter;
}

// How long a statement waits for another program to let go of the file.
constexpr qint64 kBusyWaitMs = 10000;

qint64 steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool onGuiThread() {
    const QCoreApplication *app = QCoreApplication::instance();
    return !threadConnection && app && QThread::currentThread() == app->thread();
}

}  // namespace

void SetBusyWaiter(BusyWaiter waiter) {
    busyWaiter() = std::move(waiter);
}

namespace {

WriteGate &writeGate() {
    static WriteGate gate;
    return gate;
}

}  // namespace

void SetWriteGate(WriteGate gate) {
    writeGate() = std::move(gate);
}

namespace Connection {

BusyRetry::~BusyRetry() {
    if (m_heard && busyWaiter()) {
        try {
            busyWaiter()(-1);
        } catch (...) {
            qCWarning(lcConnection) << "the busy waiter failed at the end of a wait";
        }
    }
}

bool BusyRetry::again(const QSqlError &error) {
    // SQLITE_BUSY and SQLITE_LOCKED; a server's codes are five-letter SQLSTATEs.
    const QString code = error.nativeErrorCode();
    if (code != u"5" && code != u"6" && !error.text().contains(u"database is locked")) {
        return false;
    }
    const qint64 now = steadyMs();
    if (m_started < 0) {
        m_started = now;
        qCInfo(lcConnection) << "another program holds the database file: waiting";
    }
    const qint64 elapsed = now - m_started;
    if (onGuiThread() && busyWaiter()) {
        m_heard = true;
        waitingNow() = true;
        const auto done = qScopeGuard([] { waitingNow() = false; });
        if (!busyWaiter()(elapsed)) {
            qCWarning(lcConnection) << "the operator stopped waiting for the database file";
            throw DatabaseBusy(true);
        }
    }
    if (elapsed >= kBusyWaitMs) {
        qCWarning(lcConnection) << "the database file stayed busy for" << elapsed << "ms";
        throw DatabaseBusy(false);
    }
    return true;
}

}  // namespace Connection

QString ExplainServerFailure(const QString &server, const QString &libpq) {
    // The common failures in the operator's words; the server's own follow in brackets,
    // for the administrator.
    struct Cause {
        const char *sign;
        const char *words;
    };
    static const Cause causes[] = {
        {"password authentication failed", "服务器拒绝了密码"},
        {"no password supplied", "服务器要求密码，本机没有为它保存密码"},
        {"does not exist", "服务器上没有这个数据库（或这个用户）"},
        {"permission denied", "没有权限使用服务器上的这个数据库"},
        {"server closed the connection", "与服务器的连接断开了"},
        {"terminating connection", "与服务器的连接断开了"},
        {"connection to server was lost", "与服务器的连接断开了"},
        {"no connection to the server", "与服务器的连接断开了"},
        {"could not connect", "连接不上服务器"},
        {"connection refused", "连接不上服务器"},
        {"could not translate host name", "找不到服务器的地址"},
        {"timeout expired", "服务器没有回应"},
    };
    const QString said = libpq.simplified();
    QString words = QStringLiteral("数据库服务器出错");
    for (const Cause &cause : causes) {
        if (said.contains(QLatin1String(cause.sign), Qt::CaseInsensitive)) {
            words = QString::fromUtf8(cause.words);
            break;
        }
    }
    // The server's words without the statement it may quote ("LINE 1: EXECUTE …" and a
    // caret under it), which is no business of the operator's.
    static const QRegularExpression quote(QStringLiteral("\\s*\\bLINE \\d+:.*$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QString shown = libpq;
    shown.remove(quote);
    return QStringLiteral("%1：%2（服务器的原话：%3）").arg(server, words, shown.simplified());
}

namespace Connection {

bool isOpen() {
    return state().open;
}

int &underWay() {
    static int depth = 0;
    return depth;
}

bool statementWaiting() {
    return waitingNow() || underWay() > 0;
}

void setStatementUnderWay(bool starting) {
    underWay() += starting ? 1 : -1;
}

bool isServer() {
    return state().open && state().server.isServer();
}

void openServer(const DatabaseConfig &config) {
    beginOn([&config] { return openServerConnection(kName, config, false); }, false);
    state().server = config;
    SqlDialect::Choose(true);
}

QSqlDatabase openServerSession(const QString &name, const DatabaseConfig &config) {
    return openServerConnection(name, config, false);
}

QString describeFailure(const QString &message) {
    return isServer() ? ExplainServerFailure(state().server.serverName(), message) : message;
}

void checkAfterFailure() {
    // Inside a transaction the server refuses everything until the rollback, which the
    // write's own failure path does; the next statement outside one probes anew.
    if (!isServer() || threadConnection || state().inTransaction) {
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(kName, false);
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("select 1"))) {
        // The server is gone or the link broke: the next statement connects anew.
        qCWarning(lcConnection) << "server connection lost:" << probe.lastError().text();
        state().broken = true;
        state().inTransaction = false;
        state().writeDepth = 0;
    }
}

void open(const QString &path) {
    beginOn(
        [&path] {
            QSqlDatabase db = openConnection(kName, path, QString());
            // A write keeps its pages in memory until it commits, so that it never locks
            // the file against the program's readers meanwhile (the first open's sums
            // are read on threads of their own while its write is open). Set before any
            // transaction begins: within one it has no effect.
            if (!QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_spill = OFF"))) {
                qCWarning(lcConnection) << "cache spill left on";
            }
            return db;
        },
        true);
    state().path = path;
    SqlDialect::Choose(false);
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
    // After the connection's driver is gone: a query it prepared then ends silently,
    // without a DEALLOCATE on the closed connection.
    PreparedQueries::forget(kName);
    state() = State{};
}

QSqlDatabase database() {
    if (threadConnection) {
        return QSqlDatabase::database(*threadConnection, false);
    }
    if (!state().open) {
        throw DatabaseError(noConnectionMessage());
    }
    if (state().broken) {
        {
            QSqlDatabase old = QSqlDatabase::database(kName, false);
            old.close();
        }
        QSqlDatabase::removeDatabase(kName);
        PreparedQueries::forget(kName);
        openServerConnection(kName, state().server, false);  // a DatabaseError when it fails
        state().broken = false;
        qCInfo(lcConnection) << "reconnected to" << state().server.serverName();
    }
    return QSqlDatabase::database(kName, false);
}

void beginWrite() {
    if (threadConnection) {
        throw DatabaseError(QStringLiteral("writing from a reading thread"));
    }
    if (state().inTransaction) {
        ++state().writeDepth;
        return;
    }
    if (writeGate()) {
        const WriteGate gate = writeGate();  // the gate may lift itself while it runs
        gate();
    }
    QSqlDatabase db = database();
    if (isServer()) {
        if (!db.transaction()) {
            throw DatabaseError(db.lastError().text());
        }
    } else {
        // The file's write lock at once: what the write checks first (a record still
        // live) stays so until it commits, whatever another program tries meanwhile.
        QSqlQuery begin(db);
        BusyRetry retry;
        while (!begin.exec(QStringLiteral("begin immediate"))) {
            if (!retry.again(begin.lastError())) {
                throw DatabaseError(begin.lastError().text());
            }
        }
    }
    state().inTransaction = true;
    state().writeDepth = 1;
}

void commitWrite() {
    if (state().writeDepth > 1) {
        --state().writeDepth;  // the outermost write commits
        return;
    }
    state().writeDepth = 0;
    QSqlDatabase db = database();
    // A commit that meets a busy file stays open and is tried again: nothing is lost.
    bool committed = db.commit();
    try {
        BusyRetry retry;
        while (!committed && retry.again(db.lastError())) {
            committed = db.commit();
        }
    } catch (const DatabaseBusy &) {
        rollback(db, "after waiting to commit:");
        state().inTransaction = false;
        throw;
    }
    if (!committed) {
        const QString message = db.lastError().text();
        qCWarning(lcConnection) << "commit failed:" << message;
        rollback(db, "after the failed commit:");
        state().inTransaction = false;
        state().writeDepth = 0;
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
    state().writeDepth = 0;
}

}  // namespace Connection

FileConnection::FileConnection(const QString &path, Mode mode) : m_outer(threadConnection) {
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("lanting-file-%1").arg(++counter);
    if (path.isEmpty() && state().server.isServer()) {
        openServerConnection(name, state().server, mode == Mode::ReadOnly);
    } else {
        openConnection(
            name, path,
            mode == Mode::ReadOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;") : QString());
    }
    m_name = name;
    threadConnection = &m_name;
}

FileConnection::~FileConnection() {
    threadConnection = m_outer;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    PreparedQueries::forget(m_name);
}

ThreadReader::ThreadReader() {
    if (!Connection::isOpen()) {
        throw DatabaseError(noConnectionMessage());
    }
    // On a server (no file path) the worker opens a read-only session of its own.
    m_connection = std::make_unique<FileConnection>(state().path, FileConnection::Mode::ReadOnly);
}

ThreadReader::~ThreadReader() = default;
