#include "uFrmOutwarehouse.h"

#include "AppInfo.h"
#include "DateField.h"
#include "ExcelExport.h"
#include "Fonts.h"
#include "HandlerGuard.h"
#include "Keys.h"
#include "ListFocus.h"
#include "ListQueries.h"
#include "ListViews.h"
#include "MainImages.h"
#include "OrderSheetExport.h"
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

namespace {

constexpr int kRolls = TOutwareHouseItem::RollCount;

// The item list: the hidden item id, the product's name and four texts, one column per
// roll and the subtotal. Each item takes two rows, metres above kilograms.
enum Column {
    ColId = 0,
    ColName,
    ColContract,
    ColColour,
    ColSpec,
    ColLot,
    ColRoll1,
    ColSubtotal = ColRoll1 + kRolls,
    ColCount
};
constexpr int kProductColumns = ColRoll1 - ColName;

QLabel *namedLabel(QWidget *parent, const char *name, const QString &text,
                   Qt::Alignment alignment) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(alignment);
    return label;
}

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
    connectHandlers();
    bindKeys();
}

void TfrmOutwarehouse::buildToolBar() {
    auto *acExportExcel = new QAction(QStringLiteral("导出Excel"), this);
    acExportExcel->setObjectName(QStringLiteral("acOhExportExcel"));
    acExportExcel->setIcon(MainImages::icon(MainImages::PrintSheet));
    connect(acExportExcel, &QAction::triggered, this,
            Guarded(m_prompter, "acOhExportExcelExecute", this, &TfrmOutwarehouse::exportOrder));
    m_undoDelete = new QAction(QStringLiteral("撤销删除"), this);
    m_undoDelete->setObjectName(QStringLiteral("acOhUndoDelete"));
    m_undoDelete->setIcon(
        QIcon::fromTheme(QStringLiteral("edit-undo"), style()->standardIcon(QStyle::SP_ArrowBack)));
    m_undoDelete->setShortcut(QKeySequence::Undo);
    m_undoDelete->setShortcutContext(Qt::WindowShortcut);
    m_undoDelete->setEnabled(false);
    addAction(m_undoDelete);
    connect(m_undoDelete, &QAction::triggered, this,
            Guarded(m_prompter, "acOhUndoDeleteExecute", this,
                    &TfrmOutwarehouse::acOhUndoDeleteExecute));
    auto *acRollCheck = new QAction(QStringLiteral("扫码核对"), this);
    acRollCheck->setObjectName(QStringLiteral("acRollCheck"));
    acRollCheck->setIcon(MainImages::icon(MainImages::PrintLabel));
    acRollCheck->setToolTip(QStringLiteral("扫码核对 (Ctrl+K)：装车前逐匹扫描标签，核对本单的货"));
    connect(acRollCheck, &QAction::triggered, this,
            Guarded(m_prompter, "acRollCheckExecute", this, &TfrmOutwarehouse::acRollCheckExecute));
    tbProduct1 =
        PageWidgets::makeToolBar(this, QStringLiteral("tbProduct1"),
                                 {{m_actions.acOhitemAdd, QStringLiteral("tbtnOhiAdd")},
                                  {},
                                  {m_actions.acOhitemDel, QStringLiteral("tbtnOhiDel")},
                                  {m_undoDelete, QStringLiteral("tbtnOhiUndoDelete")},
                                  {},
                                  {m_actions.acPrintOh, QStringLiteral("tbtnPrintOh")},
                                  {m_actions.acPrintLabel, QStringLiteral("tbtnPrintLabel")},
                                  {acRollCheck, QStringLiteral("tbtnRollCheck")},
                                  {acExportExcel, QStringLiteral("tbtnExportExcel")}});
}

void TfrmOutwarehouse::layOut() {
    // Below the toolbar everything scrolls when the screen is too small for it; when the
    // window grows, the item list takes the room and the entry area keeps its size.
    buildEntryArea();
    gbOHitemEdit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(gbOHitemEdit);
    contentLayout->addWidget(buildOrderPanel(), 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 8);
    layout->addWidget(tbProduct1);
    layout->addWidget(WindowPlacement::scrollable(content, this), 1);
    // The note and the totals stay in view below, whatever is scrolled (and a wrapped
    // note inside the scroll area would make it taller than the window).
    layout->addLayout(buildOrderFooter(this));
    setMinimumSize(kMinimumSize);
    WindowPlacement::restoreSize(*this, QStringLiteral("editor"), kPreferredSize);
    WindowPlacement::restoreColumns(*lvOhitem->horizontalHeader(), QStringLiteral("editor"));
}

void TfrmOutwarehouse::connectHandlers() {
    connect(btnOHSave, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnOHSaveClick", this, &TfrmOutwarehouse::btnOHSaveClick));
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
        const bool inPicker =
            focusWidget() == m_productPicker || m_productPicker->isAncestorOf(focusWidget());
        if (!inPicker || m_productPicker->chosenPid() != 0) {
            return false;
        }
        m_productPicker->showPopup();
        return true;
    });
    Keys::bindAction(this, m_actions.acOhitemAdd, {QKeySequence::New});
    Keys::bindAction(lvOhitem, m_actions.acOhitemDel, {QKeySequence(Qt::Key_Delete)});
    Keys::bindAction(this, m_actions.acPrintOh, {QKeySequence::Print});
    Keys::bindAction(this, m_actions.acPrintLabel, {QKeySequence(Qt::CTRL | Qt::Key_L)});
    Keys::bindAction(this, findChild<QAction *>(QStringLiteral("acRollCheck")),
                     {QKeySequence(Qt::CTRL | Qt::Key_K)});
    OnRowSelection(lvOhitem, m_prompter, "lvOhitemSelectItem",
                   [this](int row, bool selected) { lvOhitemSelectItem(row, selected); });
    new ListFocus(
        lvOhitem, [this] { lvOhitemClick(); }, [this] { lvOhitemEnter(); },
        [this] { lvOhitemExit(); });
}

TfrmOutwarehouse::~TfrmOutwarehouse() = default;

void TfrmOutwarehouse::buildEntryArea() {
    gbOHitemEdit = new QGroupBox(QStringLiteral("数据处理区域"), this);
    gbOHitemEdit->setObjectName(QStringLiteral("gbOHitemEdit"));
    auto *grid = new QGridLayout(gbOHitemEdit);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);

    auto *pickerRow = new QHBoxLayout;
    auto *lblOHCid = new QLabel(QStringLiteral("选择产品："), gbOHitemEdit);
    lblOHCid->setObjectName(QStringLiteral("lblOHCid"));
    m_productPicker = new ProductPicker(gbOHitemEdit);
    // The picker's given object name, by which tests find it.
    m_productPicker->setObjectName(QStringLiteral("cbCustomers"));
    m_productPicker->setMinimumWidth(560);
    m_productPicker->setAccessibleName(QStringLiteral("选择产品"));
    m_productPicker->lineEdit()->setPlaceholderText(
        QStringLiteral("输入品名、规格、色别、缸号或合同编号后展开列表搜索"));
    lblOHCid->setBuddy(m_productPicker);
    pickerRow->addWidget(lblOHCid);
    pickerRow->addWidget(m_productPicker);
    pickerRow->addStretch(1);
    grid->addLayout(pickerRow, 0, 0, 1, 2);

    for (int roll = 1; roll <= kRolls; ++roll) {
        // Odd rolls on the left, even rolls on the right, in rows below the picker.
        grid->addWidget(buildRollGroup(roll), 1 + (roll - 1) / 2, (roll - 1) % 2);
    }
    // Tab order follows the rolls: metres, then kilograms, roll by roll.
    QWidget *previous = m_productPicker;
    for (int i = 0; i < kRolls; ++i) {
        setTabOrder(previous, edtAddrowM[i]);
        setTabOrder(edtAddrowM[i], edtAddrowW[i]);
        previous = edtAddrowW[i];
    }

    btnOHSave = new QPushButton(QStringLiteral("保存"), gbOHitemEdit);
    btnOHSave->setObjectName(QStringLiteral("btnOHSave"));
    btnOHSave->setFixedSize(75, 25);
    btnOHSave->setAutoDefault(false);
    setTabOrder(previous, btnOHSave);
    grid->addWidget(btnOHSave, 1 + (kRolls + 1) / 2, 0, Qt::AlignLeft);  // below the rolls
}

QGroupBox *TfrmOutwarehouse::buildRollGroup(int roll) {
    // A roll's two figures: metres and kilograms, up to 9999.99 each, two decimals.
    auto *group = new QGroupBox(QStringLiteral("标签%1").arg(roll), gbOHitemEdit);
    group->setObjectName(QStringLiteral("gbAddrow%1").arg(roll));
    auto spin = [group](const QString &name, const QString &accessible) {
        auto *box = new QDoubleSpinBox(group);
        box->setObjectName(name);
        box->setRange(0, 9999);
        box->setDecimals(2);
        box->setSingleStep(1);
        box->setValue(0);
        box->setAccessibleName(accessible);
        box->setMinimumWidth(110);
        return box;
    };
    QDoubleSpinBox *metreBox = edtAddrowM[size_t(roll - 1)] =
        spin(QStringLiteral("edtAddrow%1_m").arg(roll), QStringLiteral("标签%1米数").arg(roll));
    QDoubleSpinBox *weightBox = edtAddrowW[size_t(roll - 1)] =
        spin(QStringLiteral("edtAddrow%1_w").arg(roll), QStringLiteral("标签%1公斤数").arg(roll));
    auto *metres = new QLabel(QStringLiteral("米数："), group);
    auto *kilograms = new QLabel(QStringLiteral("公斤数："), group);
    metres->setBuddy(metreBox);
    kilograms->setBuddy(weightBox);
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(8, 2, 8, 4);
    row->addWidget(metres);
    row->addWidget(metreBox);
    row->addSpacing(16);
    row->addWidget(kilograms);
    row->addWidget(weightBox);
    row->addStretch(1);
    return group;
}

QWidget *TfrmOutwarehouse::buildOrderPanel() {
    auto *pnMain = new QWidget(this);
    pnMain->setObjectName(QStringLiteral("pnMain"));
    auto *layout = new QVBoxLayout(pnMain);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addLayout(buildOrderHeader(pnMain));
    layout->addWidget(buildItemList(pnMain), 1);
    return pnMain;
}

QLayout *TfrmOutwarehouse::buildOrderHeader(QWidget *pnMain) {
    // The company name centred over the window, the order number on the right.
    lblCompanyName = namedLabel(pnMain, "lblCompanyName", QString(), Qt::AlignCenter);
    lblCompanyName->setFont(Fonts::heiTi(21));
    lblOwID = namedLabel(pnMain, "lblOwID", QString(), Qt::AlignRight | Qt::AlignVCenter);
    lblOwID->setFont(Fonts::heiTi(19));
    lblOwID->setMinimumWidth(140);
    auto *balance = new QWidget(pnMain);  // as wide as the number, so the name stays centred
    balance->setFixedWidth(140);
    auto *title = new QHBoxLayout;
    title->addWidget(balance);
    title->addWidget(lblCompanyName, 1);
    title->addWidget(lblOwID);

    // The customer on the left, the product name in the middle, the date on the right.
    lblCustomer = namedLabel(pnMain, "lblCustomer", QStringLiteral("客户："),
                             Qt::AlignLeft | Qt::AlignVCenter);
    lblProductName =
        namedLabel(pnMain, "lblProductName", QStringLiteral("品名："), Qt::AlignCenter);
    lblCreateTime =
        namedLabel(pnMain, "lblCreateTime", QString(), Qt::AlignRight | Qt::AlignVCenter);
    auto *info = new QHBoxLayout;
    for (QLabel *label : {lblCustomer, lblProductName, lblCreateTime}) {
        info->addWidget(label, 1);
    }

    auto *header = new QVBoxLayout;
    header->addLayout(title);
    header->addLayout(info);
    return header;
}

QWidget *TfrmOutwarehouse::buildItemList(QWidget *pnMain) {
    lvOhitem = new QTableWidget(0, ColCount, pnMain);
    lvOhitem->setObjectName(QStringLiteral("lvOhitem"));
    lvOhitem->setAccessibleName(QStringLiteral("出库项目列表"));
    lvOhitem->setShowGrid(true);
    lvOhitem->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvOhitem->setSelectionMode(QAbstractItemView::SingleSelection);
    lvOhitem->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvOhitem->verticalHeader()->setVisible(false);
    lvOhitem->verticalHeader()->setDefaultSectionSize(22);
    QStringList captions{QStringLiteral("ID"),   QStringLiteral("品名"), QStringLiteral("加工编号"),
                         QStringLiteral("色别"), QStringLiteral("规格"), QStringLiteral("缸号")};
    for (int roll = 1; roll <= kRolls; ++roll) {
        captions << QString::number(roll);
    }
    captions << QStringLiteral("小计");
    lvOhitem->setHorizontalHeaderLabels(captions);
    lvOhitem->setColumnHidden(ColId, true);
    // The product columns give way to the figures, so the subtotal stays in view; their
    // whole text is in the cell's tooltip.
    for (int c = ColName; c < ColRoll1; ++c) {
        lvOhitem->setColumnWidth(c, 64);
    }
    // Wide enough for the largest value a spin box takes (9999.99) and its subtotal, in
    // the list's own font: a figure is never shown as "100.…".
    lvOhitem->setColumnWidth(ColSubtotal, NumberColumnWidth(lvOhitem, QStringLiteral("99999.99")));
    for (int c = ColRoll1; c < ColSubtotal; ++c) {
        lvOhitem->setColumnWidth(c, NumberColumnWidth(lvOhitem, QStringLiteral("9999.99")));
    }
    return lvOhitem;
}

QLayout *TfrmOutwarehouse::buildOrderFooter(QWidget *parent) {
    lblWarn = namedLabel(
        parent, "lblWarn",
        QStringLiteral(
            "备注：客户收货后若发现质量问题，应在七天内向我司书面通知或退货及换货，请分批分缸"
            "使用，一经开剪，恕我司一概不负责，谢谢合作！"),
        Qt::AlignLeft | Qt::AlignVCenter);
    lblWarn->setWordWrap(true);
    lblTotal = namedLabel(parent, "lblTotal", QString(), Qt::AlignRight | Qt::AlignVCenter);
    lblTotal->setMinimumWidth(220);
    auto *footer = new QHBoxLayout;
    footer->addWidget(lblWarn, 1);
    footer->addWidget(lblTotal);
    return footer;
}

void TfrmOutwarehouse::setPrintWindows(TfrmOwPrint *orderSheet, TfrmLabelPrint *labels) {
    m_orderSheet = orderSheet;
    m_labels = labels;
}

void TfrmOutwarehouse::LoadOutwarehouse(int owid) {
    m_editingOutwarehouseId = owid;
    // A new opening never carries the item being edited over from another order.
    m_editingOutwarehouseItemId = 0;
    m_lastDeleted.reset();
    m_undoDelete->setEnabled(false);
    lblOwID->setText(QStringLiteral("NO.") + QString::number(owid));
    lblCompanyName->setText(GetSetting(QStringLiteral("company_name")).value);
    m_editingOutwarehouse = GetOutwarehouse(owid);
    lblCustomer->setText(QStringLiteral("客户:") + m_editingOutwarehouse.customer.cname_short);
    lblCreateTime->setText(DateText(DateOfUnix(m_editingOutwarehouse.create_time)));
    LoadProducts(QString());
    LoadOutwarehouseItems(owid);
}

void TfrmOutwarehouse::addProductEntry(const TProduct &product) {
    m_productPicker->addItem(entryText(product), product.pid);
}

void TfrmOutwarehouse::LoadProducts(const QString &search) {
    const QSignalBlocker quiet(m_productPicker);
    m_productPicker->clear();
    m_productPicker->clearEditText();
    for (const TProduct &p : GetProducts(1, 20, search)) {
        addProductEntry(p);
    }
    m_productPicker->setCurrentIndex(-1);
    m_productPicker->clearEditText();
}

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

int NumberColumnWidth(const QAbstractItemView *view, const QString &widest) {
    // The item view draws its text inside the focus frame's margin on each side.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return view->fontMetrics().horizontalAdvance(widest) + 2 * margin + 2;
}

void TfrmOutwarehouse::LoadOutwarehouseItems(int owid) {
    const std::vector<TOutwareHouseItem> items = GetOutwarehouseItems(owid);
    m_editingOutwarehouseId = owid;
    {
        const QSignalBlocker quiet(lvOhitem->selectionModel());
        lvOhitem->clearContents();
        lvOhitem->setRowCount(0);
    }
    // One product name is shown above the list, as the sheet prints it; several are
    // shown line by line only.
    QStringList names;
    for (const TOutwareHouseItem &item : items) {
        if (!item.product.pname.isEmpty() && !names.contains(item.product.pname)) {
            names << item.product.pname;
        }
    }
    lblProductName->setText(QStringLiteral("品名：") +
                            (names.size() == 1 ? names.first() : QString()));
    Quantity metres;
    Quantity kilograms;
    int rolls = 0;
    lvOhitem->setRowCount(int(items.size()) * 2);
    int row = 0;
    for (const TOutwareHouseItem &item : items) {
        const QString id = QString::number(item.owi_id);
        const QStringList product{item.product.pname, item.product.ppro_no,
                                  item.product.pcolor_type, item.product.pspec,
                                  item.product.plot_no};
        for (const bool metreRow : {true, false}) {
            lvOhitem->setItem(row, ColId, new QTableWidgetItem(id));
            for (int c = 0; c < kProductColumns; ++c) {
                auto *cell = new QTableWidgetItem(metreRow ? product[c] : QString());
                cell->setToolTip(cell->text());
                lvOhitem->setItem(row, ColName + c, cell);
            }
            for (int roll = 1; roll <= kRolls; ++roll) {
                const Quantity v = metreRow ? item.metres(roll) : item.kilograms(roll);
                lvOhitem->setItem(row, ColRoll1 + roll - 1, numberCell(v));
            }
            lvOhitem->setItem(row, ColSubtotal, numberCell(metreRow ? item.total_m : item.total_w));
            ++row;
        }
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
}

void TfrmOutwarehouse::lvOhitemSelectItem(int row, bool selected) {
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
    m_editingOutwarehouseItemId = owi_id;
    for (int roll = 1; roll <= kRolls; ++roll) {
        edtAddrowM[roll - 1]->setValue(item->metres(roll).toDouble());
        edtAddrowW[roll - 1]->setValue(item->kilograms(roll).toDouble());
    }
    const QSignalBlocker quiet(m_productPicker);
    m_productPicker->clear();
    TProduct product = item->product;
    product.pid = item->pid;
    addProductEntry(product);
    m_productPicker->setCurrentIndex(0);
}

void TfrmOutwarehouse::ResetDataForm() {
    for (int i = 0; i < kRolls; ++i) {
        edtAddrowM[i]->setValue(0);
        edtAddrowW[i]->setValue(0);
    }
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
        rolls.metres[i] = Quantity::fromText(edtAddrowM[i]->cleanText());
        rolls.kilograms[i] = Quantity::fromText(edtAddrowW[i]->cleanText());
    }
    return rolls;
}

void TfrmOutwarehouse::btnOHSaveClick() {
    const int pid = m_productPicker->chosenPid();
    if (pid == 0) {
        m_prompter.message(QStringLiteral("请选择一个产品"));
        return;
    }
    const RollValues rolls = readRolls();
    // The order, and the item being changed, may have been deleted on another
    // workstation since this window loaded them.
    EnsureStillThere(
        [this] {
            EnsureRecordLive(DeletedKind::Order, m_editingOutwarehouse.owid);
            if (m_editingOutwarehouseItemId != 0) {
                EnsureItemPresent(m_editingOutwarehouseItemId);
            }
        },
        [this] { LoadOutwarehouseItems(m_editingOutwarehouseId); });
    if (!dyeLotAccepted(pid)) {
        return;
    }
    if (m_editingOutwarehouseItemId != 0) {
        UpdateOutwarehouseItem(m_editingOutwarehouseItemId, m_editingOutwarehouse.owid, pid, rolls);
    } else {
        AddOutwarehouseItem(m_editingOutwarehouse.owid, pid, rolls);
    }
    // The saved item is no longer the one being edited: the emptied fields stand for a
    // new item, so the next save cannot overwrite it unseen.
    m_editingOutwarehouseItemId = 0;
    LoadOutwarehouseItems(m_editingOutwarehouseId);
    ResetDataForm();
    emit orderChanged(m_editingOutwarehouseId);
    m_prompter.message(QStringLiteral("成功添加一个出库项目"));
    m_productPicker->setFocus();  // the next item starts with its product
}

bool TfrmOutwarehouse::dyeLotAccepted(int pid) {
    // An item saved again with the product it had was asked about when it was first saved.
    if (m_editingOutwarehouseItemId != 0) {
        const std::optional<TOutwareHouseItem> stored =
            GetOutwarehouseItem(m_editingOutwarehouseItemId);
        if (stored && stored->pid == pid) {
            return true;
        }
    }
    const std::optional<TEarlierLot> earlier =
        FindEarlierDyeLot(m_editingOutwarehouse.owid, m_editingOutwarehouseItemId, pid);
    if (!earlier) {
        return true;
    }
    return m_prompter.confirm(
        QStringLiteral("缸号不同"),
        QStringLiteral("注意：合同 %1 之前发给该客户的缸号是 %2，本次是 %3，不同缸号可能有色差。"
                       "仍然保存吗？")
            .arg(earlier->contract, earlier->earlierLot, earlier->thisLot),
        Prompter::Icon::Warning);
}

void TfrmOutwarehouse::acRollCheckExecute() {
    RollCheckWindow window(m_prompter, m_editingOutwarehouseId, this);
    m_prompter.showModal(window);
    emit orderChanged(m_editingOutwarehouseId);
}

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
    m_editingOutwarehouseItemId = 0;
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
    const QString id = lvOhitem->item(row, ColId)->text();
    const QString contract = lvOhitem->item(row, ColContract)->text();
    if (!m_prompter.confirm(
            QStringLiteral("是否删除"),
            QStringLiteral("是否删除当前选中的出库项目[%1]加工编号:%2？").arg(id, contract),
            Prompter::Icon::Question)) {
        return;
    }
    EnsureStillThere([owi_id = id.toInt()] { EnsureItemPresent(owi_id); },
                     [this] { LoadOutwarehouseItems(m_editingOutwarehouseId); });
    const std::optional<TOutwareHouseItem> deleted = GetOutwarehouseItem(id.toInt());
    DeleteOutwarehouseItem(id.toInt());
    m_lastDeleted = deleted;
    m_undoDelete->setEnabled(deleted.has_value());
    LoadOutwarehouseItems(m_editingOutwarehouseId);
    ResetDataForm();
    lvOhitem->clearSelection();
    emit orderChanged(m_editingOutwarehouseId);
    m_prompter.message(QStringLiteral("成功删除选中的出库项目"));
    m_editingOutwarehouseItemId = 0;
    m_productPicker->setFocus();
}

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

void TfrmOutwarehouse::FormClose() {
    ResetDataForm();
    m_editingOutwarehouseItemId = 0;
}

void TfrmOutwarehouse::done(int result) {
    RunHandler(m_prompter, "FormClose", [this] { FormClose(); });
    WindowPlacement::saveSize(*this, QStringLiteral("editor"));
    WindowPlacement::saveColumns(*lvOhitem->horizontalHeader(), QStringLiteral("editor"));
    QDialog::done(result);
}

void TfrmOutwarehouse::exportOrder() {
    ExportToExcel(this, m_prompter, QStringLiteral("出库单-NO.%1").arg(m_editingOutwarehouseId),
                  [id = m_editingOutwarehouseId, order = m_editingOutwarehouse] {
                      return OrderSheetForExcel(id, order);
                  });
}
