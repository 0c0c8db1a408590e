#pragma once

#include "Report.h"
#include "Statements.h"

#include <QDate>
#include <QString>

#include <vector>

// A statement as a report: the template's variables and its data sets, "frudMain"
// (every item, order by order, grouped by the order's number, with its price and
// amount), "frudPayment" (the period's payments), "frudUnpriced" (the items without a
// price), "frudFabric" (the summary by fabric) and "frudBalance" (the customer's own
// fabric). Touches no widget and no database: a batch prepares statements on a worker.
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
    bool moneyValue(const QString &name, report::Value &value) const;
    bool unpricedValue(const QString &name, report::Value &value) const;
    // Whether the statement has any money to show: a priced line, a payment, a balance.
    bool hasMoney() const;

    TStatement m_statement;
    QString m_company;
    QDate m_printed;
    std::vector<Line> m_lines;
    std::vector<Line> m_unpriced;  // the lines of items without a price
    size_t m_emptyOrders = 0;      // lines of orders without items
    size_t m_line = 0;
    size_t m_payment = 0;
    size_t m_unpricedLine = 0;
    size_t m_fabric = 0;
    size_t m_balance = 0;  // the lines of 来坯与结存, then their totals
    TContractBalance m_balanceTotals;
};

// "对账单-<cid>-<简称>-<first day>-<last day>", without the ".pdf": the number keeps apart
// customers who share a short name or have none; the short name is cut at shortNameLength
// characters (40 at most), and the name is one every folder takes (SafeFileName).
QString StatementFileName(const TCustomer &customer, QDate from, QDate to,
                          int shortNameLength = 40);

// What a statement's file name ends with when the PDF is locked against editing, to send.
inline QString LockedPdfSuffix() {
    return QStringLiteral("-发送版");
}

// Loads the template and prepares the statement's pages into report. False with error
// set when the template is missing or unreadable.
bool PrepareStatement(StatementReport &statement, report::Report &report, QString *error);
