#pragma once

#include <QSqlDatabase>
#include <QSqlError>

struct DatabaseConfig;

// The data store's one connection to the database file and its one transaction.
// Internal to the data library: windows go through the functions of umdlMain.
// A failure of the server in the operator's words, the server's own in brackets:
// unreachable, password refused, database missing, connection lost, no permission.
QString ExplainServerFailure(const QString &server, const QString &libpq);

namespace Connection {

// One statement's wait while another program holds the file: after each failure, again()
// says whether to try once more. The wait ends with the object (the waiter hears -1).
class BusyRetry {
public:
    BusyRetry() = default;
    ~BusyRetry();
    BusyRetry(const BusyRetry &) = delete;
    BusyRetry &operator=(const BusyRetry &) = delete;
    // True to try again: the file was busy and the wait goes on. False when the failure
    // is another one. DatabaseBusy when the wait is over (about 10 s, or cancelled).
    bool again(const QSqlError &error);

private:
    qint64 m_started = -1;  // ms since the epoch of a steady clock, when the wait began
    bool m_heard = false;   // the waiter heard of this wait
};

bool isOpen();
// True while a statement on the GUI thread waits for another program to let go of the
// file (the waiter's window lets events through meanwhile).
bool statementWaiting();
// Says a statement is under way (as statementWaiting does) while the GUI thread hears its
// events in the middle of a long write (an import's progress); nested, it counts.
void setStatementUnderWay(bool underWay);
// True while the open database is a PostgreSQL server, not the file.
bool isServer();
// Connects to the server (instead of a file) and begins the transaction, like open().
void openServer(const DatabaseConfig &config);
// A session of its own on a server, as name on this thread (the copy of a file to a
// server); a DatabaseError naming the server and libpq's reason when it cannot connect.
QSqlDatabase openServerSession(const QString &name, const DatabaseConfig &config);
// After a statement failed on the server: when the connection itself is lost, the next
// statement connects anew.
void checkAfterFailure();
// A statement's failure as the operator reads it: a server's explained in Chinese
// (ExplainServerFailure), the file's as SQLite words it.
QString describeFailure(const QString &message);
// Opens the file (creating it when missing) and begins the transaction.
void open(const QString &path);
// Ends an open transaction without committing and closes the file; afterwards there
// is no connection.
void close();
// The open connection; a DatabaseError when there is none.
QSqlDatabase database();

// Writes commit at once: begin when no transaction is open, then commit (or roll back
// on failure) right after the statement.
void beginWrite();
void commitWrite();
void rollbackWrite();

}  // namespace Connection

// Several statements (SqlStatement::exec) written as one: committed by commit(), rolled
// back when it goes out of scope without.
class WriteTransaction {
public:
    WriteTransaction() { Connection::beginWrite(); }
    ~WriteTransaction() {
        if (!m_committed) {
            Connection::rollbackWrite();
        }
    }
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;
    void commit() {
        m_committed = true;
        Connection::commitWrite();
    }

private:
    bool m_committed = false;
};

// A connection of this thread's own to a database file (or, with an empty path while the
// program works on a server, a session of its own there): while it lives, every SqlStatement
// made on this thread runs on it (the innermost where they nest). For work on a worker
// thread (a snapshot, a check, an export), whose statements must not touch the GUI
// thread's connection. A DatabaseError when the file cannot be opened.
class FileConnection {
public:
    enum class Mode { ReadOnly, ReadWrite };
    FileConnection(const QString &path, Mode mode);
    ~FileConnection();
    FileConnection(const FileConnection &) = delete;
    FileConnection &operator=(const FileConnection &) = delete;

private:
    QString m_name;
    const QString *m_outer;  // the name of the connection this one stands in for, if any
};
