// The customer's fabric in the windows: a receipt typed from the keyboard alone, from
// Ctrl+N in the receipts tab to its printed 来坯单; the balance window's periods, its
// lines and their drill-down, the "无来坯记录" line and every customer's fabric; the
// question before an item ships more than is on hand, answered both ways.
#include "AppFixture.h"
#include "AppPaths.h"
#include "BalanceWindow.h"
#include "Clock.h"
#include "CustomerChoice.h"
#include "FabricBalance.h"
#include "HostTools.h"
#include "IndexPage.h"
#include "Losses.h"
#include "OutboundPage.h"
#include "ProductPicker.h"
#include "ReceiptEditor.h"
#include "ReceiptPage.h"
#include "ReceiptPrint.h"
#include "Receipts.h"
#include "RollValuesFixture.h"
#include "TestMain.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <optional>

namespace {

void tabs(int count) {
    for (int n = 0; n < count; ++n) {
        QVERIFY(KeyIntoFocus(Qt::Key_Tab));
    }
}

UnixTime day(int month, int d) {
    return UnixTimeOfDate(QDate(2026, month, d));
}

void seed() {
    AddCustomer("恒丰纺织", "恒丰", "李", "13800000002", "");
    AddCustomer("江南印染有限公司", "江南", "王", "13800000001", "");
    AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-9");
    AddProduct("涤棉平布", "45x45", "米白", "G2", "HT-404");
}

TReceipt receiptOf(int cid, const char *contract, UnixTime when, const char *metres) {
    TReceipt r;
    r.cid = cid;
    r.contract_no = QString::fromUtf8(contract);
    r.receive_time = when;
    TReceiptLine line;
    line.pname = QStringLiteral("全棉府绸");
    line.total_rolls = 2;
    line.total_m = q(metres);
    r.lines = {line};
    return r;
}

// Receipts, orders and a loss of 恒丰 (customer 1) in November and December.
void seedBalance() {
    seed();
    AddReceipt(receiptOf(1, "HT-9", day(11, 2), "300"));
    AddReceipt(receiptOf(1, "HT-9", day(12, 5), "200"));
    AddReceipt(receiptOf(2, "HT-7", day(10, 1), "80"));
    CreateOutwarehouse(1, day(11, 20));
    AddOutwarehouseItem(1, 1, rolls({{"100", "20"}, {"50", "10"}}));
    CreateOutwarehouse(1, day(12, 10));
    AddOutwarehouseItem(2, 1, rolls({{"60", "12"}}));
    AddOutwarehouseItem(2, 2, rolls({{"15.5", "3"}}));  // HT-404: no receipt
    TLoss loss;
    loss.cid = 1;
    loss.contract_no = QStringLiteral("HT-9");
    loss.loss_time = day(12, 12);
    loss.metres = q("20");
    loss.reason = QStringLiteral("缩率");
    AddLoss(loss);
}

QStringList rowsOf(const QTreeWidget *list, std::initializer_list<int> columns) {
    QStringList rows;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QStringList cells;
        for (const int c : columns) {
            cells << list->topLevelItem(r)->text(c);
        }
        rows << cells.join(u' ');
    }
    return rows;
}

}  // namespace

class TestFabricWindows : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_clock.emplace(QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
        m_templates.emplace(QStringLiteral(LANTING_SOURCE_DIR));
    }
    void cleanup() {
        m_clock.reset();
        m_templates.reset();
    }
    void receiptByKeysToThePrintedSheet();
    void receiptsTabSearchesAndDeletes();
    void balanceWindowPeriodsAndLines();
    void balanceLineOpensItsRecords();
    void everyCustomersFabricInPages_data();
    void everyCustomersFabricInPages();
    void guardsQuestion_data();
    void guardsQuestion();
    void dashboardShowsFabricOnHand();
    void receiptToExcel();
    void receiptsOfACustomer();
    void lossRecordedByKeysFromTheBalance();
    void balanceWithoutACustomerAsksForOne();

private:
    std::optional<ScopedClock> m_clock;
    std::optional<ScopedTemplateDirectory> m_templates;
};

// Ctrl+N in the receipts tab, the customer chosen by keys, the header, a line of rolls
// and a line of totals typed, Ctrl+P: the receipt is saved and its 来坯单 printed.
void TestFabricWindows::receiptByKeysToThePrintedSheet() {
    App app(seed);
    app.showTab("tsReceipt");
    app.find<QTreeWidget>("lvReceipts")->setFocus();
    ReceiptEditor &editor = *app.main().receiptEditor();
    bool done = false;
    app.prompter.onShowModal = [&](QDialog &window) {
        if (&window != &editor) {
            // The print window: Ctrl+P prints.
            window.show();
            QApplication::setActiveWindow(&window);
            [&] {
                QVERIFY(QTest::qWaitForWindowActive(&window));
                QVERIFY(KeyIntoFocus(Qt::Key_P, Qt::ControlModifier));
            }();
            window.close();
            return int(QDialog::Accepted);
        }
        editor.show();
        QApplication::setActiveWindow(&editor);
        [&] {
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            QVERIFY(HasFocus(child<CustomerChoice>(&editor, "cbReceiptCustomer")));
            QVERIFY(TypeIntoFocus("恒丰"));
            QTRY_VERIFY(child<CustomerChoice>(&editor, "cbReceiptCustomer")
                            ->completer()
                            ->popup()
                            ->isVisible());
            QVERIFY(KeyIntoFocus(Qt::Key_Down));
            QVERIFY(KeyIntoFocus(Qt::Key_Return));
            tabs(2);  // the day stays today's
            QVERIFY(TypeIntoFocus("HT-9"));
            QVERIFY(KeyIntoFocus(Qt::Key_Tab));
            QVERIFY(TypeIntoFocus("SH-0012"));
            QVERIFY(KeyIntoFocus(Qt::Key_Tab));
            QVERIFY(TypeIntoFocus("两匹有油污"));
            QVERIFY(KeyIntoFocus(Qt::Key_Tab));
            QVERIFY(HasFocus(child<QLineEdit>(&editor, "edtLineName")));
            QVERIFY(TypeIntoFocus("全棉府绸"));
            QVERIFY(KeyIntoFocus(Qt::Key_Tab));
            QVERIFY(TypeIntoFocus("40x40"));
            for (const char *value : {"100.5", "20.25", "99", "20"}) {
                QVERIFY(KeyIntoFocus(Qt::Key_Tab));
                QVERIFY(TypeIntoFocus(QString::fromLatin1(value)));
            }
            QVERIFY(
                KeyIntoFocus(Qt::Key_Return));  // the line is added; the next starts with its name
            QVERIFY(HasFocus(child<QLineEdit>(&editor, "edtLineName")));
            QVERIFY(TypeIntoFocus("涤棉平布"));
            tabs(2 + 2 * TReceiptLine::RollCount);  // past 规格 and the twenty roll fields
            QVERIFY(TypeIntoFocus("12"));
            QVERIFY(KeyIntoFocus(Qt::Key_Tab));
            QVERIFY(TypeIntoFocus("1234.56"));
            QVERIFY(KeyIntoFocus(Qt::Key_Tab));
            QVERIFY(TypeIntoFocus("300"));
            QVERIFY(KeyIntoFocus(Qt::Key_Return));
            QCOMPARE(child<QTableWidget>(&editor, "lvReceiptLines")->rowCount(), 2);
            QCOMPARE(child<QLabel>(&editor, "lblReceiptTotals")->text(),
                     "合计：2 行，14 匹，1434.06 米，340.25 公斤");
            QVERIFY(KeyIntoFocus(Qt::Key_P, Qt::ControlModifier));  // saved, then printed
            QVERIFY2(app.prompter.messages.isEmpty(), qPrintable(app.prompter.messages.join(',')));
            QCOMPARE(app.prompter.successes, QStringList{"成功添加来坯单 NO.1"});
            done = true;
        }();
        editor.close();
        return int(QDialog::Accepted);
    };
    QVERIFY(KeyIntoFocus(Qt::Key_N, Qt::ControlModifier));
    QVERIFY(done);
    const std::optional<TReceipt> stored = GetReceipt(1);
    QVERIFY(stored);
    QCOMPARE(stored->customer.cname_full, "恒丰纺织");
    QCOMPARE(stored->receive_time, day(12, 16));
    QCOMPARE(stored->contract_no, "HT-9");
    QCOMPARE(stored->their_no, "SH-0012");
    QCOMPARE(stored->note, "两匹有油污");
    QCOMPARE(stored->lines.size(), size_t(2));
    QCOMPARE(stored->lines[0].metres[1], q("99"));
    QCOMPARE(stored->lines[0].total_rolls, 2);
    QCOMPARE(stored->lines[1].total_m, q("1234.56"));
    auto *print = app.main().findChild<TfrmReceiptPrint *>("frmReceiptPrint");
    QVERIFY(print);
    QCOMPARE(app.prompter.shown.last(), print);
    QCOMPARE(print->Receipt().rid, 1);
    QCOMPARE(app.printer.jobs.size(), 1);
    // The receipts tab lists it.
    QCOMPARE(rowsOf(app.find<QTreeWidget>("lvReceipts"), {0, 2, 3, 5, 6, 7}),
             QStringList{"1 恒丰纺织 HT-9 全棉府绸、涤棉平布 14 1434.06"});
}

// The tab's search and its delete (to the recycle bin), from the keyboard.
void TestFabricWindows::receiptsTabSearchesAndDeletes() {
    App app(seedBalance);
    app.showTab("tsReceipt");
    auto *list = app.find<QTreeWidget>("lvReceipts");
    QCOMPARE(rowsOf(list, {0, 3}), (QStringList{"2 HT-9", "1 HT-9", "3 HT-7"}));
    app.find<QLineEdit>("edtReceiptSearch")->setFocus();
    QVERIFY(TypeIntoFocus("江南"));
    QVERIFY(KeyIntoFocus(Qt::Key_Return));
    QTRY_COMPARE(rowsOf(list, {0, 2}), QStringList{"3 江南印染有限公司"});
    list->setFocus();
    QVERIFY(
        KeyIntoFocus(Qt::Key_Space));  // the one row, current since the list took the focus, chosen
    app.prompter.answers = {true};
    QVERIFY(KeyIntoFocus(Qt::Key_Delete));
    QCOMPARE(app.prompter.confirmations.size(), 1);
    QVERIFY(!GetReceipt(3));
    QCOMPARE(list->topLevelItemCount(), 0);
}

// This month, last month and this year, the yield and the age, the "无来坯记录" line,
// and every customer's fabric on hand.
void TestFabricWindows::balanceWindowPeriodsAndLines() {
    App app(seedBalance);
    BalanceWindow &balance = *app.main().balanceWindow();
    balance.showCustomer(1);
    balance.show();
    QApplication::setActiveWindow(&balance);
    QVERIFY(QTest::qWaitForWindowActive(&balance));
    auto *list = child<QTreeWidget>(&balance, "lvBalance");
    // 合同编号, 品名, 期初米数, 来坯米数, 出库米数, 损耗米数, 结存米数, 成品率, 库龄
    const std::initializer_list<int> columns{1, 2, 3, 6, 9, 12, 14, 17, 19};
    // Read before the window was shown, the contract column still has its whole width,
    // wherever the other columns leave it room (Wine's wider stand-in face may not).
    const int contract = list->fontMetrics().horizontalAdvance("HT-2026-0001");
    int others = 0;
    for (int c = 3; c < list->columnCount(); ++c) {
        others += list->isColumnHidden(c) ? 0 : list->columnWidth(c);
    }
    if (others + 2 * contract <= list->viewport()->width()) {
        QVERIFY(list->columnWidth(1) >= contract);
    }
    QCOMPARE(rowsOf(list, columns),
             (QStringList{"HT-9 全棉府绸 150.00 200.00 60.00 20.00 270.00 42.00% 44",
                          "无来坯记录 涤棉平布 0.00 0.00 15.50 0.00 -15.50  "}));
    QCOMPARE(child<QLabel>(&balance, "lblBalanceTotals")->text(),
             "共 2 行　结存合计：270.00 米，-42.00 公斤，1 匹；"
             "另有无来坯记录的出库 15.50 米，3.00 公斤，1 匹");
    auto *period = child<QComboBox>(&balance, "cbBalancePeriod");
    period->setFocus();
    QVERIFY(KeyIntoFocus(Qt::Key_Up));  // 上月
    QCOMPARE(period->currentText(), "上月");
    QCOMPARE(rowsOf(list, columns),
             QStringList{"HT-9 全棉府绸 0.00 300.00 150.00 0.00 150.00 50.00% 28"});
    QVERIFY(KeyIntoFocus(Qt::Key_Down));
    QVERIFY(KeyIntoFocus(Qt::Key_Down));  // 本年
    QCOMPARE(period->currentText(), "本年");
    QCOMPARE(rowsOf(list, {1, 3, 6, 14}),
             (QStringList{"HT-9 0.00 500.00 270.00", "无来坯记录 0.00 0.00 -15.50"}));
    // Every customer's fabric on hand, the oldest first.
    child<QCheckBox>(&balance, "chkBalanceAll")->setFocus();
    QVERIFY(KeyIntoFocus(Qt::Key_Space));
    QCOMPARE(rowsOf(list, {0, 1, 14, 18}), (QStringList{"江南印染有限公司 HT-7 80.00 2026/10/01",
                                                        "恒丰纺织 HT-9 270.00 2026/11/02"}));
}

void TestFabricWindows::everyCustomersFabricInPages_data() {
    QTest::addColumn<bool>("laterReceipt");
    QTest::newRow("from the kept sums") << false;
    QTest::newRow("summed from the records") << true;  // a receipt after the month
}

// 全部结存 of 450 contracts: the oldest 200 shown, the next 200 when End reaches the end of
// the list, then the rest; the count and totals are of all of them from the start.
void TestFabricWindows::everyCustomersFabricInPages() {
    QFETCH(bool, laterReceipt);
    App app([laterReceipt] {
        seed();
        for (int n = 0; n < 450; ++n) {
            AddReceipt(receiptOf(1, qPrintable(QStringLiteral("HT-%1").arg(n)),
                                 day(1, 1) + n * 43200, "1"));
        }
        if (laterReceipt) {
            AddReceipt(receiptOf(2, "HT-X", UnixTimeOfDate(QDate(2027, 1, 5)), "5"));
        }
    });
    BalanceWindow &balance = *app.main().balanceWindow();
    balance.showAll();
    balance.show();
    QApplication::setActiveWindow(&balance);
    QVERIFY(QTest::qWaitForWindowActive(&balance));
    auto *list = child<QTreeWidget>(&balance, "lvBalance");
    auto *totals = child<QLabel>(&balance, "lblBalanceTotals");
    const QString all = QStringLiteral("共 450 行　结存合计：450.00 米，0.00 公斤，900 匹");
    QCOMPARE(list->topLevelItemCount(), 200);
    QCOMPARE(totals->text(),
             all + "（已显示最早的 200 行，翻到列表末尾显示更多，导出Excel可得全部）");
    list->setFocus();
    QVERIFY(KeyIntoFocus(Qt::Key_End));
    QCOMPARE(list->topLevelItemCount(), 400);
    QVERIFY(KeyIntoFocus(Qt::Key_End));
    QCOMPARE(list->topLevelItemCount(), 450);
    QCOMPARE(totals->text(), all);
    QStringList expected;
    for (int n = 0; n < 450; ++n) {
        expected << QStringLiteral("HT-%1").arg(n);
    }
    QCOMPARE(rowsOf(list, {1}), expected);
}

// Enter on a line opens its receipts in the receipts tab; Ctrl+Enter its orders.
void TestFabricWindows::balanceLineOpensItsRecords() {
    App app(seedBalance);
    BalanceWindow &balance = *app.main().balanceWindow();
    app.prompter.onShowModal = [&](QDialog &window) {
        window.show();
        QApplication::setActiveWindow(&window);
        [&] {
            QVERIFY(QTest::qWaitForWindowActive(&window));
            // No customer chosen: the focus waits in 客户 for one to be typed.
            QVERIFY(HasFocus(child<QWidget>(&balance, "cbBalanceCustomer")));
        }();
        return int(QDialog::Accepted);
    };
    app.showTab("tsCustomer");
    app.action("acCustomerBalance")->trigger();  // no customer chosen: an empty balance
    QCOMPARE(child<QTreeWidget>(&balance, "lvBalance")->topLevelItemCount(), 0);
    app.main().showNormal();
    balance.showCustomer(1);
    balance.show();
    QApplication::setActiveWindow(&balance);
    QVERIFY(QTest::qWaitForWindowActive(&balance));
    QVERIFY(KeyIntoFocus(Qt::Key_Return));
    QTRY_COMPARE(app.find<QTabWidget>("pcnMain")->currentWidget(), app.find<QWidget>("tsReceipt"));
    QCOMPARE(app.find<QLabel>("lblReceiptFilter")->text(), "客户：恒丰纺织　合同：HT-9");
    QCOMPARE(rowsOf(app.find<QTreeWidget>("lvReceipts"), {0}), (QStringList{"2", "1"}));
    // The orders behind the "无来坯记录" line: the customer's orders.
    balance.showCustomer(1);
    balance.show();
    QApplication::setActiveWindow(&balance);
    QVERIFY(QTest::qWaitForWindowActive(&balance));
    QVERIFY(KeyIntoFocus(Qt::Key_Down));
    QVERIFY(KeyIntoFocus(Qt::Key_Return));  // no receipt behind it: said so
    QCOMPARE(app.prompter.messages, QStringList{"这些出库没有对应的来坯单"});
    QVERIFY(KeyIntoFocus(Qt::Key_Return, Qt::ControlModifier));
    QTRY_COMPARE(app.find<QTabWidget>("pcnMain")->currentWidget(), app.find<QWidget>("tsOutbound"));
    QCOMPARE(rowsOf(app.find<QTreeWidget>("lvOutwarehouses"), {0}), (QStringList{"2", "1"}));
}

void TestFabricWindows::guardsQuestion_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("是: saved") << true;
    QTest::newRow("否: nothing written") << false;
}

// An item of 150 metres against 120.50 on hand asks, and never blocks; one within the
// balance asks nothing.
void TestFabricWindows::guardsQuestion() {
    QFETCH(bool, answer);
    App app([] {
        seed();
        AddReceipt(receiptOf(1, "HT-9", day(12, 1), "200"));
        CreateOutwarehouse(1, day(12, 10));
        AddOutwarehouseItem(1, 1, rolls({{"79.50", "10"}}));
    });
    TfrmOutwarehouse &editor = app.windows->frmOutwarehouse;
    editor.LoadOutwarehouse(1);
    editor.show();
    QApplication::setActiveWindow(&editor);
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    auto *picker = child<ProductPicker>(&editor, "cbCustomers");
    picker->setFocus();
    QVERIFY(TypeIntoFocus("府绸"));
    QVERIFY(KeyIntoFocus(Qt::Key_Down));
    QVERIFY(KeyIntoFocus(Qt::Key_Return));
    for (const char *value : {"100", "20", "50", "10"}) {
        QVERIFY(KeyIntoFocus(Qt::Key_Tab));
        QVERIFY(TypeIntoFocus(QString::fromLatin1(value)));
    }
    app.prompter.answers = {answer};
    QVERIFY(KeyIntoFocus(Qt::Key_Return));
    QCOMPARE(app.prompter.confirmations,
             QStringList{"结存不足|合同 HT-9 的结存为 120.50 米，本次出库 150.00 米，超出 "
                         "29.50 米。仍然保存吗？"});
    QCOMPARE(GetOutwarehouseItems(1).size(), size_t(answer ? 2 : 1));
    if (answer) {
        return;
    }
    // Another figure still over what is on hand: its new figures are asked; the same
    // figures saved again would not be.
    app.prompter.clear();
    app.prompter.answers = {false};
    child<QDoubleSpinBox>(&editor, "edtAddrow2_m")->setFocus();
    QVERIFY(KeyIntoFocus(Qt::Key_A, Qt::ControlModifier));
    QVERIFY(TypeIntoFocus("40"));
    QVERIFY(KeyIntoFocus(Qt::Key_Return));
    QCOMPARE(app.prompter.confirmations,
             QStringList{"结存不足|合同 HT-9 的结存为 120.50 米，本次出库 140.00 米，超出 "
                         "19.50 米。仍然保存吗？"});
    QCOMPARE(GetOutwarehouseItems(1).size(), size_t(1));
    // Within what is on hand: saved without a question.
    app.prompter.clear();
    child<QDoubleSpinBox>(&editor, "edtAddrow2_m")->setFocus();
    QVERIFY(KeyIntoFocus(Qt::Key_A, Qt::ControlModifier));
    QVERIFY(TypeIntoFocus("0"));
    QVERIFY(KeyIntoFocus(Qt::Key_Return));
    QVERIFY(app.prompter.confirmations.isEmpty());
    QCOMPARE(GetOutwarehouseItems(1).size(), size_t(2));
    editor.close();
}

// 在库坯布: the metres on hand across all customers, and the contracts holding fabric
// older than 90 days, read on a worker a moment after the start.
void TestFabricWindows::dashboardShowsFabricOnHand() {
    App app([] {
        seedBalance();
        AddReceipt(receiptOf(2, "HT-1", day(8, 1), "10.5"));
    });
    // 270 of 恒丰's HT-9, 80 and 10.50 of 江南's HT-7 and HT-1 (137 days old).
    QTRY_COMPARE_WITH_TIMEOUT(app.find<QLabel>("lblFabricOnHand")->text(), "360.50", 30000);
    QCOMPARE(app.find<QLabel>("lblFabricOld")->text(), "1 个合同超过90天");
    // Stopped part way (the file is about to be replaced), it shows no figure rather than
    // a wrong one; read again, the figure is back.
    IndexPage &index = *app.main().indexPage();
    index.LoadFabricOnHand();
    index.stopFabricOnHand();
    QVERIFY(!index.fabricOnHandLoading());
    QTRY_VERIFY(app.find<QLabel>("lblFabricOnHand")->text() == u"360.50" ||
                app.find<QLabel>("lblFabricOnHand")->text() == u"—");
    index.LoadFabricOnHand();
    QTRY_COMPARE_WITH_TIMEOUT(app.find<QLabel>("lblFabricOnHand")->text(), "360.50", 30000);
}

// 导出Excel: the receipt as printed, its figures as numbers.
void TestFabricWindows::receiptToExcel() {
    App app([] {
        seed();
        TReceipt r = receiptOf(1, "HT-9", day(12, 1), "1");
        r.lines[0].metres[0] = q("100.5");
        r.lines[0].kilograms[0] = q("20.25");
        r.lines[0].metres[2] = q("99");
        AddReceipt(r);
    });
    ReceiptEditor &editor = *app.main().receiptEditor();
    QVERIFY(editor.openReceipt(1));
    QTemporaryDir folder;
    const QString path = folder.filePath("receipt.xlsx");
    app.prompter.saveFiles << path;
    QTest::mouseClick(child<QPushButton>(&editor, "btnReceiptExcel"), Qt::LeftButton);
    QTRY_VERIFY(QFile::exists(path));
    const QString sheet =
        HostTools::run(QStringLiteral("unzip"),
                       {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
    for (const char *figure : {"<v>100.5</v>", "<v>20.25</v>", "<v>99</v>", "<v>199.5</v>"}) {
        QVERIFY2(sheet.contains(QString::fromLatin1(figure)), figure);
    }
    QVERIFY(app.prompter.messages.isEmpty());
}

// "查看来坯单" on the customers tab: the receipts tab, filtered to that customer; 清除
// shows every receipt again.
void TestFabricWindows::receiptsOfACustomer() {
    App app(seedBalance);
    app.showTab("tsCustomer");
    auto *grid = app.find<QListWidget>("lvCustomers");
    grid->setCurrentRow(grid->count() - 1);  // the oldest: 恒丰纺织
    app.find<QAction>("acCustomerReceipts")->trigger();
    QCOMPARE(app.find<QTabWidget>("pcnMain")->currentWidget(), app.find<QWidget>("tsReceipt"));
    QCOMPARE(app.find<QLabel>("lblReceiptFilter")->text(), "客户：恒丰纺织");
    auto *list = app.find<QTreeWidget>("lvReceipts");
    QCOMPARE(rowsOf(list, {0}), (QStringList{"2", "1"}));
    QTest::mouseClick(app.find<QPushButton>("btnReceiptClearFilters"), Qt::LeftButton);
    QCOMPARE(rowsOf(list, {0}), (QStringList{"2", "1", "3"}));
}

// Ctrl+U on a contract's line of the balance: the 损耗 window on that contract, the focus
// in its metres; the loss typed and saved by keys, listed at once, and the balance behind
// it counts it when the window closes. Ctrl+U on the receipts tab opens it too.
void TestFabricWindows::lossRecordedByKeysFromTheBalance() {
    App app(seedBalance);
    BalanceWindow &balance = *app.main().balanceWindow();
    balance.showCustomer(1);
    balance.show();
    QApplication::setActiveWindow(&balance);
    QVERIFY(QTest::qWaitForWindowActive(&balance));
    auto *lines = child<QTreeWidget>(&balance, "lvBalance");
    lines->setFocus();
    QCOMPARE(lines->currentItem()->text(1), "HT-9");
    int shown = 0;
    app.prompter.onShowModal = [&](QDialog &window) {
        ++shown;
        [&] {
            QCOMPARE(window.objectName(), "frmLosses");
            window.show();
            QApplication::setActiveWindow(&window);
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QCOMPARE(child<QComboBox>(&window, "cbLossContract")->currentText(), "HT-9");
            QVERIFY(HasFocus(child<QLineEdit>(&window, "edtLossMetres")));
            QVERIFY(TypeIntoFocus(QStringLiteral("12.5")));
            QVERIFY(KeyIntoFocus(Qt::Key_Tab));
            QVERIFY(TypeIntoFocus(QStringLiteral("3")));
            QVERIFY(KeyIntoFocus(Qt::Key_Tab));
            QVERIFY(TypeIntoFocus(QStringLiteral("定型后缩水")));
            QVERIFY(KeyIntoFocus(Qt::Key_Return));  // Enter in the note saves
            QCOMPARE(app.prompter.successes.last(), "损耗已保存");
            auto *list = child<QTreeWidget>(&window, "lvLosses");
            const QTreeWidgetItem *last = list->topLevelItem(list->topLevelItemCount() - 1);
            QCOMPARE(last->text(0) + u'|' + last->text(1) + u'|' + last->text(2) + u'|' +
                         last->text(3) + u'|' + last->text(4) + u'|' + last->text(5),
                     "2026/12/16|HT-9|12.50|3.00|缩率|定型后缩水");
            window.hide();
        }();
        return int(QDialog::Rejected);
    };
    QVERIFY(KeyIntoFocus(Qt::Key_U, Qt::ControlModifier));
    QCOMPARE(shown, 1);
    QCOMPARE(GetLosses(1, QStringLiteral("HT-9")).back().metres,
             *Quantity::parse(QStringLiteral("12.5")));
    // The balance counts it at once: 20.00 lost before, 32.50 now.
    QCOMPARE(lines->topLevelItem(0)->text(12), "32.50");
    balance.hide();
    QApplication::setActiveWindow(&app.main());
    QVERIFY(QTest::qWaitForWindowActive(&app.main()));
    app.showTab("tsReceipt");
    app.prompter.onShowModal = [&](QDialog &window) {
        ++shown;
        [&] { QCOMPARE(window.objectName(), "frmLosses"); }();
        return int(QDialog::Rejected);
    };
    app.find<QWidget>("lvReceipts")->setFocus();
    QVERIFY(KeyIntoFocus(Qt::Key_U, Qt::ControlModifier));
    QCOMPARE(shown, 2);
}

// Ctrl+B on the receipts tab with no receipt chosen: the balance window opens with the
// focus in its 客户 field, for the customer to be typed.
void TestFabricWindows::balanceWithoutACustomerAsksForOne() {
    App app(seedBalance);
    app.showTab("tsReceipt");
    app.find<QTreeWidget>("lvReceipts")->clearSelection();
    app.prompter.onShowModal = [](QDialog &window) {
        window.show();
        QApplication::setActiveWindow(&window);
        [&] {
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QVERIFY(HasFocus(child<QWidget>(&window, "cbBalanceCustomer")));
        }();
        window.hide();
        return int(QDialog::Rejected);
    };
    app.find<QWidget>("edtReceiptSearch")->setFocus();
    QVERIFY(KeyIntoFocus(Qt::Key_B, Qt::ControlModifier));
    QCOMPARE(app.prompter.shown.size(), 1);
}

LANTING_TEST_MAIN(TestFabricWindows)
#include "tst_fabricwindows.moc"
