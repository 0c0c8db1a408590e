/*
 * Shows a paged list of receipts with search, date and customer filters, and starts the editor,
 * balance, history, losses and export from it. The constructor first makes the widgets, then the
 * filters, then the connections, since each stage uses what the one before created. m_query is the
 * shared state: sorting, showReceiptsOf and clearFilters write to it, and LoadReceipts copies the
 * search text and dates into it before it counts and reads. A changed filter or sort order goes
 * through firstPage, the paging buttons step the PagingBox and then load, and a save in the editor
 * refreshes the rows in place.
 */
#include "ReceiptPage.h"

#include "BalanceWindow.h"
#include "DateField.h"
#include "ExcelExport.h"
#include "HandlerGuard.h"
#include "Keys.h"
#include "ListFocus.h"
#include "ListViews.h"
#include "LiveWrites.h"
#include "MainImages.h"
#include "PageWidgets.h"
#include "PagingBox.h"
#include "Prompter.h"
#include "ReceiptEditor.h"
#include "Receipts.h"
#include "RecordHistoryWindow.h"
#include "SearchBox.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The values are positions in the list, so their order must match titles(), rowTexts() and the
// widths in build(). The sort test in buildSearch also relies on the first four standing together.
enum Column {
    ColNumber = 0,
    ColDate,
    ColCustomer,
    ColContract,
    ColTheirNo,
    ColFabrics,
    ColRolls,
    ColMetres,
    ColKilograms
};

// Heads both the list on screen and the exported sheet, so a change here must be matched in
// rowTexts() and in the row that exportReceipts writes.
QStringList titles() {
    return {QStringLiteral("单号"),     QStringLiteral("来坯日期"), QStringLiteral("客户公司"),
            QStringLiteral("合同编号"), QStringLiteral("对方单号"), QStringLiteral("品名"),
            QStringLiteral("匹数"),     QStringLiteral("米数"),     QStringLiteral("公斤数")};
}

// The number must stay plain digits: currentReceiptId and acReceiptDelExecute turn this text back
// into the receipt's id with toInt, which gives 0 for anything that isn't a number.
QStringList rowTexts(const TReceiptRow &row) {
    return {QString::number(row.rid),
            DateText(DateOfUnix(row.receive_time)),
            row.cname,
            row.contract_no,
            row.their_no,
            row.fabrics,
            QString::number(row.rolls),
            QuantityToFigure(row.metres),
            QuantityToFigure(row.kilograms)};
}

// The page is the parent and so owns the action. A negative image leaves the action without an
// icon. The text goes through fromUtf8 because it is Chinese, while the object name is plain
// Latin.
QAction *makeAction(QWidget *page, const char *name, const char *text, int image) {
    auto *action = new QAction(QString::fromUtf8(text), page);
    action->setObjectName(QString::fromLatin1(name));
    if (image >= 0) {
        action->setIcon(MainImages::icon(image));
    }
    return action;
}

}  // namespace

ReceiptPage::ReceiptPage(Prompter &prompter, ReceiptEditor &editor, BalanceWindow &balance,
                         QWidget *parent)
    : QWidget(parent), m_prompter(prompter), m_editor(editor), m_balance(balance) {
    build();
    buildSearch();
    connectHandlers();
    // The list has no rows yet, so this leaves deleting disabled until a receipt is selected.
    updateActions();
}

void ReceiptPage::build() {
    acReceiptAdd = makeAction(this, "acReceiptAdd", "新建来坯单", MainImages::Add);
    acReceiptDel = makeAction(this, "acReceiptDel", "删除来坯单", MainImages::Delete);
    acReceiptEdit = makeAction(this, "acReceiptEdit", "来坯单详情", -1);
    acBalance = makeAction(this, "acBalance", "坯布结存", MainImages::Customer);
    acAllBalance = makeAction(this, "acAllBalance", "全部结存", MainImages::Customer);
    acLosses = makeAction(this, "acLosses", "损耗", -1);
    acLosses->setToolTip(QStringLiteral("损耗（Ctrl+U）"));
    QToolBar *bar = PageWidgets::makeToolBar(this, QStringLiteral("tbReceipt"),
                                             {{acReceiptAdd, QStringLiteral("btnReceiptAdd")},
                                              {nullptr, QString()},
                                              {acReceiptDel, QStringLiteral("btnReceiptDel")},
                                              {nullptr, QString()},
                                              {acBalance, QStringLiteral("btnBalance")},
                                              {acAllBalance, QStringLiteral("btnAllBalance")},
                                              {acLosses, QStringLiteral("btnLosses")}});
    PageWidgets::addHistoryAction(bar, this, "acReceiptHistory", [this] {
        RunHandler(m_prompter, "acReceiptHistoryExecute", [this] {
            const int rid = currentReceiptId();
            // 0 is what currentReceiptId returns when nothing is selected; the user is told so and
            // no history window opens.
            if (rid == 0) {
                m_prompter.message(QStringLiteral("请选中一张来坯单"));
                return;
            }
            ShowRecordHistory(this, m_prompter, HistoryKind::Receipt, rid,
                              QStringLiteral("来坯单 NO.%1").arg(rid));
        });
    });
    std::vector<std::pair<QString, int>> columns;
    // Room for every column in the window's first size (900 wide).
    const int widths[] = {50, 90, 140, 100, 80, 100, 45, 75, 70};
    int n = 0;
    for (const QString &title : titles()) {
        // The widths are taken in step with the titles, nine of each: 单号 gets 50, 来坯日期 gets 90,
        // and so on to 公斤数 with 70. A new title needs a new width at the same place, or the index
        // runs past the array.
        columns.emplace_back(title, widths[n++]);
    }
    lvReceipts =
        MakeReportList(this, QStringLiteral("lvReceipts"), QStringLiteral("来坯单列表"), columns);
    // The columns must exist before their saved widths can be put back. The key "receipts" is the
    // one saveLayout writes under.
    WindowPlacement::restoreColumns(*lvReceipts->header(), QStringLiteral("receipts"));
    gbReceiptList = new PagingBox({QStringLiteral("gbReceiptList"), QStringLiteral("btnRlPageOne"),
                                   QStringLiteral("btnRlPagePre"), QStringLiteral("btnRlPageNext"),
                                   QStringLiteral("edtRlPage"), QStringLiteral("btnRlPageGo"),
                                   QStringLiteral("lblReceiptTotal")},
                                  this);
    gbReceiptList->bindKeys(this, false);
    auto *hint = new QLabel(
        QStringLiteral("Ctrl+N 新建来坯单，Enter 或双击查看、修改，Ctrl+B 坯布结存"), this);
    hint->setObjectName(QStringLiteral("lblInfoReceipt"));
    hint->setStyleSheet(QStringLiteral("color: gray;"));
    m_search =
        new SearchBox(QStringLiteral("edtReceiptSearch"), QStringLiteral("btnReceiptExport"), this);
    m_search->field()->setToolTip(QStringLiteral("客户名称、合同编号、对方单号或品名"));
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(lvReceipts, 1);
    listRow->addWidget(gbReceiptList);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(bar);
    layout->addWidget(m_search);
    layout->addLayout(listRow, 1);
    layout->addWidget(hint);
}

void ReceiptPage::buildSearch() {
    // Makes one date filter with its label and puts both into the search row, so m_search must
    // already exist. Any change of the date starts again from the first page. The label is made
    // with the field as its buddy.
    const auto dateFilter = [this](const char *labelText, const char *name) {
        auto *field = new DateField(this);
        field->setObjectName(QString::fromLatin1(name));
        m_search->addFilter(PageWidgets::makeBuddyLabel(this, "", labelText, field));
        m_search->addFilter(field);
        connect(field, &DateField::dateChanged, this,
                Guarded(m_prompter, "edtReceiptDateChange", this, &ReceiptPage::firstPage));
        return field;
    };
    edtReceiptFrom = dateFilter("起始日期：", "edtReceiptFrom");
    edtReceiptTo = dateFilter("截止日期：", "edtReceiptTo");
    lblReceiptFilter = new QLabel(this);
    lblReceiptFilter->setObjectName(QStringLiteral("lblReceiptFilter"));
    // Hidden until showReceiptsOf limits the list to a customer; clearFilters hides it again.
    lblReceiptFilter->setVisible(false);
    m_search->addFilter(lblReceiptFilter);
    auto *clear = new QPushButton(QStringLiteral("清除(&Q)"), this);
    clear->setObjectName(QStringLiteral("btnReceiptClearFilters"));
    clear->setAutoDefault(false);
    m_search->addFilter(clear);
    connect(clear, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnReceiptClearFiltersClick", this, &ReceiptPage::clearFilters));
    connect(m_search, &SearchBox::searchChanged, this,
            Guarded(m_prompter, "edtReceiptSearchChange", this, &ReceiptPage::firstPage));
    connect(m_search->exportButton(), &QPushButton::clicked, this,
            Guarded(m_prompter, "btnReceiptExportClick", this, &ReceiptPage::exportReceipts));
    m_search->leadsTo(lvReceipts, this);
    // Only columns 0 to 3, number to contract, can be sorted; a click on the fabrics or the
    // figures is turned down by the first function.
    OnHeaderSort(
        lvReceipts, [](int column) { return column <= ColContract; },
        [this](int column, bool descending) {
            // Contract is what remains after the three tests. If another column is made sortable,
            // it needs its own test here, or it would be sorted by contract.
            m_query.sortBy = column == ColNumber     ? ReceiptSort::Number
                             : column == ColDate     ? ReceiptSort::Date
                             : column == ColCustomer ? ReceiptSort::Customer
                                                     : ReceiptSort::Contract;
            m_query.descending = descending;
            // A new order moves receipts between pages, so the list starts again from the first
            // one.
            RunHandler(m_prompter, "lvReceiptsSort", [this] { firstPage(); });
        });
}

void ReceiptPage::connectHandlers() {
    // Ties an action to a method of this page through Guarded, with the name handed on for that
    // call.
    const auto on = [this](QAction *action, const char *name, void (ReceiptPage::*handler)()) {
        connect(action, &QAction::triggered, this, Guarded(m_prompter, name, this, handler));
    };
    on(acReceiptAdd, "acReceiptAddExecute", &ReceiptPage::acReceiptAddExecute);
    on(acReceiptDel, "acReceiptDelExecute", &ReceiptPage::acReceiptDelExecute);
    on(acReceiptEdit, "acReceiptEditExecute", &ReceiptPage::acReceiptEditExecute);
    on(acBalance, "acBalanceExecute", &ReceiptPage::acBalanceExecute);
    on(acAllBalance, "acAllBalanceExecute", &ReceiptPage::acAllBalanceExecute);
    Keys::bindAction(this, acReceiptAdd, {QKeySequence::New});
    // Delete, Return and Enter are bound to the list and not to the page, because the search and
    // date fields use the same keys. Qt tells the main Return key from Enter on the number pad, so
    // opening a receipt needs both.
    Keys::bindAction(lvReceipts, acReceiptDel, {QKeySequence(Qt::Key_Delete)});
    Keys::bindAction(lvReceipts, acReceiptEdit,
                     {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Keys::bindAction(this, acBalance, {QKeySequence(Qt::CTRL | Qt::Key_B)});
    Keys::bindAction(this, acLosses, {QKeySequence(Qt::CTRL | Qt::Key_U)});
    Keys::bindAction(this, acAllBalance, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)});
    // The losses of the chosen receipt's customer and contract (or of the list's customer).
    connect(acLosses, &QAction::triggered, this, [this] {
        const QList<QTreeWidgetItem *> selected = lvReceipts->selectedItems();
        // With no row selected the request carries the customer and contract the list is filtered
        // by, which are 0 and empty after clearFilters.
        if (selected.isEmpty()) {
            emit lossesRequested(m_query.cid, m_query.contract_no);
        } else {
            // The customer's id isn't visible in the row; addRows keeps it as user data on the
            // number column. The contract is read from its cell.
            emit lossesRequested(selected.first()->data(ColNumber, Qt::UserRole).toInt(),
                                 selected.first()->text(ColContract));
        }
    });
    // The arrows work at once in the list; a double click opens the receipt.
    new ListFocus(
        lvReceipts, [this] { updateActions(); }, [this] { updateActions(); },
        [this] { updateActions(); },
        Guarded(m_prompter, "lvReceiptsDblClick", this, &ReceiptPage::acReceiptEditExecute));
    FollowSelection(lvReceipts, [this] { updateActions(); });
    // Turns a PagingBox step into a handler that moves the page and then loads it, in that order,
    // so that the load reads the new page. The step is captured by value because the handler
    // outlives this call. The buttons and the Ctrl+PageUp and Ctrl+PageDown keys share it.
    const auto page = [this](void (PagingBox::*step)()) {
        return [this, step] {
            RunHandler(m_prompter, "ReceiptPaging", [this, step] {
                (gbReceiptList->*step)();
                LoadReceipts();
            });
        };
    };
    connect(gbReceiptList, &PagingBox::firstClicked, this, page(&PagingBox::first));
    connect(gbReceiptList, &PagingBox::previousClicked, this, page(&PagingBox::previous));
    connect(gbReceiptList, &PagingBox::nextClicked, this, page(&PagingBox::next));
    connect(gbReceiptList, &PagingBox::goClicked, this, page(&PagingBox::go));
    Keys::bindKey(this, QKeySequence(Qt::CTRL | Qt::Key_PageUp), page(&PagingBox::previous));
    Keys::bindKey(this, QKeySequence(Qt::CTRL | Qt::Key_PageDown), page(&PagingBox::next));
    // A saved receipt refreshes the rows without going back to the first page, so
    // acReceiptAddExecute and acReceiptEditExecute need no reload of their own after the editor
    // closes.
    connect(&m_editor, &ReceiptEditor::receiptSaved, this,
            [this] { RunHandler(m_prompter, "ReceiptSaved", [this] { refreshShownRows(); }); });
}

// Used whenever the set or order of receipts changes. With twenty to a page, a filter that leaves
// 30 receipts has two pages, so a user on the fifth page would otherwise ask for rows that don't
// exist.
void ReceiptPage::firstPage() {
    gbReceiptList->first();
    LoadReceipts();
}

void ReceiptPage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Qt sends a show event each time the tab comes up, but only the first one loads. If
    // showReceiptsOf has already loaded the list, this does nothing.
    if (!m_wasLoaded) {
        RunHandler(m_prompter, "LoadReceipts", [this] { LoadReceipts(); });
    }
}

void ReceiptPage::LoadReceipts() {
    // Set before the reading starts, so a load that fails isn't tried again by the next show
    // event.
    m_wasLoaded = true;
    m_query.text = m_search->text();
    // An empty date field becomes nullopt, which leaves that end of the period open; each end is
    // set on its own.
    m_query.from = edtReceiptFrom->isEmpty() ? std::nullopt : std::optional(edtReceiptFrom->date());
    m_query.to = edtReceiptTo->isEmpty() ? std::nullopt : std::optional(edtReceiptTo->date());
    // The count and the rows are both read with m_query, so the total belongs to the same filters
    // as the page.
    ReloadPagedList(
        lvReceipts, gbReceiptList, [this] { updateActions(); },
        [this] { return CountReceipts(m_query); },
        [this](int page) { addRows(FindReceipts(m_query, page, PagingBox::PageSize)); });
}

// Only appends. Emptying the list first is left to ReloadPagedList and RefillKeepingSelection,
// through which it is called.
void ReceiptPage::addRows(const std::vector<TReceiptRow> &rows) {
    for (const TReceiptRow &row : rows) {
        QTreeWidgetItem *item = AddReportRow(lvReceipts, rowTexts(row));
        item->setData(ColNumber, Qt::UserRole, row.cid);  // the balance's customer
        for (const int c : {ColRolls, ColMetres, ColKilograms}) {
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

// Works with m_query as it stands and doesn't read the search box or the dates again. It leaves
// m_wasLoaded alone, so a refresh before the tab is first shown doesn't replace the first load.
void ReceiptPage::refreshShownRows() {
    // The rows are fetched before the list is touched, so if the query throws, the old rows stay
    // on screen.
    const std::vector<TReceiptRow> rows =
        FindReceipts(m_query, gbReceiptList->pageIndex(), PagingBox::PageSize);
    RefillKeepingSelection(lvReceipts, ColNumber, [this, &rows] { addRows(rows); });
    gbReceiptList->showLoaded(CountReceipts(m_query));
    updateActions();
}

// Gives 0 when no row is selected, and callers test for that value, so no receipt may have the id
// 0.
int ReceiptPage::currentReceiptId() const {
    const QList<QTreeWidgetItem *> selected = lvReceipts->selectedItems();
    return selected.isEmpty() ? 0 : selected.first()->text(ColNumber).toInt();
}

// Only deleting depends on the selection here. The balance and the losses fall back to the list's
// customer, and editing simply returns without a row.
void ReceiptPage::updateActions() {
    acReceiptDel->setEnabled(currentReceiptId() != 0);
}

void ReceiptPage::acReceiptAddExecute() {
    // The new receipt starts with the customer and contract the list is filtered by.
    m_editor.openNew(m_query.cid, m_query.contract_no);
    m_prompter.showModal(m_editor);
}

void ReceiptPage::acReceiptEditExecute() {
    const int rid = currentReceiptId();
    if (rid == 0) {
        return;
    }
    // When the receipt can't be opened the editor isn't shown; the list is read again instead, as
    // its row may be out of date.
    if (!m_editor.openReceipt(rid)) {
        refreshShownRows();
        return;
    }
    m_prompter.showModal(m_editor);
}

void ReceiptPage::acReceiptDelExecute() {
    const QList<QTreeWidgetItem *> selected = lvReceipts->selectedItems();
    if (selected.isEmpty()) {
        m_prompter.message(QStringLiteral("请选中要删除的来坯单"));
        return;
    }
    const QTreeWidgetItem *item = selected.first();
    // The four texts go into a single arg call, which fills all places in one pass. With chained
    // calls, a customer name that contains "%4" would itself be replaced by the contract.
    if (!m_prompter.confirm(QStringLiteral("是否删除"),
                            QStringLiteral("是否删除当前选中的来坯单[%1]%2，客户：%3，合同：%4？")
                                .arg(item->text(ColNumber), item->text(ColDate),
                                     item->text(ColCustomer), item->text(ColContract)))) {
        return;
    }
    // The id is copied out first: LoadReceipts refills the list, and item must not be used after
    // that.
    const int rid = item->text(ColNumber).toInt();
    WriteToLiveRecord(DeletedKind::Receipt, rid, [rid] { DeleteReceipt(rid); });
    LoadReceipts();
    m_prompter.success(this, QStringLiteral("来坯单已删除，可在回收站恢复"));
}

void ReceiptPage::acBalanceExecute() {
    const QList<QTreeWidgetItem *> selected = lvReceipts->selectedItems();
    // The selected receipt's customer comes first, then the customer of the filter, which is 0
    // when none is set.
    m_balance.showCustomer(
        selected.isEmpty() ? m_query.cid : selected.first()->data(ColNumber, Qt::UserRole).toInt());
    m_prompter.showModal(m_balance);
}

void ReceiptPage::acAllBalanceExecute() {
    m_balance.showAll();
    m_prompter.showModal(m_balance);
}

void ReceiptPage::showReceiptsOf(int cid, const QString &name, const QString &contract_no) {
    // The search text and the dates stay as they are and narrow the result further. LoadReceipts
    // never changes these two fields, so the limit holds through paging, sorting and searching
    // until clearFilters.
    m_query.cid = cid;
    m_query.contract_no = contract_no;
    lblReceiptFilter->setText(
        QStringLiteral("客户：") + name +
        (contract_no.isEmpty() ? QString() : QStringLiteral("　合同：") + contract_no));
    lblReceiptFilter->setVisible(true);
    firstPage();
}

void ReceiptPage::clearFilters() {
    {
        // Clearing the three fields would otherwise set off a load for each change, with the
        // customer still in m_query. The blockers end with this inner block, before the single
        // load by firstPage below.
        const QSignalBlocker quietSearch(m_search);
        const QSignalBlocker quietFrom(edtReceiptFrom);
        const QSignalBlocker quietTo(edtReceiptTo);
        m_search->field()->clear();
        edtReceiptFrom->clear();
        edtReceiptTo->clear();
    }
    m_query.cid = 0;
    m_query.contract_no.clear();
    lblReceiptFilter->clear();
    lblReceiptFilter->setVisible(false);
    firstPage();
}

void ReceiptPage::saveLayout() const {
    WindowPlacement::saveColumns(*lvReceipts->header(), QStringLiteral("receipts"));
}

void ReceiptPage::exportReceipts() {
    // Takes the text from the box as it is now; the dates, customer, contract and order come from
    // m_query. The copy in the capture keeps later changes on the page out of the export.
    m_query.text = m_search->text();
    ExportToExcel(this, m_prompter, QStringLiteral("来坯单列表"), [query = m_query] {
        Spreadsheet::Sheet sheet;
        sheet.name = QStringLiteral("来坯单");
        sheet.titles = titles();
        // The export isn't paged: it counts and writes every receipt that matches, not just the
        // page on screen.
        sheet.moreRows = CountReceipts(query);
        sheet.more = [query](const Spreadsheet::RowWriter &write) {
            ForEachReceipt(query, [&write](const TReceiptRow &row) {
                // Numbers and dates are passed as values, not as the formatted texts of
                // rowTexts(), in the order of titles(). The result of write is handed back to
                // ForEachReceipt.
                return write({qint64(row.rid), DateOfUnix(row.receive_time), row.cname,
                              row.contract_no, row.their_no, row.fabrics, qint64(row.rolls),
                              row.metres, row.kilograms});
            });
        };
        return sheet;
    });
}
