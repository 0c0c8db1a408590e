#include "uFrmOutwarehouse.h"

#include "OutwarehouseEditorColumns.h"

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
#include "RecordHistoryWindow.h"
#include "RollCheckWindow.h"
#include "RollChecks.h"
#include "WindowPlacement.h"
#include "uFrmLabelPrint.h"
#include "ufrmOwPrint.h"
#include "umdlMain.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QFrame>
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

// The editor's window: its toolbar, entry area, order panel and item list, laid out.

using namespace OutwarehouseEditor;

namespace {

// The name is read as Latin-1, so it must be plain ASCII text; the caption may hold Chinese.
QLabel *namedLabel(QWidget *parent, const char *name, const QString &text,
                   Qt::Alignment alignment) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(alignment);
    return label;
}

}  // namespace

void TfrmOutwarehouse::buildToolBar() {
    auto *acExportExcel = new QAction(QStringLiteral("导出Excel"), this);
    acExportExcel->setObjectName(QStringLiteral("acOhExportExcel"));
    acExportExcel->setToolTip(QStringLiteral("导出Excel（Ctrl+E）"));
    Keys::bindKey(this, QKeySequence(Qt::CTRL | Qt::Key_E),
                  [acExportExcel] { acExportExcel->trigger(); });
    acExportExcel->setIcon(MainImages::icon(MainImages::PrintSheet));
    connect(acExportExcel, &QAction::triggered, this,
            Guarded(m_prompter, "acOhExportExcelExecute", this, &TfrmOutwarehouse::exportOrder));
    m_undoDelete = new QAction(QStringLiteral("撤销删除"), this);
    m_undoDelete->setObjectName(QStringLiteral("acOhUndoDelete"));
    m_undoDelete->setIcon(
        QIcon::fromTheme(QStringLiteral("edit-undo"), style()->standardIcon(QStyle::SP_ArrowBack)));
    m_undoDelete->setShortcut(QKeySequence::Undo);
    m_undoDelete->setToolTip(QStringLiteral("撤销删除（Ctrl+Z）"));
    m_undoDelete->setShortcutContext(Qt::WindowShortcut);
    m_undoDelete->setEnabled(false);
    addAction(m_undoDelete);
    connect(m_undoDelete, &QAction::triggered, this,
            Guarded(m_prompter, "acOhUndoDeleteExecute", this,
                    &TfrmOutwarehouse::acOhUndoDeleteExecute));
    m_rollCheck = new QAction(QStringLiteral("扫码核对"), this);
    m_rollCheck->setObjectName(QStringLiteral("acRollCheck"));
    m_rollCheck->setIcon(MainImages::icon(MainImages::PrintLabel));
    m_rollCheck->setToolTip(QStringLiteral("扫码核对 (Ctrl+K)：装车前逐匹扫描标签，核对本单的货"));
    connect(m_rollCheck, &QAction::triggered, this,
            Guarded(m_prompter, "acRollCheckExecute", this, &TfrmOutwarehouse::acRollCheckExecute));
    // "修改记录" (Ctrl+H): the order's history with its items'.
    auto *acHistory = new QAction(QStringLiteral("修改记录"), this);
    acHistory->setObjectName(QStringLiteral("acOhHistory"));
    acHistory->setToolTip(QStringLiteral("修改记录 (Ctrl+H)"));
    Keys::bindAction(this, acHistory, {QKeySequence(Qt::CTRL | Qt::Key_H)});
    connect(acHistory, &QAction::triggered, this, [this] {
        RunHandler(m_prompter, "acOhHistoryExecute", [this] {
            ShowRecordHistory(this, m_prompter, HistoryKind::Order, m_editingOutwarehouseId,
                              QStringLiteral("NO.%1").arg(m_editingOutwarehouseId));
        });
    });
    tbProduct1 =
        PageWidgets::makeToolBar(this, QStringLiteral("tbProduct1"),
                                 {{m_actions.acOhitemAdd, QStringLiteral("tbtnOhiAdd")},
                                  {},
                                  {m_actions.acOhitemDel, QStringLiteral("tbtnOhiDel")},
                                  {m_undoDelete, QStringLiteral("tbtnOhiUndoDelete")},
                                  {},
                                  {m_actions.acPrintOh, QStringLiteral("tbtnPrintOh")},
                                  {m_actions.acPrintLabel, QStringLiteral("tbtnPrintLabel")},
                                  {m_rollCheck, QStringLiteral("tbtnRollCheck")},
                                  {acExportExcel, QStringLiteral("tbtnExportExcel")},
                                  {acHistory, QStringLiteral("tbtnHistory")}});
}

void TfrmOutwarehouse::layOut() {
    // Below the toolbar everything scrolls when the screen is too small for it; when the
    // window grows, the item list takes the room and the entry area keeps its size.
    buildEntryArea();
    // A fixed vertical policy keeps the entry area at the height its contents ask for; the panel
    // below has the stretch and takes what is left.
    gbOHitemEdit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The content widget starts without a parent and is handed to the scroll area further down.
    // The group box and the order panel are made as children of the window and move under this
    // widget when its layout takes them.
    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(gbOHitemEdit);
    contentLayout->addWidget(buildOrderPanel(), 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 8);
    layout->addWidget(tbProduct1);
    // The stretch of 1 gives the scrolling part all the spare height, while the toolbar and the
    // footer keep their own.
    layout->addWidget(WindowPlacement::scrollable(content, this), 1);
    // The note and the totals stay in view below, whatever is scrolled (and a wrapped
    // note inside the scroll area would make it taller than the window).
    layout->addLayout(buildOrderFooter(this));
    setMinimumSize(kMinimumSize);
    // The minimum size is set before the stored size is restored, so the window's lower limit
    // already holds when the size is applied.
    WindowPlacement::restoreSize(*this, QStringLiteral("editor"), kPreferredSize);
    // This has to follow buildOrderPanel, which creates the list and gives its columns their
    // default widths. Done earlier, the defaults would overwrite the widths the user left.
    WindowPlacement::restoreColumns(*lvOhitem->horizontalHeader(), QStringLiteral("editor"));
}

void TfrmOutwarehouse::buildEntryArea() {
    gbOHitemEdit = new QGroupBox(QStringLiteral("数据处理区域"), this);
    gbOHitemEdit->setObjectName(QStringLiteral("gbOHitemEdit"));
    // The grid has two columns: the picker spans both in row 0, the rolls fill the rows below it
    // in pairs, and the save button and the price share the last row.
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

    // Rolls count from 1 and the integer division pairs them: roll 5 goes to row 1 + 4 / 2 = 3,
    // column 0, and roll 6 to row 1 + 5 / 2 = 3, column 1.
    for (int roll = 1; roll <= kRolls; ++roll) {
        // Odd rolls on the left, even rolls on the right, in rows below the picker.
        grid->addWidget(buildRollGroup(roll), 1 + (roll - 1) / 2, (roll - 1) % 2);
    }
    // Tab order follows the rolls: metres, then kilograms, roll by roll.
    QWidget *previous = m_productPicker;
    // Each pass links a roll's metres to the field before it and its kilograms to its metres. This
    // needs the boxes that buildRollGroup stored in the loop above. Afterwards "previous" is the
    // last roll's kilogram box, from which the chain goes on to the price.
    for (int i = 0; i < kRolls; ++i) {
        setTabOrder(previous, edtAddrowM[i]);
        setTabOrder(edtAddrowM[i], edtAddrowW[i]);
        previous = edtAddrowW[i];
    }

    btnOHSave = new QPushButton(QStringLiteral("保存"), gbOHitemEdit);
    btnOHSave->setObjectName(QStringLiteral("btnOHSave"));
    btnOHSave->setFixedSize(75, 25);
    // Push buttons in a QDialog are auto-default, which lets Enter in another field press them.
    // Switched off, this button is not clicked that way.
    btnOHSave->setAutoDefault(false);
    // The price after the rolls: a day's entry (product, rolls, Enter) never passes it.
    QLayout *price = buildPriceField();
    // The price field and its unit exist only once buildPriceField has returned. bindItemTableKeys
    // continues the chain from the save button to the item list.
    setTabOrder(previous, edtItemPrice);
    setTabOrder(edtItemPrice, cbItemPriceUnit);
    setTabOrder(cbItemPriceUnit, btnOHSave);
    // Adding 1 before halving rounds up for an odd number of rolls: five rolls fill rows 1 to 3,
    // and 1 + 6 / 2 gives row 4, the first free one.
    grid->addWidget(btnOHSave, 1 + (kRolls + 1) / 2, 0, Qt::AlignLeft);  // below the rolls
    grid->addLayout(price, 1 + (kRolls + 1) / 2, 1);
}

QGroupBox *TfrmOutwarehouse::buildRollGroup(int roll) {
    // A roll's two figures: metres and kilograms, up to 9999.99 each, two decimals.
    auto *group = new QGroupBox(QStringLiteral("标签%1").arg(roll), gbOHitemEdit);
    group->setObjectName(QStringLiteral("gbAddrow%1").arg(roll));
    // Both boxes of a roll come from this lambda, so their limits and steps cannot drift apart;
    // only the object name and the name read out by a screen reader differ.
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
    // Roll numbers start at 1 and the arrays at 0, so 标签1 is stored at index 0. The tab order and
    // the key handling reach the boxes through these arrays.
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

// Of the three parts just the item list stretches, so showing or hiding the changed bar moves the
// header and takes its height from the list.
QWidget *TfrmOutwarehouse::buildOrderPanel() {
    auto *pnMain = new QWidget(this);
    pnMain->setObjectName(QStringLiteral("pnMain"));
    auto *layout = new QVBoxLayout(pnMain);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addWidget(buildChangedBar(pnMain));
    layout->addLayout(buildOrderHeader(pnMain));
    layout->addWidget(buildItemList(pnMain), 1);
    return pnMain;
}

QWidget *TfrmOutwarehouse::buildChangedBar(QWidget *pnMain) {
    // Shown only when another workstation changed the order: a pale bar over the header,
    // easy to see and in nobody's way.
    pnChanged = new QFrame(pnMain);
    pnChanged->setObjectName(QStringLiteral("pnChanged"));
    // The selector names the frame by its object name, so the colours and the border do not spread
    // to the label and button inside. Renaming the frame means changing this rule too.
    pnChanged->setStyleSheet(
        QStringLiteral("#pnChanged { background: #fff4c2; border: 1px solid #e0c060; }"));
    // The text here is just a start value: othersChanged sets it to the changed or the deleted
    // wording before it shows the bar.
    lblChanged = namedLabel(pnChanged, "lblChanged", QStringLiteral("此出库单已被其他电脑修改"),
                            Qt::AlignLeft | Qt::AlignVCenter);
    // othersChanged hides this button alone when the order was deleted, and shows it again for a
    // change.
    btnReloadOrder = new QPushButton(QStringLiteral("重新载入"), pnChanged);
    btnReloadOrder->setObjectName(QStringLiteral("btnReloadOrder"));
    btnReloadOrder->setToolTip(QStringLiteral("载入其他电脑保存的内容（F5），正在输入的数值保留"));
    auto *row = new QHBoxLayout(pnChanged);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(lblChanged, 1);
    row->addWidget(btnReloadOrder);
    // The bar starts hidden. othersChanged shows it, and showHeader hides it when an order's
    // header is filled in.
    pnChanged->hide();
    return pnChanged;
}

QLayout *TfrmOutwarehouse::buildOrderHeader(QWidget *pnMain) {
    // The company name centred over the window, the order number on the right.
    lblCompanyName = namedLabel(pnMain, "lblCompanyName", QString(), Qt::AlignCenter);
    lblCompanyName->setFont(Fonts::heiTi(21));
    lblOwID = namedLabel(pnMain, "lblOwID", QString(), Qt::AlignRight | Qt::AlignVCenter);
    lblOwID->setFont(Fonts::heiTi(19));
    // This minimum matches the empty widget on the other side of the name. A number that needs
    // more makes the label wider and moves the name: at 180 pixels against 140, the centre shifts
    // 20 pixels to the left.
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
    // Equal stretch splits the row into thirds as long as the texts fit, which keeps the product
    // name in the middle.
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
    // By pixels, as on every platform: Windows' style scrolls by whole columns, which
    // counts a hidden column and shows a scroll bar where every column fits.
    lvOhitem->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    lvOhitem->verticalHeader()->setDefaultSectionSize(22);
    QStringList captions{QStringLiteral("ID"),   QStringLiteral("品名"), QStringLiteral("加工编号"),
                         QStringLiteral("色别"), QStringLiteral("规格"), QStringLiteral("缸号")};
    for (int roll = 1; roll <= kRolls; ++roll) {
        captions << QString::number(roll);
    }
    captions << QStringLiteral("小计") << QStringLiteral("单价") << QStringLiteral("金额");
    lvOhitem->setHorizontalHeaderLabels(captions);
    lvOhitem->setColumnHidden(ColId, true);
    // The columns follow what the order shows (fitItemColumns, after every reading): a
    // figure is never shown as "100.…", a contract number never cut.
    fitItemColumns();
    // Where the screen's font is wider, 色别, 规格 and 缸号 give way after 品名 (their
    // whole text is in the tooltip); the contract number and the figures never do.
    KeepColumnsInView(lvOhitem, {ColColour, ColSpec, ColLot}, 24);
    return lvOhitem;
}

// The parent is the window and not the scrolled content, so these labels stay outside the scroll
// area.
QLayout *TfrmOutwarehouse::buildOrderFooter(QWidget *parent) {
    lblWarn = namedLabel(
        parent, "lblWarn",
        QStringLiteral(
            "备注：客户收货后若发现质量问题，应在七天内向我司书面通知或退货及换货，请分批分缸"
            "使用，一经开剪，恕我司一概不负责，谢谢合作！"),
        Qt::AlignLeft | Qt::AlignVCenter);
    // Wrapping lets the long note take several lines instead of forcing the window to its full
    // width.
    lblWarn->setWordWrap(true);
    lblTotal = namedLabel(parent, "lblTotal", QString(), Qt::AlignRight | Qt::AlignVCenter);
    lblTotal->setMinimumWidth(220);
    lblAmountTotal =
        namedLabel(parent, "lblAmountTotal", QString(), Qt::AlignRight | Qt::AlignVCenter);
    auto *totals = new QVBoxLayout;
    totals->addWidget(lblTotal);
    totals->addWidget(lblAmountTotal);
    auto *footer = new QHBoxLayout;
    // The note takes the spare width; the totals stand one above the other at the right, at least
    // 220 pixels wide.
    footer->addWidget(lblWarn, 1);
    footer->addLayout(totals);
    return footer;
}
