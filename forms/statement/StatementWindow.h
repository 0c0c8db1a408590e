#pragma once

#include "Statements.h"

#include <QDialog>

#include <vector>

class CustomerChoice;
class DateField;
class Prompter;
class QLabel;
class QLayout;
class QPushButton;
class QTreeWidget;

// "对账单": what one customer received in a period, order by order with each order's
// subtotal and the grand total, as the statement shows it; exported as a workbook with
// the summary by fabric on a second sheet. The customer is chosen as on the orders tab;
// the period is typed or picked, or one of 上月 (the default), 本月 and 本年.
class StatementWindow : public QDialog {
    Q_OBJECT
public:
    explicit StatementWindow(Prompter &prompter, QWidget *parent = nullptr);

    void setCustomers(const std::vector<TCustomer> &customers);
    // The statement of cid for last month, shown.
    void showFor(int cid);
    // Reads and shows the statement of the chosen customer and period.
    void showStatement();
    void exportStatement();
    // 上月, 本月, 本年: the period relative to today.
    enum class Period { LastMonth, ThisMonth, ThisYear };
    void choosePeriod(Period period);

    const TStatement &statement() const { return m_statement; }

private:
    void build();
    QLayout *buildPeriodButtons();
    void fill();

    Prompter &m_prompter;
    TStatement m_statement;
    CustomerChoice *cbStatementCustomer = nullptr;
    DateField *edtStatementFrom = nullptr;
    DateField *edtStatementTo = nullptr;
    QTreeWidget *lvStatement = nullptr;
    QLabel *lblStatementTotal = nullptr;
    QPushButton *btnShowStatement = nullptr;
    QPushButton *btnStatementExcel = nullptr;
};
