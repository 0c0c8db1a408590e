#pragma once

#include "HandlerGuard.h"
#include "ListQueries.h"
#include "LiveWrites.h"
#include "MainActions.h"
#include "TCustomer.h"

#include <QWidget>

#include <QSet>

#include <vector>

class Prompter;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QToolBar;
class SearchBox;

// The customers tab: every live customer as an icon, five fields to enter or change
// one, and its deletion after a confirmation.
class CustomerPage : public QWidget {
    Q_OBJECT
public:
    CustomerPage(const MainActions &actions, Prompter &prompter, QWidget *parent = nullptr);

    int CurrentCustomerId() const { return m_currentCustomerId; }

    void LoadCustomers();
    // The customers on screen brought up to date after another workstation's change,
    // keeping the selection, the scroll position and the form. True when the customer
    // in the form was deleted elsewhere: the form is new now.
    bool refreshShownRows();
    void lvCustomersSelectItem(QListWidgetItem *item, bool selected);
    void btnCustomerSaveClick();
    void btnCustomerQRcodeClick();
    void acCustomerAddExecute();
    void acCustomerDelExecute();
    void SetCustomerActionState();
    void lvCustomersClick();
    void lvCustomersEnter();
    void lvCustomersExit();
    void popmCustomerPopup();
    // The grid shows the customers the search matches, newest first or by name in pinyin
    // order ("排序"), a page at a time as the operator scrolls down.
    void showMatches();
    void exportCustomers();

signals:
    // The customers as just loaded, for the customer choice of the orders tab.
    void customersLoaded(const std::vector<TCustomer> &customers);
    // The operator asked for the QR card of this customer.
    void customerQRRequested(int cid);
    // The operator asked for this customer's orders ("查看出库单").
    void ordersOfCustomerRequested(int cid, const QString &name);
    // The operator asked for this customer's receipts of fabric ("查看来坯单").
    void receiptsOfCustomerRequested(int cid, const QString &name);
    // The operator asked for this customer's statement ("对账单", Ctrl+T).
    void statementRequested(int cid);
    // The operator asked for this customer's fabric on hand ("坯布结存", Ctrl+B); 0 for
    // none chosen.
    void balanceRequested(int cid);
    // The operator asked for the import of customers ("导入", Ctrl+I).
    void importRequested();
    // The operator asked for this customer's payments ("收款", Ctrl+R).
    void paymentsRequested(int cid);
    // The operator asked for the prices ("单价", Ctrl+J): this customer's and every
    // customer's; 0 for none chosen (every price).
    void pricesRequested(int cid);

private:
    void buildForm();
    // 对账单 and 坯布结存 on the toolbar, for the selected customer (or the one in the form).
    void addCustomerActions();
    int chosenCustomerId() const;
    void buildList();
    void buildSearch();
    void layOut();
    void connectHandlers();
    void bindKeys();
    void emptyFields();
    void startNewCustomer();
    void showCustomer(const TCustomer &customer);
    LoadedRecord loadedCustomer(int cid);
    void loadNextPage();
    void addCustomerItems(const std::vector<TCustomer> &customers,
                          const QSet<QString> &sharedNames);
    void clearList();
    CustomerSort sortOrder() const;

    const MainActions &m_actions;
    Prompter &m_prompter;
    int m_currentCustomerId = 0;
    RecordVersion m_loaded;      // the customer in the form as it was stored when loaded
    bool m_leavingList = false;  // the selection is cleared because the focus left the list

    QToolBar *tbCustomer = nullptr;
    QGroupBox *gbCustomerEdit = nullptr;
    QLineEdit *edtCnameFull = nullptr;
    QLineEdit *edtCnameShort = nullptr;
    QLineEdit *edtCustomerContact = nullptr;
    QLineEdit *edtCustomerPhone = nullptr;
    QLineEdit *edtCustomerEmail = nullptr;
    QPushButton *btnCustomerSave = nullptr;
    QLabel *lblCustomerMode = nullptr;
    QPushButton *btnCustomerQRcode = nullptr;
    QListWidget *lvCustomers = nullptr;
    QMenu *popmCustomer = nullptr;
    SearchBox *m_search = nullptr;
    QComboBox *cbCustomerSort = nullptr;
    int m_loadedPages = 0;
    bool m_morePages = false;
    static constexpr int kGridPage = 200;
};
