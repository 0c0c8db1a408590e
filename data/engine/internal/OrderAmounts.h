#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What each order and each customer came to at the items' prices, as the file keeps it up
// to date by triggers, whatever writes the rows: order_amounts (per order: the fen of its
// priced items and the count of its items of no price) and customer_amounts (per
// customer: the fen of their live orders). Every item's amount is rounded once to the fen
// before it is added. What each customer owes at a day is then read from a few thousand
// rows instead of every item of ten years. The server sums as before. Internal to the
// data library.
namespace OrderAmounts {

// An item's amount in fen at a price: the item's columns after item ("I." or "new."),
// the price's after price ("IP."); its metres or kilograms to the hundredth by the
// price's unit, times the price, rounded half up (neither is ever below 0); NULL where
// the price's columns are.
QString FenSql(const QString &item, const QString &price);

// Creates the tables and their triggers where missing, summing once what is there.
// Runs inside the schema's transaction, on the file; progress(done, total) as the items
// are summed (RangeFill::kSteps at most).
void Prepare(const std::function<void(int done, int total)> &progress = {});
// The tables and triggers Prepare makes.
QStringList FileObjects();
// Whether the file keeps them (false on a server, or where they could not be made).
bool Kept();

}  // namespace OrderAmounts
