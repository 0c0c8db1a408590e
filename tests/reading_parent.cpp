// The program an import's reader is started from, for the test that kills it while the
// reader runs: reads FILE with the reader program READER, saying "reading" first.
//
//   lanting_reading_parent READER FILE
#include "SheetReaderProgram.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: lanting_reading_parent READER FILE\n");
        return 2;
    }
    std::printf("reading\n");
    std::fflush(stdout);
    const SheetRead read = ReadSheetWithProgram(QString::fromLocal8Bit(argv[1]),
                                                QString::fromLocal8Bit(argv[2]), 600000);
    return read.sheet ? 0 : 1;
}
