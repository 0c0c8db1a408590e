/*
 * Lists the prices GetPrices finds and edits one of them at a time in a form below the list.
 * reload keeps the result in m_prices and stores each price's index in its row, and editing,
 * deleting and the history go from the current row through that index to the price. newPrice and
 * editChosen fill the form together with m_editing and m_loaded, which tell savePrice whether to
 * add a price or update one, so the three must change together. showFor sets the customer that
 * both the query and an empty form start from. Saving and deleting reload the list afterwards.
 */
#include "PriceListWindow.h"

#include "AppInfo.h"
#include "CustomerChoice.h"
#include "DateField.h"
#include "HandlerGuard.h"
#include "Keys.h"
#include "ListQueries.h"
#include "ListViews.h"
#include "LiveWrites.h"
#include "PageWidgets.h"
#include "Prices.h"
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

namespace {

// A price with cid 0 holds for every customer and belongs to none, so its text is fixed and
// p.customer is not read.
QString customerText(const TPrice &p) {
    return p.cid == 0 ? QStringLiteral("所有客户") : p.customer.cname_full;
}

}  // namespace

// build comes before connectHandlers, which passes the widgets to connect and would otherwise find
// null pointers. No price is read here; the list stays empty until showFor or reload is called.
PriceListWindow::PriceListWindow(Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter) {
    setObjectName(QStringLiteral("frmPrices"));
    setWindowTitle(WindowTitle(QStringLiteral("单价")));
    build();
    connectHandlers();
    WindowPlacement::restoreSize(*this, QStringLiteral("prices"), QSize(900, 600));
}

void PriceListWindow::build() {
    edtPriceSearch = PageWidgets::makeLineEdit("edtPriceSearch");
    edtPriceSearch->setPlaceholderText(QStringLiteral("品名、规格或客户（Ctrl+F）"));
    lvPrices = MakeReportList(this, QStringLiteral("lvPrices"), QStringLiteral("单价列表"),
                              {{QStringLiteral("客户"), 180},
                               {QStringLiteral("品名"), 130},
                               {QStringLiteral("规格"), 90},
                               {QStringLiteral("单位"), 50},
                               {QStringLiteral("单价（元）"), 90},
                               {QStringLiteral("起用日期"), 96},
                               {QStringLiteral("备注"), 180}});
    auto *search = new QHBoxLayout;
    search->addWidget(
        PageWidgets::makeBuddyLabel(this, "lblPriceSearch", "搜索：", edtPriceSearch));
    search->addWidget(edtPriceSearch, 1);
    // Given the window as parent, this becomes the window's own layout, and buildForm fetches it
    // through layout() to add the form below the list.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(lvPrices, 1);
    buildForm();
}

void PriceListWindow::buildForm() {
    auto *form = new QGroupBox(QStringLiteral("单价"), this);
    form->setObjectName(QStringLiteral("gbPrice"));
    chkPriceEveryCustomer = new QCheckBox(QStringLiteral("所有客户"), form);
    chkPriceEveryCustomer->setObjectName(QStringLiteral("chkPriceEveryCustomer"));
    cbPriceCustomer = new CustomerChoice(form);
    cbPriceCustomer->setObjectName(QStringLiteral("cbPriceCustomer"));
    edtPriceName = PageWidgets::makeLineEdit("edtPriceName");
    edtPriceSpec = PageWidgets::makeLineEdit("edtPriceSpec");
    edtPriceSpec->setPlaceholderText(QStringLiteral("空：所有规格"));
    cbPriceUnit = new QComboBox(form);
    cbPriceUnit->setObjectName(QStringLiteral("cbPriceUnit"));
    cbPriceUnit->addItems(PriceUnits());
    edtPriceValue = PageWidgets::makeLineEdit("edtPriceValue");
    edtPriceValue->setPlaceholderText(QStringLiteral("如 3.50，最多四位小数"));
    edtPriceFrom = new DateField(form);
    edtPriceFrom->setObjectName(QStringLiteral("edtPriceFrom"));
    edtPriceNote = PageWidgets::makeLineEdit("edtPriceNote");
    lblPriceMode = new QLabel(form);
    lblPriceMode->setObjectName(QStringLiteral("lblPriceMode"));
    btnPriceNew = PageWidgets::makeButton(form, "btnPriceNew", "新增", "新的单价（Ctrl+N）");
    btnPriceSave = PageWidgets::makeButton(form, "btnPriceSave", "保存", "保存这个单价（Ctrl+S）");
    btnPriceDelete =
        PageWidgets::makeButton(form, "btnPriceDelete", "删除", "删除选中的单价（Delete）");
    auto *grid = new QGridLayout(form);
    // A label goes into the given column and its field into the next. Pairs placed at columns 0
    // and 3 thus fill 0, 1, 3 and 4, which leaves column 2 free for the box beside the customer.
    const auto add = [form, grid](int row, int column, const char *name, const char *text,
                                  QWidget *field) {
        grid->addWidget(PageWidgets::makeBuddyLabel(form, name, text, field), row, column);
        grid->addWidget(field, row, column + 1);
    };
    add(0, 0, "lblPriceCustomer", "客户：", cbPriceCustomer);
    grid->addWidget(chkPriceEveryCustomer, 0, 2);
    add(0, 3, "lblPriceFrom", "起用日期：", edtPriceFrom);
    add(1, 0, "lblPriceName", "品名：", edtPriceName);
    add(1, 3, "lblPriceSpec", "规格：", edtPriceSpec);
    add(2, 0, "lblPriceValue", "单价（元）：", edtPriceValue);
    add(2, 3, "lblPriceUnit", "单位：", cbPriceUnit);
    add(3, 0, "lblPriceNote", "备注：", edtPriceNote);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblPriceMode, 1);
    buttons->addWidget(btnPriceNew);
    buttons->addWidget(btnPriceSave);
    buttons->addWidget(btnPriceDelete);
    // Row 4, from column 0, one row high and five columns wide: the full width of the grid above.
    grid->addLayout(buttons, 4, 0, 1, 5);
    // Tab follows the screen, row by row: 客户, 所有客户, 起用日期; 品名, 规格; 单价, 单位;
    // 备注.
    QWidget *order[] = {cbPriceCustomer, chkPriceEveryCustomer, edtPriceFrom, edtPriceName,
                        edtPriceSpec,    edtPriceValue,         cbPriceUnit,  edtPriceNote};
    // Each call links one field to the one before it, so the eight fields take seven calls,
    // starting at n = 1.
    for (size_t n = 1; n < std::size(order); ++n) {
        setTabOrder(order[n - 1], order[n]);
    }
    // The cast holds because build has already set a QVBoxLayout on the window; buildForm cannot
    // run before that.
    qobject_cast<QVBoxLayout *>(layout())->addWidget(form);
}

void PriceListWindow::connectHandlers() {
    // save and remove are made once and shared, so the button, Ctrl+S and Enter in the note run
    // the same guarded call, as do the delete button and the Delete key.
    const auto save = Guarded(m_prompter, "btnPriceSaveClick", this, &PriceListWindow::savePrice);
    const auto remove =
        Guarded(m_prompter, "btnPriceDeleteClick", this, &PriceListWindow::deletePrice);
    // textChanged also fires when the code sets the text, not just on typing, which is why showFor
    // blocks it while clearing the search.
    connect(edtPriceSearch, &QLineEdit::textChanged, this,
            Guarded(m_prompter, "PriceSearch", this, &PriceListWindow::reload));
    // toggled fires on a change of state alone. The box starts unticked and the choice starts
    // enabled, so the two agree from the beginning, also when setChecked repeats the present
    // state.
    connect(chkPriceEveryCustomer, &QCheckBox::toggled, this,
            [this](bool every) { cbPriceCustomer->setEnabled(!every); });
    connect(btnPriceNew, &QPushButton::clicked, this, [this] { newPrice(); });
    connect(btnPriceSave, &QPushButton::clicked, this, save);
    connect(btnPriceDelete, &QPushButton::clicked, this, remove);
    connect(lvPrices, &QTreeWidget::itemDoubleClicked, this, [this] { editChosen(); });
    connect(edtPriceNote, &QLineEdit::returnPressed, this, save);
    Keys::bindKey(this, QKeySequence(Qt::CTRL | Qt::Key_N), [this] { newPrice(); });
    Keys::bindKey(this, QKeySequence(Qt::CTRL | Qt::Key_S), save);
    Keys::bindKey(this, QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
        edtPriceSearch->setFocus();
        edtPriceSearch->selectAll();
    });
    Keys::bindKey(this, QKeySequence(Qt::CTRL | Qt::Key_H),
                  Guarded(m_prompter, "PriceHistory", this, &PriceListWindow::showHistory));
    // Qt tells the main Return key from Enter on the number pad, so both are bound. These keys and
    // Delete belong to the list, while the Ctrl keys above belong to the window.
    Keys::bindKey(lvPrices, QKeySequence(Qt::Key_Return), [this] { editChosen(); });
    Keys::bindKey(lvPrices, QKeySequence(Qt::Key_Enter), [this] { editChosen(); });
    Keys::bindKey(lvPrices, QKeySequence(Qt::Key_Delete), remove);
}

void PriceListWindow::setCustomers(const std::vector<TCustomer> &customers) {
    // The choice is refilled with its signals blocked, so that new entries are not taken for a
    // choice made by the user.
    const QSignalBlocker quiet(cbPriceCustomer);
    cbPriceCustomer->refreshCustomers(customers);
}

void PriceListWindow::showFor(int cid) {
    // Set before the calls below, since reload queries by it and newPrice preselects it. With cid
    // 7 the form starts with customer 7 and the box unticked; with 0 the box is ticked.
    m_shownCustomer = cid;
    {
        // Clearing a search that had text would trigger a reload through textChanged; blocked, the
        // list is read once, by the call below.
        const QSignalBlocker quiet(edtPriceSearch);
        edtPriceSearch->clear();
    }
    reload();
    newPrice();
}

// The rows go before m_prices is replaced, so no row is left with an index into the old result.
// The form, m_editing and m_loaded are not touched: searching while a price is being edited keeps
// what was typed.
void PriceListWindow::reload() {
    lvPrices->clear();
    m_prices = GetPrices(m_shownCustomer, edtPriceSearch->text());
    for (size_t n = 0; n < m_prices.size(); ++n) {
        const TPrice &p = m_prices[n];
        QTreeWidgetItem *row = AddReportRow(
            lvPrices,
            {customerText(p), p.pname, p.pspec.isEmpty() ? QStringLiteral("（所有）") : p.pspec,
             p.unit, PriceToText(p.price), DateText(DateOfUnix(p.from_time)), p.note});
        row->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
        // The index into m_prices travels with the row, so a row finds its price without relying
        // on its place in the list.
        row->setData(0, Qt::UserRole, int(n));
    }
    // The first row becomes the current one, so the keys have a price to act on. With no result
    // there is no current row, which the methods using one check for.
    if (lvPrices->topLevelItemCount() > 0) {
        lvPrices->setCurrentItem(lvPrices->topLevelItem(0));
    }
}

void PriceListWindow::newPrice() {
    // 0 makes savePrice add a record instead of updating one. The version is reset with it, so
    // none from a price edited earlier remains.
    m_editing = 0;
    m_loaded = {};
    chkPriceEveryCustomer->setChecked(m_shownCustomer == 0);
    cbPriceCustomer->choose(m_shownCustomer);
    edtPriceName->clear();
    edtPriceSpec->clear();
    cbPriceUnit->setCurrentIndex(0);
    edtPriceValue->clear();
    edtPriceFrom->setDate(DateOfUnix(UnixNow()));
    edtPriceNote->clear();
    lblPriceMode->setText(QStringLiteral("新的单价"));
    edtPriceName->setFocus();
}

void PriceListWindow::editChosen() {
    QTreeWidgetItem *row = lvPrices->currentItem();
    if (!row) {
        return;
    }
    const TPrice &p = m_prices.at(size_t(row->data(0, Qt::UserRole).toInt()));
    m_editing = p.prid;
    // The version comes from the same list entry as the values put into the form, so it matches
    // what the user sees, as read at the last reload.
    m_loaded = VersionOf(p);
    chkPriceEveryCustomer->setChecked(p.cid == 0);
    cbPriceCustomer->choose(p.cid);
    edtPriceName->setText(p.pname);
    edtPriceSpec->setText(p.pspec);
    // The box is not editable, so this selects a unit by its text among those PriceUnits supplied.
    cbPriceUnit->setCurrentText(p.unit);
    edtPriceValue->setText(PriceToText(p.price));
    edtPriceFrom->setDate(DateOfUnix(p.from_time));
    edtPriceNote->setText(p.note);
    // Both texts go into one arg call, which replaces %1 and %2 in a single pass; a customer name
    // that contains "%2" is left as it is.
    lblPriceMode->setText(QStringLiteral("修改 %1 %2 的单价").arg(customerText(p), p.pname));
    edtPriceValue->setFocus();
    edtPriceValue->selectAll();
}

// The checks run in the order customer, name, price, day. The first to fail gives its message,
// puts the focus on its field and returns, so nothing is written until all have passed.
void PriceListWindow::savePrice() {
    TPrice p;
    p.prid = m_editing;
    p.cid = chkPriceEveryCustomer->isChecked() ? 0 : cbPriceCustomer->chosenCid();
    // A cid of 0 has two meanings here: every customer if the box is ticked, nobody chosen if it
    // is not. The second must stop, or a price meant for one customer would be saved for all.
    if (!chkPriceEveryCustomer->isChecked() && p.cid == 0) {
        m_prompter.message(QStringLiteral("请选择客户，或勾选“所有客户”"));
        cbPriceCustomer->setFocus();
        return;
    }
    p.pname = edtPriceName->text().trimmed();
    if (p.pname.isEmpty()) {
        m_prompter.message(QStringLiteral("请填写品名"));
        edtPriceName->setFocus();
        return;
    }
    // An empty optional means the text could not be read as a price; the message gives the user
    // the limits, 0 or more with at most four decimals.
    const std::optional<Price> price = Price::parse(edtPriceValue->text());
    if (!price) {
        m_prompter.message(QStringLiteral("单价“%1”不对：请填写不小于0的数，最多四位小数，如 3.50")
                               .arg(edtPriceValue->text()));
        edtPriceValue->setFocus();
        return;
    }
    if (edtPriceFrom->isEmpty()) {
        m_prompter.message(QStringLiteral("请填写起用日期"));
        edtPriceFrom->setFocus();
        return;
    }
    // Trimmed, a specification of spaces alone becomes empty, which stands for every
    // specification.
    p.pspec = edtPriceSpec->text().trimmed();
    p.unit = cbPriceUnit->currentText();
    p.price = *price;
    p.from_time = UnixTimeOfDate(edtPriceFrom->date());
    p.note = edtPriceNote->text();
    if (m_editing == 0) {
        AddPrice(p);
    } else {
        // The update is passed in as a lambda along with m_editing and m_loaded, so the write is
        // tied to the record and the version that were taken into the form.
        WriteToLiveRecord(
            DeletedKind::Price, m_editing, [&p] { UpdatePrice(p); }, m_loaded);
    }
    m_prompter.success(this, QStringLiteral("单价已保存"));
    reload();
    // The next price is most often the same customer's: the choice stays.
    newPrice();
    // newPrice has just gone back to m_shownCustomer. If the window was opened for 0 and the price
    // was saved for customer 7, the box is now ticked; these two lines untick it and choose 7
    // again.
    chkPriceEveryCustomer->setChecked(p.cid == 0);
    cbPriceCustomer->choose(p.cid);
}

void PriceListWindow::deletePrice() {
    QTreeWidgetItem *row = lvPrices->currentItem();
    if (!row) {
        return;
    }
    // A copy, not a reference: reload replaces m_prices, and p.prid is still needed after it.
    const TPrice p = m_prices.at(size_t(row->data(0, Qt::UserRole).toInt()));
    if (!m_prompter.confirm(QStringLiteral("删除单价"),
                            QStringLiteral("确定删除%1 %2 %3 元/%4 的单价吗？（可在回收站恢复）")
                                .arg(customerText(p), p.pname, PriceToText(p.price), p.unit))) {
        return;
    }
    DeletePrice(p.prid);
    m_prompter.success(this, QStringLiteral("单价已删除"));
    reload();
    // If the deleted price is the one in the form, the form is emptied, as saving it would go to
    // UpdatePrice for a deleted record. Another price being edited stays.
    if (m_editing == p.prid) {
        newPrice();
    }
}

void PriceListWindow::showHistory() {
    QTreeWidgetItem *row = lvPrices->currentItem();
    if (!row) {
        m_prompter.message(QStringLiteral("请选中一个单价"));
        return;
    }
    const TPrice &p = m_prices.at(size_t(row->data(0, Qt::UserRole).toInt()));
    ShowRecordHistory(this, m_prompter, HistoryKind::Price, p.prid,
                      customerText(p) + u' ' + p.pname + u' ' + p.pspec);
}
