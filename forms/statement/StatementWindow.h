#pragma once

#include "Statements.h"

#include <QDialog>

#include <memory>
#include <vector>

class CustomerChoice;
class DateField;
class PrintService;
class Prompter;
class StatementBatch;
class StatementPrintWindow;
class QLabel;
class QLayout;
class QPushButton;
class QTreeWidget;

// "对账单": what one customer received in a period, order by order with each order's
// subtotal and the grand total, as the statement shows it; previewed, printed or saved
// as PDF from its report, or exported as a workbook with the summary by fabric on a
// second sheet. The customer is chosen as on the orders tab; the period is typed or
// picked, or one of 上月 (the default), 本月 and 本年. The period's statements of every
// customer are made in one go, as PDF files or printed.
class StatementWindow : public QDialog {
    Q_OBJECT
public:
    StatementWindow(Prompter &prompter, PrintService &printer, QWidget *parent = nullptr);
    ~StatementWindow() override;

    void setCustomers(const std::vector<TCustomer> &customers);
    // The statement of cid for last month, shown.
    void showFor(int cid);
    // Reads and shows the statement of the chosen customer and period.
    void showStatement();
    void exportStatement();
    // The statement as it prints, in the preview window.
    void previewStatement();
    void exportBatch();
    void printBatch();
    const StatementBatch &batch() const { return *m_batch; }
    // 上月, 本月, 本年: the period relative to today.
    enum class Period { LastMonth, ThisMonth, ThisYear };
    void choosePeriod(Period period);

    const TStatement &statement() const { return m_statement; }

private:
    void build();
    QLayout *buildPeriodButtons();
    QLayout *buildButtons();
    // The statement shown, read first when none is; false when none can be.
    bool ensureStatement();
    // The period typed, checked; false (the operator told) when it is not one.
    bool periodIsValid();
    void fill();
    void showMoney();

    Prompter &m_prompter;
    PrintService &m_printer;
    std::unique_ptr<StatementBatch> m_batch;
    StatementPrintWindow *m_print = nullptr;  // made at its first opening
    TStatement m_statement;
    CustomerChoice *cbStatementCustomer = nullptr;
    DateField *edtStatementFrom = nullptr;
    DateField *edtStatementTo = nullptr;
    QTreeWidget *lvStatement = nullptr;
    QLabel *lblStatementTotal = nullptr;
    QLabel *lblStatementMoney = nullptr;   // 期初应收 … 期末应收 in one line
    QLabel *lblStatementFabric = nullptr;  // 来坯与结存 in one line; hidden without any
    QPushButton *btnShowStatement = nullptr;
    QPushButton *btnStatementExcel = nullptr;
    QPushButton *btnStatementPreview = nullptr;
    QPushButton *btnStatementBatchPdf = nullptr;
    QPushButton *btnStatementBatchPrint = nullptr;
};
