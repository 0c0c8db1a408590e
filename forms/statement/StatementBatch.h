#pragma once

#include "ReportOutput.h"
#include "TCustomer.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

class PrintService;
class Prompter;
class QWidget;

// The month-end batch: one statement for every customer who received anything in the
// period or owed anything (or was owed) at its start or end, as PDF files in one folder
// (each twice: as printed, and locked against editing to send) or on one printer.

struct StatementBatchOutcome {
    int done = 0;  // statements written or printed whole
    bool cancelled = false;
    QString error;  // the failure that stopped the batch; empty when none did
};

// Told after every statement how many of how many are done; false stops the batch.
using StatementProgress = std::function<bool(int done, int total)>;

// What every statement of a batch shares.
struct StatementBatchJob {
    std::vector<TCustomer> customers;
    QDate from;  // both days count
    QDate to;
    QString company;
    QDate printed;
};

// Writes each customer's statement into folder under StatementFileName. Reads through
// the calling thread's connection (a worker's ThreadReader). A cancelled or failed batch
// leaves the statements finished before it and no part of the one it was writing.
StatementBatchOutcome WriteStatementPdfs(const StatementBatchJob &job, const QString &folder,
                                         const StatementProgress &progress);

// Prints each customer's statement on the printer the print dialog chose.
StatementBatchOutcome PrintStatements(const StatementBatchJob &job, PrintService &printer,
                                      int copies, const StatementProgress &progress);

// The two buttons of the statement window, with their questions and their messages.
class StatementBatch {
public:
    StatementBatch(QWidget *owner, Prompter &prompter, PrintService &printer)
        : m_owner(owner), m_prompter(prompter), m_printer(printer) {}

    void exportPdfs(QDate from, QDate to);
    void print(QDate from, QDate to);
    // The last batch's outcome, for the tests.
    const StatementBatchOutcome &outcome() const { return m_outcome; }

private:
    // The customers of the period; none (and the operator told) when nobody received
    // anything.
    StatementBatchJob job(QDate from, QDate to, const QString &caption);
    // Asks once before any file of the batch would be replaced; false: the operator
    // declined.
    bool mayOverwrite(const StatementBatchJob &job, const QString &folder);
    // Runs the batch on a worker under a progress window with 取消.
    StatementBatchOutcome run(
        const QString &label,
        const std::function<StatementBatchOutcome(const StatementProgress &)> &batch);

    QWidget *m_owner;
    Prompter &m_prompter;
    PrintService &m_printer;
    StatementBatchOutcome m_outcome;
};
