/*
 * Runs a paged product list and the five-field form above it as one page. A page move, a new
 * search, a header sort and a completed save or deletion end in LoadProducts, which takes the
 * search text into m_query, refills the list and puts the form back to a new product;
 * refreshShownRows refills the list but leaves the form alone. m_currentProductId decides what a
 * save does: 0 adds a product, another number updates that one, checked against m_loaded. The two
 * are set together in showProduct and startNewProduct and must keep describing the same record.
 */
#include "ProductPage.h"

#include "RecordHistoryWindow.h"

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
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace PageWidgets;

namespace {

// The order is shared by the titles in buildList, the cells in addProductRows and the sort table
// in buildSearch: ColLot is 4, so 缸号, plot_no and ProductSort::Lot each stand fifth. A new column
// has to go into all of them at the same place.
enum Column { ColId = 0, ColName, ColSpec, ColColour, ColLot, ColContract };

}  // namespace

// The steps depend on each other: the search and the handlers need the list, the layout needs
// every widget, and startNewProduct clears fields that buildForm made. No products are read here;
// the list stays empty until LoadProducts is called.
ProductPage::ProductPage(const MainActions &actions, Prompter &prompter, QWidget *parent)
    : QWidget(parent), m_actions(actions), m_prompter(prompter) {
    buildForm();
    buildList();
    buildSearch();
    layOut();
    connectHandlers();
    bindKeys();
    startNewProduct();
}

void ProductPage::buildForm() {
    tbProduct = makeToolBar(this, QStringLiteral("tbProduct"), m_actions.acProductAdd,
                            m_actions.acProductDel);
    // The number and the title are read when the action runs, so the history follows whatever the
    // form then holds. A new product passes 0, and trimmed() drops the blank left over when the
    // name or the specification is empty.
    addHistoryAction(tbProduct, this, "acProductHistory", [this] {
        RunHandler(m_prompter, "acProductHistoryExecute", [this] {
            ShowRecordHistory(this, m_prompter, HistoryKind::Product, m_currentProductId,
                              QString(edtPname->text() + u' ' + edtPspec->text()).trimmed());
        });
    });
    addImportAction(tbProduct, this, "acProductImport", [this] { emit importRequested(); });

    edtPname = makeLineEdit("edtPname");
    edtPspec = makeLineEdit("edtPspec");
    edtPcolorType = makeLineEdit("edtPcolorType");
    edtPlotNO = makeLineEdit("edtPlotNO");
    edtPproNO = makeLineEdit("edtPproNO");
    // The line edits exist already and are handed over as they are, while the two buttons are made
    // in there and come back through the addresses given. btnProductSave can therefore be used
    // only after this call, as connectHandlers and bindKeys do.
    const EditForm form =
        makeEditForm(this, {.groupName = "gbProductEdit",
                            .height = 230,
                            .rows = {{"lblPname", "产品名称：", edtPname, 10},
                                     {"lblPspec", "规格：", edtPspec, 40},
                                     {"lblPcolorType", "色别：", edtPcolorType, 72},
                                     {"lblPlotNO", "缸号：", edtPlotNO, 104},
                                     {"lblPproNO", "合同编号：", edtPproNO, 136}},
                            // The search button is there but not shown.
                            .buttons = {{"btnProductSave", "保存", &btnProductSave},
                                        {"btnProductSearch", "搜索", &btnProductSearch, false}},
                            .buttonsTop = 168,
                            .modeLabelName = "lblProductMode"});
    gbProductEdit = form.group;
    lblProductMode = form.modeLabel;
}

void ProductPage::buildList() {
    lvProducts = MakeReportList(this, QStringLiteral("lvProducts"), QStringLiteral("产品列表"),
                                {{QStringLiteral("ID"), 0},
                                 {QStringLiteral("产品名称"), 200},
                                 {QStringLiteral("规格"), 150},
                                 {QStringLiteral("色别"), 100},
                                 {QStringLiteral("缸号"), 100},
                                 {QStringLiteral("合同编号"), 150}});
    // Comes after the list is made with its default widths, so that stored ones replace them. The
    // key must stay the same as in saveLayout.
    WindowPlacement::restoreColumns(*lvProducts->header(), QStringLiteral("products"));
    gbProductList = new PagingBox({QStringLiteral("gbProductList"), QStringLiteral("btnPlPageOne"),
                                   QStringLiteral("btnPlPagePre"), QStringLiteral("btnPlPageNext"),
                                   QStringLiteral("edtPlPage"), QStringLiteral("btnPlPageGo"),
                                   QStringLiteral("lblProductTotal")},
                                  this);
    gbProductList->bindKeys(this, false);

    // The menu holds the very QAction objects given to the toolbar, so enabling or disabling one
    // of them shows in both places.
    popmProduct = new QMenu(this);
    popmProduct->setObjectName(QStringLiteral("popmProduct"));
    popmProduct->addAction(m_actions.acProductAdd);
    popmProduct->addSeparator();
    popmProduct->addAction(m_actions.acProductDel);
}

void ProductPage::buildSearch() {
    m_search =
        new SearchBox(QStringLiteral("edtProductSearch"), QStringLiteral("btnProductExport"), this);
    // A new search starts at its first page.
    connect(m_search, &SearchBox::searchChanged, this,
            Guarded(m_prompter, "edtProductSearchChange", this, &ProductPage::btnPlPageOneClick));
    connect(m_search->exportButton(), &QPushButton::clicked, this,
            Guarded(m_prompter, "btnProductExportClick", this, &ProductPage::exportProducts));
    m_search->leadsTo(lvProducts, this);
    OnHeaderSort(
        lvProducts, [](int) { return true; },
        [this](int column, bool descending) {
            // Indexed by the clicked column, so it needs one entry for each column of the list: a
            // click on column 3 sorts by ProductSort::Colour. The function above lets every column
            // sort, which means a column without an entry would read past the end.
            static const ProductSort byColumn[] = {ProductSort::Number, ProductSort::Name,
                                                   ProductSort::Spec,   ProductSort::Colour,
                                                   ProductSort::Lot,    ProductSort::Contract};
            m_query.sortBy = byColumn[column];
            m_query.descending = descending;
            // The sort stays in m_query for later loads, as LoadProducts replaces only the text.
            // It starts at page one because a page number of the old order means nothing in the
            // new one.
            RunHandler(m_prompter, "lvProductsSort", [this] { btnPlPageOneClick(); });
        });
}

void ProductPage::layOut() {
    auto *listRow = new QHBoxLayout;
    // The list takes the spare width here and its row the spare height below; the form, the search
    // and the paging box keep their own size.
    listRow->addWidget(lvProducts, 1);
    listRow->addWidget(gbProductList);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(tbProduct);
    layout->addWidget(gbProductEdit);
    layout->addWidget(m_search);
    layout->addLayout(listRow, 1);
}

void ProductPage::connectHandlers() {
    connect(btnProductSave, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnProductSaveClick", this, &ProductPage::btnProductSaveClick));
    connect(btnProductSearch, &QPushButton::clicked, this, &ProductPage::btnProductSearchClick);
    connect(m_actions.acProductAdd, &QAction::triggered, this,
            Guarded(m_prompter, "acProductAddExecute", this, &ProductPage::acProductAddExecute));
    connect(m_actions.acProductDel, &QAction::triggered, this,
            Guarded(m_prompter, "acProductDelExecute", this, &ProductPage::acProductDelExecute));
    connect(gbProductList, &PagingBox::firstClicked, this,
            Guarded(m_prompter, "btnPlPageOneClick", this, &ProductPage::btnPlPageOneClick));
    connect(gbProductList, &PagingBox::previousClicked, this,
            Guarded(m_prompter, "btnPlPagePreClick", this, &ProductPage::btnPlPagePreClick));
    connect(gbProductList, &PagingBox::nextClicked, this,
            Guarded(m_prompter, "btnPlPageNextClick", this, &ProductPage::btnPlPageNextClick));
    connect(gbProductList, &PagingBox::goClicked, this,
            Guarded(m_prompter, "btnPlPageGoClick", this, &ProductPage::btnPlPageGoClick));
    // The row arrives as a number; topLevelItem gives null for one that is out of range, and
    // lvProductsSelectItem returns on null.
    OnRowSelection(lvProducts, m_prompter, "lvProductsSelectItem", [this](int row, bool selected) {
        lvProductsSelectItem(lvProducts->topLevelItem(row), selected);
    });
    // The state is set before the menu opens, so 删除 is right for the selection at that moment. The
    // position is relative to the viewport, not to the whole list: mapping it from the list would
    // shift the menu by the header's height.
    connect(lvProducts, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        popmProductPopup();
        popmProduct->popup(lvProducts->viewport()->mapToGlobal(pos));
    });
    FollowSelection(lvProducts, [this] { SetProductActionState(); });
}

void ProductPage::bindKeys() {
    Keys::bindSave(gbProductEdit, this, btnProductSave);
    Keys::bindAction(this, m_actions.acProductAdd, {QKeySequence::New});
    // Bound to the list and not to the page, so that Delete in one of the form's fields still
    // erases text.
    Keys::bindAction(lvProducts, m_actions.acProductDel, {QKeySequence(Qt::Key_Delete)});
    Keys::bindKey(this, QKeySequence(Qt::CTRL | Qt::Key_PageUp),
                  Guarded(m_prompter, "btnPlPagePreClick", this, &ProductPage::btnPlPagePreClick));
    Keys::bindKey(
        this, QKeySequence(Qt::CTRL | Qt::Key_PageDown),
        Guarded(m_prompter, "btnPlPageNextClick", this, &ProductPage::btnPlPageNextClick));
    new ListFocus(
        lvProducts, [this] { lvProductsClick(); }, [this] { lvProductsEnter(); },
        [this] { RunHandler(m_prompter, "lvProductsExit", [this] { lvProductsExit(); }); });
}

int ProductPage::ProductPageIndex() const {
    return gbProductList->pageIndex();
}
int ProductPage::ProductTotal() const {
    return gbProductList->total();
}

// The search text is taken here and in exportProducts, nowhere else. Counting and reading use the
// same m_query, so the total and the rows belong to one search. What was typed in the form is gone
// afterwards, since the load starts a new product.
void ProductPage::LoadProducts() {
    m_query.text = m_search->text();
    ReloadPagedList(
        lvProducts, gbProductList,
        [this] {
            startNewProduct();
            SetProductActionState();
        },
        [this] { return CountProducts(m_query); }, [this](int page) { addProductRows(page); });
}

// Only appends: the list must have been emptied by the caller. The cells go in the order of
// Column, and the ID cell is what the handlers later read the product's number from.
void ProductPage::addProductRows(int page) {
    for (const TProduct &p : FindProducts(m_query, page, PagingBox::PageSize)) {
        AddReportRow(lvProducts, {QString::number(p.pid), p.pname, p.pspec, p.pcolor_type,
                                  p.plot_no, p.ppro_no});
    }
}

// Uses m_query as the last load left it and not the search box's present text. The count comes
// first because the page depends on it: with twenty to a page, 41 products put one row on page 3;
// when one is deleted the total is 40, page 2 is the last, and page 3 must be left before its rows
// are read.
bool ProductPage::refreshShownRows() {
    const int total = CountProducts(m_query);
    gbProductList->clampTo(total);  // a page emptied by deletions elsewhere is left
    RefillKeepingSelection(lvProducts, ColId,
                           [this] { addProductRows(gbProductList->pageIndex()); });
    gbProductList->showLoaded(total);
    SetProductActionState();
    // Asked by number and not looked up in the list, as the product in the form may be on another
    // page. When it is still live, the fields and m_loaded stay as they were, so a later save is
    // compared with the version the operator saw and not with the newer one.
    if (m_currentProductId != 0 && !IsRecordLive(DeletedKind::Product, m_currentProductId)) {
        startNewProduct();
        return true;
    }
    return false;
}

void ProductPage::btnPlPageOneClick() {
    gbProductList->first();
    LoadProducts();
}

// The paging box moves first and the load then reads the page it stands on; the other way round
// the old page would be loaded again. The other page buttons keep the same order.
void ProductPage::btnPlPagePreClick() {
    gbProductList->previous();
    LoadProducts();
}

void ProductPage::btnPlPageNextClick() {
    gbProductList->next();
    LoadProducts();
}

void ProductPage::btnPlPageGoClick() {
    gbProductList->go();
    LoadProducts();
}

void ProductPage::lvProductsSelectItem(QTreeWidgetItem *item, bool selected) {
    if (!item) {
        return;
    }
    if (!selected) {
        // Leaving the list clears its selection so the operator can edit the fields: the
        // record stays. The operator clearing the selection starts a new product.
        if (!m_leavingList) {
            startNewProduct();
        }
        return;
    }
    // Fetched by number and not copied from the row's cells, so the fields and m_loaded come from
    // one reading even when the row on screen is older.
    showProduct(GetProduct(item->text(ColId).toInt()));
}

// Ties a product's number to the version in the form, a way to reload the list and a way to show
// the product again. It holds a pointer to m_loaded and captures this, so it must not outlive the
// page. pid is captured by value because LoadProducts sets m_currentProductId to 0.
LoadedRecord ProductPage::loadedProduct(int pid) {
    return {DeletedKind::Product, pid, &m_loaded, [this] { LoadProducts(); },
            [this, pid] { showProduct(GetProduct(pid)); }};
}

// The fields, the number and the version are taken from the same record; setting one without the
// others would let a save write to the wrong product or compare with the wrong version.
void ProductPage::showProduct(const TProduct &rec) {
    edtPname->setText(rec.pname);
    edtPspec->setText(rec.pspec);
    edtPcolorType->setText(rec.pcolor_type);
    edtPlotNO->setText(rec.plot_no);
    edtPproNO->setText(rec.ppro_no);
    m_currentProductId = rec.pid;
    m_loaded = VersionOf(rec);
    lblProductMode->setText(QStringLiteral("编辑产品：") + rec.pname);
}

void ProductPage::btnProductSaveClick() {
    if (edtPname->text().isEmpty()) {
        m_prompter.message(QStringLiteral("产品名称不能为空"));
        return;
    }
    if (m_currentProductId == 0) {
        AddProduct(edtPname->text(), edtPspec->text(), edtPcolorType->text(), edtPlotNO->text(),
                   edtPproNO->text());
        m_prompter.success(this, QStringLiteral("保存产品成功"));
    } else {
        // Checked and written in one: a deletion or change elsewhere cannot land in between.
        const int pid = m_currentProductId;
        // On false the method ends without the success message and without going to page one. The
        // write uses the copied pid, so it reaches the product the save began with even if a
        // reload has reset m_currentProductId.
        if (!SaveLoaded(m_prompter, loadedProduct(pid), [this, pid] {
                UpdateProduct(pid, edtPname->text(), edtPspec->text(), edtPcolorType->text(),
                              edtPlotNO->text(), edtPproNO->text());
            })) {
            return;
        }
        m_prompter.success(this, QStringLiteral("修改产品成功"));
    }
    gbProductList->first();
    LoadProducts();        // the fields empty, a new product
    edtPname->setFocus();  // typed from its first field
}

void ProductPage::acProductAddExecute() {
    // When a row is selected, clearing it already starts a new product through
    // lvProductsSelectItem. The call below is for the case where no row was selected but the form
    // still holds a product or typed text.
    lvProducts->clearSelection();
    startNewProduct();
    m_actions.acProductDel->setEnabled(false);
    edtPname->setFocus();
}

void ProductPage::acProductDelExecute() {
    const QList<QTreeWidgetItem *> selected = lvProducts->selectedItems();
    if (selected.isEmpty()) {
        m_prompter.message(QStringLiteral("请选中要删除的产品"));
        return;
    }
    QTreeWidgetItem *item = selected.first();
    if (!m_prompter.confirm(
            QStringLiteral("是否删除"),
            QStringLiteral("是否删除当前选中的产品[%1]？").arg(item->text(ColName)))) {
        return;
    }
    const int pid = item->text(ColId).toInt();
    // The product in the form is deleted only as the operator saw it.
    const RecordVersion seen = pid == m_currentProductId ? m_loaded : RecordVersion{};
    DeleteLoaded(loadedProduct(pid), seen, [pid] { DeleteProduct(pid); });
    LoadProducts();  // the fields empty, a new product
}

void ProductPage::SetProductActionState() {
    // Depends on the list's selection, not on the form: after the focus leaves the list a product
    // can still be in the form while 删除 is disabled.
    m_actions.acProductDel->setEnabled(!lvProducts->selectedItems().isEmpty());
}

void ProductPage::lvProductsClick() {
    SetProductActionState();
}
void ProductPage::lvProductsEnter() {
    SetProductActionState();
}

void ProductPage::lvProductsExit() {
    // Must be set before clearSelection, which reports the deselected row while it runs. The scope
    // guard resets it on every way out; left true, it would keep the old product in the form when
    // the operator clears the selection.
    m_leavingList = true;
    const auto left = qScopeGuard([this] { m_leavingList = false; });
    lvProducts->clearSelection();
    SetProductActionState();
}

void ProductPage::popmProductPopup() {
    SetProductActionState();
}

void ProductPage::startNewProduct() {
    emptyFields();
    // With the number at 0 the next save adds a product instead of updating. The list's selection
    // is not touched here.
    m_currentProductId = 0;
    m_loaded = {};
    lblProductMode->setText(QStringLiteral("新建产品"));
}

void ProductPage::emptyFields() {
    for (QLineEdit *edit : {edtPname, edtPspec, edtPcolorType, edtPlotNO, edtPproNO}) {
        edit->clear();
    }
}

void ProductPage::saveLayout() const {
    WindowPlacement::saveColumns(*lvProducts->header(), QStringLiteral("products"));
}

void ProductPage::exportProducts() {
    m_query.text = m_search->text();
    // The query is copied into the function, so the export does not depend on later changes to
    // m_query. It keeps the list's search and sort order.
    ExportToExcel(this, m_prompter, QStringLiteral("产品列表"), [query = m_query] {
        Spreadsheet::Sheet sheet;
        sheet.name = QStringLiteral("产品");
        sheet.titles = {QStringLiteral("编号"), QStringLiteral("产品名称"),
                        QStringLiteral("规格"), QStringLiteral("色别"),
                        QStringLiteral("缸号"), QStringLiteral("合同编号")};
        // Asks with page size 0 in place of PagingBox::PageSize, so the sheet is not cut to the
        // page on screen. The cells must follow the order of the titles above; pid goes in as a
        // number, not as text.
        for (const TProduct &p : FindProducts(query, 1, 0)) {
            sheet.rows.push_back(
                {qint64(p.pid), p.pname, p.pspec, p.pcolor_type, p.plot_no, p.ppro_no});
        }
        return sheet;
    });
}
