#pragma once

#include "ReportModel.h"
#include "ReportOutput.h"

#include <QString>

#include <memory>

class QPrinter;

// What the print dialog was set to and what the operator chose in it.
struct PrintChoice {
    bool pageNumbersChoosable = true;
    int copies = 1;
    bool collate = true;
    int fromPage = 1;
    int toPage = 1;
    int maxPage = 1;
    bool rangeChosen = false;  // the operator chose "pages from … to …"
};

// The printer and the print dialog of the print windows. Tests replace it and read what
// the engine was asked to print; a PDF printer can stand in for a real one.
class PrintService {
public:
    virtual ~PrintService() = default;

    virtual bool hasPrinter() = 0;
    virtual int currentPrinterIndex() = 0;
    // Sets the paper of the current printer; false when it does not offer it.
    virtual bool setPaper(const QString &name) = 0;
    // Runs the print dialog modally over the choice; false when cancelled.
    virtual bool runDialog(PrintChoice &choice) = 0;
    // A prepared report of ours keeps its pages whatever the printer: no rebuild needed,
    // and switching printers is accepted.
    virtual bool rebuildsByItself() { return true; }
    virtual bool switchPrinter(int from, int to) {
        Q_UNUSED(from);
        Q_UNUSED(to);
        return true;
    }
    // May run on a worker thread (painting on a printer is allowed there); progress is
    // told after every page and stops the job when it says false.
    virtual bool print(const report::PreparedReport &report, const QString &pages, int copies,
                       QString *error, const report::PageProgress &progress) = 0;
};

// The real one: the system's printers and Qt's print dialog (in Chinese).
class QtPrintService : public PrintService {
public:
    QtPrintService();
    ~QtPrintService() override;

    bool hasPrinter() override;
    int currentPrinterIndex() override;
    bool setPaper(const QString &name) override;
    bool runDialog(PrintChoice &choice) override;
    bool print(const report::PreparedReport &report, const QString &pages, int copies,
               QString *error, const report::PageProgress &progress) override;

private:
    std::unique_ptr<QPrinter> m_printer;
};
