/*
 * Wraps a prepared Qt query on the program's connection and turns its failures into DatabaseError.
 * Values are bound by name first; then a query is opened, stepped with next and read by column,
 * while a statement without rows goes through exec or execWrite. The typed readers all go through
 * value, which remembers the order columns were read in to spare lookups on later rows.
 */
#include "Statement.h"

#include "Connection.h"
#include "DatabaseError.h"

#include <QSqlError>
#include <QSqlRecord>

Statement::Statement(const QString &sql) : m_query(Connection::database()) {
    // Must be set before the query runs; it lets the driver skip caching rows already passed.
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql)) {
        throw DatabaseError(m_query.lastError().text());
    }
}

Statement &Statement::bind(const QString &name, const QVariant &value) {
    m_query.bindValue(name, value);
    return *this;
}

Statement &Statement::bindText(const QString &name, const QString &value) {
    // A null QString would be bound as NULL; an empty text is stored as empty text.
    return bind(name, value.isNull() ? QStringLiteral("") : value);
}

Statement &Statement::bindInt(const QString &name, std::int64_t value) {
    // std::int64_t is long on some platforms, for which QVariant has no constructor of its own.
    return bind(name, QVariant::fromValue<qlonglong>(value));
}

Statement &Statement::bindQuantity(const QString &name, Quantity value) {
    return bind(name, value.toDouble());
}

void Statement::open() {
    if (!m_query.exec()) {
        throw DatabaseError(m_query.lastError().text());
    }
    const QSqlRecord record = m_query.record();
    m_columns.clear();
    for (int i = 0; i < record.count(); ++i) {
        m_columns.insert(record.fieldName(i), i);
    }
    m_onRow = false;
}

bool Statement::next() {
    m_readPos = 0;
    m_onRow = m_query.next();
    // next returns false both at the end and on a failure; only the error tells them apart.
    if (!m_onRow && m_query.lastError().isValid()) {
        throw DatabaseError(m_query.lastError().text());
    }
    return m_onRow;
}

void Statement::exec() {
    if (!m_query.exec()) {
        throw DatabaseError(m_query.lastError().text());
    }
    m_query.finish();
}

void Statement::execWrite() {
    Connection::beginWrite();
    if (!m_query.exec()) {
        // Taken before the rollback, so the message is that of the write itself.
        const QString message = m_query.lastError().text();
        Connection::rollbackWrite();
        throw DatabaseError(message);
    }
    // The query is released before the commit, as a statement still active can hold one up.
    m_query.finish();
    Connection::commitWrite();
}

QVariant Statement::value(const QString &column) const {
    if (!m_onRow) {
        return {};
    }
    int index;
    // If each row is read as cid, then phone, the first row looks both up and later rows find them
    // at positions 0 and 1. A read out of that order cuts the list there and learns it anew.
    if (m_readPos < m_readOrder.size() && m_readOrder[m_readPos].first == column) {
        index = m_readOrder[m_readPos].second;
    } else {
        index = m_columns.value(column, -1);
        m_readOrder.resize(m_readPos);
        m_readOrder.emplace_back(column, index);
    }
    ++m_readPos;
    return index < 0 ? QVariant() : m_query.value(index);
}

QString Statement::text(const QString &column) const {
    const QVariant v = value(column);
    // NULL, an unknown column and a statement not on a row all read as empty text.
    return v.isNull() ? QStringLiteral("") : v.toString();
}

std::int64_t Statement::integer(const QString &column) const {
    const QVariant v = value(column);
    return v.isNull() ? 0 : v.toLongLong();
}

Quantity Statement::quantity(const QString &column) const {
    return Quantity::fromText(text(column));
}
