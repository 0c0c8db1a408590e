/*
 * Lists one customer's fabric losses and lets the operator type, change or delete one in a form
 * under the list. reload() reads the chosen customer's losses into m_losses, and showLines()
 * copies those that pass the search and the days into m_shown and the list, row for row, so that a
 * row's index finds its loss. The form holds either a new loss or one taken back from the list,
 * and m_editing tells saveLoss() which. Saving and deleting write first, then read the list again,
 * and emit lossesChanged() last for whoever shows figures made from it.
 */
#include "LossWindow.h"

#include "AppInfo.h"
#include "CustomerChoice.h"
#include "DateField.h"
#include "ExcelExport.h"
#include "HandlerGuard.h"
#include "Keys.h"
#include "ListQueries.h"
#include "ListViews.h"
#include "LiveWrites.h"
#include "Losses.h"
#include "PageWidgets.h"
#include "Prompter.h"
#include "RecordHistoryWindow.h"
#include "SearchBox.h"
#include "UnixTime.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Shared by the list and the Excel sheet. The texts in showLines() and the rows in exportLines()
// follow this order by position, as do the right-aligned columns 2 and 3, so a title added or
// moved here has to be matched in both.
const QStringList &columnTitles() {
    static const QStringList titles{QStringLiteral("日期"), QStringLiteral("合同编号"),
                                    QStringLiteral("米数"), QStringLiteral("公斤数"),
                                    QStringLiteral("原因"), QStringLiteral("备注")};
    return titles;
}

// A quantity typed: empty is 0; none when it is no number of at most two decimals.
std::optional<Quantity> typedQuantity(const QString &text) {
    // Blank counts as zero so that a loss known in one measure can be saved without typing the
    // other.
    if (text.trimmed().isEmpty()) {
        return Quantity{};
    }
    // Commas are dropped before parsing, so 1,250.50 reaches the parser as 1250.50.
    const std::optional<Quantity> q = Quantity::parse(QString(text).remove(u','));
    // Scale / 100 units make one hundredth, so a remainder means a value finer than two decimals.
    // Were Scale 1000, 12.50 would be 12500 units and pass, while 12.505 would leave 12505 % 10 =
    // 5 and be refused. Negative figures are refused as well.
    if (!q || *q < Quantity{} || q->units() % (Quantity::Scale / 100) != 0) {
        return std::nullopt;
    }
    return q;
}

}  // namespace

LossWindow::LossWindow(Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter) {
    setObjectName(QStringLiteral("frmLosses"));
    setWindowTitle(WindowTitle(QStringLiteral("损耗")));
    // The widgets have to exist before connectHandlers() runs, since it connects the pointers that
    // build() and buildForm() fill.
    build();
    connectHandlers();
    WindowPlacement::restoreSize(*this, QStringLiteral("losses"), QSize(860, 580));
}

void LossWindow::build() {
    cbLossCustomer = new CustomerChoice(this);
    cbLossCustomer->setObjectName(QStringLiteral("cbLossCustomer"));
    m_search =
        new SearchBox(QStringLiteral("edtLossSearch"), QStringLiteral("btnLossExport"), this);
    edtLossFrom = new DateField(this);
    edtLossFrom->setObjectName(QStringLiteral("edtLossFrom"));
    edtLossTo = new DateField(this);
    edtLossTo->setObjectName(QStringLiteral("edtLossTo"));
    std::vector<std::pair<QString, int>> columns;
    for (const QString &title : columnTitles()) {
        // The note gets the widest column and the contract number the next; the other four share
        // one width.
        columns.emplace_back(title, title == u"备注" ? 220 : title == u"合同编号" ? 120 : 90);
    }
    lvLosses =
        MakeReportList(this, QStringLiteral("lvLosses"), QStringLiteral("损耗列表"), columns);
    lblLossTotals = new QLabel(this);
    lblLossTotals->setObjectName(QStringLiteral("lblLossTotals"));
    auto *customer = new QHBoxLayout;
    customer->addWidget(
        PageWidgets::makeBuddyLabel(this, "lblLossCustomer", "客户(&C)：", cbLossCustomer));
    customer->addWidget(cbLossCustomer, 1);
    customer->addWidget(PageWidgets::makeBuddyLabel(this, "lblLossFrom", "从：", edtLossFrom));
    customer->addWidget(edtLossFrom);
    customer->addWidget(PageWidgets::makeBuddyLabel(this, "lblLossTo", "到：", edtLossTo));
    customer->addWidget(edtLossTo);
    // Constructed on the window, this becomes its layout, and buildForm() gets it back through
    // layout().
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(customer);
    layout->addWidget(m_search);
    layout->addWidget(lvLosses, 1);
    layout->addWidget(lblLossTotals);
    // Called last: the form is appended to the finished layout and so stands below the totals.
    buildForm();
}

void LossWindow::buildForm() {
    auto *form = new QGroupBox(QStringLiteral("损耗"), this);
    form->setObjectName(QStringLiteral("gbLoss"));
    cbLossContract = new QComboBox(form);
    cbLossContract->setObjectName(QStringLiteral("cbLossContract"));
    // Editable, so that a contract missing from the customer's list can still be typed; NoInsert
    // keeps Enter from adding the typed text to the choices.
    cbLossContract->setEditable(true);
    cbLossContract->setInsertPolicy(QComboBox::NoInsert);
    edtLossDate = new DateField(form);
    edtLossDate->setObjectName(QStringLiteral("edtLossDate"));
    edtLossMetres = PageWidgets::makeLineEdit("edtLossMetres");
    edtLossMetres->setPlaceholderText(QStringLiteral("如 12.50"));
    edtLossKilograms = PageWidgets::makeLineEdit("edtLossKilograms");
    edtLossKilograms->setPlaceholderText(QStringLiteral("如 3.25"));
    cbLossReason = new QComboBox(form);
    cbLossReason->setObjectName(QStringLiteral("cbLossReason"));
    cbLossReason->addItems(LossReasons());
    edtLossNote = PageWidgets::makeLineEdit("edtLossNote");
    lblLossMode = new QLabel(form);
    lblLossMode->setObjectName(QStringLiteral("lblLossMode"));
    btnLossNew = PageWidgets::makeButton(form, "btnLossNew", "新增", "新的损耗（Ctrl+N）");
    btnLossSave = PageWidgets::makeButton(form, "btnLossSave", "保存", "保存这条损耗（Ctrl+S）");
    btnLossDelete =
        PageWidgets::makeButton(form, "btnLossDelete", "删除", "删除选中的损耗（Delete）");
    // Adding a field to this grid also makes the group box its parent. The tab order set further
    // down relies on that, because Qt links two widgets only when they are in the same window.
    auto *grid = new QGridLayout(form);
    const auto label = [form](const char *name, const char *text, QWidget *field) {
        return PageWidgets::makeBuddyLabel(form, name, text, field);
    };
    grid->addWidget(label("lblLossContract", "合同编号：", cbLossContract), 0, 0);
    grid->addWidget(cbLossContract, 0, 1);
    grid->addWidget(label("lblLossDate", "日期：", edtLossDate), 0, 2);
    grid->addWidget(edtLossDate, 0, 3);
    grid->addWidget(label("lblLossReason", "原因：", cbLossReason), 0, 4);
    grid->addWidget(cbLossReason, 0, 5);
    grid->addWidget(label("lblLossMetres", "米数：", edtLossMetres), 1, 0);
    grid->addWidget(edtLossMetres, 1, 1);
    grid->addWidget(label("lblLossKilograms", "公斤数：", edtLossKilograms), 1, 2);
    grid->addWidget(edtLossKilograms, 1, 3);
    grid->addWidget(label("lblLossNote", "备注：", edtLossNote), 1, 4);
    grid->addWidget(edtLossNote, 1, 5);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblLossMode, 1);
    buttons->addWidget(btnLossNew);
    buttons->addWidget(btnLossSave);
    buttons->addWidget(btnLossDelete);
    grid->addLayout(buttons, 2, 0, 1, 6);
    // In the order the operator fills them, as on the screen.
    setTabOrder(cbLossContract, edtLossDate);
    setTabOrder(edtLossDate, cbLossReason);
    setTabOrder(cbLossReason, edtLossMetres);
    setTabOrder(edtLossMetres, edtLossKilograms);
    setTabOrder(edtLossKilograms, edtLossNote);
    // Relies on build() having installed a QVBoxLayout; with no layout, or one of another type,
    // the cast would give null.
    qobject_cast<QVBoxLayout *>(layout())->addWidget(form);
}

// Handlers that read or write records, show the history or export go through Guarded with a name
// for the action; those that work on what is already in memory are connected directly.
void LossWindow::connectHandlers() {
    const auto reload = Guarded(m_prompter, "LossReload", this, &LossWindow::reload);
    connect(cbLossCustomer, &QComboBox::currentIndexChanged, this, reload);
    // The search and the two days filter m_losses again without another read; a change of customer
    // goes through reload().
    connect(m_search, &SearchBox::searchChanged, this, [this] { showLines(); });
    connect(edtLossFrom, &DateField::dateChanged, this, [this] { showLines(); });
    connect(edtLossTo, &DateField::dateChanged, this, [this] { showLines(); });
    m_search->leadsTo(lvLosses, this);
    connect(m_search->exportButton(), &QPushButton::clicked, this,
            Guarded(m_prompter, "btnLossExportClick", this, &LossWindow::exportLines));
    // The lambda drops the signal's checked flag and lets newLoss() take its default, an empty
    // contract.
    connect(btnLossNew, &QPushButton::clicked, this, [this] { newLoss(); });
    connect(btnLossSave, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnLossSaveClick", this, &LossWindow::saveLoss));
    connect(btnLossDelete, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnLossDeleteClick", this, &LossWindow::deleteLoss));
    connect(lvLosses, &QTreeWidget::itemDoubleClicked, this, [this] { editChosen(); });
    Keys::bindKey(this, QKeySequence(Qt::CTRL | Qt::Key_N), [this] { newLoss(); });
    Keys::bindKey(this, QKeySequence(Qt::CTRL | Qt::Key_S),
                  Guarded(m_prompter, "btnLossSaveClick", this, &LossWindow::saveLoss));
    Keys::bindKey(this, QKeySequence(Qt::CTRL | Qt::Key_H),
                  Guarded(m_prompter, "LossHistory", this, &LossWindow::showHistory));
    // Return and the keypad's Enter are different keys to Qt, so both are bound. They belong to
    // the list, as Enter in the note has its own meaning.
    Keys::bindKey(lvLosses, QKeySequence(Qt::Key_Return), [this] { editChosen(); });
    Keys::bindKey(lvLosses, QKeySequence(Qt::Key_Enter), [this] { editChosen(); });
    Keys::bindKey(lvLosses, QKeySequence(Qt::Key_Delete),
                  Guarded(m_prompter, "btnLossDeleteClick", this, &LossWindow::deleteLoss));
    // Enter in the note saves, as the last field of the form.
    connect(edtLossNote, &QLineEdit::returnPressed, this,
            Guarded(m_prompter, "btnLossSaveClick", this, &LossWindow::saveLoss));
}

void LossWindow::setCustomers(const std::vector<TCustomer> &customers) {
    // Refilling the box moves its current index, which would run reload() in the middle of the
    // refill. With the signals blocked, the losses shown stay as they were until reload() is
    // called.
    const QSignalBlocker quiet(cbLossCustomer);
    cbLossCustomer->refreshCustomers(customers);
}

void LossWindow::showFor(int cid, const QString &contract) {
    {
        // Blocked so that the losses are read once, by the call below, whether or not the choice
        // changes.
        const QSignalBlocker quiet(cbLossCustomer);
        cbLossCustomer->choose(cid);
    }
    // Must come before newLoss(): reload() keeps whatever contract text was in the form, and
    // newLoss() then replaces it with the one asked for.
    reload();
    newLoss(contract);
    // With no customer chosen nothing can be saved, so the focus newLoss() has just set moves to
    // the customer box.
    if (cbLossCustomer->chosenCid() == 0) {
        cbLossCustomer->setFocus();
    }
}

void LossWindow::reload() {
    m_losses.clear();
    if (cbLossCustomer->chosenCid() != 0) {
        m_losses = GetLosses(cbLossCustomer->chosenCid());
    }
    // Kept because refilling an editable box overwrites its text: clear() empties it, and the
    // first contract added becomes the current one. Without this, a number half typed would turn
    // into the customer's first contract.
    const QString typed = cbLossContract->currentText();
    {
        const QSignalBlocker quiet(cbLossContract);
        cbLossContract->clear();
        if (cbLossCustomer->chosenCid() != 0) {
            cbLossContract->addItems(ContractsOf(cbLossCustomer->chosenCid()));
        }
        cbLossContract->setEditText(typed);
    }
    showLines();
}

// Fills the list and m_shown in step, so row n of the list is m_shown[n]. chosen() depends on
// this; sorting the rows in the widget alone would make it return the wrong loss.
void LossWindow::showLines() {
    lvLosses->clear();
    m_shown.clear();
    const QString text = m_search->text();
    Quantity metres;
    Quantity kilograms;
    for (const TLoss &loss : m_losses) {
        const QDate day = DateOfUnix(loss.loss_time);
        // Both ends are included, and a date that is not valid leaves its side open. With from and
        // to both on 5 March, that one day is listed.
        if ((edtLossFrom->date().isValid() && day < edtLossFrom->date()) ||
            (edtLossTo->date().isValid() && day > edtLossTo->date())) {
            continue;
        }
        const QStringList texts{DateText(day),
                                loss.contract_no,
                                QuantityToFigure(loss.metres),
                                QuantityToFigure(loss.kilograms),
                                loss.reason,
                                loss.note};
        // The search looks at the texts as displayed, in any column and any case. The line break
        // between them stops a match from running across columns: a contract ending in 12 next to
        // 5.00 metres is not found by 125.
        if (!text.isEmpty() && !texts.join(u'\n').contains(text, Qt::CaseInsensitive)) {
            continue;
        }
        QTreeWidgetItem *row = AddReportRow(lvLosses, texts);
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        // Past both filters, so the totals and the export cover the listed losses and not all of
        // the customer's.
        m_shown.push_back(loss);
        metres += loss.metres;
        kilograms += loss.kilograms;
    }
    // The last row becomes current after every refill, so the keys that act on the chosen loss
    // have one whenever the list is not empty.
    if (lvLosses->topLevelItemCount() > 0) {
        lvLosses->setCurrentItem(lvLosses->topLevelItem(lvLosses->topLevelItemCount() - 1));
    }
    lblLossTotals->setText(QStringLiteral("共 %1 条　合计：%2 米，%3 公斤")
                               .arg(m_shown.size())
                               .arg(QuantityToFigure(metres), QuantityToFigure(kilograms)));
}

void LossWindow::newLoss(const QString &contract) {
    // Zero makes the next saveLoss() add a record instead of changing the one last taken back; its
    // version is dropped along with it.
    m_editing = 0;
    m_loaded = {};
    cbLossContract->setEditText(contract);
    edtLossDate->setDate(DateOfUnix(UnixNow()));
    edtLossMetres->clear();
    edtLossKilograms->clear();
    cbLossReason->setCurrentIndex(0);
    edtLossNote->clear();
    lblLossMode->setText(QStringLiteral("新的损耗"));
    // Where the operator types next: the contract when none is given, else the metres.
    if (contract.isEmpty()) {
        cbLossContract->setFocus();
    } else {
        edtLossMetres->setFocus();
    }
}

// The pointer leads into m_shown and is good until the next showLines(), which a reload, a search
// or a change of day brings about. Null when no row is current.
const TLoss *LossWindow::chosen() const {
    QTreeWidgetItem *row = lvLosses->currentItem();
    return row ? &m_shown.at(size_t(lvLosses->indexOfTopLevelItem(row))) : nullptr;
}

void LossWindow::editChosen() {
    const TLoss *loss = chosen();
    if (!loss) {
        return;
    }
    // The id and the version are taken together from the loss as listed; saveLoss() passes both on
    // with the change.
    m_editing = loss->lid;
    m_loaded = VersionOf(*loss);
    cbLossContract->setEditText(loss->contract_no);
    edtLossDate->setDate(DateOfUnix(loss->loss_time));
    edtLossMetres->setText(QuantityToFigure(loss->metres));
    edtLossKilograms->setText(QuantityToFigure(loss->kilograms));
    cbLossReason->setCurrentText(loss->reason);
    edtLossNote->setText(loss->note);
    lblLossMode->setText(QStringLiteral("修改 %1 合同 %2 的损耗")
                             .arg(DateText(DateOfUnix(loss->loss_time)), loss->contract_no));
    edtLossMetres->setFocus();
    edtLossMetres->selectAll();
}

// Checks customer, contract, day and quantities in turn. The first that fails is told to the
// operator, gets the focus and ends the save before anything is written.
void LossWindow::saveLoss() {
    TLoss loss;
    loss.lid = m_editing;
    loss.cid = cbLossCustomer->chosenCid();
    if (loss.cid == 0) {
        m_prompter.message(QStringLiteral("请先选择客户"));
        cbLossCustomer->setFocus();
        return;
    }
    loss.contract_no = cbLossContract->currentText().trimmed();
    if (loss.contract_no.isEmpty()) {
        m_prompter.message(QStringLiteral("请填写合同编号"));
        cbLossContract->setFocus();
        return;
    }
    if (edtLossDate->isEmpty()) {
        m_prompter.message(QStringLiteral("请填写损耗日期"));
        edtLossDate->setFocus();
        return;
    }
    const std::optional<Quantity> metres = typedQuantity(edtLossMetres->text());
    const std::optional<Quantity> kilograms = typedQuantity(edtLossKilograms->text());
    // One quantity may be blank or zero but not both: 12.50 metres with blank kilograms is stored
    // as 12.50 and 0. The focus goes to the metres when they could not be read, otherwise to the
    // kilograms, also when both are zero.
    if (!metres || !kilograms || (metres->isZero() && kilograms->isZero())) {
        m_prompter.message(
            QStringLiteral("请填写损耗的米数或公斤数：不小于0的数，最多两位小数，如 12.50"));
        (metres ? edtLossKilograms : edtLossMetres)->setFocus();
        return;
    }
    loss.loss_time = UnixTimeOfDate(edtLossDate->date());
    loss.metres = *metres;
    loss.kilograms = *kilograms;
    loss.reason = cbLossReason->currentText();
    loss.note = edtLossNote->text();
    // An exception from either write leaves the method here, so the message, the reload and the
    // signal are skipped and the form keeps what was typed.
    if (m_editing == 0) {
        AddLoss(loss);
    } else {
        WriteToLiveRecord(
            DeletedKind::Loss, m_editing, [&loss] { UpdateLoss(loss); }, m_loaded);
    }
    m_prompter.success(this, QStringLiteral("损耗已保存"));
    reload();
    // Ready for another loss on the same contract. It also sets m_editing back to 0, without which
    // the next save would change the record just written.
    newLoss(loss.contract_no);
    emit lossesChanged();
}

void LossWindow::deleteLoss() {
    const TLoss *shown = chosen();
    if (!shown) {
        return;
    }
    // A copy, because reload() empties m_shown while the id is still needed after it.
    const TLoss loss = *shown;
    if (!m_prompter.confirm(QStringLiteral("删除损耗"),
                            QStringLiteral("确定删除 %1 合同 %2 的损耗吗？（可在回收站恢复）")
                                .arg(DateText(DateOfUnix(loss.loss_time)), loss.contract_no))) {
        return;
    }
    DeleteLoss(loss.lid);
    m_prompter.success(this, QStringLiteral("损耗已删除"));
    reload();
    // When the deleted loss was also in the form, the form is emptied, or its next save would be a
    // change to a deleted record. A different loss being typed is left alone.
    if (m_editing == loss.lid) {
        newLoss();
    }
    emit lossesChanged();
}

void LossWindow::showHistory() {
    const TLoss *loss = chosen();
    if (!loss) {
        m_prompter.message(QStringLiteral("请选中一条损耗"));
        return;
    }
    ShowRecordHistory(this, m_prompter, HistoryKind::Loss, loss->lid,
                      loss->contract_no + u' ' + DateText(DateOfUnix(loss->loss_time)));
}

void LossWindow::exportLines() {
    const QString customer = cbLossCustomer->currentText();
    // The lambda holds its own copies of the rows and the customer's name, so the sheet does not
    // depend on the window's lists staying unchanged.
    ExportToExcel(
        this, m_prompter, QStringLiteral("损耗-") + customer, [lines = m_shown, customer] {
            Spreadsheet::Sheet sheet;
            sheet.name = QStringLiteral("损耗");
            sheet.above = {{QStringLiteral("客户："), customer}};
            sheet.titles = columnTitles();
            for (const TLoss &loss : lines) {
                // Dates and quantities go in as values and not as the list's formatted texts, in
                // the order of columnTitles().
                sheet.rows.push_back({DateOfUnix(loss.loss_time), loss.contract_no, loss.metres,
                                      loss.kilograms, loss.reason, loss.note});
            }
            return sheet;
        });
}
