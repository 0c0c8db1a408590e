// The receipt editor's window: built here, its handlers in ReceiptEditor.cpp.
#include "ReceiptEditor.h"

#include "CustomerChoice.h"
#include "DateField.h"
#include "Keys.h"
#include "PageWidgets.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using PageWidgets::makeBuddyLabel;
using PageWidgets::makeLineEdit;

namespace {

// A box for metres or kilograms: from 0 to maximum with two decimals, so a negative figure cannot
// be entered. The accessible name may be empty where a buddy label names the box.
QDoubleSpinBox *figureBox(QWidget *parent, const QString &name, const QString &accessible,
                          double maximum) {
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, maximum);
    box->setDecimals(2);
    box->setAccessibleName(accessible);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setAlignment(Qt::AlignRight);
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const char *text) {
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field would
    // then press one of them. Here Enter has its own meaning in the line's form.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Creates the header's fields without placing them; layOut() does that later.
void ReceiptEditor::buildHeader() {
    lblReceiptNo = new QLabel(this);
    lblReceiptNo->setObjectName(QStringLiteral("lblReceiptNo"));
    cbReceiptCustomer = new CustomerChoice(this);
    cbReceiptCustomer->setObjectName(QStringLiteral("cbReceiptCustomer"));
    edtReceiveDate = new DateField(this);
    edtReceiveDate->setObjectName(QStringLiteral("edtReceiveDate"));
    edtContractNo = makeLineEdit("edtContractNo");
    edtTheirNo = makeLineEdit("edtTheirNo");
    edtReceiptNote = makeLineEdit("edtReceiptNote");
    for (QLineEdit *field : {edtContractNo, edtTheirNo, edtReceiptNote}) {
        // makeLineEdit() is given no parent, so the window takes ownership here, ahead of any
        // layout.
        field->setParent(this);
        field->setMaxLength(200);
    }
}

// Grid rows: 0 for name and specification, 1 for the roll numbers, 2 for metres, 3 for kilograms,
// 4 for the totals. Column 0 holds the row labels, so roll i stands in column i + 1.
void ReceiptEditor::buildLineForm() {
    gbReceiptLine = new QGroupBox(QStringLiteral("来坯明细"), this);
    gbReceiptLine->setObjectName(QStringLiteral("gbReceiptLine"));
    edtLineName = makeLineEdit("edtLineName");
    edtLineSpec = makeLineEdit("edtLineSpec");
    auto *grid = new QGridLayout(gbReceiptLine);
    grid->addWidget(makeBuddyLabel(gbReceiptLine, "lblLineName", "品名：", edtLineName), 0, 0);
    // The name covers columns 1 to 4 and the specification 6 to 10, with its label in 5, so both
    // run across the narrow roll columns below.
    grid->addWidget(edtLineName, 0, 1, 1, 4);
    grid->addWidget(makeBuddyLabel(gbReceiptLine, "lblLineSpec", "规格：", edtLineSpec), 0, 5);
    grid->addWidget(edtLineSpec, 0, 6, 1, 5);
    // The roll grid: a column per roll, metres above kilograms, as on the printed sheet.
    grid->addWidget(new QLabel(QStringLiteral("米数"), gbReceiptLine), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("公斤数"), gbReceiptLine), 3, 0);
    for (int i = 0; i < TReceiptLine::RollCount; ++i) {
        auto *title = new QLabel(QString::number(i + 1), gbReceiptLine);
        title->setAlignment(Qt::AlignCenter);
        grid->addWidget(title, 1, i + 1);
        // Names count from 1 while the array counts from 0: m_metres[0] is edtRoll1_m. These boxes
        // have no buddy label, so the accessible name is what tells a screen reader which roll and
        // which measure it is on.
        m_metres[size_t(i)] = figureBox(gbReceiptLine, QStringLiteral("edtRoll%1_m").arg(i + 1),
                                        QStringLiteral("第%1匹米数").arg(i + 1), 9999.99);
        m_kilograms[size_t(i)] = figureBox(gbReceiptLine, QStringLiteral("edtRoll%1_w").arg(i + 1),
                                           QStringLiteral("第%1匹公斤数").arg(i + 1), 9999.99);
        grid->addWidget(m_metres[size_t(i)], 2, i + 1);
        grid->addWidget(m_kilograms[size_t(i)], 3, i + 1);
    }
    // Totals only, where the customer's note gives no roll figures; the rolls' sums else.
    edtLineRolls = new QSpinBox(gbReceiptLine);
    edtLineRolls->setObjectName(QStringLiteral("edtLineRolls"));
    edtLineRolls->setRange(0, 100000);
    edtLineRolls->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edtLineRolls->setAlignment(Qt::AlignRight);
    // A line's total may be far larger than a single roll's figure, hence a maximum of 9999999.99
    // against the 9999.99 of a roll box.
    edtLineMetres =
        figureBox(gbReceiptLine, QStringLiteral("edtLineMetres"), QString(), 9999999.99);
    edtLineKilograms =
        figureBox(gbReceiptLine, QStringLiteral("edtLineKilograms"), QString(), 9999999.99);
    auto *totals = new QHBoxLayout;
    totals->addWidget(makeBuddyLabel(gbReceiptLine, "lblLineRolls", "匹数：", edtLineRolls));
    totals->addWidget(edtLineRolls);
    totals->addWidget(makeBuddyLabel(gbReceiptLine, "lblLineMetres", "总米数：", edtLineMetres));
    totals->addWidget(edtLineMetres);
    totals->addWidget(
        makeBuddyLabel(gbReceiptLine, "lblLineKilograms", "总公斤数：", edtLineKilograms));
    totals->addWidget(edtLineKilograms);
    btnLineAdd = button(gbReceiptLine, "btnLineAdd", "添加明细");
    btnLineAdd->setToolTip(QStringLiteral("把这一行加入来坯单（Enter）"));
    totals->addSpacing(12);
    totals->addWidget(btnLineAdd);
    lblLineMode = new QLabel(gbReceiptLine);
    lblLineMode->setObjectName(QStringLiteral("lblLineMode"));
    totals->addWidget(lblLineMode, 1);
    // Spans the label column and all the roll columns.
    grid->addLayout(totals, 4, 0, 1, TReceiptLine::RollCount + 1);
    // Comes last because it links widgets created above, which by now are inside the group box and
    // thus in one window, as Qt requires for a tab order.
    chainLineForm();
}

void ReceiptEditor::chainLineForm() {
    // Typed in order: name, specification, each roll's metres then kilograms, the totals.
    QWidget *previous = edtLineName;
    // Links next after previous and then makes it the new previous, so the order of the calls is
    // the order of the Tab key. The loop gives specification, roll 1 metres, roll 1 kilograms,
    // roll 2 metres and so on.
    const auto chain = [&previous](QWidget *next) {
        setTabOrder(previous, next);
        previous = next;
    };
    chain(edtLineSpec);
    for (int i = 0; i < TReceiptLine::RollCount; ++i) {
        chain(m_metres[size_t(i)]);
        chain(m_kilograms[size_t(i)]);
    }
    chain(edtLineRolls);
    chain(edtLineMetres);
    chain(edtLineKilograms);
    chain(btnLineAdd);
}

// Creates the table of lines, the totals' label and the window's buttons; like the header, they
// are placed in layOut().
void ReceiptEditor::buildLines() {
    lvReceiptLines = new QTableWidget(0, 6, this);
    lvReceiptLines->setObjectName(QStringLiteral("lvReceiptLines"));
    lvReceiptLines->setAccessibleName(QStringLiteral("来坯明细列表"));
    lvReceiptLines->setHorizontalHeaderLabels(
        {QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("匹数"),
         QStringLiteral("米数"), QStringLiteral("公斤数"), QStringLiteral("各匹米数/公斤数")});
    // Cells are not edited in place: a line is changed by taking it into the form above.
    lvReceiptLines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows, one at a time, so that Enter and Delete have a single line to act on.
    lvReceiptLines->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvReceiptLines->setSelectionMode(QAbstractItemView::SingleSelection);
    lvReceiptLines->verticalHeader()->hide();
    // The last column lists the figures roll by roll and is the longest, so it takes the width
    // left over.
    lvReceiptLines->horizontalHeader()->setStretchLastSection(true);
    lvReceiptLines->setToolTip(QStringLiteral("Enter 修改选中的一行，Delete 删除"));
    lblReceiptTotals = new QLabel(this);
    lblReceiptTotals->setObjectName(QStringLiteral("lblReceiptTotals"));
    btnReceiptSave = button(this, "btnReceiptSave", "保存");
    btnReceiptSave->setToolTip(QStringLiteral("保存来坯单（Ctrl+S）"));
    btnReceiptPrint = button(this, "btnReceiptPrint", "打印");
    btnReceiptPrint->setToolTip(QStringLiteral("保存并打印来坯单（Ctrl+P）"));
    // The &X in the text is itself the Alt+X shortcut, which is why bindKeys() has no entry for
    // it.
    btnReceiptExcel = button(this, "btnReceiptExcel", "导出Excel(&X)");
    btnReceiptExcel->setToolTip(QStringLiteral("保存并导出来坯单到Excel（Alt+X）"));
    btnReceiptClose = button(this, "btnReceiptClose", "关闭");
    // Esc needs no binding either: QDialog turns it into reject(), which this class overrides.
    btnReceiptClose->setToolTip(QStringLiteral("关闭（Esc）"));
}

// Needs buildHeader(), buildLineForm() and buildLines() to have run, as it places the widgets they
// create.
void ReceiptEditor::layOut() {
    auto *header = new QGridLayout;
    header->addWidget(lblReceiptNo, 0, 0, 1, 2);
    header->addWidget(makeBuddyLabel(this, "lblReceiptCustomer", "客户：", cbReceiptCustomer), 1,
                      0);
    header->addWidget(cbReceiptCustomer, 1, 1);
    header->addWidget(makeBuddyLabel(this, "lblReceiveDate", "来坯日期：", edtReceiveDate), 1, 2);
    header->addWidget(edtReceiveDate, 1, 3);
    header->addWidget(makeBuddyLabel(this, "lblContractNo", "合同编号：", edtContractNo), 2, 0);
    header->addWidget(edtContractNo, 2, 1);
    header->addWidget(makeBuddyLabel(this, "lblTheirNo", "对方单号：", edtTheirNo), 2, 2);
    header->addWidget(edtTheirNo, 2, 3);
    header->addWidget(makeBuddyLabel(this, "lblReceiptNote", "备注：", edtReceiptNote), 3, 0);
    header->addWidget(edtReceiptNote, 3, 1, 1, 3);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblReceiptTotals, 1);
    buttons->addWidget(btnReceiptSave);
    buttons->addWidget(btnReceiptPrint);
    buttons->addWidget(btnReceiptExcel);
    buttons->addWidget(btnReceiptClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(gbReceiptLine);
    // The table takes the spare height; the line's form keeps its own.
    layout->addWidget(lvReceiptLines, 1);
    layout->addLayout(buttons);
    setTabOrder(cbReceiptCustomer, edtReceiveDate);
    setTabOrder(edtReceiveDate, edtContractNo);
    setTabOrder(edtContractNo, edtTheirNo);
    setTabOrder(edtTheirNo, edtReceiptNote);
    // Joins the header to the line's form. From edtLineName to btnLineAdd the order is the one
    // chainLineForm() set, and the next call picks it up again at btnLineAdd, so the Tab key runs
    // through the whole window.
    setTabOrder(edtReceiptNote, edtLineName);
    setTabOrder(btnLineAdd, lvReceiptLines);
    setTabOrder(lvReceiptLines, btnReceiptSave);
    setTabOrder(btnReceiptSave, btnReceiptPrint);
    setTabOrder(btnReceiptPrint, btnReceiptExcel);
    setTabOrder(btnReceiptExcel, btnReceiptClose);
}

void ReceiptEditor::bindKeys() {
    // Enter in the line's form adds the line; Ctrl+S anywhere saves the receipt.
    Keys::bindSave(gbReceiptLine, this, btnReceiptSave, [this] {
        // Goes through the button, so the key does what a click does, and nothing while the button
        // is disabled.
        btnLineAdd->click();
        return true;
    });
    // Set after bindSave(), so that this is the text that stands.
    btnReceiptSave->setToolTip(QStringLiteral("保存来坯单（Ctrl+S）"));
    // The platform's standard print key, Ctrl+P on Windows.
    Keys::bindKey(this, QKeySequence::Print, [this] { btnReceiptPrint->click(); });
    // Bound to the table and not the window, since Delete in a text field has to go on erasing
    // characters.
    Keys::bindKey(lvReceiptLines, QKeySequence(Qt::Key_Delete), [this] { deleteLine(); });
    // Return and the keypad's Enter are separate keys to Qt. In the table both take the line back
    // into the form, whereas in the form Enter adds it.
    Keys::bindKey(lvReceiptLines, QKeySequence(Qt::Key_Return), [this] { takeLine(); });
    Keys::bindKey(lvReceiptLines, QKeySequence(Qt::Key_Enter), [this] { takeLine(); });
}
