#include "SqlStatement.h"

#include "Connection.h"
#include "DatabaseError.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

namespace {

// A failed statement: on a server, a lost connection is noticed so the next one
// reconnects; the error goes to the caller either way.
[[noreturn]] void fail(const QSqlError &error) {
    const QString message = Connection::describeFailure(error.text());
    Connection::checkAfterFailure();
    throw DatabaseError(message);
}

[[noreturn]] void fail(const QSqlQuery &query) {
    fail(query.lastError());
}

}  // namespace

namespace {

std::shared_ptr<PreparedQueries::Entry> prepared(const QString &sql) {
    QSqlError failed;
    std::shared_ptr<PreparedQueries::Entry> entry =
        PreparedQueries::take(Connection::database(), sql, &failed);
    if (!entry) {
        fail(failed);
    }
    return entry;
}

}  // namespace

SqlStatement::SqlStatement(const QString &sql) : m_entry(prepared(sql)), m_query(m_entry->query) {}

SqlStatement::~SqlStatement() {
    PreparedQueries::give(*m_entry);
}

void SqlStatement::runScript(const QString &sql) {
    // As it is: a server's driver prepares with PREPARE … AS, which takes queries and row
    // changes only, never the schema or a savepoint.
    QSqlDatabase db = Connection::database();
    // What the connection prepared may read the schema as it was.
    PreparedQueries::forget(db.connectionName());
    QSqlQuery query(db);
    Connection::BusyRetry retry;
    while (!query.exec(sql)) {
        if (!retry.again(query.lastError())) {
            fail(query);
        }
    }
}

bool SqlStatement::run() {
    Connection::BusyRetry retry;
    while (!PreparedQueries::exec(*m_entry)) {
        if (!retry.again(m_query.lastError())) {
            return false;
        }
    }
    PreparedQueries::ran(*m_entry);
    return true;
}

SqlStatement &SqlStatement::bind(const QString &name, const QVariant &value) {
    m_query.bindValue(name, value);
    return *this;
}

QString StorableText(const QString &text) {
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isNull()) {
            continue;  // a NUL ends a text in both engines' drivers: dropped
        }
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            clean += c;
            clean += text.at(++i);
        } else if (c.isSurrogate()) {
            clean += QChar::ReplacementCharacter;  // half a character: no text can hold it
        } else {
            clean += c;
        }
    }
    return clean;
}

SqlStatement &SqlStatement::bindText(const QString &name, const QString &value) {
    // A null QString would be bound as NULL; an empty text is stored as empty text.
    return bind(name, value.isNull() ? QStringLiteral("") : StorableText(value));
}

SqlStatement &SqlStatement::bindInt(const QString &name, std::int64_t value) {
    return bind(name, QVariant::fromValue<qlonglong>(value));
}

SqlStatement &SqlStatement::bindQuantity(const QString &name, Quantity value) {
    return bind(name, value.toDouble());
}

void SqlStatement::open() {
    if (!run()) {
        fail(m_query);
    }
    if (!m_entry->columnsKnown) {
        const QSqlRecord record = m_query.record();
        m_entry->columns.clear();
        for (int i = 0; i < record.count(); ++i) {
            m_entry->columns.insert(record.fieldName(i), i);
        }
        m_entry->columnsKnown = true;
    }
    m_onRow = false;
}

bool SqlStatement::next() {
    m_readPos = 0;
    m_onRow = m_query.next();
    if (!m_onRow && m_query.lastError().isValid()) {
        throw DatabaseError(m_query.lastError().text());
    }
    return m_onRow;
}

void SqlStatement::exec() {
    if (!run()) {
        fail(m_query);
    }
    m_rowsAffected = m_query.numRowsAffected();
    PreparedQueries::settle(*m_entry);
}

void SqlStatement::execWrite() {
    execCommitted(false);
}

std::int64_t SqlStatement::execInsert() {
    return execCommitted(true);
}

std::int64_t SqlStatement::execCommitted(bool wantId) {
    Connection::beginWrite();
    bool ran = false;
    try {
        ran = run();
    } catch (const DatabaseBusy &) {
        Connection::rollbackWrite();
        throw;
    }
    if (!ran) {
        const QString message = m_query.lastError().text();
        Connection::rollbackWrite();
        Connection::checkAfterFailure();
        throw DatabaseError(message);
    }
    m_rowsAffected = m_query.numRowsAffected();
    // The new row's id comes back with the insert itself (returning …): no second
    // statement, no second round trip to a server.
    const std::int64_t id = wantId && m_query.next() ? m_query.value(0).toLongLong() : 0;
    PreparedQueries::settle(*m_entry);
    Connection::commitWrite();
    return id;
}

QVariant SqlStatement::value(const QString &column) const {
    if (!m_onRow) {
        return {};
    }
    int index;
    if (m_readPos < m_readOrder.size() && m_readOrder[m_readPos].first == column) {
        index = m_readOrder[m_readPos].second;
    } else {
        index = m_entry->columns.value(column, -1);
        m_readOrder.resize(m_readPos);
        m_readOrder.emplace_back(column, index);
    }
    ++m_readPos;
    return index < 0 ? QVariant() : m_query.value(index);
}

QString SqlStatement::text(const QString &column) const {
    const QVariant v = value(column);
    return v.isNull() ? QStringLiteral("") : v.toString();
}

std::int64_t SqlStatement::integer(const QString &column) const {
    const QVariant v = value(column);
    return v.isNull() ? 0 : v.toLongLong();
}

Quantity SqlStatement::quantity(const QString &column) const {
    return Quantity::fromText(text(column));
}
