#pragma once

#include "SheetData.h"

#include <QString>

// The readers run in a program of their own, lanting_sheet_reader: QuaZip's copy of
// minizip and the one libxlsxwriter uses cannot share a process on Linux (their functions
// have one name and two meanings), and a hostile file can then harm only that program,
// which has a time and a memory limit (on Windows through a job object). It writes what it read
// into a file the caller names, in the form below.

// Runs program (the reader's path) on the file at path and gives what it read, or why
// not in the operator's words (the reader missing, stopped, or out of time).
SheetRead ReadSheetWithProgram(const QString &program, const QString &path, int timeoutMs = 120000);

// The reader's side: what it read, written to resultPath. False when that cannot be
// written.
bool WriteSheetRead(const SheetRead &read, const QString &resultPath);
