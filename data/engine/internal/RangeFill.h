#pragma once

#include <QString>

#include <functional>

// The first filling of the file's order_totals (every order's metres, kilograms and
// rolls), inside the write that makes the table. Summing ten million items takes half a
// minute on one core: on a file with many items the orders are summed by ranges on
// reading connections of their own, one per core, and written here once every range is
// summed (a write meanwhile could take the file's lock from the readers). Internal to
// the data library.
namespace OrderTotalsFill {

// Rows of the ranges' select: owid, metres, kilograms, rolls; its bounds :from and :to
// (owid >= :from and owid < :to).
// progress(done, total) after each range is summed and after each is written.
void Run(const QString &rangeSelect, const std::function<void(int done, int total)> &progress);

// The steps Run reports at most.
constexpr int kSteps = 32;

}  // namespace OrderTotalsFill
