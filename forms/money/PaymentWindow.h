#pragma once

#include "RecordVersions.h"
#include "TPayment.h"

#include <QDialog>

#include <vector>

class CustomerChoice;
class DateField;
class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
struct TCustomer;

// Payments received (收款): a customer's, or every customer's, in a list with their total;
// below it a payment typed and saved (Ctrl+S), a listed one taken back to be changed
// (Enter), deleted (Delete, into the recycle bin) or its history shown (Ctrl+H).
class PaymentWindow : public QDialog {
    Q_OBJECT
public:
    explicit PaymentWindow(Prompter &prompter, QWidget *parent = nullptr);

    void setCustomers(const std::vector<TCustomer> &customers);
    // The customer's payments, and a new one of today for them, its amount to type.
    void showCustomer(int cid);
    // Every customer's payments.
    void showAll();

    const std::vector<TPayment> &payments() const { return m_payments; }
    void reload();
    void savePayment();
    void deletePayment();

signals:
    void paymentsChanged();

private:
    void build();
    void buildForm();
    void connectHandlers();
    void newPayment();
    void editChosen();
    void showHistory();
    int chosenCustomer() const;

    Prompter &m_prompter;
    std::vector<TPayment> m_payments;
    int m_editing = 0;  // the payid taken back into the form; 0 for a new payment
    RecordVersion m_loaded;
    CustomerChoice *cbPaymentCustomer = nullptr;
    QCheckBox *chkPaymentAll = nullptr;
    QTreeWidget *lvPayments = nullptr;
    QLabel *lblPaymentTotals = nullptr;
    QLabel *lblPaymentMode = nullptr;
    DateField *edtPayDate = nullptr;
    QLineEdit *edtPayAmount = nullptr;
    QComboBox *cbPayMethod = nullptr;
    QLineEdit *edtPayNote = nullptr;
    QPushButton *btnPaymentNew = nullptr;
    QPushButton *btnPaymentSave = nullptr;
    QPushButton *btnPaymentDelete = nullptr;
};
