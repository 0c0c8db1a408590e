// Reads a spreadsheet the operator brings in (.xlsx or .csv) for the program, in a process
// of its own (see spreadsheet/SheetReaderProgram.h):
//   lanting_sheet_reader <file> <result file>
// Exits 0 once the result (the rows, or why the file was not read) is written.
#include "SheetFile.h"
#include "SheetReaderProgram.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: lanting_sheet_reader <file> <result file>\n");
        return 2;
    }
    return WriteSheetRead(ReadSheetFile(args[1]), args[2]) ? 0 : 1;
}
