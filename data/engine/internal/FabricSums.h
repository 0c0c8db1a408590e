#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Every customer's fabric by contract, as the file keeps it up to date by triggers in a
// table of its own (fabric_sums), whatever writes the rows: per customer and contract
// number, the live receipts and losses (known), what they received (in_…), what the live
// orders' items shipped under the contract of their product (out_…) and what was lost
// (lost_…), metres and kilograms in exact hundredths, rolls; and oldest, the time of the
// oldest receipt still holding fabric on hand (the latest receipts taken to hold what is
// left), set only for a contract number with fabric on hand. Summing every item of ten
// years takes most of a minute; reading the kept figures takes nothing. The server sums
// as before. Internal to the data library.
namespace FabricSums {

// Creates the table and its triggers where missing, summing once what is there. Runs
// inside the schema's transaction, on the file; progress(done, total) as the items are
// summed (RangeFill::kSteps at most).
void Prepare(const std::function<void(int done, int total)> &progress = {});
// The table, index and triggers Prepare makes.
QStringList FileObjects();
// The kept table's name; none where the sums are not kept (a server, or a file whose
// sums could not be made).
std::optional<QString> Table();
// The table of one row (id 1) that adds up the kept rows with fabric on hand: n of them,
// their in_…, out_… and lost_… figures, and metres_on_hand, their metres above zero.
QString TotalsTable();

}  // namespace FabricSums
