#pragma once

#include <QString>
#include <QStringList>

class SqlStatement;

// The names that lists sort and search by pinyin (customers' full and short names, the
// 品名 of products, prices and receipt lines), each once with its keys, in the table
// name_keys: sort_key (ASCII, whose byte order is the pinyin order) and search_key (what a
// pinyin search matches). A key follows from its name alone, so a row is never stale.
// Triggers on the four tables give every name anyone writes a row, its keys still to make
// (sort_key '', search_key NULL) until this program makes them: such a name sorts first
// and is found by its characters only. A NULL name stands as ''. Internal to the data
// library.
namespace NameKeys {

// The file: the table, its index and triggers where missing; where they were missing, a
// row and keys for every name already written. Runs inside the schema's transaction.
void Prepare();
// The table, index and triggers Prepare makes.
QStringList FileObjects();
// The server's table, index, trigger function and triggers, for its schema.
QStringList ServerStatements();

// Makes the keys of up to limit names that have none (written by another tool, or before
// this version); the number made. Writes: the GUI thread only.
int MakeMissing(int limit = 1000000);

// Makes the keys of names this program is writing, inside the write's transaction. A name
// whose keys this process already knows made costs nothing.
void Keep(const QStringList &names);

// Forgets which names have keys (another database was opened).
void Forget();

// "coalesce(<column>, '')": a row's name as name_keys holds it.
QString NameOf(const QString &column);
// True where the name_keys row of alias is found by what the operator typed, bound by
// BindFound under parameter (":py": :py, :py_a and :py_b).
QString Found(const QString &alias, const QString &parameter);
void BindFound(SqlStatement &s, const QString &parameter, const QString &typed);
// The names found so: "select … from name_keys …".
QString NamesFound(const QString &parameter);
// True where one of the columns' names is found so.
QString AnyFound(const QStringList &columns, const QString &parameter);

}  // namespace NameKeys
