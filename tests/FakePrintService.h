#pragma once

#include "PrintService.h"

#include <QList>

// The printer of a test: the dialog's answer is scripted, and every print request is
// recorded (the pages text, the copies and the prepared report).
class FakePrintService : public PrintService {
public:
    struct Job {
        QString pages;
        int copies;
        int pageCount;
    };
    bool printerInstalled = true;
    bool a4Offered = true;
    bool dialogAccepts = true;
    bool chooseRange = false;
    int chosenFrom = 1;
    int chosenTo = 1;
    int chosenCopies = 1;
    PrintChoice lastChoice;
    int dialogs = 0;  // how often the print dialog was shown
    QList<Job> jobs;

    bool hasPrinter() override { return printerInstalled; }
    int currentPrinterIndex() override { return 0; }
    bool setPaper(const QString &name) override { return a4Offered && name == u"A4"; }
    bool runDialog(PrintChoice &choice) override {
        lastChoice = choice;
        ++dialogs;
        if (!dialogAccepts) {
            return false;
        }
        choice.rangeChosen = chooseRange;
        if (chooseRange) {
            choice.fromPage = chosenFrom;
            choice.toPage = chosenTo;
        }
        choice.copies = chosenCopies;
        return true;
    }
    bool print(const report::PreparedReport &report, const QString &pages, int copies, QString *,
               const report::PageProgress &progress) override {
        jobs << Job{pages, copies, int(report.pages.size())};
        if (progress) {
            progress(1, 1);
        }
        return true;
    }
};
