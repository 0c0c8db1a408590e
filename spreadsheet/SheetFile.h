#pragma once

#include "SheetData.h"

#include <QByteArray>

class QIODevice;

// The readers of the spreadsheets an operator brings in. Files no list could be are
// refused with the reason in the operator's words: anything but a spreadsheet, one that
// unpacks to far more than a list takes (a zip bomb), more rows, columns or characters
// than the limits. They link QuaZip, whose copy of minizip must not meet libxlsxwriter's
// in one process: the program runs them in a program of their own (SheetReaderProgram.h).

// Reads the file at path: a workbook by its contents (a zip), else CSV.
SheetRead ReadSheetFile(const QString &path, const SheetLimits &limits = {});
// A workbook's first sheet, from an open device.
SheetRead ReadXlsx(QIODevice &device, const SheetLimits &limits = {});
// A CSV file's bytes: UTF-8 (with or without its mark), UTF-16 with its mark, or
// GB18030/GBK as Chinese Excel writes it; a file that mixes them is refused.
SheetRead ReadCsv(const QByteArray &bytes, const SheetLimits &limits = {});
