#pragma once

#include <QString>

#include <stdexcept>

// A failed open, prepare or execute of the data store, carrying the engine's message
// (SQLite's, or the server's through libpq).
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A new database could not be seeded: no initial administrator password was given
// (none in lanting.ini, and the operator chose none).
class MissingInitialPassword : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// The record to change is gone: another workstation deleted it meanwhile. Nothing was
// written; the message is the operator's.
class RecordGone : public DatabaseError {
public:
    RecordGone() : DatabaseError(QStringLiteral("该记录已被其他电脑删除")) {}
};
