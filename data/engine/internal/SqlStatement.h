#pragma once

#include "PreparedQueries.h"
#include "Quantity.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <utility>
#include <vector>

// A text as either engine stores and compares it: NUL dropped (the drivers end a text
// there, and the server's refuses it), half a surrogate pair as U+FFFD. Every text
// bound to a statement is taken so.
QString StorableText(const QString &text);

// One statement of the data store, alive for one call, in SQL that both engines run
// (its few differences are SqlDialect's fragments): prepared on the shared connection
// (once: the connection keeps what it prepared, see PreparedQueries), parameters bound
// by name, columns read by name, every failure a DatabaseError with the engine's
// message. A NULL column, or any column when there is no current row, reads as empty
// text or 0.
class SqlStatement {
public:
    explicit SqlStatement(const QString &sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;
    // A statement of the schema or of transaction control (CREATE …, SAVEPOINT …), which
    // takes no parameters: run as it is, unprepared, inside the write already begun.
    static void runScript(const QString &sql);

    SqlStatement &bind(const QString &name, const QVariant &value);
    SqlStatement &bindText(const QString &name, const QString &value);
    SqlStatement &bindInt(const QString &name, std::int64_t value);
    SqlStatement &bindQuantity(const QString &name, Quantity value);

    // Runs a query; step through its rows with next().
    void open();
    bool next();
    // Runs a write inside the transaction already begun, without committing.
    void exec();
    // Runs a write and commits it at once, so the change is durable when this returns.
    void execWrite();
    // The same for an insert whose SQL ends in "returning <its id column>"; returns the
    // id the new row was given.
    std::int64_t execInsert();
    // Rows the last exec() or execWrite() changed.
    int rowsAffected() const { return m_rowsAffected; }

    QString text(const QString &column) const;
    // A column's value as the driver read it (NULL as a null QVariant): to be written back
    // exactly, never to be shown.
    QVariant raw(const QString &column) const { return value(column); }
    std::int64_t integer(const QString &column) const;
    int int32(const QString &column) const { return static_cast<int>(integer(column)); }
    // Reads a decimal text column such as SQLite's printf("%.2f", ...) exactly.
    Quantity quantity(const QString &column) const;

private:
    QVariant value(const QString &column) const;
    bool run();
    std::int64_t execCommitted(bool wantId);

    std::shared_ptr<PreparedQueries::Entry> m_entry;
    QSqlQuery &m_query;
    // Column names to indexes, resolved once per result. Rows are read column by column
    // in the same order every time, so the expected next name is checked first.
    mutable std::vector<std::pair<QString, int>> m_readOrder;
    mutable std::size_t m_readPos = 0;
    bool m_onRow = false;
    int m_rowsAffected = 0;
};
