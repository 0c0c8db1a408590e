#pragma once

#include <QString>

// Statement texts that a program outside the data store must run exactly as the store
// does: the benchmark measures the store against SQLite's own interface with them.
namespace StatementTexts {

// The items of one order, newest first, with their roll values and subtotals as texts
// of two decimals. Binds :owid.
QString ItemsOfOutwarehouse();

}  // namespace StatementTexts
