#pragma once

#include "RecordVersions.h"
#include "Spreadsheet.h"
#include "TReceipt.h"

#include <QDialog>

#include <array>
#include <vector>

class CustomerChoice;
class DateField;
class Prompter;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TfrmReceiptPrint;
struct TCustomer;

// The editor of a receipt of the customer's fabric (来坯单): the header (customer, day,
// contract, the customer's note number, a note), a line's form with its roll grid laid
// out as the order editor's, and the receipt's lines. Enter in the line's form adds the
// line (or puts back the one taken from the list); Ctrl+S saves the receipt whole; Ctrl+P
// saves it and opens its printed 来坯单.
// A receipt as its sheet is printed, for Excel: each line's metres over its kilograms,
// roll by roll, with its rolls and totals; the receipt's totals and note below.
Spreadsheet::Sheet ReceiptForExcel(const TReceipt &receipt);

class ReceiptEditor : public QDialog {
    Q_OBJECT
public:
    ReceiptEditor(Prompter &prompter, QWidget *parent = nullptr);
    ~ReceiptEditor() override;

    void setPrintWindow(TfrmReceiptPrint *print) { m_print = print; }
    void setCustomers(const std::vector<TCustomer> &customers);

    // A new receipt, of customer cid when not 0.
    void openNew(int cid = 0, const QString &contract_no = QString());
    // The receipt as stored; false (said to the operator) when it is gone.
    bool openReceipt(int rid);

    int receiptId() const { return m_rid; }
    // Unsaved changes in the window.
    bool isDirty() const { return m_dirty; }

    void btnLineAddClick();
    void btnReceiptSaveClick();
    void btnReceiptPrintClick();
    void btnReceiptExcelClick();
    void deleteLine();
    void takeLine();

signals:
    // A receipt was written (added or changed): the lists showing it are out of date.
    void receiptSaved(int rid);

protected:
    void reject() override;

private:
    void buildHeader();
    void buildLineForm();
    void chainLineForm();
    void buildLines();
    void layOut();
    void bindKeys();
    void showReceipt(const TReceipt &receipt);
    void showLines();
    void clearLineForm();
    void showLineTotals();
    TReceiptLine readLine() const;
    TReceipt readReceipt() const;
    // Writes the receipt; true when it is stored as shown.
    bool save();
    void markDirty() { m_dirty = true; }

    Prompter &m_prompter;
    TfrmReceiptPrint *m_print = nullptr;
    int m_rid = 0;
    RecordVersion m_loaded;
    std::vector<TReceiptLine> m_lines;
    int m_editingLine = -1;  // the line taken into the form, or -1 for a new one
    bool m_dirty = false;

    QLabel *lblReceiptNo = nullptr;
    CustomerChoice *cbReceiptCustomer = nullptr;
    DateField *edtReceiveDate = nullptr;
    QLineEdit *edtContractNo = nullptr;
    QLineEdit *edtTheirNo = nullptr;
    QLineEdit *edtReceiptNote = nullptr;
    QGroupBox *gbReceiptLine = nullptr;
    QLineEdit *edtLineName = nullptr;
    QLineEdit *edtLineSpec = nullptr;
    std::array<QDoubleSpinBox *, TReceiptLine::RollCount> m_metres{};
    std::array<QDoubleSpinBox *, TReceiptLine::RollCount> m_kilograms{};
    QSpinBox *edtLineRolls = nullptr;
    QDoubleSpinBox *edtLineMetres = nullptr;
    QDoubleSpinBox *edtLineKilograms = nullptr;
    QPushButton *btnLineAdd = nullptr;
    QLabel *lblLineMode = nullptr;
    QTableWidget *lvReceiptLines = nullptr;
    QLabel *lblReceiptTotals = nullptr;
    QPushButton *btnReceiptSave = nullptr;
    QPushButton *btnReceiptPrint = nullptr;
    QPushButton *btnReceiptExcel = nullptr;
    QPushButton *btnReceiptClose = nullptr;
};
