#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <memory>

// The statements a connection has prepared, kept for its next use of the same SQL: on a
// server each new statement costs a PREPARE and a DEALLOCATE, two round trips over the
// network, besides its EXECUTE. Each connection (by its name, unique in the program) has
// a cache of its own, dropped when the connection closes or reconnects and after a change
// of the schema. A statement in use is lent to one SqlStatement at a time: a second user
// of the same SQL meanwhile gets a query of its own, kept by nobody.
namespace PreparedQueries {

struct Entry {
    explicit Entry(const QSqlDatabase &db) : connection(db.connectionName()), query(db) {}
    QString connection;
    QSqlQuery query;
    // Sent as it is on each run, never prepared: see take.
    QString direct;
    bool inUse = false;
    bool columnsKnown = false;
    QHash<QString, int> columns;  // column names to indexes, the same on every run
};

// The query for sql on db, prepared, its placeholders unbound (NULL): from db's cache
// when it is there and free. On a server a statement without placeholders is not
// prepared (its text is in `direct`, run with exec(direct)): preparing costs a round
// trip of its own, and sending the text costs the same one round trip as executing a
// prepared statement. nullptr when the SQL does not prepare (the query's error
// in *failed).
std::shared_ptr<Entry> take(const QSqlDatabase &db, const QString &sql, QSqlError *failed);
// Runs the taken query once (false with its error in the query).
bool exec(Entry &entry);
// The taken query has run: its answer is the connection's now.
void ran(Entry &entry);
// Lets the query's answer go, read to its end (on the file, its read lock).
void settle(Entry &entry);
// Gives a taken query back: its result is let go (on the file, its read lock).
void give(Entry &entry);
// Forgets every query prepared on the connection: it closes, reconnects, or its schema
// changed.
void forget(const QString &connectionName);

}  // namespace PreparedQueries
