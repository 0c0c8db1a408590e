#pragma once

#include "MainActions.h"
#include "uCore.h"

#include <QFuture>
#include <QMainWindow>
#include <QSet>
#include <QStringList>

#include <optional>

class CustomerPage;
class IndexPage;
class OutboundPage;
class ProductPage;
class Prompter;
class QTabWidget;
class SettingPage;
class TfrmCustomQR;
class BalanceWindow;
class LossWindow;
class ImportWindow;
class PaymentWindow;
class PriceListWindow;
class ReceivablesWindow;
class ChangeNotices;
class ReceiptEditor;
class ReceiptPage;
class TfrmReceiptPrint;
class QTimer;
class PrintService;
class StatementWindow;
class TfrmOutwarehouse;

// The main window: the frame of five tabs, the action list and its image list. Each tab
// is a page of its own; the pages meet here. Closing it ends the program.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(Prompter &prompter, QWidget *parent = nullptr);

    // Opens at the first size where the screen has room and no size was left from the
    // last time; it can be made as small as the second, and then scrolls.
    static constexpr QSize kPreferredSize{900, 700};
    static constexpr QSize kMinimumSize{520, 300};
    // How long after the start the dashboard's fabric on hand is read.
    static constexpr int kFabricOnHandDelayMs = 2000;
    ~TfrmMain() override;

    // The windows this one opens; they are created after it.
    void setOrderEditor(TfrmOutwarehouse *editor);
    void setCustomerQR(TfrmCustomQR *qr) { m_customQR = qr; }
    // The printer the statements are printed on.
    void setPrinter(PrintService *printer);

    const MainActions &actions() const { return m_actions; }

    // The creation sequence: load every page, complete the caption, then the automatic
    // backup and the update check.
    void FormCreate();
    // Every tab loaded again from the database (after a restore, or the recycle bin).
    void reloadAll();

    void LoadCustomers();
    void LoadProducts();
    void LoadOutwarehouses();
    void LoadSettings();
    void LoadTongji();

    // The update check: a worker asks the service library and hands its answer back
    // through the future; the window takes it on its own thread.
    void PingServer();
    static std::optional<TPingResult> OnPingServerDo();
    void OnPingServerEnd();
    const std::optional<TPingResult> &PingResult() const { return m_pingResult; }
    // Finished when the check started at creation has ended (for tests and shutdown).
    QFuture<void> pingFuture() const { return QFuture<void>(m_ping); }
    // The update check's answer has been dealt with (on the GUI thread).
    bool pingAnswered() const { return m_pingAnswered; }

    int CurrentCustomerId() const;
    int CurrentProductId() const;
    int CurrentOutwarehouseId() const;
    int ProductPageIndex() const;
    int ProductTotal() const;
    int OutwarehousePageIndex() const;
    int OutwarehouseTotal() const;

    CustomerPage *customerPage() const { return m_customers; }
    ProductPage *productPage() const { return m_products; }
    OutboundPage *outboundPage() const { return m_outbound; }
    ReceiptPage *receiptPage() const { return m_receipts; }
    ReceiptEditor *receiptEditor() const { return m_receiptEditor; }
    BalanceWindow *balanceWindow() const { return m_balance; }
    LossWindow *lossWindow() const { return m_losses; }
    PriceListWindow *priceListWindow() const { return m_priceList; }
    PaymentWindow *paymentWindow() const { return m_payments; }
    ReceivablesWindow *receivablesWindow() const { return m_receivables; }
    IndexPage *indexPage() const { return m_index; }
    SettingPage *settingPage() const { return m_settings; }
    // Hears other workstations' changes on a shared server (after FormCreate).
    ChangeNotices *changeNotices() const { return m_notices; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void makeActions();
    void buildTabs();
    void connectPages();
    void reloadCurrentTab();
    void focusCurrentTab();
    QAction *makeAction(const char *name, const char *caption, int image, bool enabled);
    void showCustomerQR(int cid);
    void editOutwarehouse(int owid);
    void showStatement(int cid);
    void showBalance(int cid);
    void connectFabric();
    void connectMoney();
    void connectImports();
    void othersChanged(const QStringList &tables);
    void refreshForOthers();
    void keyNamesWrittenElsewhere();

    Prompter &m_prompter;
    MainActions m_actions;
    QTabWidget *pcnMain = nullptr;
    IndexPage *m_index = nullptr;
    OutboundPage *m_outbound = nullptr;
    ReceiptPage *m_receipts = nullptr;
    ReceiptEditor *m_receiptEditor = nullptr;
    BalanceWindow *m_balance = nullptr;
    LossWindow *m_losses = nullptr;
    PriceListWindow *m_priceList = nullptr;
    PaymentWindow *m_payments = nullptr;
    ReceivablesWindow *m_receivables = nullptr;
    ImportWindow *m_customerImport = nullptr;  // made at its first opening
    ImportWindow *m_productImport = nullptr;
    TfrmReceiptPrint *m_receiptPrint = nullptr;  // made with the printer
    ProductPage *m_products = nullptr;
    CustomerPage *m_customers = nullptr;
    SettingPage *m_settings = nullptr;
    TfrmOutwarehouse *m_editor = nullptr;
    StatementWindow *m_statement = nullptr;  // made at its first opening
    PrintService *m_printer = nullptr;
    ChangeNotices *m_notices = nullptr;
    QTimer *m_othersPending = nullptr;  // gathers the notices of one moment into one refresh
    QSet<QString> m_othersTables;       // the tables changed elsewhere, not yet refreshed
    TfrmCustomQR *m_customQR = nullptr;
    std::optional<TPingResult> m_pingResult;
    QFuture<std::optional<TPingResult>> m_ping;
    bool m_pingAnswered = false;
};
