#pragma once

#include "ReportModel.h"

#include <QString>

#include <functional>
#include <optional>

class QPainter;
class QPrinter;

namespace report {

// Draws prepared page `index` onto the painter's device at the device's own
// resolution; fonts are set in points on that device, the painter is not scaled.
void PaintPage(QPainter &painter, const PreparedReport &report, int index);

struct PageRange {
    int from = 1;
    int to = 1;
};
// "2-3" or "2" within 1..pageCount; none for anything else (reversed, out of range).
std::optional<PageRange> ParsePageRange(const QString &text, int pageCount);

// Told after every page how many of how many are done; false stops the work (the
// operator cancelled). Both functions may run on a worker thread.
using PageProgress = std::function<bool(int done, int total)>;

// Prints the pages of the range text with the number of copies: the printer's own
// copies when it makes them, else our own collated loop, never both.
bool PrintReport(const PreparedReport &report, QPrinter &printer, const QString &pages, int copies,
                 QString *error, const PageProgress &progress = {});

// Writes every page to a PDF file with the fonts embedded. No file for a report
// without pages; none either when cancelled.
// What an interrupted ExportPdf left in folder (a killed program, a power cut): a PDF's
// unfinished copy beside its target ("name.pdf" and six letters). Removed once older than
// a few minutes, so another workstation's export into a shared folder is left alone. The
// number removed.
int RemoveUnfinishedPdfs(const QString &folder);

// Editing: a PDF as printed, or one locked against changes for sending (RestrictEditing).
enum class PdfEditing { Allowed, Restricted };

bool ExportPdf(const PreparedReport &report, const QString &path, QString *error,
               const PageProgress &progress = {}, PdfEditing editing = PdfEditing::Allowed);

}  // namespace report
