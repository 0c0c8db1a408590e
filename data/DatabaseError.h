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

protected:
    explicit RecordGone(const QString &message) : DatabaseError(message) {}
};

// A write named a customer or a product that has been deleted since the operator chose
// it (on another workstation, or here in another window). Nothing was written.
class ReferenceGone : public RecordGone {
public:
    explicit ReferenceGone(bool customer)
        : RecordGone(customer ? QStringLiteral("该客户已被删除，没有保存")
                              : QStringLiteral("该产品已被删除，没有保存")) {}
};

// Another program held the database file longer than the data store waits (about 10 s),
// or the operator stopped waiting. Nothing was written; the message is the operator's.
class DatabaseBusy : public DatabaseError {
public:
    explicit DatabaseBusy(bool cancelled)
        : DatabaseError(cancelled ? QStringLiteral("已取消：另一个程序正在使用数据库。"
                                                   "本次操作没有完成，数据没有任何改动。")
                                  : QStringLiteral("另一个程序正在使用数据库，等了 10 秒仍未结束。"
                                                   "本次操作没有完成，数据没有任何改动，"
                                                   "请稍后再试。")) {}
};

// The database file was found damaged after the login: nothing more is written. The
// operator has been told already (and offered a backup); the message is for the log.
class FileDamaged : public DatabaseError {
public:
    FileDamaged() : DatabaseError(QStringLiteral("数据库文件已损坏，不再写入")) {}
};
