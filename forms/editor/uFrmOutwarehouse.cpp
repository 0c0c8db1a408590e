/*
 * Runs the window in which one outbound order is edited: it lists the order's items and copies the
 * selected one into entry fields, from which items are added, changed, deleted or brought back.
 * LoadOutwarehouse has to run first, because the later steps take the order from the members it
 * fills. m_editingOutwarehouseItemId decides what a save does, 0 for a new item and otherwise the
 * item to change, and m_loadedItem holds the version that item was read in, so the two must be
 * kept in step. Saving and deleting go through the checks for a record deleted or changed
 * elsewhere, then reload the list, empty the fields and emit orderChanged.
 */
#include "uFrmOutwarehouse.h"

#include "AppInfo.h"
#include "DateField.h"
#include "ExcelExport.h"
#include "FabricBalance.h"
#include "Fonts.h"
#include "HandlerGuard.h"
#include "Keys.h"
#include "ListFocus.h"
#include "ListQueries.h"
#include "ListViews.h"
#include "LiveWrites.h"
#include "MainImages.h"
#include "OrderSheetExport.h"
#include "OutwarehouseEditorColumns.h"
#include "PageWidgets.h"
#include "ProductPicker.h"
#include "Prompter.h"
#include "RollCheckWindow.h"
#include "RollChecks.h"
#include "WindowPlacement.h"
#include "uFrmLabelPrint.h"
#include "ufrmOwPrint.h"
#include "umdlMain.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

using namespace OutwarehouseEditor;

namespace {

// The text of one picker entry: pid 12 named 棉布 with spec 150, colour 红, lot A1 and no contract
// gives "[12]棉布-规格:150-色别:红-缸号:A1-合同编号:". All values go into a single arg call, so a "%1" inside a
// product's own text is not replaced in turn. The pid in front keeps entries apart whose other
// texts are equal.
QString entryText(const TProduct &p) {
    return QStringLiteral("[%1]%2-规格:%3-色别:%4-缸号:%5-合同编号:%6")
        .arg(QString::number(p.pid), p.pname, p.pspec, p.pcolor_type, p.plot_no, p.ppro_no);
}

}  // namespace

TfrmOutwarehouse::TfrmOutwarehouse(const MainActions &actions, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_actions(actions), m_prompter(prompter) {
    setObjectName(QStringLiteral("frmOutwarehouse"));
    setWindowTitle(WindowTitle(QStringLiteral("出库单编辑")));
    setWindowIcon(MainImages::windowIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);

    buildToolBar();
    layOut();
    // Wired after the widgets are built: bindKeys reaches into the list's selection and the save
    // button's text, so both must exist by now.
    connectHandlers();
    bindKeys();
}

// Each connection has this window as its receiver, so Qt drops it when the window is destroyed,
// although the actions come from the caller.
void TfrmOutwarehouse::connectHandlers() {
    connect(btnOHSave, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnOHSaveClick", this, &TfrmOutwarehouse::btnOHSaveClick));
    connect(btnReloadOrder, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnReloadOrderClick", this, &TfrmOutwarehouse::reloadOrder));
    // The picker emits aboutToOpen before it shows its list, so the refill is finished by the time
    // the operator sees the entries.
    connect(
        m_productPicker, &ProductPicker::aboutToOpen, this,
        Guarded(m_prompter, "cbCustomersDropDown", this, &TfrmOutwarehouse::cbCustomersDropDown));
    connect(m_actions.acOhitemAdd, &QAction::triggered, this,
            Guarded(m_prompter, "acOhitemAddExecute", this, &TfrmOutwarehouse::acOhitemAddExecute));
    connect(m_actions.acOhitemDel, &QAction::triggered, this,
            Guarded(m_prompter, "acOhitemDelExecute", this, &TfrmOutwarehouse::acOhitemDelExecute));
    connect(m_actions.acPrintOh, &QAction::triggered, this,
            Guarded(m_prompter, "acPrintOhExecute", this, &TfrmOutwarehouse::acPrintOhExecute));
    connect(
        m_actions.acPrintLabel, &QAction::triggered, this,
        Guarded(m_prompter, "acPrintLabelExecute", this, &TfrmOutwarehouse::acPrintLabelExecute));
}

void TfrmOutwarehouse::bindKeys() {
    // In the product picker, until a product is chosen, Enter opens the list of the
    // products that match the text typed; otherwise it saves the item.
    Keys::bindSave(gbOHitemEdit, this, btnOHSave, [this] {
        // Focus may be on the picker itself or on a widget inside it, such as its edit field;
        // either counts.
        const bool inPicker =
            focusWidget() == m_productPicker || m_productPicker->isAncestorOf(focusWidget());
        // False lets bindSave go on to click the save button, true tells it that Enter has been
        // used up. With "棉" typed and nothing chosen Enter opens the list; once entry 12 is taken,
        // the next Enter saves.
        if (!inPicker || m_productPicker->chosenPid() != 0) {
            return false;
        }
        m_productPicker->showPopup();
        return true;
    });
    // The key goes through the button, so it does nothing while the button is hidden, and click()
    // ignores a disabled one.
    Keys::bindKey(this, QKeySequence::Refresh, [this] {
        if (btnReloadOrder->isVisible()) {
            btnReloadOrder->click();
        }
    });
    Keys::bindAction(this, m_actions.acOhitemAdd, {QKeySequence::New});
    // Bound to the list and not the window, so that Delete in an entry field still deletes text
    // there.
    Keys::bindAction(lvOhitem, m_actions.acOhitemDel, {QKeySequence(Qt::Key_Delete)});
    Keys::bindAction(this, m_actions.acPrintOh, {QKeySequence::Print});
    Keys::bindAction(this, m_actions.acPrintLabel, {QKeySequence(Qt::CTRL | Qt::Key_L)});
    Keys::bindAction(this, m_rollCheck, {QKeySequence(Qt::CTRL | Qt::Key_K)});
    OnRowSelection(lvOhitem, m_prompter, "lvOhitemSelectItem",
                   [this](int row, bool selected) { lvOhitemSelectItem(row, selected); });
    bindItemTableKeys();
    new ListFocus(
        lvOhitem, [this] { lvOhitemClick(); }, [this] { lvOhitemEnter(); },
        [this] { lvOhitemExit(); });
}

TfrmOutwarehouse::~TfrmOutwarehouse() = default;

// The windows are kept but not owned. A null one makes its print command return without doing
// anything.
void TfrmOutwarehouse::setPrintWindows(TfrmOwPrint *orderSheet, TfrmLabelPrint *labels) {
    m_orderSheet = orderSheet;
    m_labels = labels;
}

// Opens an order: the item state is cleared before the first read, so a read that throws cannot
// leave the previous order's item as the one to save. Both m_editingOutwarehouseId and
// m_editingOutwarehouse are filled here, because the reloads use the first and the writes take
// owid from the second.
void TfrmOutwarehouse::LoadOutwarehouse(int owid) {
    m_editingOutwarehouseId = owid;
    // A new opening never carries the item being edited over from another order.
    m_editingOutwarehouseItemId = 0;
    m_loadedItem = {};
    // A deletion can be undone only within the same opening; the remembered item belongs to the
    // order shown before.
    m_lastDeleted.reset();
    m_undoDelete->setEnabled(false);
    lblOwID->setText(QStringLiteral("NO.") + QString::number(owid));
    lblCompanyName->setText(GetSetting(QStringLiteral("company_name")).value);
    m_editingOutwarehouse = GetOutwarehouse(owid);
    showHeader();
    LoadProducts(QString());
    LoadOutwarehouseItems(owid);
}

// The pid travels as the entry's data, which is where chosenPid reads it back.
void TfrmOutwarehouse::addProductEntry(const TProduct &product) {
    m_productPicker->addItem(entryText(product), product.pid);
}

void TfrmOutwarehouse::LoadProducts(const QString &search) {
    // A refill is not a choice by the operator, so the picker sends no signals during it.
    const QSignalBlocker quiet(m_productPicker);
    m_productPicker->clear();
    m_productPicker->clearEditText();
    // The twenty newest the text finds, by 品名 in pinyin order.
    for (const TProduct &p : PickProducts(search, 20)) {
        addProductEntry(p);
    }
    // A combo box makes the first entry added to an empty list current. Without this step that
    // product would count as chosen and could be saved without the operator having picked it.
    m_productPicker->setCurrentIndex(-1);
    m_productPicker->clearEditText();
}

// Refills the product list, whatever its name says. LoadProducts empties the edit field, so the
// text is taken first and put back afterwards. Putting it back chooses nothing: the index stays -1
// and chosenPid gives 0 until an entry is taken, even if one was chosen before the list opened.
void TfrmOutwarehouse::cbCustomersDropDown() {
    // The typed text stays in the field, so a search that found nothing can be corrected.
    const QString typed = m_productPicker->currentText();
    LoadProducts(typed);
    const QSignalBlocker quiet(m_productPicker);
    m_productPicker->setEditText(typed);
}

// Numbers right-aligned, so the digits of a column stand under each other.
QTableWidgetItem *TfrmOutwarehouse::numberCell(Quantity value) {
    auto *cell = new QTableWidgetItem(QuantityToText(value));
    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

void TfrmOutwarehouse::LoadOutwarehouseItems(int owid) {
    // Read before anything is cleared, so a read that throws leaves the old list standing.
    const std::vector<TOutwareHouseItem> items = GetOutwarehouseItems(owid);
    m_editingOutwarehouseId = owid;
    m_shownItems = items;
    {
        // Removing the rows must not be reported as a selection change. The block ends with these
        // braces, before the new rows go in.
        const QSignalBlocker quiet(lvOhitem->selectionModel());
        lvOhitem->clearContents();
        lvOhitem->setRowCount(0);
    }
    // One product name is shown above the list, as the sheet prints it; several are
    // shown line by line only.
    QStringList names;
    for (const TOutwareHouseItem &item : items) {
        // An item without a name does not count: 棉布, an empty name and 棉布 still show 棉布 above the
        // list, while 棉布 and 涤纶 show no name there.
        if (!item.product.pname.isEmpty() && !names.contains(item.product.pname)) {
            names << item.product.pname;
        }
    }
    lblProductName->setText(QStringLiteral("品名：") +
                            (names.size() == 1 ? names.first() : QString()));
    Quantity metres;
    Quantity kilograms;
    int rolls = 0;
    Money amount;
    int unpriced = 0;
    // Item i, counted from 0, takes rows 2i and 2i + 1: three items make six rows, the third on
    // rows 4 and 5.
    lvOhitem->setRowCount(int(items.size()) * 2);
    int row = 0;
    for (const TOutwareHouseItem &item : items) {
        const QString id = QString::number(item.owi_id);
        // In the order of the columns ColName to ColLot, since entry c goes into column ColName +
        // c. A further product column needs an entry here and a pair of bounds in fitItemColumns.
        const QStringList product{item.product.pname, item.product.ppro_no,
                                  item.product.pcolor_type, item.product.pspec,
                                  item.product.plot_no};
        for (const bool metreRow : {true, false}) {
            // Both rows carry the id, so selecting either one loads or deletes the same item.
            lvOhitem->setItem(row, ColId, new QTableWidgetItem(id));
            for (int c = 0; c < kProductColumns; ++c) {
                auto *cell = new QTableWidgetItem(metreRow ? product[c] : QString());
                cell->setToolTip(cell->text());
                lvOhitem->setItem(row, ColName + c, cell);
            }
            for (int roll = 1; roll <= kRolls; ++roll) {
                const Quantity value = metreRow ? item.metres(roll) : item.kilograms(roll);
                QTableWidgetItem *cell = numberCell(value);
                if (value.isZero()) {
                    cell->setText(QString());  // an empty slot, not a roll of 0
                }
                // Tested after the zero case: a damaged value counts as 0 and has just been
                // blanked, and here its stored text is put back in red. In the other order the
                // blank would hide it.
                if (metreRow ? item.metresDamaged(roll) : item.kilogramsDamaged(roll)) {
                    cell->setText(item.rollText(roll, metreRow));
                    cell->setForeground(Qt::red);
                    cell->setToolTip(QStringLiteral("该数值不是 0～9999.99 之间的数，按 0 计算"));
                }
                // Rolls count from 1 and columns from ColRoll1, hence the - 1: roll 3 stands in
                // column ColRoll1 + 2.
                lvOhitem->setItem(row, ColRoll1 + roll - 1, cell);
            }
            // The subtotals are the item's own total_m and total_w, not added up from the cells.
            lvOhitem->setItem(row, ColSubtotal, numberCell(metreRow ? item.total_m : item.total_w));
            setPriceCells(row, metreRow ? &item : nullptr);
            ++row;
        }
        // Amounts of 100.00, none and 50.50 give a total of 150.50 with one item counted as
        // unpriced.
        const std::optional<Money> itemAmount = item.amount();
        amount += itemAmount.value_or(Money{});
        unpriced += itemAmount ? 0 : 1;
        // A roll is counted by its metres alone: metres in slots 1 and 2 and only kilograms in
        // slot 3 make two rolls.
        for (int roll = 1; roll <= kRolls; ++roll) {
            if (item.metres(roll) > Quantity{}) {
                ++rolls;
            }
        }
        metres += item.total_m;
        kilograms += item.total_w;
    }
    lblTotal->setText(
        QStringLiteral("%1米/%2公斤/%3匹")
            .arg(QuantityToText(metres), QuantityToText(kilograms), QString::number(rolls)));
    // The order's amount is the sum of its items' rounded amounts; an item of no price
    // counts apart, never as 0.
    QString text = QStringLiteral("金额合计：%1 元").arg(MoneyToText(amount));
    if (unpriced > 0) {
        text += QStringLiteral("（%1 项未定价）").arg(unpriced);
    }
    lblAmountTotal->setText(text);
    // Comes last because the widths are measured from the cells just filled.
    fitItemColumns();
}

// Each column as wide as what it shows now, the texts within bounds (their whole text is
// in the tooltip), so that the ten rolls, the subtotal, the price and the amount stand in
// the window beside the product without a horizontal scroll bar.
void TfrmOutwarehouse::fitItemColumns() {
    // The name takes what the others leave (its whole text is in its tooltip).
    lvOhitem->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    const int contract = NumberColumnWidth(lvOhitem, QStringLiteral("HT-2026-0001"));
    // Smallest and largest width in pixels for each product column. The name's pair only keeps the
    // index in step, as the loop starts at 1. A colour that needs 95 pixels gets 80, and one that
    // needs 25 gets 40. The smaller number must come first, as std::clamp requires.
    const std::pair<int, int> bounds[kProductColumns] = {
        {48, 130}, {contract, contract}, {40, 80}, {48, 130}, {48, 96}};
    for (int c = 1; c < kProductColumns; ++c) {
        lvOhitem->resizeColumnToContents(ColName + c);
        lvOhitem->setColumnWidth(ColName + c, std::clamp(lvOhitem->columnWidth(ColName + c),
                                                         bounds[c].first, bounds[c].second));
    }
    // The number columns have a least width but no upper limit, so a long amount widens its column
    // and is not cut off.
    const int roll = NumberColumnWidth(lvOhitem, QStringLiteral("999.9"));
    for (int c = ColRoll1; c < ColCount; ++c) {
        lvOhitem->resizeColumnToContents(c);
        lvOhitem->setColumnWidth(c, std::max(lvOhitem->columnWidth(c), roll));
    }
    ColumnsSized(lvOhitem);
}

// A null item stands for the kilogram row, whose two cells stay empty. On the metre row a missing
// price reads 未定价, and a missing amount leaves its cell empty.
void TfrmOutwarehouse::setPriceCells(int row, const TOutwareHouseItem *item) {
    QString price;
    QString amount;
    if (item) {
        const std::optional<Money> figure = item->amount();
        price = item->price ? PriceToText(item->price->price) + u'/' + item->price->unit
                            : QStringLiteral("未定价");
        amount = figure ? MoneyToText(*figure) : QString();
    }
    for (const auto &[column, text] : {std::pair{ColPrice, price}, std::pair{ColAmount, amount}}) {
        auto *cell = new QTableWidgetItem(text);
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lvOhitem->setItem(row, column, cell);
    }
}

void TfrmOutwarehouse::lvOhitemSelectItem(int row, bool selected) {
    // Deselection is ignored, so clearing the selection leaves the entry fields as they are. A row
    // whose id cell is not there yet is skipped too.
    if (!selected || row < 0 || !lvOhitem->item(row, ColId)) {
        return;
    }
    LoadOutwarehouseItem(lvOhitem->item(row, ColId)->text().toInt());
}

void TfrmOutwarehouse::LoadOutwarehouseItem(int owi_id) {
    // Fetched first: an item that cannot be read (or a statement that fails) leaves the
    // editor as it was, so a following save never writes the fields shown into an item
    // they do not belong to.
    const std::optional<TOutwareHouseItem> item = GetOutwarehouseItem(owi_id);
    if (!item) {
        return;
    }
    // From here on a save changes this item, and it is compared with the version taken from the
    // same read as the fields.
    m_editingOutwarehouseItemId = owi_id;
    m_loadedItem = VersionOf(*item);
    for (int roll = 1; roll <= kRolls; ++roll) {
        edtAddrowM[roll - 1]->setValue(item->metres(roll).toDouble());
        edtAddrowW[roll - 1]->setValue(item->kilograms(roll).toDouble());
    }
    // The picker is cut down to the item's own product, which need not be among the twenty a
    // search offers. Entry 0 is then chosen with the item's pid, so saving without touching the
    // picker keeps the product.
    const QSignalBlocker quiet(m_productPicker);
    m_productPicker->clear();
    TProduct product = item->product;
    product.pid = item->pid;
    addProductEntry(product);
    m_productPicker->setCurrentIndex(0);
    showItemPrice(item->price);
}

// Empties the fields only. Callers must also clear m_editingOutwarehouseItemId and m_loadedItem,
// or the next save would write the new entries over the old item.
void TfrmOutwarehouse::ResetDataForm() {
    // A new item's save asks its own questions.
    m_answeredItem = {-1, -1};
    m_answered.clear();
    for (int i = 0; i < kRolls; ++i) {
        edtAddrowM[i]->setValue(0);
        edtAddrowW[i]->setValue(0);
    }
    showItemPrice(std::nullopt);
    m_productPicker->setCurrentIndex(-1);
    m_productPicker->clearEditText();
}

void TfrmOutwarehouse::SetOhitemActionState() {
    m_actions.acOhitemDel->setEnabled(!lvOhitem->selectionModel()->selectedRows().isEmpty());
}

RollValues TfrmOutwarehouse::readRolls() const {
    // Read from the texts as shown, digit by digit: never through floating point.
    RollValues rolls;
    for (int i = 0; i < kRolls; ++i) {
        // cleanText leaves out the box's prefix and suffix. Going through value() would give a
        // double, which cannot hold a figure such as 12.35 exactly.
        rolls.metres[i] = Quantity::fromText(edtAddrowM[i]->cleanText());
        rolls.kilograms[i] = Quantity::fromText(edtAddrowW[i]->cleanText());
    }
    return rolls;
}

// Saves the fields as a new item or over the loaded one. What can be refused from the fields alone
// comes first, then the check that the records still exist, then the questions to the operator,
// and last the write, which repeats the check.
void TfrmOutwarehouse::btnOHSaveClick() {
    const int pid = m_productPicker->chosenPid();
    if (pid == 0) {
        m_prompter.message(QStringLiteral("请选择一个产品"));
        return;
    }
    const RollValues rolls = readRolls();
    // The outer optional is empty when the save must stop at the price field; the inner one is
    // empty when the item simply has no price, which is saved as such.
    const std::optional<std::optional<ItemPrice>> typed = typedPrice();
    if (!typed) {
        return;
    }
    const std::optional<ItemPrice> &price = *typed;
    // The order, and the item being changed, may have been deleted on another
    // workstation since this window loaded them.
    EnsureStillThere(
        [this] { EnsureOrderItemLive(m_editingOutwarehouse.owid, m_editingOutwarehouseItemId); },
        [this] { LoadOutwarehouseItems(m_editingOutwarehouseId); });
    if (!concernsAccepted(pid, rolls)) {
        return;
    }
    // The question may have stood for minutes: the order and the item are checked again
    // and written in one, so a deletion or change elsewhere cannot land in between.
    const int owi_id = m_editingOutwarehouseItemId;
    // The write hands over m_loadedItem, read through this at the moment it runs. So once the last
    // callback has stored a newer version there, a repeated write is compared with that one. The
    // callback before it loads the item afresh into the fields.
    const bool saved = SaveUnlessChanged(
        m_prompter,
        [this, pid, owi_id, &rolls, &price] {
            EnsureStillThere(
                [this, pid, owi_id, &rolls, &price] {
                    const int owid = m_editingOutwarehouse.owid;
                    WriteToLiveOrderItem(
                        owid, owi_id,
                        [owid, owi_id, pid, &rolls, &price] {
                            // 0 adds an item, any other id updates that one.
                            if (owi_id != 0) {
                                UpdateOutwarehouseItem(owi_id, owid, pid, rolls, price);
                            } else {
                                AddOutwarehouseItem(owid, pid, rolls, price);
                            }
                        },
                        m_loadedItem);
                },
                [this] { LoadOutwarehouseItems(m_editingOutwarehouseId); });
        },
        [this, owi_id] { LoadOutwarehouseItem(owi_id); },
        [this](const RecordVersion &current) { m_loadedItem = current; });
    // The fields, the item id and the version are not cleared here, so the operator can go on from
    // the same item.
    if (!saved) {
        return;
    }
    // The saved item is no longer the one being edited: the emptied fields stand for a
    // new item, so the next save cannot overwrite it unseen.
    m_editingOutwarehouseItemId = 0;
    m_loadedItem = {};
    LoadOutwarehouseItems(m_editingOutwarehouseId);
    ResetDataForm();
    emit orderChanged(m_editingOutwarehouseId);
    // The local copy still tells a change from an addition; the member has been 0 since before the
    // reload.
    m_prompter.success(this, owi_id != 0 ? QStringLiteral("成功修改出库项目")
                                         : QStringLiteral("成功添加一个出库项目"));
    m_productPicker->setFocus();  // the next item starts with its product
}

void TfrmOutwarehouse::acRollCheckExecute() {
    RollCheckWindow window(m_prompter, m_editingOutwarehouseId, this);
    m_prompter.showModal(window);
    // Sent whenever the roll check closes, as no result is asked of it that would tell whether
    // something was changed.
    emit orderChanged(m_editingOutwarehouseId);
}

// A click in the list, entering it and leaving it all work out the delete action afresh from the
// selection, so no separate state has to be kept right.
void TfrmOutwarehouse::lvOhitemClick() {
    SetOhitemActionState();
}
void TfrmOutwarehouse::lvOhitemEnter() {
    SetOhitemActionState();
}
void TfrmOutwarehouse::lvOhitemExit() {
    SetOhitemActionState();
}

void TfrmOutwarehouse::acOhitemAddExecute() {
    lvOhitem->clearSelection();  // the fields stand for a new item, not the row
    ResetDataForm();
    // 0 turns the next save into an addition.
    m_editingOutwarehouseItemId = 0;
    m_loadedItem = {};
    m_actions.acOhitemDel->setEnabled(false);
    m_productPicker->setFocus();
}

void TfrmOutwarehouse::acOhitemDelExecute() {
    const QModelIndexList rows = lvOhitem->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        m_prompter.message(QStringLiteral("请选中要删除的出库项目"));
        return;
    }
    const int row = rows.first().row();
    // Copied out of the cells now, because the reloads further down delete them.
    const QString id = lvOhitem->item(row, ColId)->text();
    const QString contract = lvOhitem->item(row, ColContract)->text();
    if (!m_prompter.confirm(
            QStringLiteral("是否删除"),
            QStringLiteral("是否删除当前选中的出库项目[%1]加工编号:%2？").arg(id, contract),
            Prompter::Icon::Question)) {
        return;
    }
    std::optional<TOutwareHouseItem> deleted;
    // Only the item in the entry fields has a version to compare; another one goes with an empty
    // RecordVersion. The second callback shows the list and the item as they are stored now.
    DeleteUnlessChanged(
        [this, owi_id = id.toInt(), &deleted] {
            EnsureStillThere(
                [this, owi_id, &deleted] {
                    // The item in the entry fields is deleted only as the operator saw it.
                    WriteToLiveOrderItem(
                        m_editingOutwarehouse.owid, owi_id,
                        [owi_id, &deleted] {
                            // Read inside the write, right before the deletion, so an undo brings
                            // back the item as it was then and not as the list last showed it.
                            deleted = GetOutwarehouseItem(owi_id);
                            DeleteOutwarehouseItem(owi_id);
                        },
                        owi_id == m_editingOutwarehouseItemId ? m_loadedItem : RecordVersion{});
                },
                [this] { LoadOutwarehouseItems(m_editingOutwarehouseId); });
        },
        [this, owi_id = id.toInt()] {
            LoadOutwarehouseItems(m_editingOutwarehouseId);
            LoadOutwarehouseItem(owi_id);
        });
    // One deletion is remembered; the next one replaces it.
    m_lastDeleted = deleted;
    m_undoDelete->setEnabled(deleted.has_value());
    LoadOutwarehouseItems(m_editingOutwarehouseId);
    ResetDataForm();
    lvOhitem->clearSelection();
    emit orderChanged(m_editingOutwarehouseId);
    m_prompter.success(this, QStringLiteral("成功删除选中的出库项目"));
    m_editingOutwarehouseItemId = 0;
    m_loadedItem = {};
    m_productPicker->setFocus();
}

// Brings back the last deleted item. It is forgotten only after the restore, so one that throws
// can be tried again. The id is copied before the reset because the message at the end still needs
// it.
void TfrmOutwarehouse::acOhUndoDeleteExecute() {
    if (!m_lastDeleted) {
        return;
    }
    RestoreOutwarehouseItem(*m_lastDeleted);
    const int owi_id = m_lastDeleted->owi_id;
    m_lastDeleted.reset();
    m_undoDelete->setEnabled(false);
    LoadOutwarehouseItems(m_editingOutwarehouseId);
    emit orderChanged(m_editingOutwarehouseId);
    m_prompter.message(QStringLiteral("已撤销删除，出库项目[%1]已恢复").arg(owi_id));
}

void TfrmOutwarehouse::acPrintOhExecute() {
    if (!m_orderSheet) {
        return;
    }
    // Loaded on every call, so the window shows the order as it stands now and not as at an
    // earlier printing.
    m_orderSheet->LoadReport(m_editingOutwarehouseId);
    m_prompter.showModal(*m_orderSheet);
}

void TfrmOutwarehouse::acPrintLabelExecute() {
    if (!m_labels) {
        return;
    }
    m_labels->LoadReport(m_editingOutwarehouseId);
    m_prompter.showModal(*m_labels);
}

// Leaves no entries and no item behind, since the same window can be loaded with another order.
void TfrmOutwarehouse::FormClose() {
    ResetDataForm();
    m_editingOutwarehouseItemId = 0;
    m_loadedItem = {};
}

// Accepting, rejecting and the title bar's close button all end in done(), so the clean-up belongs
// here. The size and column widths are saved before QDialog::done hides the window.
void TfrmOutwarehouse::done(int result) {
    RunHandler(m_prompter, "FormClose", [this] { FormClose(); });
    WindowPlacement::saveSize(*this, QStringLiteral("editor"));
    WindowPlacement::saveColumns(*lvOhitem->horizontalHeader(), QStringLiteral("editor"));
    QDialog::done(result);
}

// Order 35 is proposed as "出库单-NO.35". The id and the order's header are copied into the callback,
// so it does not depend on the window's members when it runs.
void TfrmOutwarehouse::exportOrder() {
    ExportToExcel(this, m_prompter, QStringLiteral("出库单-NO.%1").arg(m_editingOutwarehouseId),
                  [id = m_editingOutwarehouseId, order = m_editingOutwarehouse] {
                      return OrderSheetForExcel(id, order);
                  });
}
