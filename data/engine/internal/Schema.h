#pragma once

#include <QStringList>

#include <functional>

// The tables and indexes of each engine, made in the write already begun: the five
// tables of the program and those beside them (roll checks), each only when missing.
namespace Schema {

// The SQLite file's, with its trigram text index of the product texts. progress hears
// the steps done and their number (creating an index on a large file takes seconds).
void CreateOnFile(const std::function<void(int done, int total)> &progress = {});
// Whether the file open on this thread already holds every table, index, trigger and
// text index CreateOnFile makes: then opening it writes nothing.
bool FileIsCurrent();
// Whether the file open on this thread holds the object (a table, index or trigger) of
// that type and name.
bool FileHas(const QString &type, const QString &name);
// The file's change history table, for a writer of its own (a restored file's entry).
QString FileChangeLogTable();
// The server's, with a pg_trgm index of the product texts where the server offers it.
void CreateOnServer();
// Whether the server's schema was made whole by this version (one statement); when it
// was, the text index and the counts are made ready for the server, as CreateOnServer
// makes them.
bool ServerIsCurrent();
// The server's tables and indexes as statements, without the trigram index.
QStringList ServerStatements();

}  // namespace Schema
