#pragma once

#include "RecordVersions.h"
#include "TLoss.h"

#include <QDialog>

#include <vector>

class CustomerChoice;
class DateField;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class SearchBox;
struct TCustomer;

// 损耗: a customer's fabric lost on its contracts, in a list (searched, between two days,
// with its totals and an Excel export); below it a loss typed and saved (Ctrl+S): the
// contract (one of the customer's, or typed), the day, metres, kilograms, the reason and
// a note. A listed one is taken back to be changed (Enter), deleted (Delete, into the
// recycle bin) or its history shown (Ctrl+H).
class LossWindow : public QDialog {
    Q_OBJECT
public:
    explicit LossWindow(Prompter &prompter, QWidget *parent = nullptr);

    void setCustomers(const std::vector<TCustomer> &customers);
    // The customer's losses and a new one of today, on contract when one is given; the
    // focus where the operator types next (the customer, the contract, or the metres).
    void showFor(int cid, const QString &contract = QString());

    const std::vector<TLoss> &shownLosses() const { return m_shown; }
    void reload();
    void saveLoss();
    void deleteLoss();

signals:
    void lossesChanged();

private:
    void build();
    void buildForm();
    void connectHandlers();
    void showLines();
    void newLoss(const QString &contract = QString());
    void editChosen();
    void showHistory();
    void exportLines();
    const TLoss *chosen() const;

    Prompter &m_prompter;
    std::vector<TLoss> m_losses;  // the customer's, as read
    std::vector<TLoss> m_shown;   // those the search and the days let through
    int m_editing = 0;            // the lid taken back into the form; 0 for a new loss
    RecordVersion m_loaded;
    CustomerChoice *cbLossCustomer = nullptr;
    SearchBox *m_search = nullptr;
    DateField *edtLossFrom = nullptr;
    DateField *edtLossTo = nullptr;
    QTreeWidget *lvLosses = nullptr;
    QLabel *lblLossTotals = nullptr;
    QLabel *lblLossMode = nullptr;
    QComboBox *cbLossContract = nullptr;
    DateField *edtLossDate = nullptr;
    QLineEdit *edtLossMetres = nullptr;
    QLineEdit *edtLossKilograms = nullptr;
    QComboBox *cbLossReason = nullptr;
    QLineEdit *edtLossNote = nullptr;
    QPushButton *btnLossNew = nullptr;
    QPushButton *btnLossSave = nullptr;
    QPushButton *btnLossDelete = nullptr;
};
