#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Figures the file keeps up to date by triggers in tables of their own, as every writer
// changes the rows, this program or an older one: how many customers, products and
// orders are live (live_counts), and each order's metres, kilograms and rolls
// (order_totals, in exact hundredths). Counting two million orders row by row takes a
// tenth of a second and summing ten million items a minute; reading the kept figures
// takes nothing. The server counts and sums as before. Internal to the data library.
namespace LiveCounts {

// Creates the table and its triggers where missing, counting once what is there. Runs
// inside the schema's transaction, on the file. progress(done, total) as the orders are
// summed (RangeFill::kSteps at most).
void Prepare(const std::function<void(int done, int total)> &progress = {});
// The table and triggers Prepare makes.
QStringList FileObjects();
// The live rows of customers, products or outwarehouses; none where the number is not
// kept (a server, or a file whose count could not be made).
std::optional<int> Of(const QString &table);
// A table of every order's sums, to join as "S" on S.owid (columns metres and kilograms
// as two-decimal texts, rolls); none where they are not kept.
std::optional<QString> OrderTotals();

// The items' metres and kilograms by the hour they were made in (table item_hours: hour
// = create_time / 3600, metres and kilograms in hundredths), for the sums over a period.
// An hour is summed from the items the first time a period asks for it, and kept by
// triggers from then on: nothing to sum when the file is first opened.
constexpr qint64 kSecondsPerHour = 3600;
// Whether every hour from first up to end (not included) is kept, summing those that
// are not yet; false where hours are not kept (a server) or cannot be summed now (on a
// reading thread, or the file busy): the caller sums the items itself.
bool HoursKept(qint64 first, qint64 end);

// Whether a kept table and every trigger named after it ("<table>_…", triggers of them)
// are on the file: then its figures have been kept since they were made, in the
// transaction that made them all.
bool TableKept(const QString &table, int triggers);

}  // namespace LiveCounts
