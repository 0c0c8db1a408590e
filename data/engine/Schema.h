#pragma once

#include <QStringList>

// The tables and indexes of each engine, made in the write already begun: the five
// tables of the program and those beside them (roll checks), each only when missing.
namespace Schema {

// The SQLite file's, with its trigram text index of the product texts.
void CreateOnFile();
// The server's, with a pg_trgm index of the product texts where the server offers it.
void CreateOnServer();
// The server's tables and indexes as statements, without the trigram index.
QStringList ServerStatements();

}  // namespace Schema
