// The main window's links to the families of windows beside the tabs: the customer's
// fabric (receipts, balance) and money (prices, payments, receivables).
#include "ufrmMain.h"

#include "BalanceWindow.h"
#include "CustomerPage.h"
#include "HandlerGuard.h"
#include "ImportWindow.h"
#include "IndexPage.h"
#include "LossWindow.h"
#include "OutboundPage.h"
#include "PaymentWindow.h"
#include "PriceListWindow.h"
#include "ProductPage.h"
#include "Prompter.h"
#include "ReceiptEditor.h"
#include "ReceiptPage.h"
#include "ReceivablesWindow.h"
#include "SettingPage.h"
#include "umdlMain.h"

#include <QTabWidget>

// The pages and windows that send signals here must exist before this runs, because connect reads
// their pointers at once. The lambdas take m_index, m_outbound and pcnMain through this when a
// signal arrives, so those are read later.
void TfrmMain::connectFabric() {
    // connectMoney makes a second connection to this signal for the price list and the payments. A
    // new window with a customer choice needs its line in one of the two, or its choice is not
    // refreshed when the customers are loaded again.
    connect(m_customers, &CustomerPage::customersLoaded, this,
            [this](const std::vector<TCustomer> &customers) {
                m_receiptEditor->setCustomers(customers);
                m_balance->setCustomers(customers);
                m_losses->setCustomers(customers);
            });
    connect(m_customers, &CustomerPage::receiptsOfCustomerRequested, this,
            [this](int cid, const QString &name) {
                // The tab is turned before the receipts are asked for, and no contract is passed:
                // this request is for the customer as a whole, unlike the one from a line of the
                // balance.
                pcnMain->setCurrentWidget(m_receipts);
                RunHandler(m_prompter, "acCustomerReceiptsExecute",
                           [this, cid, name] { m_receipts->showReceiptsOf(cid, name); });
            });
    connect(m_customers, &CustomerPage::balanceRequested, this, [this](int cid) {
        RunHandler(m_prompter, "acCustomerBalanceExecute", [this, cid] { showBalance(cid); });
    });
    // A line of the balance opens the receipts or the orders behind it, in their tabs.
    const auto customerName = [](int cid) { return GetCustomer(cid).cname_full; };
    // The signal carries the id and the contract but no name, so the name is read with
    // GetCustomer, inside RunHandler together with the list it is for. The lambda holds its own
    // copy of customerName, since it outlives this method.
    connect(m_balance, &BalanceWindow::receiptsRequested, this,
            [this, customerName](int cid, const QString &contract) {
                // The balance closes before the tab is turned, so the receipts are not left behind
                // an open window.
                m_balance->accept();
                pcnMain->setCurrentWidget(m_receipts);
                RunHandler(m_prompter, "BalanceReceipts", [this, cid, contract, customerName] {
                    m_receipts->showReceiptsOf(cid, customerName(cid), contract);
                });
            });
    // 损耗, from the balance window (the chosen contract's) and the receipts tab: a balance
    // behind it shows the change at once, and so does the dashboard's fabric on hand.
    const auto showLosses = [this](int cid, const QString &contract) {
        RunHandler(m_prompter, "showLosses", [this, cid, contract] {
            // The window is filled for the customer and contract first and shown afterwards.
            m_losses->showFor(cid, contract);
            m_prompter.showModal(*m_losses);
        });
    };
    // Both signals pass a customer id and a contract, so one lambda serves both; each connection
    // keeps a copy of it.
    connect(m_balance, &BalanceWindow::lossesRequested, this, showLosses);
    connect(m_receipts, &ReceiptPage::lossesRequested, this, showLosses);
    connect(m_losses, &LossWindow::lossesChanged, this, [this] {
        RunHandler(m_prompter, "lossesChanged", [this] {
            // The losses can also be opened from the receipts tab, with no balance on screen. Then
            // there is nothing to reload here, and the dashboard's figure alone is read again.
            if (m_balance->isVisible()) {
                m_balance->reload();
            }
            m_index->LoadFabricOnHand();
        });
    });
    connect(m_receivables, &ReceivablesWindow::ordersRequested, this,
            [this, customerName](int cid) {
                m_receivables->accept();
                pcnMain->setCurrentWidget(m_outbound);
                RunHandler(m_prompter, "ReceivableOrders", [this, cid, customerName] {
                    // Without a contract, as a receivable belongs to the customer and not to one
                    // contract; the balance's handler below passes its contract on.
                    m_outbound->showOrdersOf(cid, customerName(cid));
                });
            });
    connect(m_balance, &BalanceWindow::ordersRequested, this,
            [this, customerName](int cid, const QString &contract) {
                m_balance->accept();
                pcnMain->setCurrentWidget(m_outbound);
                RunHandler(m_prompter, "BalanceOrders", [this, cid, contract, customerName] {
                    m_outbound->showOrdersOf(cid, customerName(cid), contract);
                });
            });
    connect(m_receiptEditor, &ReceiptEditor::receiptSaved, this, [this] {
        // The dashboard is read again here just when it is the tab in front; with another tab in
        // front a saved receipt causes no reading here.
        if (pcnMain->currentWidget() == m_index) {
            RunHandler(m_prompter, "LoadTongji", [this] { LoadTongji(); });
        }
    });
}

void TfrmMain::connectImports() {
    // Made at their first opening; what they wrote is read again by the lists.
    const auto open = [this](ImportKind kind, ImportWindow *&window) {
        // window is a reference to the member pointer itself, so the window made at the first
        // opening is stored in m_customerImport or m_productImport and found there at the next.
        RunHandler(m_prompter, "acImportExecute", [this, kind, &window] {
            if (!window) {
                window = new ImportWindow(kind, m_prompter, this);
                // What stood before the import is kept among the backups, named so.
                window->setBackupFirst(
                    [this] { return m_settings->backupBefore(QStringLiteral("导入前")); });
                // Connected inside the if, once per window. Done at each opening, the connections
                // would add up, and an import after the third opening would load the list three
                // times.
                connect(window, &ImportWindow::imported, this, [this, kind] {
                    RunHandler(m_prompter, "Imported", [this, kind] {
                        if (kind == ImportKind::Customers) {
                            m_customers->LoadCustomers();
                        } else {
                            m_products->btnPlPageOneClick();
                        }
                    });
                });
            }
            // The window is kept between openings, so start runs each time, outside the if.
            window->start();
            m_prompter.showModal(*window);
        });
    };
    connect(m_customers, &CustomerPage::importRequested, this,
            [this, open] { open(ImportKind::Customers, m_customerImport); });
    connect(m_products, &ProductPage::importRequested, this,
            [this, open] { open(ImportKind::Products, m_productImport); });
}

// The price list and the payments are single windows reached from two pages, so each handler first
// sets what the window shows and then opens it. Whatever the last opening left there is replaced.
void TfrmMain::connectMoney() {
    connect(m_customers, &CustomerPage::customersLoaded, this,
            [this](const std::vector<TCustomer> &customers) {
                m_priceList->setCustomers(customers);
                m_payments->setCustomers(customers);
            });
    connect(m_customers, &CustomerPage::paymentsRequested, this, [this](int cid) {
        RunHandler(m_prompter, "acCustomerPaymentsExecute", [this, cid] {
            m_payments->showCustomer(cid);
            m_prompter.showModal(*m_payments);
        });
    });
    connect(m_customers, &CustomerPage::pricesRequested, this, [this](int cid) {
        RunHandler(m_prompter, "acCustomerPricesExecute", [this, cid] {
            m_priceList->showFor(cid);
            m_prompter.showModal(*m_priceList);
        });
    });
    connect(m_settings, &SettingPage::pricesRequested, this, [this] {
        RunHandler(m_prompter, "btnPricesClick", [this] {
            // Customer 0 stands for no particular customer: the list is not narrowed to one, and
            // the form starts with the box for every customer ticked.
            m_priceList->showFor(0);
            m_prompter.showModal(*m_priceList);
        });
    });
    connect(m_settings, &SettingPage::receivablesRequested, this, [this] {
        RunHandler(m_prompter, "btnReceivablesClick", [this] {
            // showToday puts the day back to today and reads the balances again, so a day chosen
            // at an earlier opening does not stay.
            m_receivables->showToday();
            m_prompter.showModal(*m_receivables);
        });
    });
    connect(m_settings, &SettingPage::paymentsRequested, this, [this] {
        RunHandler(m_prompter, "btnPaymentsClick", [this] {
            m_payments->showAll();
            m_prompter.showModal(*m_payments);
        });
    });
}
