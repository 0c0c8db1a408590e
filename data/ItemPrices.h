#pragma once

#include "ItemPrice.h"

#include <QString>

#include <optional>

class SqlStatement;

// The price an order's item keeps beside it (item_prices), written in the write that
// saves the item. Internal to the data library.
namespace ItemPrices {

// Writes the item's price: the one given (typed in the editor), else the price list's for
// the order's customer and day and the product's 品名 and 规格 (none: 未定价, nothing
// kept). Returns what is kept now.
std::optional<ItemPrice> Write(int owi_id, int owid, int pid,
                               const std::optional<ItemPrice> &given);
// Writes the price exactly as given (an item's own, brought back with it).
void Keep(int owi_id, const ItemPrice &price);
void Remove(int owi_id);

// An item's amount in fen (the item as "I", its price as "IP"), as the item shows it: its
// metres or kilograms to the hundredth times its price, rounded half up (neither is ever
// below 0); NULL without a price.
QString FenSql();

// The join of an item select ("outwarehouses_items"), as "IP", and its columns.
QString Join();
QString Columns();
// The price of a row read with Columns(); none for an item without one.
std::optional<ItemPrice> Read(const SqlStatement &s);

}  // namespace ItemPrices
