/*
 * Lists outbound orders page by page under a search, a date range and an optional customer, with a
 * small form above for adding an order or changing its customer and date. m_query carries the
 * filter and sort order; a load copies the search text and dates into it, then asks for a count
 * and one page of rows. Selecting a row reads that order into the form, and
 * m_currentOutwarehouseId with m_loaded records which order, and which version of it, the form
 * holds. An id of 0 stands for a new order, so a save creates or updates according to it.
 */
#include "OutboundPage.h"

#include "RecordHistoryWindow.h"

#include "CustomerChoice.h"
#include "DateField.h"
#include "ExcelExport.h"
#include "HandlerGuard.h"
#include "Keys.h"
#include "ListFocus.h"
#include "ListQueries.h"
#include "ListViews.h"
#include "LiveWrites.h"
#include "PageWidgets.h"
#include "PagingBox.h"
#include "Prompter.h"
#include "SearchBox.h"
#include "WindowPlacement.h"
#include "umdlMain.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace PageWidgets;

namespace {

// The enumerators follow the headings given in buildList and the texts built by rowTexts, so a
// column moved in one place must move in all three. The amount is the eighth column, index 7, and
// has no enumerator here.
enum Column { ColNumber = 0, ColDate, ColCustomer, ColMetres, ColKilograms, ColRolls, ColChecked };

// How far the scan check of an order's rolls has come: nothing before the first scan.
QString checkState(const TOrderRow &row) {
    // Without the test for rolls, an order with no rolls would count as fully checked, since 0 >=
    // 0.
    if (row.rolls > 0 && row.checkedRolls >= row.rolls) {
        return QStringLiteral("已核对");
    }
    // With 5 rolls, 3 scanned gives "3/5", 5 scanned was answered above, and 0 scanned gives an
    // empty cell.
    return row.checkedRolls > 0 ? QStringLiteral("%1/%2").arg(row.checkedRolls).arg(row.rolls)
                                : QString();
}

// The order's amount; an order whose items all lack a price is 未定价, never 0.00, and one
// with some is marked.
QString amountText(const TOrderRow &row) {
    // Both conditions matter: a zero amount with no unpriced items is a real zero and is shown as
    // money, while a zero amount with 2 unpriced items reads 未定价. A nonzero amount with 2 unpriced
    // items is shown with a trailing asterisk, as the sum lacks those two.
    if (row.unpriced > 0 && row.amount.isZero()) {
        return QStringLiteral("未定价");
    }
    return MoneyToText(row.amount) + (row.unpriced > 0 ? QStringLiteral("*") : QString());
}

// sharedNames: the full names customers share, which the short name then follows.
QStringList rowTexts(const TOrderRow &row, const QSet<QString> &sharedNames) {
    // The number is plain digits because the cell is also the row's key: selecting, deleting,
    // opening and refreshing turn its text back into the order id with toInt. Grouping marks or a
    // prefix here would break all of them.
    return {QString::number(row.order.owid),
            DateText(DateOfUnix(row.order.create_time)),
            DistinctCustomerName(row.order.customer, sharedNames),
            QuantityToText(row.metres),
            QuantityToText(row.kilograms),
            QString::number(row.rolls),
            checkState(row),
            amountText(row)};
}

}  // namespace

// The order of the steps counts. The search leads to the list, so the list is built first; the
// layout, handlers and keys use widgets that the three build steps create; and startNewOrder
// writes to the form's fields and its mode label. No orders are loaded here: the list stays empty
// until a load is asked for.
OutboundPage::OutboundPage(const MainActions &actions, Prompter &prompter, QWidget *parent)
    : QWidget(parent), m_actions(actions), m_prompter(prompter) {
    buildForm();
    buildList();
    buildSearch();
    layOut();
    connectHandlers();
    bindKeys();
    startNewOrder();
}

void OutboundPage::buildForm() {
    tbProduct1 = makeToolBar(this, QStringLiteral("tbProduct1"), m_actions.acOutwarehouseAdd,
                             m_actions.acOutwarehouseDel);
    // The id is read when the action runs, not when it is built, so the history shown is that of
    // the order in the form at that moment.
    addHistoryAction(tbProduct1, this, "acOutwarehouseHistory", [this] {
        RunHandler(m_prompter, "acOutwarehouseHistoryExecute", [this] {
            ShowRecordHistory(this, m_prompter, HistoryKind::Order, m_currentOutwarehouseId,
                              QStringLiteral("NO.%1").arg(m_currentOutwarehouseId));
        });
    });

    cbCustomers = new CustomerChoice;
    cbCustomers->setObjectName(QStringLiteral("cbCustomers"));
    edtCreateTime = new DateField;
    edtCreateTime->setObjectName(QStringLiteral("edtCreateTime"));
    // makeEditForm receives the address of btnOHSave and fills in the button it creates;
    // connectHandlers and bindKeys rely on that pointer afterwards.
    const EditForm form =
        makeEditForm(this, {.groupName = "gbOutwarehousesEdit",
                            .height = 126,
                            .rows = {{"lblCustomers", "选择客户：", cbCustomers, 8},
                                     {"lblCreateTime", "出库时间：", edtCreateTime, 39}},
                            .buttons = {{"btnOHSave", "保存", &btnOHSave}},
                            .buttonsTop = 72,
                            .modeLabelName = "lblOutwarehouseMode",
                            .buttonsLeft = 20,
                            .fieldWidth = 249});
    gbOutwarehousesEdit = form.group;
    lblOutwarehouseMode = form.modeLabel;
}

void OutboundPage::buildList() {
    lvOutwarehouses =
        MakeReportList(this, QStringLiteral("lvOutwarehouses"), QStringLiteral("出库单列表"),
                       {{QStringLiteral("单号"), 60},
                        {QStringLiteral("出库时间"), 96},
                        {QStringLiteral("客户公司"), 230},
                        {QStringLiteral("米数"), 80},
                        {QStringLiteral("公斤数"), 80},
                        {QStringLiteral("匹数"), 50},
                        {QStringLiteral("核对"), 56},
                        {QStringLiteral("金额"), 100}});
    // The name "orders" is the one saveLayout stores the widths under; the two must stay equal or
    // the saved widths are not found again.
    WindowPlacement::restoreColumns(*lvOutwarehouses->header(), QStringLiteral("orders"));
    gbOutwarehouseList =
        new PagingBox({QStringLiteral("gbOutwarehouseList"), QStringLiteral("btnOhlPageOne"),
                       QStringLiteral("btnOhlPagePre"), QStringLiteral("btnOhlPageNext"),
                       QStringLiteral("edtOhlPage"), QStringLiteral("btnOhlPageGo"),
                       QStringLiteral("lblOutwarehouseTotal")},
                      this);
    gbOutwarehouseList->bindKeys(this, false);
    lblInfoOw = new QLabel(QStringLiteral("双击出库单列表项目查看编辑详情"), this);
    lblInfoOw->setObjectName(QStringLiteral("lblInfoOw"));
    lblInfoOw->setStyleSheet(QStringLiteral("color: gray;"));

    popmOutwareHouse = new QMenu(this);
    popmOutwareHouse->setObjectName(QStringLiteral("popmOutwareHouse"));
    popmOutwareHouse->addAction(m_actions.acOutwarehouseEdit);
    popmOutwareHouse->addAction(m_actions.acOutwarehouseAdd);
    popmOutwareHouse->addSeparator();
    popmOutwareHouse->addAction(m_actions.acOutwarehouseDel);
}

void OutboundPage::buildSearch() {
    // Above the list: the search, the outbound date range and 清除.
    m_search =
        new SearchBox(QStringLiteral("edtOrderSearch"), QStringLiteral("btnOrderExport"), this);
    m_search->field()->setToolTip(
        QStringLiteral("单号、客户名称，或出库项目的合同编号、缸号、品名、规格"));
    // Builds one labelled date field and adds it to the search row. The label's text without its
    // full-width colon also serves as the field's accessible name.
    const auto dateFilter = [this](const char *labelText, const char *name) {
        auto *label = new QLabel(QString::fromUtf8(labelText), this);
        auto *field = new DateField(this);
        field->setObjectName(QString::fromLatin1(name));
        label->setBuddy(field);
        field->setAccessibleName(label->text().remove(u'：'));
        m_search->addFilter(label);
        m_search->addFilter(field);
        // A changed date goes back to the first page, because the old page number may lie beyond
        // the end of the narrower result.
        connect(
            field, &DateField::dateChanged, this,
            Guarded(m_prompter, "edtFilterDateChange", this, &OutboundPage::btnOhlPageOneClick));
        return field;
    };
    edtFilterFrom = dateFilter("起始日期：", "edtFilterFrom");
    edtFilterTo = dateFilter("截止日期：", "edtFilterTo");
    lblCustomerFilter = new QLabel(this);
    lblCustomerFilter->setObjectName(QStringLiteral("lblCustomerFilter"));
    lblCustomerFilter->setVisible(false);
    m_search->addFilter(lblCustomerFilter);
    // The list filtered to one customer: that customer's statement is one click away.
    btnCustomerStatement = new QPushButton(QStringLiteral("对账单"), this);
    btnCustomerStatement->setObjectName(QStringLiteral("btnCustomerStatement"));
    btnCustomerStatement->setAutoDefault(false);
    btnCustomerStatement->setVisible(false);
    m_search->addFilter(btnCustomerStatement);
    // The customer is taken from m_query at the click. The button is shown by showOrdersOf, which
    // sets that id, and hidden by clearFilters, which returns it to 0.
    connect(btnCustomerStatement, &QPushButton::clicked, this,
            [this] { emit statementRequested(m_query.cid); });
    auto *btnClearFilters = new QPushButton(QStringLiteral("清除(&Q)"), this);
    btnClearFilters->setObjectName(QStringLiteral("btnClearFilters"));
    btnClearFilters->setAutoDefault(false);
    m_search->addFilter(btnClearFilters);
    connect(btnClearFilters, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnClearFiltersClick", this, &OutboundPage::clearFilters));
    connect(m_search, &SearchBox::searchChanged, this,
            Guarded(m_prompter, "edtOrderSearchChange", this, &OutboundPage::btnOhlPageOneClick));
    connect(m_search->exportButton(), &QPushButton::clicked, this,
            Guarded(m_prompter, "btnOrderExportClick", this, &OutboundPage::exportOrders));
    m_search->leadsTo(lvOutwarehouses, this);
    // Sorting is offered on the first three columns; the comparison depends on number, date and
    // customer coming first in the enum.
    OnHeaderSort(
        lvOutwarehouses, [](int column) { return column <= ColCustomer; },
        [this](int column, bool descending) {
            // Customer is the fallback branch, which holds because the test above admits columns 0
            // to 2. Admitting a further column needs its own branch here, or a click on it would
            // sort by customer.
            m_query.sortBy = column == ColNumber ? OrderSort::Number
                             : column == ColDate ? OrderSort::Date
                                                 : OrderSort::Customer;
            m_query.descending = descending;
            RunHandler(m_prompter, "lvOutwarehousesSort", [this] { btnOhlPageOneClick(); });
        });
}

void OutboundPage::layOut() {
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(lvOutwarehouses, 1);
    listRow->addWidget(gbOutwarehouseList);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(tbProduct1);
    layout->addWidget(gbOutwarehousesEdit);
    layout->addWidget(m_search);
    layout->addLayout(listRow, 1);
    layout->addWidget(lblInfoOw);
}

void OutboundPage::connectHandlers() {
    connect(btnOHSave, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnOHSaveClick", this, &OutboundPage::btnOHSaveClick));
    connect(m_actions.acOutwarehouseAdd, &QAction::triggered, this,
            Guarded(m_prompter, "acOutwarehouseAddExecute", this,
                    &OutboundPage::acOutwarehouseAddExecute));
    connect(m_actions.acOutwarehouseDel, &QAction::triggered, this,
            Guarded(m_prompter, "acOutwarehouseDelExecute", this,
                    &OutboundPage::acOutwarehouseDelExecute));
    connect(m_actions.acOutwarehouseEdit, &QAction::triggered, this,
            Guarded(m_prompter, "acOutwarehouseEditExecute", this,
                    &OutboundPage::acOutwarehouseEditExecute));
    connect(gbOutwarehouseList, &PagingBox::firstClicked, this,
            Guarded(m_prompter, "btnOhlPageOneClick", this, &OutboundPage::btnOhlPageOneClick));
    connect(gbOutwarehouseList, &PagingBox::previousClicked, this,
            Guarded(m_prompter, "btnOhlPagePreClick", this, &OutboundPage::btnOhlPagePreClick));
    connect(gbOutwarehouseList, &PagingBox::nextClicked, this,
            Guarded(m_prompter, "btnOhlPageNextClick", this, &OutboundPage::btnOhlPageNextClick));
    connect(gbOutwarehouseList, &PagingBox::goClicked, this,
            Guarded(m_prompter, "btnOhlPageGoClick", this, &OutboundPage::btnOhlPageGoClick));
    // The row index is turned into an item here; topLevelItem gives null for an index outside the
    // list, which the handler accepts.
    OnRowSelection(lvOutwarehouses, m_prompter, "lvOutwarehousesSelectItem",
                   [this](int row, bool selected) {
                       lvOutwarehousesSelectItem(lvOutwarehouses->topLevelItem(row), selected);
                   });
    // Opening this menu re-evaluates nothing: its entries show the state left by the
    // list's last click or focus change.
    connect(lvOutwarehouses, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        popmOutwareHouse->popup(lvOutwarehouses->viewport()->mapToGlobal(pos));
    });
    FollowSelection(lvOutwarehouses, [this] { SetOutwarehouseActionState(); });
}

void OutboundPage::bindKeys() {
    Keys::bindSave(gbOutwarehousesEdit, this, btnOHSave);
    // New is bound on the page, while Delete and Enter below are bound on the list, since those
    // two keys have their own meaning in the text fields of the form and the search.
    Keys::bindAction(this, m_actions.acOutwarehouseAdd, {QKeySequence::New});
    Keys::bindAction(lvOutwarehouses, m_actions.acOutwarehouseDel, {QKeySequence(Qt::Key_Delete)});
    // Enter on a selected order opens it, as a double click does.
    Keys::bindAction(lvOutwarehouses, m_actions.acOutwarehouseEdit,
                     {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // The paging keys run the same handlers as the paging buttons, so both routes change the page
    // and reload alike.
    Keys::bindKey(
        this, QKeySequence(Qt::CTRL | Qt::Key_PageUp),
        Guarded(m_prompter, "btnOhlPagePreClick", this, &OutboundPage::btnOhlPagePreClick));
    Keys::bindKey(
        this, QKeySequence(Qt::CTRL | Qt::Key_PageDown),
        Guarded(m_prompter, "btnOhlPageNextClick", this, &OutboundPage::btnOhlPageNextClick));
    new ListFocus(
        lvOutwarehouses, [this] { lvOutwarehousesClick(); }, [this] { lvOutwarehousesEnter(); },
        [this] { lvOutwarehousesExit(); },
        Guarded(m_prompter, "lvOutwarehousesDblClick", this,
                &OutboundPage::lvOutwarehousesDblClick));
}

int OutboundPage::OutwarehousePageIndex() const {
    return gbOutwarehouseList->pageIndex();
}
int OutboundPage::OutwarehouseTotal() const {
    return gbOutwarehouseList->total();
}

void OutboundPage::setCustomers(const std::vector<TCustomer> &customers) {
    cbCustomers->setCustomers(customers);
}

// Brings m_query up to date with the search row and fills the list from it. The customer and the
// sort order are not read from widgets: they stay as showOrdersOf, clearFilters or a header click
// left them.
void OutboundPage::LoadOutwarehouses() {
    m_query.text = m_search->text();
    // An empty field becomes nullopt, which leaves that side of the range open; with just the
    // start filled in, orders from that day onwards are asked for.
    m_query.from = edtFilterFrom->isEmpty() ? std::nullopt : std::optional(edtFilterFrom->date());
    m_query.to = edtFilterTo->isEmpty() ? std::nullopt : std::optional(edtFilterTo->date());
    // The callbacks are the reset, the count and the fetch of one page. The reset turns the form
    // back to a new order, so unsaved input in the form does not survive a load; refreshShownRows
    // exists for updates that must keep it.
    ReloadPagedList(
        lvOutwarehouses, gbOutwarehouseList,
        [this] {
            startNewOrder();
            SetOutwarehouseActionState();
        },
        [this] { return CountOrders(m_query); },
        [this](int page) { addRows(FindOrders(m_query, page, PagingBox::PageSize)); });
}

void OutboundPage::addRows(const std::vector<TOrderRow> &rows) {
    // Read once for the whole batch rather than for each row, as the set is the same for all of
    // them.
    const QSet<QString> sharedNames = SharedCustomerFullNames();
    for (const TOrderRow &row : rows) {
        QTreeWidgetItem *item = AddReportRow(lvOutwarehouses, rowTexts(row, sharedNames));
        for (const int c : {ColMetres, ColKilograms, ColRolls}) {
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);  // figures line up
        }
    }
}

// Returns true when the order in the form no longer exists and the form was therefore emptied,
// false when the form was left alone.
bool OutboundPage::refreshShownRows() {
    // The rows on screen brought up to date. Not a reload: the page, the selection and
    // the form stay as they are, unless the order in the form is gone.
    const std::vector<TOrderRow> rows =
        FindOrders(m_query, gbOutwarehouseList->pageIndex(), PagingBox::PageSize);
    // The page counts as unchanged when it has as many rows as before and the same order number in
    // each position. If the screen shows 12, 11, 10 and the query now gives 13, 12, 11, the first
    // comparison fails and the rows are refilled.
    bool sameRows = int(rows.size()) == lvOutwarehouses->topLevelItemCount();
    for (size_t i = 0; sameRows && i < rows.size(); ++i) {
        sameRows =
            lvOutwarehouses->topLevelItem(int(i))->text(ColNumber).toInt() == rows[i].order.owid;
    }
    // Writing new texts into the existing items leaves the selection and the current row
    // untouched, with no signals from a rebuilt list.
    if (sameRows) {
        const QSet<QString> sharedNames = SharedCustomerFullNames();
        for (size_t i = 0; i < rows.size(); ++i) {
            QTreeWidgetItem *item = lvOutwarehouses->topLevelItem(int(i));
            const QStringList texts = rowTexts(rows[i], sharedNames);
            for (int c = 0; c < texts.size(); ++c) {
                item->setText(c, texts[c]);
            }
        }
    } else {
        // Other orders, or another sequence: the rows are rebuilt, with the order number
        // identifying the selected one, and the total is counted again.
        RefillKeepingSelection(lvOutwarehouses, ColNumber, [this, &rows] { addRows(rows); });
        gbOutwarehouseList->showLoaded(CountOrders(m_query));
    }
    // Asked of the record itself, not of the rows: an order that merely dropped out of the filter
    // or moved to another page stays in the form. For id 0 there is no record to lose.
    if (m_currentOutwarehouseId != 0 &&
        !IsRecordLive(DeletedKind::Order, m_currentOutwarehouseId)) {
        startNewOrder();
        SetOutwarehouseActionState();
        return true;
    }
    return false;
}

void OutboundPage::refreshCustomers(const std::vector<TCustomer> &customers) {
    cbCustomers->refreshCustomers(customers);
}

// This and the three handlers below move the paging box first and load second, since the load
// fetches the page the box stands at.
void OutboundPage::btnOhlPageOneClick() {
    gbOutwarehouseList->first();
    LoadOutwarehouses();
}

void OutboundPage::btnOhlPagePreClick() {
    gbOutwarehouseList->previous();
    LoadOutwarehouses();
}

void OutboundPage::btnOhlPageNextClick() {
    gbOutwarehouseList->next();
    LoadOutwarehouses();
}

void OutboundPage::btnOhlPageGoClick() {
    gbOutwarehouseList->go();
    LoadOutwarehouses();
}

void OutboundPage::lvOutwarehousesSelectItem(QTreeWidgetItem *item, bool selected) {
    if (!item) {
        return;
    }
    if (!selected) {
        // The operator cleared the selection (leaving this list keeps it).
        startNewOrder();
        return;
    }
    // The record is read anew by its number instead of being taken from the row's texts, so the
    // form and the version kept for the later save come from the same read.
    showOrder(GetOutwarehouse(item->text(ColNumber).toInt()));
}

// Describes one order to SaveLoaded and DeleteLoaded: its kind and number, where its version is
// kept, and how to reload the list or show the order again. The number is captured by value
// because a reload resets m_currentOutwarehouseId to 0, and the order could not be shown again
// from the member.
LoadedRecord OutboundPage::loadedOrder(int owid) {
    return {DeletedKind::Order, owid, &m_loaded, [this] { LoadOutwarehouses(); },
            [this, owid] { showOrder(GetOutwarehouse(owid)); }};
}

void OutboundPage::showOrder(const TOutwareHouse &rec) {
    // A customer without an entry (deleted, or not among those loaded) leaves no choice,
    // never the previous order's customer, so a following save cannot give this order
    // the wrong customer.
    cbCustomers->choose(rec.customer.cid);
    // The id, the version and the fields belong together and change as one; a version from another
    // order would make the check on saving compare the wrong records.
    m_currentOutwarehouseId = rec.owid;
    m_loaded = VersionOf(rec);
    edtCreateTime->setDate(DateOfUnix(rec.create_time));
    lblOutwarehouseMode->setText(QStringLiteral("编辑出库单 NO.%1").arg(rec.owid));
}

// Saves the form as a new order or as a change to the one it holds. Missing input is reported and
// leaves the form as it is.
void OutboundPage::btnOHSaveClick() {
    const int cid = cbCustomers->chosenCid();
    if (cid == 0) {
        m_prompter.message(QStringLiteral("请选择一个客户"));
        return;
    }
    if (edtCreateTime->isEmpty()) {
        m_prompter.message(QStringLiteral("请选择出库时间"));
        return;
    }
    const UnixTime t = UnixTimeOfDate(edtCreateTime->date());
    int added = 0;
    if (m_currentOutwarehouseId == 0) {
        // Only this branch sets the new number; after an update it stays 0, which skips the search
        // for the added row below.
        added = CreateOutwarehouse(cid, t);
    } else {
        // Checked and written in one: a deletion or change elsewhere cannot land in between.
        const int owid = m_currentOutwarehouseId;
        // False means the change was not carried through, so the list is not reloaded from here
        // and the method ends without clearing the form.
        if (!SaveLoaded(m_prompter, loadedOrder(owid),
                        [owid, cid, t] { UpdateOutwarehouse(owid, cid, t); })) {
            return;
        }
    }
    // The emptied fields stand for a new order: the next save must not change the one
    // just saved.
    gbOutwarehouseList->first();
    // The load also empties the form, through startNewOrder.
    LoadOutwarehouses();
    // A new order is what the operator fills next: it is chosen in the list, so Enter
    // opens it in the editor, while the form stays empty for the order after it (typing
    // there never changes the one just added). Otherwise the next order starts with its
    // customer.
    for (int i = 0; added != 0 && i < lvOutwarehouses->topLevelItemCount(); ++i) {
        // Only the first page is searched. A filter or sort order that keeps the new order off it
        // lets the loop run out, and the focus then goes to the customer field as after an update.
        QTreeWidgetItem *item = lvOutwarehouses->topLevelItem(i);
        if (item->text(ColNumber).toInt() == added) {
            {
                // With the signals on, choosing the row would run lvOutwarehousesSelectItem and
                // load the order into the form, and the next input would then change it.
                const QSignalBlocker quiet(lvOutwarehouses->selectionModel());
                lvOutwarehouses->setCurrentItem(item);
            }
            // The view itself learns of a new selection through the signals just blocked, so it
            // has to be told to repaint.
            lvOutwarehouses->viewport()->update();
            lvOutwarehouses->setFocus();
            // Set by hand, because the quiet selection announced nothing that would enable
            // deleting.
            SetOutwarehouseActionState();
            return;
        }
    }
    cbCustomers->setFocus();
}

void OutboundPage::acOutwarehouseAddExecute() {
    lvOutwarehouses->clearSelection();
    // Clearing the selection empties the form through the selection handler, but with no row
    // selected there is no such change, and typed input would remain; this call covers that case.
    startNewOrder();
    m_actions.acOutwarehouseDel->setEnabled(false);
    cbCustomers->setFocus();
}

void OutboundPage::acOutwarehouseDelExecute() {
    const QList<QTreeWidgetItem *> selected = lvOutwarehouses->selectedItems();
    if (selected.isEmpty()) {
        m_prompter.message(QStringLiteral("请选中要删除的出库单"));
        return;
    }
    const QTreeWidgetItem *item = selected.first();
    // The three texts are passed to one arg call, which replaces the places in a single pass, so a
    // customer name that itself contains "%1" is shown unchanged.
    const QString text =
        QStringLiteral("是否删除当前选中的出库单[%1]%2,客户:%3？")
            .arg(item->text(ColNumber), item->text(ColDate), item->text(ColCustomer));
    if (!m_prompter.confirm(QStringLiteral("是否删除"), text)) {
        return;
    }
    // The selected row and the form can differ: after a new order is saved its row is selected
    // while the form is empty. The form's id is then 0, and an empty version is passed instead of
    // m_loaded.
    const int owid = item->text(ColNumber).toInt();
    // The order in the form is deleted only as the operator saw it.
    const RecordVersion seen = owid == m_currentOutwarehouseId ? m_loaded : RecordVersion{};
    DeleteLoaded(loadedOrder(owid), seen, [owid] { DeleteOutwarehouse(owid); });
    LoadOutwarehouses();  // the header empty, a new order
}

// The page does not open the editor itself; it emits the order's number. With nothing selected it
// does nothing, without a message, unlike deleting.
void OutboundPage::acOutwarehouseEditExecute() {
    const QList<QTreeWidgetItem *> selected = lvOutwarehouses->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    emit outwarehouseEditRequested(selected.first()->text(ColNumber).toInt());
}

// Calls the handler directly rather than triggering the action, so a double click does not depend
// on whether the action is enabled.
void OutboundPage::lvOutwarehousesDblClick() {
    acOutwarehouseEditExecute();
}

// Deleting is possible exactly while a row is selected. The click, focus and selection handlers
// all come here, so the rule stands in one place; the edit action is not touched.
void OutboundPage::SetOutwarehouseActionState() {
    m_actions.acOutwarehouseDel->setEnabled(!lvOutwarehouses->selectedItems().isEmpty());
}

void OutboundPage::lvOutwarehousesClick() {
    SetOutwarehouseActionState();
}
void OutboundPage::lvOutwarehousesEnter() {
    SetOutwarehouseActionState();
}
void OutboundPage::lvOutwarehousesExit() {
    SetOutwarehouseActionState();
}

// Leaves the list's selection alone, which lets a save keep the added row selected above an empty
// form. The id and version must be reset with the fields, or the next save would overwrite the
// previous order.
void OutboundPage::startNewOrder() {
    cbCustomers->clearChoice();
    edtCreateTime->clear();
    m_currentOutwarehouseId = 0;
    m_loaded = {};
    lblOutwarehouseMode->setText(QStringLiteral("新建出库单"));
}

void OutboundPage::saveLayout() const {
    WindowPlacement::saveColumns(*lvOutwarehouses->header(), QStringLiteral("orders"));
}

// Narrows the list to one customer. An empty search text leaves what stands in the search box, and
// the dates stay too, so both still narrow the result.
void OutboundPage::showOrdersOf(int cid, const QString &name, const QString &search) {
    if (!search.isEmpty()) {
        // Keeps the changed text from starting a load of its own, which would still run with the
        // previous customer; the call at the end loads once with both in place.
        const QSignalBlocker quiet(m_search);
        m_search->field()->setText(search);
    }
    m_query.cid = cid;
    lblCustomerFilter->setText(QStringLiteral("客户：") + name);
    lblCustomerFilter->setVisible(true);
    btnCustomerStatement->setVisible(true);
    btnOhlPageOneClick();
}

void OutboundPage::clearFilters() {
    {
        // Clearing three fields would otherwise start up to three loads, the first ones with
        // filters half cleared. The sort order is kept.
        const QSignalBlocker quietSearch(m_search);
        const QSignalBlocker quietFrom(edtFilterFrom);
        const QSignalBlocker quietTo(edtFilterTo);
        m_search->field()->clear();
        edtFilterFrom->clear();
        edtFilterTo->clear();
    }
    // 0 means no particular customer. It has to be set here because a load copies just the text
    // and the dates into the query.
    m_query.cid = 0;
    lblCustomerFilter->clear();
    lblCustomerFilter->setVisible(false);
    btnCustomerStatement->setVisible(false);
    btnOhlPageOneClick();
}

void OutboundPage::exportOrders() {
    // The text is taken from the box as it stands now; the dates, customer and sort order are
    // those already in m_query. The lambda then holds its own copy, so filters changed after the
    // click do not alter the export.
    m_query.text = m_search->text();
    ExportToExcel(this, m_prompter, QStringLiteral("出库单列表"), [query = m_query] {
        Spreadsheet::Sheet sheet;
        sheet.name = QStringLiteral("出库单");
        sheet.titles = {
            QStringLiteral("单号"), QStringLiteral("出库时间"), QStringLiteral("客户公司"),
            QStringLiteral("米数"), QStringLiteral("公斤数"),   QStringLiteral("匹数"),
            QStringLiteral("核对"), QStringLiteral("金额"),     QStringLiteral("未定价项目")};
        // Written while they are read: ten years of orders never sit in memory at once.
        sheet.moreRows = CountOrders(query);
        // The query is copied once more because this function travels inside the returned sheet
        // and can run after the enclosing one has ended.
        sheet.more = [query](const Spreadsheet::RowWriter &write) {
            const QSet<QString> sharedNames = SharedCustomerFullNames();
            ForEachOrder(query, [&write, &sharedNames](const TOrderRow &row) {
                // Nine values in the order of the nine titles. Numbers and dates are passed as
                // such rather than as display text, and the count of unpriced items has its own
                // column in place of the asterisk in the list.
                return write({qint64(row.order.owid), DateOfUnix(row.order.create_time),
                              DistinctCustomerName(row.order.customer, sharedNames), row.metres,
                              row.kilograms, qint64(row.rolls), checkState(row),
                              Spreadsheet::AmountCell(row.amount), qint64(row.unpriced)});
            });
        };
        return sheet;
    });
}
