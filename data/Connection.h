#pragma once

#include <QSqlDatabase>

// The data store's one connection to the database file and its one transaction.
// Internal to the data library: windows go through the functions of umdlMain.
namespace Connection {

bool isOpen();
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
