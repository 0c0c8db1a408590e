#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The first filling of a table of kept sums (every order's totals, every customer's
// fabric by contract) from the items, inside the write that makes the table. Summing ten
// million items takes half a minute on one core: on a file with many items they are
// summed by ranges of order numbers on reading connections of their own, one per core,
// and written here once every range is summed (a write meanwhile could take the file's
// lock from the readers). Internal to the data library.
namespace RangeFill {

// Where a range's rows go: the table, its columns in the order the select gives them
// (each an integer or a text), and what a row does whose key another range wrote already
// ("on conflict (…) do update set …"; empty where every key falls in one range).
struct Target {
    QString table;
    QStringList columns;
    QString onConflict;
};

// rangeSelect gives the target's columns by name for the orders owid >= :from and
// owid < :to. progress(done, total) after each range is summed and after each is
// written.
void Run(const QString &rangeSelect, const Target &target,
         const std::function<void(int done, int total)> &progress);

// The steps Run reports at most.
constexpr int kSteps = 32;

}  // namespace RangeFill
