#pragma once

#include "Report.h"
#include "Statements.h"

#include <QDate>
#include <QString>

#include <vector>

// A statement as a report: the template's variables and its two data sets, "frudMain"
// (every item, order by order, grouped by the order's number) and "frudFabric" (the
// summary by fabric). Touches no widget and no database: a batch prepares statements
// on a worker.
class StatementReport {
public:
    static constexpr auto TemplateFile = "templates/statement/normal.lrf";

    StatementReport(TStatement statement, QString company, QDate printed);

    // Gives the report this statement's variables and data sets; the report must not be
    // prepared after this object is gone.
    void attach(report::Report &report);
    void value(const QString &name, report::Value &value) const;

    const TStatement &statement() const { return m_statement; }

private:
    // One line of the orders: an item of an order, or an order without items (item -1).
    struct Line {
        size_t order = 0;
        int item = -1;
    };
    bool lineValue(const QString &name, report::Value &value) const;
    bool fabricValue(const QString &name, report::Value &value) const;
    bool balanceValue(const QString &name, report::Value &value) const;

    TStatement m_statement;
    QString m_company;
    QDate m_printed;
    std::vector<Line> m_lines;
    size_t m_line = 0;
    size_t m_fabric = 0;
    size_t m_balance = 0;  // the lines of 来坯与结存, then their totals
    TContractBalance m_balanceTotals;
};

// "对账单-<cid>-<简称>-<first day>-<last day>", without the ".pdf": the number keeps apart
// customers who share a short name or have none; the short name is cut at shortNameLength
// characters (40 at most), and the name is one every folder takes (SafeFileName).
QString StatementFileName(const TCustomer &customer, QDate from, QDate to,
                          int shortNameLength = 40);

// Loads the template and prepares the statement's pages into report. False with error
// set when the template is missing or unreadable.
bool PrepareStatement(StatementReport &statement, report::Report &report, QString *error);
