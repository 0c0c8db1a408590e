#pragma once

#include "LiveWrites.h"
#include "MainActions.h"
#include "Quantity.h"
#include "TOutwareHouse.h"
#include "TOutwareHouseItem.h"
#include "TProduct.h"

#include <QDialog>
#include <QSet>

#include <array>
#include <optional>
#include <vector>

class Prompter;
class ProductPicker;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QItemSelection;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QAbstractItemView;
class QTableWidget;
class QTableWidgetItem;
class QToolBar;
class TfrmLabelPrint;
class TfrmOwPrint;
struct RollValues;

// The order editor: the header of one order, its items with their rolls and subtotals,
// and the entry fields to add, change and delete items. Created once and reused; each
// opening starts with LoadOutwarehouse.
class TfrmOutwarehouse : public QDialog {
    Q_OBJECT
public:
    TfrmOutwarehouse(const MainActions &actions, Prompter &prompter, QWidget *parent = nullptr);
    ~TfrmOutwarehouse() override;

    void setPrintWindows(TfrmOwPrint *orderSheet, TfrmLabelPrint *labels);

    int EditingOutwarehouseId() const { return m_editingOutwarehouseId; }
    int EditingOutwarehouseItemId() const { return m_editingOutwarehouseItemId; }
    const TOutwareHouse &EditingOutwarehouse() const { return m_editingOutwarehouse; }

    void LoadOutwarehouse(int owid);
    void LoadProducts(const QString &search);
    void LoadOutwarehouseItems(int owid);
    void LoadOutwarehouseItem(int owi_id);
    void ResetDataForm();
    void SetOhitemActionState();

    void btnOHSaveClick();
    void cbCustomersDropDown();
    // The price and amount cells of an item's first row (item none: its second row).
    void setPriceCells(int row, const TOutwareHouseItem *item);
    void lvOhitemSelectItem(int row, bool selected);
    void bindItemTableKeys();
    void lvOhitemClick();
    void lvOhitemEnter();
    void lvOhitemExit();
    void acOhitemAddExecute();
    void acOhitemDelExecute();
    // "撤销删除": the item deleted last in this opening comes back as it was.
    void acOhUndoDeleteExecute();
    void acPrintOhExecute();
    void acPrintLabelExecute();
    // "扫码核对" (Ctrl+K): the scan check of this order's rolls.
    void acRollCheckExecute();
    void FormClose();
    void exportOrder();
    // Another workstation committed a change that may touch this order: when its header
    // or items differ from those shown, the bar says so and offers "重新载入". Nothing
    // shown or typed changes without the operator.
    void othersChanged();
    // "重新载入": the order's header and items as stored now; the entry fields keep what
    // the operator typed.
    void reloadOrder();
    bool changedBarShown() const;

    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // An item of the order was saved, deleted or brought back, or its rolls checked.
    void orderChanged(int owid);

public:
    // The window opens at the first size when the screen has room and no size was left
    // from the last time; it can be made as small as the second, and then scrolls.
    static constexpr QSize kPreferredSize{958, 778};
    static constexpr QSize kMinimumSize{520, 300};

private:
    void buildToolBar();
    void layOut();
    void connectHandlers();
    void bindKeys();
    static QTableWidgetItem *numberCell(Quantity value);
    void fitItemColumns();

    void buildEntryArea();
    QGroupBox *buildRollGroup(int roll);
    QWidget *buildOrderPanel();
    QWidget *buildChangedBar(QWidget *pnMain);
    void showHeader();
    QLayout *buildOrderHeader(QWidget *pnMain);
    QWidget *buildItemList(QWidget *pnMain);
    QLayout *buildOrderFooter(QWidget *parent);
    void addProductEntry(const TProduct &product);
    RollValues readRolls() const;
    // The item's price field, its unit beside it.
    QLayout *buildPriceField();
    // The price typed: none inside when the field is empty (the list's, or the item's own
    // kept); none at all (the operator told) when it is not a price.
    std::optional<std::optional<ItemPrice>> typedPrice();
    void showItemPrice(const std::optional<ItemPrice> &price);
    // A contract going to the customer in another dye lot than before, said; empty when not.
    QString dyeLotConcern(int pid) const;
    // More metres of a contract than it has on hand, said; empty when not.
    QString balanceConcern(int pid, const RollValues &rolls) const;
    // One question for every concern of this save not answered before for the same item;
    // false: not saved.
    bool concernsAccepted(int pid, const RollValues &rolls);
    std::pair<int, int> m_answeredItem{-1, -1};  // the order and item the answers are of
    QSet<QString> m_answered;

    const MainActions &m_actions;
    Prompter &m_prompter;
    TfrmOwPrint *m_orderSheet = nullptr;
    TfrmLabelPrint *m_labels = nullptr;
    int m_editingOutwarehouseId = 0;
    int m_editingOutwarehouseItemId = 0;
    RecordVersion m_loadedItem;  // the item in the entry fields as stored when loaded
    TOutwareHouse m_editingOutwarehouse;
    std::vector<TOutwareHouseItem> m_shownItems;  // the items in the list, as loaded
    QWidget *pnChanged = nullptr;                 // "此出库单已被其他电脑修改"
    QLabel *lblChanged = nullptr;
    QPushButton *btnReloadOrder = nullptr;
    // An item's deletion is for real; what it held is kept here until the window is
    // opened for an order again, so the last one can be undone.
    std::optional<TOutwareHouseItem> m_lastDeleted;
    QAction *m_undoDelete = nullptr;
    QAction *m_rollCheck = nullptr;  // 扫码核对 (Ctrl+K)

    QToolBar *tbProduct1 = nullptr;
    QGroupBox *gbOHitemEdit = nullptr;
    ProductPicker *m_productPicker = nullptr;
    std::array<QDoubleSpinBox *, TOutwareHouseItem::RollCount> edtAddrowM{};
    std::array<QDoubleSpinBox *, TOutwareHouseItem::RollCount> edtAddrowW{};
    QLineEdit *edtItemPrice = nullptr;  // empty: the price list's
    QComboBox *cbItemPriceUnit = nullptr;
    QPushButton *btnOHSave = nullptr;
    QLabel *lblCompanyName = nullptr;
    QLabel *lblOwID = nullptr;
    QLabel *lblCustomer = nullptr;
    QLabel *lblProductName = nullptr;
    QLabel *lblCreateTime = nullptr;
    QTableWidget *lvOhitem = nullptr;
    QLabel *lblWarn = nullptr;
    QLabel *lblTotal = nullptr;
    QLabel *lblAmountTotal = nullptr;  // the order's amount, and its items of no price
};
