#pragma once

#include "Spreadsheet.h"

#include <QString>

#include <functional>

class Prompter;
class QWidget;

// "导出Excel": asks where to save (a name proposed in the documents folder), then reads
// the rows (with the busy cursor: the data store answers on this thread), writes them on
// a worker thread with progress, and says what was written or why not.
void ExportToExcel(QWidget *owner, Prompter &prompter, const QString &proposedName,
                   const std::function<Spreadsheet::Sheet()> &read);
