/*
 * Runs the print windows' printing on one QPrinter kept for the life of the service. What setPaper
 * and runDialog set stays on that printer, and print then paints on it, so they have to come
 * before print.
 */
#include "PrintService.h"

#include "ReportOutput.h"

#include <QApplication>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

QtPrintService::QtPrintService()
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

// Defined here because the header only declares QPrinter, and unique_ptr needs the whole type to
// delete it.
QtPrintService::~QtPrintService() = default;

bool QtPrintService::hasPrinter() {
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

int QtPrintService::currentPrinterIndex() {
    // Gives -1 when the printer's name is not in the list.
    return int(QPrinterInfo::availablePrinterNames().indexOf(m_printer->printerName()));
}

bool QtPrintService::setPaper(const QString &name) {
    // Only "A4" is known; another name leaves the size invalid and is refused.
    const QPageSize size = name == u"A4" ? QPageSize(QPageSize::A4) : QPageSize();
    if (!size.isValid()) {
        return false;
    }
    const QList<QPageSize> offered = QPrinterInfo(*m_printer).supportedPageSizes();
    bool found = offered.isEmpty();  // a printer that lists nothing takes what it is given
    for (const QPageSize &s : offered) {
        found = found || s.id() == size.id();
    }
    return found && m_printer->setPageSize(size);
}

bool QtPrintService::runDialog(PrintChoice &choice) {
    QPrintDialog dialog(m_printer.get(), QApplication::activeWindow());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, choice.pageNumbersChoosable);
    dialog.setMinMax(1, choice.maxPage);
    dialog.setFromTo(choice.fromPage, choice.toPage);
    // Copies and collation travel through the printer: set before the dialog opens, read back
    // after it is accepted. A cancelled dialog leaves choice unchanged.
    m_printer->setCopyCount(choice.copies);
    m_printer->setCollateCopies(choice.collate);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    choice.rangeChosen = dialog.printRange() == QAbstractPrintDialog::PageRange;
    choice.fromPage = dialog.fromPage();
    choice.toPage = dialog.toPage();
    choice.copies = m_printer->copyCount();
    choice.collate = m_printer->collateCopies();
    return true;
}

bool QtPrintService::print(const report::PreparedReport &report, const QString &pages, int copies,
                           QString *error, const report::PageProgress &progress) {
    return report::PrintReport(report, *m_printer, pages, copies, error, progress);
}
