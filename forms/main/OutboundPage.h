#pragma once

#include "HandlerGuard.h"
#include "ListQueries.h"
#include "LiveWrites.h"
#include "MainActions.h"
#include "TCustomer.h"

#include <QWidget>

#include <vector>

class CustomerChoice;
class DateField;
class PagingBox;
class Prompter;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class SearchBox;
class QTreeWidget;
class QTreeWidgetItem;

// The outbound orders tab: an order header is a customer and a date; the live orders
// twenty to a page, newest date first; a double click opens an order in the editor.
class OutboundPage : public QWidget {
    Q_OBJECT
public:
    OutboundPage(const MainActions &actions, Prompter &prompter, QWidget *parent = nullptr);

    // The list's column widths, as the operator left them (per user).
    void saveLayout() const;
    // The orders of one customer only, as the customers tab's "查看出库单" asks; with a
    // search (a contract number, from the balance) when not empty.
    void showOrdersOf(int cid, const QString &name, const QString &search = QString());
    void clearFilters();
    void exportOrders();

    int CurrentOutwarehouseId() const { return m_currentOutwarehouseId; }
    int OutwarehousePageIndex() const;
    int OutwarehouseTotal() const;

    // The customer choice, refilled whenever the customers tab loads.
    void setCustomers(const std::vector<TCustomer> &customers);
    // The same after another workstation's change: the typed or chosen customer stays.
    void refreshCustomers(const std::vector<TCustomer> &customers);

    void LoadOutwarehouses();
    // The orders on screen brought up to date (after the editor, the scan check or
    // another workstation changed one), keeping the page, the selection and the form.
    // True when the order in the form was deleted elsewhere: the form is new now.
    bool refreshShownRows();
    void btnOhlPageOneClick();
    void btnOhlPagePreClick();
    void btnOhlPageNextClick();
    void btnOhlPageGoClick();
    void lvOutwarehousesSelectItem(QTreeWidgetItem *item, bool selected);
    void btnOHSaveClick();
    void acOutwarehouseAddExecute();
    void acOutwarehouseDelExecute();
    void acOutwarehouseEditExecute();
    void lvOutwarehousesDblClick();
    void SetOutwarehouseActionState();
    void lvOutwarehousesClick();
    void lvOutwarehousesEnter();
    void lvOutwarehousesExit();

signals:
    // The operator asked to open this order in the editor.
    void outwarehouseEditRequested(int owid);
    // The operator asked for the statement of the customer the list is filtered to.
    void statementRequested(int cid);

private:
    void buildForm();
    void buildList();
    void buildSearch();
    void layOut();
    void connectHandlers();
    void bindKeys();
    void startNewOrder();
    void showOrder(const TOutwareHouse &order);
    LoadedRecord loadedOrder(int owid);
    void addRows(const std::vector<TOrderRow> &rows);

    const MainActions &m_actions;
    Prompter &m_prompter;
    int m_currentOutwarehouseId = 0;
    RecordVersion m_loaded;  // the order in the form as it was stored when loaded

    QToolBar *tbProduct1 = nullptr;
    QGroupBox *gbOutwarehousesEdit = nullptr;
    CustomerChoice *cbCustomers = nullptr;
    DateField *edtCreateTime = nullptr;
    QPushButton *btnOHSave = nullptr;
    QLabel *lblOutwarehouseMode = nullptr;
    PagingBox *gbOutwarehouseList = nullptr;
    QTreeWidget *lvOutwarehouses = nullptr;
    SearchBox *m_search = nullptr;
    DateField *edtFilterFrom = nullptr;
    DateField *edtFilterTo = nullptr;
    QLabel *lblCustomerFilter = nullptr;
    QPushButton *btnCustomerStatement = nullptr;  // shown while filtered to one customer
    OrderQuery m_query;
    QLabel *lblInfoOw = nullptr;
    QMenu *popmOutwareHouse = nullptr;
};
