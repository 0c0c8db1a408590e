#pragma once

#include "Money.h"
#include "Quantity.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <variant>
#include <vector>

// A workbook of one sheet: lines above the table (an order's customer and date), a row of
// column titles, frozen so it stays in view, and the rows. Quantities are written as
// numbers with two decimals, dates as dates, whole numbers as numbers: the accountant
// can sum and sort them.
namespace Spreadsheet {

// A price (单价) is written as a number of up to four decimals.
using Cell = std::variant<std::monostate, QString, Quantity, QDate, qint64, Price>;
using Row = std::vector<Cell>;

// An amount as the workbook's number of two decimals: fen are hundredths, exactly.
inline Cell AmountCell(Money amount) {
    return Quantity::fromHundredths(amount.fen());
}

// Gives the rows of a sheet one after another to write, which says false when the
// export was cancelled (then no more are given).
using RowWriter = std::function<bool(const Row &row)>;

struct Sheet {
    QString name;            // the sheet's tab
    std::vector<Row> above;  // lines above the titles
    QStringList titles;
    std::vector<Row> rows;
    // Rows made while they are written, after rows: for a list too long to hold in memory
    // (every order of ten years). moreRows is how many it gives, for the progress.
    std::function<void(const RowWriter &write)> more;
    qint64 moreRows = 0;
};

// Told after every 1,000 rows how many of how many are written; false cancels.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Writes the workbook to path (replacing a file there only once the new one is whole).
// May run on a worker thread. On failure error says why, in Chinese.
bool Write(const Sheet &sheet, const QString &path, QString *error, const Progress &progress = {});
// The same with several sheets, one after another in the workbook (a statement and its
// summary).
bool WriteBook(const std::vector<const Sheet *> &sheets, const QString &path, QString *error,
               const Progress &progress = {});

}  // namespace Spreadsheet
