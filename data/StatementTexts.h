#pragma once

#include <QString>
#include <QStringList>

// SqlStatement texts that a program outside the data store must run exactly as the store
// does: the benchmark measures the store against SQLite's own interface with them.
namespace StatementTexts {

// The items with their roll values and subtotals as texts of two decimals (SqlDialect's
// TwoDecimals) and their products' texts (p_pname, …; empty for a deleted product),
// from outwarehouses_items; more columns (", … as name") may be asked for; a join or a
// where clause follows.
QString ItemSelect(const QString &moreColumns = QString());

// The items of one order, newest first, with their roll values and subtotals as texts
// of two decimals. Binds :owid.
QString ItemsOfOutwarehouse();

// The server's tables and indexes, as CreateTables makes them (without the trigram
// index and without the seeds): the copy of a file to a server starts with these.
QStringList ServerSchema();

}  // namespace StatementTexts
