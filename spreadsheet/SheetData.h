#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A spreadsheet the operator brings in (an .xlsx workbook's first sheet, or a .csv file),
// read as texts: every cell as its value shows, a formula's value as last calculated
// (never calculated here), a date as YYYY-MM-DD. The readers are in SheetFile.h (their
// own program runs them: SheetReaderProgram.h); these are what they give.

// One row of the sheet that holds anything, with its number as the sheet shows it.
struct SheetRow {
    int number = 0;     // 1 for the sheet's first row
    QStringList cells;  // from column A; empty cells as empty texts, none after the last
};

struct SheetData {
    std::vector<SheetRow> rows;
    QString encoding;  // a CSV's, as found ("UTF-8", "GB18030"); empty for .xlsx
};

struct SheetLimits {
    qint64 fileBytes = 200LL * 1024 * 1024;      // the file as stored
    qint64 unpackedBytes = 400LL * 1024 * 1024;  // a workbook's parts, as unpacked
    int rows = 200001;                           // rows that hold anything, titles included
    int columns = 256;
    int cellCharacters = 32767;  // Excel's own limit of a cell
};

struct SheetRead {
    std::optional<SheetData> sheet;
    QString problem;  // why the file was not read, for the operator; empty when it was
};

// "A", "Z", "AA", "XFD" for columns 0, 25, 26, 16383.
inline QString ColumnName(int column) {
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26) {
        name.prepend(QChar(char16_t(u'A' + (n - 1) % 26)));
    }
    return name;
}
