#pragma once

#include "HandlerGuard.h"
#include "ListQueries.h"
#include "LiveWrites.h"
#include "MainActions.h"

#include <QWidget>

class PagingBox;
class Prompter;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class SearchBox;
class QTreeWidget;
class QTreeWidgetItem;

// The products tab: the live products twenty to a page, five fields to enter or change
// one, and its deletion after a confirmation.
class ProductPage : public QWidget {
    Q_OBJECT
public:
    ProductPage(const MainActions &actions, Prompter &prompter, QWidget *parent = nullptr);

    // The list's column widths, as the operator left them (per user).
    void saveLayout() const;
    void exportProducts();

    int CurrentProductId() const { return m_currentProductId; }
    int ProductPageIndex() const;
    int ProductTotal() const;

    void LoadProducts();
    // The products on screen brought up to date after another workstation's change,
    // keeping the page, the selection and the form. True when the product in the form
    // was deleted elsewhere: the form is new now.
    bool refreshShownRows();
    void btnPlPageOneClick();
    void btnPlPagePreClick();
    void btnPlPageNextClick();
    void btnPlPageGoClick();
    void lvProductsSelectItem(QTreeWidgetItem *item, bool selected);
    void btnProductSaveClick();
    void btnProductSearchClick() {}
    void acProductAddExecute();
    void acProductDelExecute();
    void SetProductActionState();
    void lvProductsClick();
    void lvProductsEnter();
    void lvProductsExit();
    void popmProductPopup();

signals:
    // The operator asked for the import of products ("导入", Ctrl+I).
    void importRequested();

private:
    void buildForm();
    void buildList();
    void buildSearch();
    void layOut();
    void connectHandlers();
    void bindKeys();
    void emptyFields();
    void startNewProduct();
    void addProductRows(int page);
    void showProduct(const TProduct &product);
    LoadedRecord loadedProduct(int pid);

    const MainActions &m_actions;
    Prompter &m_prompter;
    int m_currentProductId = 0;
    RecordVersion m_loaded;      // the product in the form as it was stored when loaded
    bool m_leavingList = false;  // the selection is cleared because the focus left the list

    QToolBar *tbProduct = nullptr;
    QGroupBox *gbProductEdit = nullptr;
    QLineEdit *edtPname = nullptr;
    QLineEdit *edtPspec = nullptr;
    QLineEdit *edtPcolorType = nullptr;
    QLineEdit *edtPlotNO = nullptr;
    QLineEdit *edtPproNO = nullptr;
    QPushButton *btnProductSave = nullptr;
    QPushButton *btnProductSearch = nullptr;
    QLabel *lblProductMode = nullptr;
    PagingBox *gbProductList = nullptr;
    QTreeWidget *lvProducts = nullptr;
    SearchBox *m_search = nullptr;
    ProductQuery m_query;
    QMenu *popmProduct = nullptr;
};
