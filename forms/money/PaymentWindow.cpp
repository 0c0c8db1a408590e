/*
 * Lists the payments of one customer, or of every customer, with their count and sum, and adds,
 * changes or deletes them one at a time through a form below the list. Each row holds a position
 * in m_payments, so reload() refills the two together, and editing, deleting and the history find
 * their payment through the selected row. m_editing decides what a save does: 0 adds a payment,
 * another value updates the payment with that id. A finished save or delete reloads the list and
 * then emits paymentsChanged. The constructor loads no payments; showCustomer() or showAll() must
 * be called for that.
 */
#include "PaymentWindow.h"

#include "AppInfo.h"
#include "CustomerChoice.h"
#include "DateField.h"
#include "HandlerGuard.h"
#include "Keys.h"
#include "ListQueries.h"
#include "ListViews.h"
#include "LiveWrites.h"
#include "PageWidgets.h"
#include "Payments.h"
#include "Prompter.h"
#include "RecordHistoryWindow.h"
#include "UnixTime.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

PaymentWindow::PaymentWindow(Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter) {
    setObjectName(QStringLiteral("frmPayments"));
    setWindowTitle(WindowTitle(QStringLiteral("收款")));
    // The widgets must be built before the handlers are connected, since their pointers are null
    // until then.
    build();
    connectHandlers();
    WindowPlacement::restoreSize(*this, QStringLiteral("payments"), QSize(820, 560));
}

void PaymentWindow::build() {
    cbPaymentCustomer = new CustomerChoice(this);
    cbPaymentCustomer->setObjectName(QStringLiteral("cbPaymentCustomer"));
    chkPaymentAll = new QCheckBox(QStringLiteral("所有客户"), this);
    chkPaymentAll->setObjectName(QStringLiteral("chkPaymentAll"));
    // The column order must match the texts that reload() puts in a row, which also right-aligns
    // column 2, the amount.
    lvPayments = MakeReportList(this, QStringLiteral("lvPayments"), QStringLiteral("收款列表"),
                                {{QStringLiteral("日期"), 96},
                                 {QStringLiteral("客户"), 200},
                                 {QStringLiteral("金额"), 110},
                                 {QStringLiteral("方式"), 60},
                                 {QStringLiteral("备注"), 220}});
    lblPaymentTotals = new QLabel(this);
    lblPaymentTotals->setObjectName(QStringLiteral("lblPaymentTotals"));
    auto *filters = new QHBoxLayout;
    filters->addWidget(
        PageWidgets::makeBuddyLabel(this, "lblPaymentCustomer", "客户：", cbPaymentCustomer));
    filters->addWidget(cbPaymentCustomer, 1);
    filters->addWidget(chkPaymentAll);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(lvPayments, 1);
    layout->addWidget(lblPaymentTotals);
    // The form goes in last: it is added below the list and the totals, to the layout made above.
    buildForm();
}

// Needs the window's QVBoxLayout from build(), because its last line adds the finished group to
// it.
void PaymentWindow::buildForm() {
    auto *form = new QGroupBox(QStringLiteral("收款"), this);
    form->setObjectName(QStringLiteral("gbPayment"));
    edtPayDate = new DateField(form);
    edtPayDate->setObjectName(QStringLiteral("edtPayDate"));
    edtPayAmount = PageWidgets::makeLineEdit("edtPayAmount");
    edtPayAmount->setPlaceholderText(QStringLiteral("如 1,234.50"));
    cbPayMethod = new QComboBox(form);
    cbPayMethod->setObjectName(QStringLiteral("cbPayMethod"));
    cbPayMethod->addItems(PaymentMethods());
    edtPayNote = PageWidgets::makeLineEdit("edtPayNote");
    lblPaymentMode = new QLabel(form);
    lblPaymentMode->setObjectName(QStringLiteral("lblPaymentMode"));
    btnPaymentNew =
        PageWidgets::makeButton(form, "btnPaymentNew", "新增", "新的一笔收款（Ctrl+N）");
    btnPaymentSave =
        PageWidgets::makeButton(form, "btnPaymentSave", "保存", "保存这笔收款（Ctrl+S）");
    btnPaymentDelete =
        PageWidgets::makeButton(form, "btnPaymentDelete", "删除", "删除选中的收款（Delete）");
    auto *grid = new QGridLayout(form);
    grid->addWidget(PageWidgets::makeBuddyLabel(form, "lblPayDate", "日期：", edtPayDate), 0, 0);
    grid->addWidget(edtPayDate, 0, 1);
    grid->addWidget(PageWidgets::makeBuddyLabel(form, "lblPayAmount", "金额（元）：", edtPayAmount),
                    0, 2);
    grid->addWidget(edtPayAmount, 0, 3);
    grid->addWidget(PageWidgets::makeBuddyLabel(form, "lblPayMethod", "方式：", cbPayMethod), 0, 4);
    grid->addWidget(cbPayMethod, 0, 5);
    grid->addWidget(PageWidgets::makeBuddyLabel(form, "lblPayNote", "备注：", edtPayNote), 1, 0);
    // The note spans columns 1 to 5, so it ends level with the method field in the row above.
    grid->addWidget(edtPayNote, 1, 1, 1, 5);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblPaymentMode, 1);
    buttons->addWidget(btnPaymentNew);
    buttons->addWidget(btnPaymentSave);
    buttons->addWidget(btnPaymentDelete);
    grid->addLayout(buttons, 2, 0, 1, 6);
    // The tab order is set after the fields are in the grid: the line edits are made without a
    // parent, and Qt links only widgets of the same window.
    setTabOrder(edtPayDate, edtPayAmount);
    setTabOrder(edtPayAmount, cbPayMethod);
    setTabOrder(cbPayMethod, edtPayNote);
    qobject_cast<QVBoxLayout *>(layout())->addWidget(form);
}

// Handlers that read or write stored payments go through Guarded, under the name given there.
// newPayment() and editChosen() are connected directly, as they work from what is already loaded.
void PaymentWindow::connectHandlers() {
    const auto reload = Guarded(m_prompter, "PaymentReload", this, &PaymentWindow::reload);
    connect(cbPaymentCustomer, &QComboBox::currentIndexChanged, this, reload);
    connect(chkPaymentAll, &QCheckBox::toggled, this, reload);
    connect(btnPaymentNew, &QPushButton::clicked, this, [this] { newPayment(); });
    connect(btnPaymentSave, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnPaymentSaveClick", this, &PaymentWindow::savePayment));
    connect(btnPaymentDelete, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnPaymentDeleteClick", this, &PaymentWindow::deletePayment));
    connect(lvPayments, &QTreeWidget::itemDoubleClicked, this, [this] { editChosen(); });
    Keys::bindKey(this, QKeySequence(Qt::CTRL | Qt::Key_N), [this] { newPayment(); });
    Keys::bindKey(this, QKeySequence(Qt::CTRL | Qt::Key_S),
                  Guarded(m_prompter, "btnPaymentSaveClick", this, &PaymentWindow::savePayment));
    Keys::bindKey(this, QKeySequence(Qt::CTRL | Qt::Key_H),
                  Guarded(m_prompter, "PaymentHistory", this, &PaymentWindow::showHistory));
    // Qt has two codes for this key, Key_Return on the main keyboard and Key_Enter on the keypad,
    // so both are bound.
    Keys::bindKey(lvPayments, QKeySequence(Qt::Key_Return), [this] { editChosen(); });
    Keys::bindKey(lvPayments, QKeySequence(Qt::Key_Enter), [this] { editChosen(); });
    // Delete is bound to the list and not to the window, so that it still deletes characters in
    // the amount and the note.
    Keys::bindKey(
        lvPayments, QKeySequence(Qt::Key_Delete),
        Guarded(m_prompter, "btnPaymentDeleteClick", this, &PaymentWindow::deletePayment));
    // Enter in the note saves, as the last field of the form.
    connect(edtPayNote, &QLineEdit::returnPressed, this,
            Guarded(m_prompter, "btnPaymentSaveClick", this, &PaymentWindow::savePayment));
}

void PaymentWindow::setCustomers(const std::vector<TCustomer> &customers) {
    // Refilling the choice could change its index and so start a reload; the blocker keeps new
    // customer data from touching the list or the form.
    const QSignalBlocker quiet(cbPaymentCustomer);
    cbPaymentCustomer->refreshCustomers(customers);
}

// Both filters are set with their signals blocked, then the list is read once. Unblocked, the
// choice and the box could each start a reload, the first of them with only half the filter set.
void PaymentWindow::showCustomer(int cid) {
    {
        const QSignalBlocker quietCustomer(cbPaymentCustomer);
        const QSignalBlocker quietAll(chkPaymentAll);
        cbPaymentCustomer->choose(cid);
        chkPaymentAll->setChecked(false);
    }
    reload();
    newPayment();
}

void PaymentWindow::showAll() {
    {
        const QSignalBlocker quiet(chkPaymentAll);
        chkPaymentAll->setChecked(true);
    }
    // Called explicitly because the signal is blocked, and because a box that was already ticked
    // would not send one.
    reload();
    newPayment();
}

// Returns 0 in two cases: the box for all customers is ticked, or the choice itself gives 0
// because no customer is chosen. Callers that must tell these apart check the box themselves.
int PaymentWindow::chosenCustomer() const {
    return chkPaymentAll->isChecked() ? 0 : cbPaymentCustomer->chosenCid();
}

void PaymentWindow::reload() {
    const bool all = chkPaymentAll->isChecked();
    // The choice is greyed while all customers are listed but keeps its customer, who applies
    // again once the box is unticked.
    cbPaymentCustomer->setEnabled(!all);
    // Rows and payments are both emptied before the query, so if it throws, no row is left
    // pointing at a payment that is gone.
    lvPayments->clear();
    m_payments.clear();
    // GetPayments(0) is the request for everybody's payments. With no customer chosen the id is 0
    // too, so the query is skipped then and the list stays empty with a total of nothing.
    if (all || chosenCustomer() != 0) {
        m_payments = GetPayments(chosenCustomer());
    }
    Money total;
    for (size_t n = 0; n < m_payments.size(); ++n) {
        const TPayment &p = m_payments[n];
        QTreeWidgetItem *row =
            AddReportRow(lvPayments, {DateText(DateOfUnix(p.pay_time)), p.customer.cname_full,
                                      MoneyToText(p.amount), p.method, p.note});
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        // The row remembers its index in m_payments, not the payid; it holds until the next
        // reload.
        row->setData(0, Qt::UserRole, int(n));
        // The sum covers the listed payments only: 100.00 and 50.50 show as 2 payments and 150.50
        // in all.
        total += p.amount;
    }
    if (lvPayments->topLevelItemCount() > 0) {
        lvPayments->setCurrentItem(lvPayments->topLevelItem(lvPayments->topLevelItemCount() - 1));
    }
    lblPaymentTotals->setText(
        QStringLiteral("共 %1 笔　合计：%2 元").arg(m_payments.size()).arg(MoneyToText(total)));
}

void PaymentWindow::newPayment() {
    // With 0 here the next save adds a payment instead of changing the one last taken back.
    m_editing = 0;
    m_loaded = {};
    edtPayDate->setDate(DateOfUnix(UnixNow()));
    edtPayAmount->clear();
    cbPayMethod->setCurrentIndex(0);
    edtPayNote->clear();
    lblPaymentMode->setText(QStringLiteral("新的一笔收款"));
    edtPayAmount->setFocus();
}

void PaymentWindow::editChosen() {
    QTreeWidgetItem *row = lvPayments->currentItem();
    if (!row) {
        return;
    }
    const TPayment &p = m_payments.at(size_t(row->data(0, Qt::UserRole).toInt()));
    m_editing = p.payid;
    // This is the version of the payment as the list read it. It is kept until the save, which
    // hands it to WriteToLiveRecord along with the update.
    m_loaded = VersionOf(p);
    edtPayDate->setDate(DateOfUnix(p.pay_time));
    edtPayAmount->setText(MoneyToText(p.amount));
    cbPayMethod->setCurrentText(p.method);
    edtPayNote->setText(p.note);
    lblPaymentMode->setText(QStringLiteral("修改 %1 %2 元的收款")
                                .arg(DateText(DateOfUnix(p.pay_time)), MoneyToText(p.amount)));
    edtPayAmount->setFocus();
    edtPayAmount->selectAll();
}

// Checks customer, date and amount in that order; the first one that fails shows its message,
// takes the focus and leaves the form as typed. Only then is anything written.
void PaymentWindow::savePayment() {
    TPayment p;
    p.cid = chosenCustomer();
    if (m_editing != 0) {
        // A payment taken back keeps its customer, whichever list it was chosen from.
        if (const std::optional<TPayment> loaded = GetPayment(m_editing)) {
            p.cid = loaded->cid;
        }
    }
    if (p.cid == 0) {
        m_prompter.message(QStringLiteral("请先选择客户"));
        cbPaymentCustomer->setFocus();
        return;
    }
    if (edtPayDate->isEmpty()) {
        m_prompter.message(QStringLiteral("请填写收款日期"));
        edtPayDate->setFocus();
        return;
    }
    const std::optional<Money> amount = Money::parse(edtPayAmount->text());
    // Text that does not parse and amounts of zero or less are refused alike: a payment must be
    // above 0.
    if (!amount || *amount <= Money{}) {
        m_prompter.message(
            QStringLiteral("金额“%1”不对：请填写大于0的金额，最多两位小数，如 1,234.50")
                .arg(edtPayAmount->text()));
        edtPayAmount->setFocus();
        return;
    }
    p.payid = m_editing;
    p.pay_time = UnixTimeOfDate(edtPayDate->date());
    p.amount = *amount;
    p.method = cbPayMethod->currentText();
    p.note = edtPayNote->text();
    if (m_editing == 0) {
        AddPayment(p);
    } else {
        // If the write throws, the lines below are skipped, so the form keeps what was typed,
        // m_editing stays set and no signal goes out.
        WriteToLiveRecord(
            DeletedKind::Payment, m_editing, [&p] { UpdatePayment(p); }, m_loaded);
    }
    m_prompter.success(this, QStringLiteral("收款已保存"));
    reload();
    newPayment();
    emit paymentsChanged();
}

void PaymentWindow::deletePayment() {
    QTreeWidgetItem *row = lvPayments->currentItem();
    if (!row) {
        return;
    }
    // A copy, not a reference: reload() empties m_payments, and p.payid is still compared after
    // it.
    const TPayment p = m_payments.at(size_t(row->data(0, Qt::UserRole).toInt()));
    if (!m_prompter.confirm(QStringLiteral("删除收款"),
                            QStringLiteral("确定删除 %1 %2 的 %3 元收款吗？（可在回收站恢复）")
                                .arg(DateText(DateOfUnix(p.pay_time)), p.customer.cname_full,
                                     MoneyToText(p.amount)))) {
        return;
    }
    DeletePayment(p.payid);
    m_prompter.success(this, QStringLiteral("收款已删除"));
    reload();
    // The form is cleared only if it held the deleted payment; another one being typed or changed
    // stays as it is.
    if (m_editing == p.payid) {
        newPayment();
    }
    emit paymentsChanged();
}

void PaymentWindow::showHistory() {
    QTreeWidgetItem *row = lvPayments->currentItem();
    if (!row) {
        m_prompter.message(QStringLiteral("请选中一笔收款"));
        return;
    }
    const TPayment &p = m_payments.at(size_t(row->data(0, Qt::UserRole).toInt()));
    // The title names the payment by customer and amount, while the payid selects the history.
    ShowRecordHistory(this, m_prompter, HistoryKind::Payment, p.payid,
                      p.customer.cname_full + u' ' + MoneyToText(p.amount) + QStringLiteral("元"));
}
