#pragma once

#include "Accounts.h"

#include <QDialog>

#include <vector>

class DateField;
class Prompter;
class QLabel;
class QPushButton;
class QTreeWidget;

// 应收账款: every customer's balance at the end of a day, with its age (the deliveries still
// unpaid, payments taken from the oldest first: up to 30, 31 to 60, 61 to 90 and over 90
// days), the oldest unpaid first, the items delivered without a price (未定价: in no
// amount), its totals, and an Excel export; Enter opens a customer's orders.
class ReceivablesWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReceivablesWindow(Prompter &prompter, QWidget *parent = nullptr);

    // The balances at the end of today.
    void showToday();
    const std::vector<TReceivable> &receivables() const { return m_receivables; }
    void reload();
    void exportLines();

signals:
    // The customer's orders asked for (Enter on its line).
    void ordersRequested(int cid);

private:
    Prompter &m_prompter;
    std::vector<TReceivable> m_receivables;
    DateField *edtReceivableDay = nullptr;
    QTreeWidget *lvReceivables = nullptr;
    QLabel *lblReceivableTotals = nullptr;
    QPushButton *btnReceivableExport = nullptr;
};
