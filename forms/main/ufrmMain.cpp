#include "ufrmMain.h"
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <utility>
#include "AppPaths.h"
#include "ChangeNotices.h"
#include "DatabaseBackup.h"
#include "DatabaseError.h"
#include "ListQueries.h"
#include "RecentFolders.h"
#include "RecycleBinWindow.h"
#include "ReportOutput.h"
#include "StatementWindow.h"

#include "AppInfo.h"
#include "BalanceWindow.h"
#include "CustomerPage.h"
#include "HandlerGuard.h"
#include "IndexPage.h"
#include "InstallConfig.h"
#include "Keys.h"
#include "LossWindow.h"
#include "MainImages.h"
#include "OutboundPage.h"
#include "PaymentWindow.h"
#include "PriceListWindow.h"
#include "ProductPage.h"
#include "Prompter.h"
#include "ReceiptEditor.h"
#include "ReceiptPage.h"
#include "ReceiptPrint.h"
#include "ReceivablesWindow.h"
#include "SettingPage.h"
#include "WindowPlacement.h"
#include "uFrmCustomQR.h"
#include "uFrmOutwarehouse.h"

#include <QScrollArea>
#include "umdlMain.h"

#include <QAction>
#include <QApplication>
#include <QFutureWatcher>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtConcurrent>

TfrmMain::TfrmMain(Prompter &prompter, QWidget *parent)
    : QMainWindow(parent), m_prompter(prompter) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(ProgramTitle());
    setWindowIcon(MainImages::windowIcon());
    setMinimumSize(kMinimumSize);

    makeActions();
    buildTabs();
    connectPages();
    WindowPlacement::restoreSize(*this, QStringLiteral("main"), kPreferredSize);
    FormCreate();
}

void TfrmMain::makeActions() {
    m_actions.acCustomerAdd = makeAction("acCustomerAdd", "新建客户", MainImages::Add, true);
    m_actions.acCustomerDel = makeAction("acCustomerDel", "删除客户", MainImages::Delete, false);
    m_actions.acProductAdd = makeAction("acProductAdd", "新建产品", MainImages::Add, true);
    m_actions.acProductDel = makeAction("acProductDel", "删除产品", MainImages::Delete, false);
    m_actions.acOutwarehouseAdd =
        makeAction("acOutwarehouseAdd", "新建出库单", MainImages::Add, true);
    m_actions.acOutwarehouseDel =
        makeAction("acOutwarehouseDel", "删除出库单", MainImages::Delete, false);
    m_actions.acOutwarehouseEdit = makeAction("acOutwarehouseEdit", "出库单详情", -1, true);
    m_actions.acOhitemAdd = makeAction("acOhitemAdd", "增加项目", MainImages::Add, true);
    m_actions.acOhitemDel = makeAction("acOhitemDel", "删除项目", MainImages::Delete, false);
    m_actions.acPrintOh = makeAction("acPrintOh", "打印出库单", MainImages::PrintSheet, true);
    m_actions.acPrintLabel = makeAction("acPrintLabel", "打印标签贴", MainImages::PrintLabel, true);
}

void TfrmMain::buildTabs() {
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(10, 10, 10, 10);
    pcnMain = new QTabWidget;
    pcnMain->setObjectName(QStringLiteral("pcnMain"));
    // On a screen too small for the tabs (a large scale factor) the window scrolls.
    layout->addWidget(WindowPlacement::scrollable(pcnMain, central));
    setCentralWidget(central);

    m_index = new IndexPage(pcnMain);
    m_outbound = new OutboundPage(m_actions, m_prompter, pcnMain);
    m_receiptEditor = new ReceiptEditor(m_prompter, this);
    m_balance = new BalanceWindow(m_prompter, this);
    m_losses = new LossWindow(m_prompter, this);
    m_priceList = new PriceListWindow(m_prompter, this);
    m_payments = new PaymentWindow(m_prompter, this);
    m_receivables = new ReceivablesWindow(m_prompter, this);
    m_receipts = new ReceiptPage(m_prompter, *m_receiptEditor, *m_balance, pcnMain);
    m_products = new ProductPage(m_actions, m_prompter, pcnMain);
    m_customers = new CustomerPage(m_actions, m_prompter, pcnMain);
    m_settings = new SettingPage(m_prompter, pcnMain);
    const struct {
        QWidget *page;
        const char *name;
        const char *caption;
    } tabs[] = {
        {m_index, "tsIndex", "统计报表"},        {m_outbound, "tsOutbound", "出库单"},
        {m_receipts, "tsReceipt", "来坯"},       {m_products, "tsProduct", "产品管理"},
        {m_customers, "tsCustomer", "客户管理"}, {m_settings, "tsSetting", "系统设置"},
    };
    for (const auto &tab : tabs) {
        tab.page->setObjectName(QString::fromLatin1(tab.name));
        pcnMain->addTab(tab.page, QString::fromUtf8(tab.caption));
    }
    pcnMain->setCurrentIndex(0);
}

void TfrmMain::connectPages() {
    // F5 loads the tab in front again (on the dashboard: the figures and the chart).
    Keys::bindKey(this, QKeySequence::Refresh, [this] { reloadCurrentTab(); });
    // Ctrl+Tab and Ctrl+Shift+Tab walk the tabs from anywhere in the window: the tab
    // widget's own keys reach it only while the focus is inside it, and on the dashboard,
    // which has no field, nothing holds the focus.
    const auto step = [this](int by) {
        const int count = pcnMain->count();
        pcnMain->setCurrentIndex((pcnMain->currentIndex() + by + count) % count);
    };
    Keys::bindKey(this, QKeySequence(Qt::CTRL | Qt::Key_Tab), [step] { step(1); });
    Keys::bindKey(this, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), [step] { step(-1); });
    // A tab brought to the front takes the focus, so its keys (Ctrl+N, Ctrl+S, …) work
    // at once, whether it came by a click or by Ctrl+Tab.
    connect(pcnMain, &QTabWidget::currentChanged, this, [this] { focusCurrentTab(); });
    // The dashboard's figures are read again each time it is brought to the front, so
    // the operator's own work of the day counts there too (other workstations' changes
    // reach it as they are heard). Its slow figure, the fabric on hand, stays F5's.
    connect(pcnMain, &QTabWidget::currentChanged, this, [this] {
        if (pcnMain->currentWidget() == m_index) {
            RunHandler(m_prompter, "LoadTongji", [this] { LoadTongji(); });
        }
    });

    connect(m_customers, &CustomerPage::customersLoaded, m_outbound, &OutboundPage::setCustomers);
    connect(m_customers, &CustomerPage::customerQRRequested, this, &TfrmMain::showCustomerQR);
    connect(m_customers, &CustomerPage::statementRequested, this, [this](int cid) {
        RunHandler(m_prompter, "acCustomerStatementExecute", [this, cid] { showStatement(cid); });
    });
    connect(m_outbound, &OutboundPage::statementRequested, this, [this](int cid) {
        RunHandler(m_prompter, "btnCustomerStatementClick", [this, cid] { showStatement(cid); });
    });
    connect(m_customers, &CustomerPage::ordersOfCustomerRequested, this,
            [this](int cid, const QString &name) {
                pcnMain->setCurrentWidget(m_outbound);
                RunHandler(m_prompter, "acCustomerOrdersExecute",
                           [this, cid, name] { m_outbound->showOrdersOf(cid, name); });
            });
    connect(m_outbound, &OutboundPage::outwarehouseEditRequested, this,
            &TfrmMain::editOutwarehouse);
    connectFabric();
    connectMoney();
    connectImports();
    connect(m_settings, &SettingPage::companyNameLoaded, m_index, [this](const QString &name) {
        m_index->setChartTitle(name + QStringLiteral("数据统计"));
    });

    // A restored backup or records back from the recycle bin change every list and
    // every figure of the dashboard.
    connect(m_settings, &SettingPage::databaseAboutToBeReplaced, m_index,
            &IndexPage::stopFabricOnHand);
    connect(m_settings, &SettingPage::databaseReplaced, this, &TfrmMain::reloadAll);
    for (auto signal : {&SettingPage::databaseReplaced, &SettingPage::recordsRestored}) {
        connect(m_settings, signal, m_index, &IndexPage::LoadFabricOnHand);
    }
    connect(m_settings, &SettingPage::recordsRestored, this, &TfrmMain::reloadAll);
}

void TfrmMain::setPrinter(PrintService *printer) {
    m_printer = printer;
    if (printer && !m_receiptPrint) {
        m_receiptPrint = new TfrmReceiptPrint(m_prompter, *printer, this);
        m_receiptEditor->setPrintWindow(m_receiptPrint);
    }
}

void TfrmMain::showBalance(int cid) {
    m_balance->showCustomer(cid);
    m_prompter.showModal(*m_balance);
}

TfrmMain::~TfrmMain() {
    // The worker calls into the service library, which must not be unloaded under it.
    m_ping.waitForFinished();
}

void TfrmMain::focusCurrentTab() {
    QWidget *page = pcnMain->currentWidget();
    if (!page || page->isAncestorOf(QApplication::focusWidget())) {
        return;
    }
    for (QWidget *w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w)) {
            break;
        }
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(page) && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TfrmMain::reloadCurrentTab() {
    QWidget *page = pcnMain->currentWidget();
    if (page == m_customers) {
        RunHandler(m_prompter, "LoadCustomers", [this] { LoadCustomers(); });
    } else if (page == m_products) {
        RunHandler(m_prompter, "LoadProducts", [this] { LoadProducts(); });
    } else if (page == m_outbound) {
        RunHandler(m_prompter, "LoadOutwarehouses", [this] { LoadOutwarehouses(); });
    } else if (page == m_receipts) {
        RunHandler(m_prompter, "LoadReceipts", [this] { m_receipts->LoadReceipts(); });
    } else if (page == m_settings) {
        RunHandler(m_prompter, "LoadSettings", [this] { LoadSettings(); });
    } else if (page == m_index) {
        RunHandler(m_prompter, "LoadTongji", [this] {
            LoadTongji();
            m_index->LoadFabricOnHand();
        });
    }
}

void TfrmMain::closeEvent(QCloseEvent *event) {
    WindowPlacement::saveSize(*this, QStringLiteral("main"));
    m_products->saveLayout();
    m_outbound->saveLayout();
    m_receipts->saveLayout();
    QMainWindow::closeEvent(event);
}

QAction *TfrmMain::makeAction(const char *name, const char *caption, int image, bool enabled) {
    auto *action = new QAction(QString::fromUtf8(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    if (image >= 0) {
        action->setIcon(MainImages::icon(image));
    }
    action->setEnabled(enabled);
    return action;
}

void TfrmMain::reloadAll() {
    RunHandler(m_prompter, "LoadCustomers", [this] { LoadCustomers(); });
    RunHandler(m_prompter, "LoadProducts", [this] { LoadProducts(); });
    RunHandler(m_prompter, "LoadOutwarehouses", [this] { LoadOutwarehouses(); });
    if (m_receipts->wasLoaded()) {
        RunHandler(m_prompter, "LoadReceipts", [this] { m_receipts->LoadReceipts(); });
    }
    RunHandler(m_prompter, "LoadSettings", [this] { LoadSettings(); });
    RunHandler(m_prompter, "LoadTongji", [this] { LoadTongji(); });
}

void TfrmMain::FormCreate() {
    // Each step reports its own failure and the window still opens: an operator can
    // always reach the settings tab and the backup, even with a damaged table.
    reloadAll();
    if (!m_notices) {
        m_notices = new ChangeNotices(this);
        connect(m_notices, &ChangeNotices::changed, this, &TfrmMain::othersChanged);
        // Said once in the status bar, however long the server stays away; no box for the
        // operator to close while the program retries by itself.
        connect(m_notices, &ChangeNotices::connectionLost, this, [this] {
            statusBar()->showMessage(QStringLiteral("与服务器的连接已断开，正在重试…"));
        });
        connect(m_notices, &ChangeNotices::connectionBack, this, [this] {
            statusBar()->showMessage(QStringLiteral("与服务器的连接已恢复"), 10000);
        });
    }
    setWindowTitle(ProgramTitleWithVersion());
    // Read once after the start and again on F5: it reads every contract, which on ten
    // years of a busy company takes a worker most of a minute (not redone on every
    // change). It waits until the start's own reading is over, so the login's round trips
    // to a server are the login's alone.
    QTimer::singleShot(kFabricOnHandDelayMs, m_index, [this] {
        RunHandler(m_prompter, "LoadFabricOnHand", [this] { m_index->LoadFabricOnHand(); });
    });
    // Names another tool wrote since the last start get their pinyin keys.
    QTimer::singleShot(kFabricOnHandDelayMs, this, &TfrmMain::keyNamesWrittenElsewhere);
    // As the settings tab has just read them (one round trip less to a server).
    const QHash<QString, QString> &stored = m_settings->loadedSettings();
    RunHandler(m_prompter, "removeLeftovers", [&stored] {
        RemoveInterruptedLeftovers({DataDirectory(), stored.value(QStringLiteral("backup_to"))},
                                   QFileInfo(GetDatabasePath()).absolutePath());
        report::RemoveUnfinishedPdfs(RecentFolders::folderFor(QStringLiteral("pdf")));
    });
    RunHandler(m_prompter, "autoBackup", [this, &stored] {
        if (stored.value(QStringLiteral("auto_backup")) != u"0") {
            m_settings->autoBackup();
        }
    });
    PingServer();
}

// A read, and a write only where there are names without keys: a few hundred at a time,
// the rest after the events waiting, so that a list another program filled never holds
// the window up for long. Never in the operator's way: a failure is the full check's to
// say, and is logged.
void TfrmMain::keyNamesWrittenElsewhere() {
    constexpr int kAtOnce = 500;
    RunHandler(m_prompter, "keyNamesWrittenElsewhere", [this] {
        try {
            if (KeyNamesWrittenElsewhere(kAtOnce) == kAtOnce) {
                QTimer::singleShot(0, this, &TfrmMain::keyNamesWrittenElsewhere);
            }
        } catch (const DatabaseError &e) {
            qWarning().noquote() << "TfrmMain pinyin keys not made:" << e.message();
        }
    });
}

void TfrmMain::othersChanged(const QStringList &tables) {
    for (const QString &table : tables) {
        m_othersTables.insert(table);
    }
    if (!m_othersPending) {
        m_othersPending = new QTimer(this);
        m_othersPending->setSingleShot(true);
        connect(m_othersPending, &QTimer::timeout, this, &TfrmMain::refreshForOthers);
    }
    // The notices of one transaction arrive together: one refresh for all of them.
    m_othersPending->start(50);
}

void TfrmMain::refreshForOthers() {
    // While a question or another window stands, the handler that asked may still hold
    // rows of a list: the lists wait until it is answered.
    QWidget *modal = QApplication::activeModalWidget();
    auto *recycleBin = qobject_cast<RecycleBinWindow *>(modal);
    if (modal && modal != m_editor && !recycleBin) {
        m_othersPending->start(250);
        return;
    }
    const QSet<QString> tables = std::exchange(m_othersTables, {});
    const auto touched = [&tables](std::initializer_list<const char *> names) {
        return std::any_of(names.begin(), names.end(), [&tables](const char *name) {
            return tables.contains(QString::fromLatin1(name));
        });
    };
    bool formRecordGone = false;
    RunHandler(m_prompter, "othersChanged", [&] {
        if (touched({"customers", "products", "prices", "receipt_lines"})) {
            keyNamesWrittenElsewhere();  // another tool's names: their pinyin keys
        }
        if (touched({"customers"})) {
            formRecordGone |= m_customers->refreshShownRows();
            m_outbound->refreshCustomers(FindCustomers(QString(), 1, 0, CustomerSort::Name));
        }
        if (touched({"products"})) {
            formRecordGone |= m_products->refreshShownRows();
        }
        if (touched({"customers", "outwarehouses", "outwarehouses_items", "roll_checks"})) {
            formRecordGone |= m_outbound->refreshShownRows();
        }
        if (m_receipts->wasLoaded() && touched({"customers", "receipts", "receipt_lines"})) {
            m_receipts->refreshShownRows();
        }
        if (pcnMain->currentWidget() == m_index) {
            LoadTongji();
        }
        if (m_editor && m_editor->isVisible()) {
            m_editor->othersChanged();
        }
        if (recycleBin) {
            recycleBin->refreshShownRows();
        }
    });
    if (formRecordGone) {
        m_prompter.message(QStringLiteral("该记录已被其他电脑删除"));
    }
}

void TfrmMain::PingServer() {
    using Watcher = QFutureWatcher<std::optional<TPingResult>>;
    auto *watcher = new Watcher(this);
    connect(watcher, &Watcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_pingResult = watcher->result();
        RunHandler(m_prompter, "OnPingServerEnd", [this] { OnPingServerEnd(); });
        m_pingAnswered = true;
    });
    m_ping = QtConcurrent::run(&TfrmMain::OnPingServerDo);
    watcher->setFuture(m_ping);
}

std::optional<TPingResult> TfrmMain::OnPingServerDo() {
    // Runs on a pool thread and touches nothing of the window. Nothing that happens here
    // may reach the operator: any failure is no answer, and only the log says why.
    try {
        return QueryLatestVersion();
    } catch (const std::exception &e) {
        qWarning() << "update check failed:" << e.what();
    } catch (...) {
        qWarning() << "update check failed: unknown error";
    }
    return std::nullopt;
}

void TfrmMain::OnPingServerEnd() {
    if (!m_pingResult || !CheckNewVersion(m_pingResult->LatestVersion)) {
        return;
    }
    if (m_prompter.question(QStringLiteral("是否更新程序"),
                            QStringLiteral("程序发现新版本v%1，是否去官方网站下载升级？")
                                .arg(m_pingResult->LatestVersion))) {
        m_prompter.openUrl(InstallConfig::load().downloadUrl);
    }
}

void TfrmMain::LoadCustomers() {
    m_customers->LoadCustomers();
}
void TfrmMain::LoadProducts() {
    m_products->LoadProducts();
}
void TfrmMain::LoadOutwarehouses() {
    m_outbound->LoadOutwarehouses();
}
void TfrmMain::LoadSettings() {
    m_settings->LoadSettings();
}
void TfrmMain::LoadTongji() {
    m_index->LoadTongji();
}

int TfrmMain::CurrentCustomerId() const {
    return m_customers->CurrentCustomerId();
}
int TfrmMain::CurrentProductId() const {
    return m_products->CurrentProductId();
}
int TfrmMain::CurrentOutwarehouseId() const {
    return m_outbound->CurrentOutwarehouseId();
}
int TfrmMain::ProductPageIndex() const {
    return m_products->ProductPageIndex();
}
int TfrmMain::ProductTotal() const {
    return m_products->ProductTotal();
}
int TfrmMain::OutwarehousePageIndex() const {
    return m_outbound->OutwarehousePageIndex();
}
int TfrmMain::OutwarehouseTotal() const {
    return m_outbound->OutwarehouseTotal();
}

void TfrmMain::showCustomerQR(int cid) {
    if (!m_customQR) {
        return;
    }
    m_customQR->LoadCustomerQR(cid);
    m_prompter.showModal(*m_customQR);
}

void TfrmMain::setOrderEditor(TfrmOutwarehouse *editor) {
    m_editor = editor;
    // The orders list shows an order's figures as the editor leaves them, at once.
    connect(editor, &TfrmOutwarehouse::orderChanged, m_outbound, [this] {
        RunHandler(m_prompter, "frmOutwarehouseChanged",
                   [this] { m_outbound->refreshShownRows(); });
    });
}

void TfrmMain::showStatement(int cid) {
    if (!m_printer) {
        return;  // not linked to its windows yet
    }
    if (!m_statement) {
        m_statement = new StatementWindow(m_prompter, *m_printer, this);
    }
    m_statement->setCustomers(FindCustomers(QString(), 1, 0, CustomerSort::Name));
    m_statement->showFor(cid);
    m_prompter.showModal(*m_statement);
}

void TfrmMain::editOutwarehouse(int owid) {
    if (!m_editor) {
        return;
    }
    m_editor->LoadOutwarehouse(owid);
    m_prompter.showModal(*m_editor);
    m_outbound->refreshShownRows();
}
