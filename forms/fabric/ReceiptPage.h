#pragma once

#include "ReceiptLists.h"

#include <QWidget>

#include <vector>

class BalanceWindow;
class DateField;
class PagingBox;
class Prompter;
class QAction;
class QLabel;
class QPushButton;
class QTreeWidget;
class ReceiptEditor;
class SearchBox;
class TfrmReceiptPrint;
struct TCustomer;

// The receipts tab (来坯): the live receipts of the customer's own fabric, twenty to a
// page, newest first, searched, filtered by days and by customer, sorted and exported;
// Ctrl+N, Enter or a double click opens the receipt editor; Ctrl+B the balance; Ctrl+U the
// losses.
class ReceiptPage : public QWidget {
    Q_OBJECT
public:
    ReceiptPage(Prompter &prompter, ReceiptEditor &editor, BalanceWindow &balance,
                QWidget *parent = nullptr);

    void LoadReceipts();
    // The rows on screen brought up to date, the page and the selection kept.
    void refreshShownRows();
    // The receipts of one customer (and contract, when not empty) only.
    void showReceiptsOf(int cid, const QString &name, const QString &contract_no = QString());
    void clearFilters();
    void saveLayout() const;
    int currentReceiptId() const;
    // Loaded once shown: the program's start reads nothing for a tab not yet opened.
    bool wasLoaded() const { return m_wasLoaded; }

    void acReceiptAddExecute();
    void acReceiptEditExecute();
    void acReceiptDelExecute();
    void acBalanceExecute();
    void acAllBalanceExecute();
    void exportReceipts();

signals:
    // 损耗 (Ctrl+U): the losses of the chosen receipt's customer and contract.
    void lossesRequested(int cid, const QString &contract_no);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void buildSearch();
    void connectHandlers();
    void addRows(const std::vector<TReceiptRow> &rows);
    void updateActions();
    void firstPage();

    Prompter &m_prompter;
    ReceiptEditor &m_editor;
    BalanceWindow &m_balance;
    ReceiptQuery m_query;
    bool m_wasLoaded = false;
    QAction *acReceiptAdd = nullptr;
    QAction *acReceiptDel = nullptr;
    QAction *acReceiptEdit = nullptr;
    QAction *acBalance = nullptr;
    QAction *acAllBalance = nullptr;
    QAction *acLosses = nullptr;
    QTreeWidget *lvReceipts = nullptr;
    PagingBox *gbReceiptList = nullptr;
    SearchBox *m_search = nullptr;
    DateField *edtReceiptFrom = nullptr;
    DateField *edtReceiptTo = nullptr;
    QLabel *lblReceiptFilter = nullptr;
};
