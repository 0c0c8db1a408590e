#pragma once

#include "FabricBalance.h"

#include <QDate>
#include <QDialog>

#include <vector>

class CustomerChoice;
class DateField;
class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
struct TCustomer;

// The customer's fabric on hand (结存): one customer's contracts over a period (上月, 本月,
// 本年 or days of the operator's choosing), or every customer's contracts with fabric on
// hand, the oldest first (全部结存). A line opens the receipts or the orders behind it.
class BalanceWindow : public QDialog {
    Q_OBJECT
public:
    explicit BalanceWindow(Prompter &prompter, QWidget *parent = nullptr);

    void setCustomers(const std::vector<TCustomer> &customers);
    // One customer's balance over this month.
    void showCustomer(int cid);
    // Every customer's fabric on hand today.
    void showAll();

    enum class Period { LastMonth, ThisMonth, ThisYear, Chosen };
    // The days of a period counted from today: both ends included.
    static std::pair<QDate, QDate> PeriodDays(Period period, QDate today);

    const std::vector<TContractBalance> &lines() const { return m_lines; }
    void reload();
    void exportLines();

signals:
    void receiptsRequested(int cid, const QString &contract_no);
    void ordersRequested(int cid, const QString &contract_no);
    // The losses of the chosen line's contract (Ctrl+U), to see or record one.
    void lossesRequested(int cid, const QString &contract_no);

private:
    void build();
    void connectHandlers();
    void bindKeys();
    void periodChosen();
    void openLine(bool receipts);
    void openLosses();
    bool allCustomers() const;
    // Every customer's fabric on hand at the end of day to, into the lines; false when
    // the operator cancelled or it could not be read.
    bool readEveryCustomer(QDate to);
    void fitColumns();
    // The next page of lines in the list (read first when every customer's are read in
    // pages), and the totals' line.
    void showMoreLines();

    Prompter &m_prompter;
    std::vector<TContractBalance> m_lines;  // those read; the first m_shown are shown
    std::size_t m_shown = 0;
    std::size_t m_count = 0;  // of the balance, read or not
    TContractBalance m_total;
    QDate m_to;              // the period's end
    bool m_complete = true;  // false when every customer's sum was cancelled or failed
    CustomerChoice *cbBalanceCustomer = nullptr;
    QCheckBox *chkBalanceAll = nullptr;
    QComboBox *cbBalancePeriod = nullptr;
    DateField *edtBalanceFrom = nullptr;
    DateField *edtBalanceTo = nullptr;
    QTreeWidget *lvBalance = nullptr;
    QLabel *lblBalanceTotals = nullptr;
    QPushButton *btnBalanceReceipts = nullptr;
    QPushButton *btnBalanceOrders = nullptr;
    QPushButton *btnBalanceLosses = nullptr;
    QPushButton *btnBalanceExport = nullptr;
};
