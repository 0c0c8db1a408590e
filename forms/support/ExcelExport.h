#pragma once

#include "Spreadsheet.h"

#include <QString>

#include <functional>
#include <vector>

class Prompter;
class QWidget;

// "导出Excel": asks where to save (a name proposed in the documents folder), then reads
// the rows and writes them on a worker thread with progress, and says what was written
// or why not. read runs on that thread with a connection of its own: it holds by value
// what it needs (the query, the order) and touches no widget.
void ExportToExcel(QWidget *owner, Prompter &prompter, const QString &proposedName,
                   const std::function<Spreadsheet::Sheet()> &read);
// The same for a workbook of several sheets.
void ExportBookToExcel(QWidget *owner, Prompter &prompter, const QString &proposedName,
                       const std::function<std::vector<Spreadsheet::Sheet>()> &read);
