/*
 * Edits, lists, sorts and deletes customers on one page, and passes requests about the chosen one
 * on as signals. Two values tie the form to a record: m_currentCustomerId, where 0 stands for a
 * new customer, and m_loaded, the version that saving and deleting work with. Selecting a row runs
 * showCustomer, which sets both; startNewCustomer resets both. The list's selection and the form's
 * customer can differ, because leaving the list clears the selection but keeps the form;
 * m_leavingList tells that case from a selection cleared by the operator.
 */
#include "CustomerPage.h"

#include "RecordHistoryWindow.h"

#include "ExcelExport.h"
#include "HandlerGuard.h"
#include "Keys.h"
#include "ListFocus.h"
#include "ListQueries.h"
#include "ListViews.h"
#include "LiveWrites.h"
#include "MainImages.h"
#include "PageWidgets.h"
#include "Prompter.h"
#include "SearchBox.h"
#include "WindowPlacement.h"
#include "umdlMain.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace PageWidgets;

namespace {
constexpr const char *kSortSetting = "customers/sort";
}  // namespace

// The order matters: buildSearch uses lvCustomers from buildList, layOut places what the three
// builders made, connectHandlers and bindKeys need the buttons and the menu, and startNewCustomer
// empties fields that have to exist.
CustomerPage::CustomerPage(const MainActions &actions, Prompter &prompter, QWidget *parent)
    : QWidget(parent), m_actions(actions), m_prompter(prompter) {
    buildForm();
    buildList();
    buildSearch();
    layOut();
    connectHandlers();
    bindKeys();
    startNewCustomer();
}

// Runs from buildForm once tbCustomer exists. Each action finds its customer through
// chosenCustomerId at the moment it is triggered. Statement and payments turn 0 away here, while
// balance and prices pass 0 on in their signals, so a receiver of those has to expect it.
void CustomerPage::addCustomerActions() {
    // "对账单" (Ctrl+T): what the selected customer received in a period.
    auto *acCustomerStatement = new QAction(QStringLiteral("对账单"), this);
    acCustomerStatement->setObjectName(QStringLiteral("acCustomerStatement"));
    acCustomerStatement->setToolTip(QStringLiteral("对账单 (Ctrl+T)"));
    tbCustomer->addSeparator();
    tbCustomer->addAction(acCustomerStatement);
    Keys::bindAction(this, acCustomerStatement, {QKeySequence(Qt::CTRL | Qt::Key_T)});
    connect(acCustomerStatement, &QAction::triggered, this, [this] {
        const int cid = chosenCustomerId();
        if (cid == 0) {
            m_prompter.message(QStringLiteral("请选择一个客户"));
            return;
        }
        emit statementRequested(cid);
    });
    // "坯布结存" (Ctrl+B): the selected customer's fabric on hand, contract by contract.
    auto *acCustomerBalance = new QAction(QStringLiteral("坯布结存"), this);
    acCustomerBalance->setObjectName(QStringLiteral("acCustomerBalance"));
    tbCustomer->addAction(acCustomerBalance);
    Keys::bindAction(this, acCustomerBalance, {QKeySequence(Qt::CTRL | Qt::Key_B)});
    connect(acCustomerBalance, &QAction::triggered, this,
            [this] { emit balanceRequested(chosenCustomerId()); });
    // "收款" (Ctrl+R): the selected customer's payments; "单价" (Ctrl+J): their prices.
    auto *acCustomerPayments = new QAction(QStringLiteral("收款"), this);
    acCustomerPayments->setObjectName(QStringLiteral("acCustomerPayments"));
    tbCustomer->addAction(acCustomerPayments);
    Keys::bindAction(this, acCustomerPayments, {QKeySequence(Qt::CTRL | Qt::Key_R)});
    connect(acCustomerPayments, &QAction::triggered, this, [this] {
        const int cid = chosenCustomerId();
        if (cid == 0) {
            m_prompter.message(QStringLiteral("请选择一个客户"));
            return;
        }
        emit paymentsRequested(cid);
    });
    auto *acCustomerPrices = new QAction(QStringLiteral("单价"), this);
    acCustomerPrices->setObjectName(QStringLiteral("acCustomerPrices"));
    tbCustomer->addAction(acCustomerPrices);
    Keys::bindAction(this, acCustomerPrices, {QKeySequence(Qt::CTRL | Qt::Key_J)});
    connect(acCustomerPrices, &QAction::triggered, this,
            [this] { emit pricesRequested(chosenCustomerId()); });
}

// The selected row comes first, then the customer in the form. The fallback is needed because
// moving from the list to the fields clears the selection in lvCustomersExit while the form keeps
// its customer. The result is 0 when no row is selected and the form holds a new customer.
int CustomerPage::chosenCustomerId() const {
    const QList<QListWidgetItem *> selected = lvCustomers->selectedItems();
    return !selected.isEmpty() ? selected.first()->data(Qt::UserRole).toInt() : m_currentCustomerId;
}

void CustomerPage::buildForm() {
    tbCustomer = makeToolBar(this, QStringLiteral("tbCustomer"), m_actions.acCustomerAdd,
                             m_actions.acCustomerDel);
    addCustomerActions();
    addHistoryAction(tbCustomer, this, "acCustomerHistory", [this] {
        RunHandler(m_prompter, "acCustomerHistoryExecute", [this] {
            // The id picks the history; the name goes into the heading and is built from the two
            // name fields as they stand. For a new customer the id is 0, and ShowRecordHistory
            // asks for a selection instead of opening.
            TCustomer shown;
            shown.cid = m_currentCustomerId;
            shown.cname_full = edtCnameFull->text();
            shown.cname_short = edtCnameShort->text();
            ShowRecordHistory(this, m_prompter, HistoryKind::Customer, m_currentCustomerId,
                              DistinctCustomerName(shown, SharedCustomerFullNames()));
        });
    });
    addImportAction(tbCustomer, this, "acCustomerImport", [this] { emit importRequested(); });

    edtCnameFull = makeLineEdit("edtCnameFull");
    edtCnameShort = makeLineEdit("edtCnameShort");
    edtCustomerContact = makeLineEdit("edtCustomerContact");
    edtCustomerPhone = makeLineEdit("edtCustomerPhone");
    edtCustomerEmail = makeLineEdit("edtCustomerEmail");
    // Room for a company name of 25 characters, in the field's own font.
    const int fullNameWidth =
        std::max(248, edtCnameFull->fontMetrics().horizontalAdvance(QString(25, QChar(0x56FD))) +
                          2 * edtCnameFull->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8);
    // With characters 14 pixels wide and a frame of 1, fullNameWidth is 25 * 14 + 2 + 8 = 360;
    // with 9 pixels the sum is 235 and the floor of 248 holds. The two buttons are passed by
    // address to be filled in, and connectHandlers and bindKeys rely on them being set.
    const EditForm form = makeEditForm(
        this, {.groupName = "gbCustomerEdit",
               .height = 224,
               .rows = {{"lblCnameFull", "公司全名：", edtCnameFull, 10, fullNameWidth},
                        {"lblCnameShort", "公司简称：", edtCnameShort, 40},
                        {"lblCustomerContact", "联系人：", edtCustomerContact, 72},
                        {"lblCustomerPhone", "联系手机：", edtCustomerPhone, 104},
                        {"lblCustomerEmail", "邮箱：", edtCustomerEmail, 136}},
               .buttons = {{"btnCustomerSave", "保存", &btnCustomerSave},
                           {"btnCustomerQRcode", "二维码", &btnCustomerQRcode}},
               .buttonsTop = 168,
               .modeLabelName = "lblCustomerMode"});
    gbCustomerEdit = form.group;
    lblCustomerMode = form.modeLabel;
}

void CustomerPage::buildList() {
    lvCustomers = new QListWidget(this);
    lvCustomers->setObjectName(QStringLiteral("lvCustomers"));
    lvCustomers->setAccessibleName(QStringLiteral("客户列表"));
    lvCustomers->setViewMode(QListView::IconMode);
    lvCustomers->setIconSize(QSize(32, 32));
    lvCustomers->setGridSize(QSize(150, 70));
    lvCustomers->setWordWrap(true);
    lvCustomers->setMovement(QListView::Static);
    lvCustomers->setResizeMode(QListView::Adjust);
    lvCustomers->setSelectionMode(QAbstractItemView::SingleSelection);
    lvCustomers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvCustomers->setContextMenuPolicy(Qt::CustomContextMenu);

    popmCustomer = new QMenu(this);
    popmCustomer->setObjectName(QStringLiteral("popmCustomer"));
    popmCustomer->addAction(m_actions.acCustomerAdd);
    popmCustomer->addSeparator();
    popmCustomer->addAction(m_actions.acCustomerDel);
    popmCustomer->addSeparator();
    auto *acCustomerOrders = popmCustomer->addAction(QStringLiteral("查看出库单"));
    acCustomerOrders->setObjectName(QStringLiteral("acCustomerOrders"));
    connect(acCustomerOrders, &QAction::triggered, this, [this] {
        // Takes the selected row and not chosenCustomerId, because the signal carries the row's
        // text as well as its id. Without a selection nothing is sent. The receipts action below
        // works the same way.
        const QList<QListWidgetItem *> selected = lvCustomers->selectedItems();
        if (!selected.isEmpty()) {
            emit ordersOfCustomerRequested(selected.first()->data(Qt::UserRole).toInt(),
                                           selected.first()->text());
        }
    });
    auto *acCustomerReceipts = popmCustomer->addAction(QStringLiteral("查看来坯单"));
    acCustomerReceipts->setObjectName(QStringLiteral("acCustomerReceipts"));
    connect(acCustomerReceipts, &QAction::triggered, this, [this] {
        const QList<QListWidgetItem *> selected = lvCustomers->selectedItems();
        if (!selected.isEmpty()) {
            emit receiptsOfCustomerRequested(selected.first()->data(Qt::UserRole).toInt(),
                                             selected.first()->text());
        }
    });
}

void CustomerPage::buildSearch() {
    m_search = new SearchBox(QStringLiteral("edtCustomerSearch"),
                             QStringLiteral("btnCustomerExport"), this);
    connect(m_search, &SearchBox::searchChanged, this,
            Guarded(m_prompter, "edtCustomerSearchChange", this, &CustomerPage::showMatches));
    connect(m_search->exportButton(), &QPushButton::clicked, this,
            Guarded(m_prompter, "btnCustomerExportClick", this, &CustomerPage::exportCustomers));
    m_search->field()->setPlaceholderText(QStringLiteral("文字或拼音首字母（Ctrl+F）"));
    // The order of the grid: the newest first, or by name as a Chinese list reads.
    auto *sortLabel = new QLabel(QStringLiteral("排序(&O)："), m_search);
    cbCustomerSort = new QComboBox(m_search);
    cbCustomerSort->setObjectName(QStringLiteral("cbCustomerSort"));
    cbCustomerSort->addItems({QStringLiteral("最新在前"), QStringLiteral("按名称")});
    sortLabel->setBuddy(cbCustomerSort);
    cbCustomerSort->setAccessibleName(QStringLiteral("排序"));
    m_search->addFilter(sortLabel);
    m_search->addFilter(cbCustomerSort);
    // The operator's choice is kept for the next start (the per-user settings, as the
    // window sizes: each person sorts as they read).
    cbCustomerSort->setCurrentIndex(
        WindowPlacement::userSettings().value(QLatin1String(kSortSetting)).toInt() == 1 ? 1 : 0);
    // Connected after the stored choice has been set, so restoring it neither writes the setting
    // nor runs showMatches. A missing setting gives index 0, the newest first. Qt calls slots in
    // the order of connection, so a change is stored before showMatches runs.
    connect(cbCustomerSort, &QComboBox::currentIndexChanged, this, [](int index) {
        WindowPlacement::userSettings().setValue(QLatin1String(kSortSetting), index);
    });
    connect(cbCustomerSort, &QComboBox::currentIndexChanged, this,
            Guarded(m_prompter, "cbCustomerSortChange", this, &CustomerPage::showMatches));
    m_search->leadsTo(lvCustomers, this);
    // More customers as the operator scrolls to the end: 10,000 open as fast as 100.
    connect(lvCustomers->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // While m_morePages is false, reaching the end asks for nothing. The maximum is read at
        // each move because it grows as rows are added.
        if (m_morePages && value >= lvCustomers->verticalScrollBar()->maximum()) {
            RunHandler(m_prompter, "lvCustomersScroll", [this] { loadNextPage(); });
        }
    });
}

void CustomerPage::layOut() {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(tbCustomer);
    layout->addWidget(gbCustomerEdit);
    layout->addWidget(m_search);
    layout->addWidget(lvCustomers, 1);
}

void CustomerPage::connectHandlers() {
    connect(btnCustomerSave, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnCustomerSaveClick", this, &CustomerPage::btnCustomerSaveClick));
    connect(
        btnCustomerQRcode, &QPushButton::clicked, this,
        Guarded(m_prompter, "btnCustomerQRcodeClick", this, &CustomerPage::btnCustomerQRcodeClick));
    btnCustomerQRcode->setToolTip(QStringLiteral("客户的二维码名片（Ctrl+Q）"));
    // The key clicks the button instead of calling the handler, so it takes the same guarded path
    // and does nothing while the button is disabled.
    Keys::bindKey(this, QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { btnCustomerQRcode->click(); });
    connect(m_actions.acCustomerAdd, &QAction::triggered, this,
            Guarded(m_prompter, "acCustomerAddExecute", this, &CustomerPage::acCustomerAddExecute));
    connect(m_actions.acCustomerDel, &QAction::triggered, this,
            Guarded(m_prompter, "acCustomerDelExecute", this, &CustomerPage::acCustomerDelExecute));
    OnRowSelection(lvCustomers, m_prompter, "lvCustomersSelectItem",
                   [this](int row, bool selected) {
                       lvCustomersSelectItem(lvCustomers->item(row), selected);
                   });
    connect(lvCustomers, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The delete action is brought up to date before the menu opens. The position is in the
        // viewport's coordinates, hence the mapping from there.
        popmCustomerPopup();
        popmCustomer->popup(lvCustomers->viewport()->mapToGlobal(pos));
    });
    FollowSelection(lvCustomers, [this] { SetCustomerActionState(); });
}

void CustomerPage::bindKeys() {
    Keys::bindSave(gbCustomerEdit, this, btnCustomerSave);
    Keys::bindAction(this, m_actions.acCustomerAdd, {QKeySequence::New});
    // Delete is bound to the list and not to the page, because the same key removes text in the
    // form's fields.
    Keys::bindAction(lvCustomers, m_actions.acCustomerDel, {QKeySequence(Qt::Key_Delete)});
    new ListFocus(
        lvCustomers, [this] { lvCustomersClick(); }, [this] { lvCustomersEnter(); },
        [this] { RunHandler(m_prompter, "lvCustomersExit", [this] { lvCustomersExit(); }); });
}

// Runs for a row that becomes selected and for one that loses its selection. A selected customer
// is read again by the id stored in the item, so the form does not depend on what the list was
// filled with.
void CustomerPage::lvCustomersSelectItem(QListWidgetItem *item, bool selected) {
    if (!item) {
        return;
    }
    if (!selected) {
        // Leaving the list clears its selection so the operator can edit the fields: the
        // record stays. The operator clearing the selection starts a new customer.
        if (!m_leavingList) {
            startNewCustomer();
        }
        return;
    }
    showCustomer(GetCustomer(item->data(Qt::UserRole).toInt()));
}

// Bundles what SaveLoaded and DeleteLoaded are given about one customer: kind, id, the place of
// the loaded version, and how to fill the list and the form again. It points at m_loaded and
// captures this, so it must not be kept longer than the page. cid is captured by value and stays
// the same if the form moves on to another customer.
LoadedRecord CustomerPage::loadedCustomer(int cid) {
    return {DeletedKind::Customer, cid, &m_loaded, [this] { LoadCustomers(); },
            [this, cid] { showCustomer(GetCustomer(cid)); }};
}

// The id and the version have to come from the same rec as the texts: saving writes the fields to
// m_currentCustomerId and works with m_loaded, so a mix would put one customer's texts into
// another's record.
void CustomerPage::showCustomer(const TCustomer &rec) {
    edtCnameFull->setText(rec.cname_full);
    edtCnameShort->setText(rec.cname_short);
    edtCustomerContact->setText(rec.contact);
    edtCustomerPhone->setText(rec.phone);
    edtCustomerEmail->setText(rec.email);
    m_currentCustomerId = rec.cid;
    m_loaded = VersionOf(rec);
    lblCustomerMode->setText(QStringLiteral("编辑客户：") + rec.cname_full);
}

// Id 0 adds a customer and any other id changes that one; both paths then fill the list again,
// report and end with an empty form. The early returns, for an empty full name and for a false
// from SaveLoaded, skip that reset.
void CustomerPage::btnCustomerSaveClick() {
    if (edtCnameFull->text().isEmpty()) {
        m_prompter.message(QStringLiteral("公司全名不能为空"));
        return;
    }
    if (m_currentCustomerId == 0) {
        AddCustomer(edtCnameFull->text(), edtCnameShort->text(), edtCustomerContact->text(),
                    edtCustomerPhone->text(), edtCustomerEmail->text());
        LoadCustomers();
        m_prompter.success(this, QStringLiteral("保存客户成功"));
    } else {
        // Checked and written in one: a deletion or change elsewhere cannot land in between.
        const int cid = m_currentCustomerId;
        // cid is a copy because filling the list again can set m_currentCustomerId back to 0. The
        // fields are read inside the callback, at the moment of writing.
        if (!SaveLoaded(m_prompter, loadedCustomer(cid), [this, cid] {
                UpdateCustomer(cid, edtCnameFull->text(), edtCnameShort->text(),
                               edtCustomerContact->text(), edtCustomerPhone->text(),
                               edtCustomerEmail->text());
            })) {
            return;
        }
        LoadCustomers();
        m_prompter.success(this, QStringLiteral("修改客户成功"));
    }
    // The emptied fields stand for a new customer: the next save must not overwrite the
    // one just saved. The next customer is typed from its first field.
    startNewCustomer();
    edtCnameFull->setFocus();
}

void CustomerPage::btnCustomerQRcodeClick() {
    if (m_currentCustomerId == 0) {
        m_prompter.message(QStringLiteral("请选择一个客户"));
        return;
    }
    emit customerQRRequested(m_currentCustomerId);
}

// clearSelection starts a new customer by itself when a row was selected. After the list has been
// left there is no selection to clear and so no signal, although the form may still hold a
// customer; the explicit startNewCustomer covers that case.
void CustomerPage::acCustomerAddExecute() {
    lvCustomers->clearSelection();
    startNewCustomer();
    m_actions.acCustomerDel->setEnabled(false);
    edtCnameFull->setFocus();
}

void CustomerPage::acCustomerDelExecute() {
    const QList<QListWidgetItem *> selected = lvCustomers->selectedItems();
    if (selected.isEmpty()) {
        m_prompter.message(QStringLiteral("请选中要删除的客户名称"));
        return;
    }
    QListWidgetItem *item = selected.first();
    if (!m_prompter.confirm(QStringLiteral("是否删除"),
                            QStringLiteral("是否删除当前选中的客户[%1]？").arg(item->text()))) {
        return;
    }
    // Copied now, since LoadCustomers fills the list again and item must not be used after that.
    const int cid = item->data(Qt::UserRole).toInt();
    // The customer in the form is deleted only as the operator saw it.
    const RecordVersion seen = cid == m_currentCustomerId ? m_loaded : RecordVersion{};
    // With customer 7 in the form and row 7 selected, m_loaded goes along; with customer 9
    // selected instead, the form holds no version of it and an empty one is passed.
    DeleteLoaded(loadedCustomer(cid), seen, [cid] { DeleteCustomer(cid); });
    m_prompter.success(this, QStringLiteral("成功删除选中的客户"));
    LoadCustomers();  // the form starts a new customer
}

// acCustomerDel is one action shared by the toolbar, the menu and the Delete key, so this single
// call sets all three.
void CustomerPage::SetCustomerActionState() {
    m_actions.acCustomerDel->setEnabled(!lvCustomers->selectedItems().isEmpty());
}

void CustomerPage::lvCustomersClick() {
    SetCustomerActionState();
}
void CustomerPage::lvCustomersEnter() {
    SetCustomerActionState();
}

// Keeps the customer in the form while the list loses its selection. The flag has to be up before
// clearSelection, which reports the lost row to lvCustomersSelectItem before it returns. The guard
// lowers it on every way out, an exception included; left up, it would stop a selection cleared by
// the operator from starting a new customer.
void CustomerPage::lvCustomersExit() {
    m_leavingList = true;
    const auto left = qScopeGuard([this] { m_leavingList = false; });
    lvCustomers->clearSelection();
    SetCustomerActionState();
}

void CustomerPage::popmCustomerPopup() {
    SetCustomerActionState();
}

// Puts the form into the state where the next save adds a record. It leaves the list's selection
// alone, so acCustomerAddExecute clears that itself.
void CustomerPage::startNewCustomer() {
    emptyFields();
    m_currentCustomerId = 0;
    m_loaded = {};
    lblCustomerMode->setText(QStringLiteral("新建客户"));
}

// Clears the texts and nothing else. Called alone it would leave m_currentCustomerId set, and the
// next save would write newly typed texts over that customer; startNewCustomer resets the id as
// well.
void CustomerPage::emptyFields() {
    for (QLineEdit *edit :
         {edtCnameFull, edtCnameShort, edtCustomerContact, edtCustomerPhone, edtCustomerEmail}) {
        edit->clear();
    }
}
