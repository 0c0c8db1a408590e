#pragma once

#include "Spreadsheet.h"

#include <QString>

class Prompter;
class QWidget;

// "导出Excel": asks where to save (a name proposed in the documents folder), writes the
// sheet on a worker thread with progress, and says what was written or why not.
void ExportToExcel(QWidget *owner, Prompter &prompter, const Spreadsheet::Sheet &sheet,
                   const QString &proposedName);
