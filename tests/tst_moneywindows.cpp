// Money in the windows: a payment typed, changed and deleted from the keyboard alone, from
// Ctrl+R in the customers tab; a price typed into the price list, which the next order's
// item then takes; what the operator typed wrong said in Chinese, nothing saved.
#include "AppFixture.h"
#include "Clock.h"
#include "CustomerChoice.h"
#include "DateField.h"
#include "HostTools.h"
#include "ListQueries.h"
#include "OrderSheetExport.h"
#include "OutwarehouseEditorColumns.h"
#include "PaymentWindow.h"
#include "Payments.h"
#include "PriceListWindow.h"
#include "Prices.h"
#include "ReceivablesWindow.h"
#include "RollValuesFixture.h"
#include "TestMain.h"
#include "uFrmOutwarehouse.h"
#include "ufrmOwPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <optional>

namespace {

void seed() {
    AddCustomer("恒丰纺织", "恒丰", "李", "13800000002", "");
    AddCustomer("江南印染有限公司", "江南", "王", "13800000001", "");
    AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-9");
}

// Every customer's price of 全棉府绸 per metre, from the year's start.
void priceForEveryone(QStringView price) {
    TPrice p;
    p.pname = QStringLiteral("全棉府绸");
    p.unit = QStringLiteral("米");
    p.price = *Price::parse(price);
    p.from_time = UnixTimeOfDate(QDate(2026, 1, 1));
    AddPrice(p);
}

QStringList rowsOf(const QTreeWidget *list) {
    QStringList rows;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c) {
            cells << list->topLevelItem(r)->text(c);
        }
        rows << cells.join(u'|');
    }
    return rows;
}

}  // namespace

class TestMoneyWindows : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_clock.emplace(QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
        m_templates.emplace(QStringLiteral(LANTING_SOURCE_DIR));
    }
    void cleanup() {
        m_templates.reset();
        m_clock.reset();
    }
    void paymentByKeysFromTheCustomersTab();
    void wrongAmountsAreSaid_data();
    void wrongAmountsAreSaid();
    void priceTypedIsTakenByTheNextItem();
    void receivablesAtADay();
    void orderSheetWithAndWithoutAmounts();
    void priceTypedInTheEditor();

private:
    std::optional<ScopedClock> m_clock;
    std::optional<ScopedTemplateDirectory> m_templates;
};

// Ctrl+R on a chosen customer opens their payments with a new one of today: its amount,
// method and note typed, Enter saves it; Enter on the listed payment takes it back, a new
// amount and Ctrl+S change it; Delete, answered yes, sends it to the recycle bin.
void TestMoneyWindows::paymentByKeysFromTheCustomersTab() {
    App app(seed);
    PaymentWindow &window = *app.main().paymentWindow();
    app.prompter.onShowModal = [&](QDialog &shown) {
        if (&shown != &window) {
            return int(QDialog::Rejected);
        }
        window.show();
        QApplication::setActiveWindow(&window);
        [&] {
            QVERIFY(QTest::qWaitForWindowActive(&window));
            auto *amount = child<QLineEdit>(&window, "edtPayAmount");
            QVERIFY(HasFocus(amount));
            QTest::keyClicks(amount, "1,234.5");
            QVERIFY(KeyIntoFocus(Qt::Key_Tab));
            QVERIFY(KeyIntoFocus(Qt::Key_Down));  // 现金
            QVERIFY(KeyIntoFocus(Qt::Key_Tab));
            QVERIFY(TypeIntoFocus(QStringLiteral("首付")));
            QVERIFY(KeyIntoFocus(Qt::Key_Return));
            auto *list = child<QTreeWidget>(&window, "lvPayments");
            QCOMPARE(rowsOf(list), QStringList{"2026/12/16|恒丰纺织|1,234.50|现金|首付"});
            QCOMPARE(child<QLabel>(&window, "lblPaymentTotals")->text(),
                     "共 1 笔　合计：1,234.50 元");
            list->setFocus();
            QVERIFY(KeyIntoFocus(Qt::Key_Return));  // taken back, its amount chosen
            QTest::keyClicks(QApplication::focusWidget(), "2000");
            QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(rowsOf(list), QStringList{"2026/12/16|恒丰纺织|2,000.00|现金|首付"});
            app.prompter.answers << true;
            list->setFocus();
            QVERIFY(KeyIntoFocus(Qt::Key_Delete));
            QCOMPARE(list->topLevelItemCount(), 0);
        }();
        window.hide();
        return int(QDialog::Rejected);
    };
    app.showTab("tsCustomer");
    auto *customers = app.find<QListWidget>("lvCustomers");
    customers->setFocus();
    QVERIFY(KeyIntoFocus(Qt::Key_End));  // the oldest: 恒丰纺织
    QTest::keyClick(customers, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(app.prompter.messages, QStringList{});
    QCOMPARE(app.prompter.shown.size(), 1);
    QVERIFY(GetPayments(0).empty());
    const std::vector<TDeletedRecord> bin = FindDeletedRecords(QString(), 10);
    QCOMPARE(bin.size(), size_t(1));
    QCOMPARE(bin.front().kind, DeletedKind::Payment);
    QCOMPARE(GetPayment(bin.front().id), std::nullopt);
}

void TestMoneyWindows::wrongAmountsAreSaid_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    QTest::newRow("text") << "一千"
                          << "金额“一千”不对：请填写大于0的金额，最多两位小数，如 1,234.50";
    QTest::newRow("three decimals")
        << "12.345"
        << "金额“12.345”不对：请填写大于0的金额，最多两位小数，如 1,234.50";
    QTest::newRow("nothing") << "0"
                             << "金额“0”不对：请填写大于0的金额，最多两位小数，如 1,234.50";
}

void TestMoneyWindows::wrongAmountsAreSaid() {
    QFETCH(QString, typed);
    QFETCH(QString, said);
    App app(seed);
    PaymentWindow &window = *app.main().paymentWindow();
    window.showCustomer(1);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(TypeIntoFocus(typed));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(app.prompter.messages, QStringList{said});
    QVERIFY(GetPayments(0).empty());
    QVERIFY(HasFocus(child<QLineEdit>(&window, "edtPayAmount")));
}

// The price list from the settings tab: a price for every customer typed and saved by
// keys; an item of an order then takes it, and the list shows it.
void TestMoneyWindows::priceTypedIsTakenByTheNextItem() {
    App app(seed);
    PriceListWindow &window = *app.main().priceListWindow();
    window.showFor(0);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(HasFocus(child<QLineEdit>(&window, "edtPriceName")));
    QVERIFY(child<QCheckBox>(&window, "chkPriceEveryCustomer")->isChecked());
    QVERIFY(TypeIntoFocus(QStringLiteral("全棉府绸")));
    QVERIFY(KeyIntoFocus(Qt::Key_Tab));  // 规格: every one
    QVERIFY(KeyIntoFocus(Qt::Key_Tab));
    QTest::keyClicks(QApplication::focusWidget(), "3.25");
    QVERIFY(KeyIntoFocus(Qt::Key_Tab));
    QVERIFY(KeyIntoFocus(Qt::Key_Down));  // 公斤
    QVERIFY(KeyIntoFocus(Qt::Key_Tab));   // 备注, as on the screen (the day, today, above)
    QVERIFY(HasFocus(child<QLineEdit>(&window, "edtPriceNote")));
    QVERIFY(TypeIntoFocus(QStringLiteral("年度价")));
    QVERIFY(KeyIntoFocus(Qt::Key_Return));
    QCOMPARE(rowsOf(child<QTreeWidget>(&window, "lvPrices")),
             QStringList{"所有客户|全棉府绸|（所有）|公斤|3.25|2026/12/16|年度价"});
    QCOMPARE(app.prompter.successes.last(), "单价已保存");
    // A customer's own price saved: the next one is that customer's too.
    window.showFor(1);
    QVERIFY(TypeIntoFocus(QStringLiteral("涤棉平布")));
    QVERIFY(KeyIntoFocus(Qt::Key_Tab));
    QVERIFY(KeyIntoFocus(Qt::Key_Tab));
    QTest::keyClicks(QApplication::focusWidget(), "2.5");
    QVERIFY(KeyIntoFocus(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(app.prompter.successes.last(), "单价已保存");
    QVERIFY(!child<QCheckBox>(&window, "chkPriceEveryCustomer")->isChecked());
    QCOMPARE(child<CustomerChoice>(&window, "cbPriceCustomer")->chosenCid(), 1);
    window.showFor(0);
    const int owid = CreateOutwarehouse(2, UnixTimeOfDate(QDate(2026, 12, 16)));
    AddOutwarehouseItem(owid, 1, rolls({{"100", "20"}}));
    const TOutwareHouseItem item = GetOutwarehouseItems(owid).front();
    QCOMPARE(PriceToText(item.price->price) + item.price->unit, "3.25公斤");
    QCOMPARE(MoneyToText(*item.amount()), "65.00");
    // Yesterday's order has no price yet: the price applies from today.
    const int earlier = CreateOutwarehouse(2, UnixTimeOfDate(QDate(2026, 12, 15)));
    AddOutwarehouseItem(earlier, 1, rolls({{"100", "20"}}));
    QVERIFY(!GetOutwarehouseItems(earlier).front().price);
    // The orders list: each order's amount, 未定价 for one of no price.
    window.hide();
    app.showTab("tsOutbound");
    QApplication::setActiveWindow(&app.main());
    QTest::keyClick(&app.main(), Qt::Key_F5);
    auto *orders = app.find<QTreeWidget>("lvOutwarehouses");
    QCOMPARE(orders->headerItem()->text(7), "金额");
    QTRY_COMPARE(orders->topLevelItemCount(), 2);
    QCOMPARE(orders->topLevelItem(0)->text(7), "65.00");
    QCOMPARE(orders->topLevelItem(1)->text(7), "未定价");
}

// 应收账款 from the settings tab: each customer's balance at today's end, aged, the oldest
// unpaid first, and the items delivered without a price (in no amount); another day typed
// shows that day's; Enter on a customer opens its orders. The dashboard shows their total.
void TestMoneyWindows::receivablesAtADay() {
    App app([] {
        seed();
        TPrice price;
        price.pname = QStringLiteral("全棉府绸");
        price.unit = QStringLiteral("米");
        price.price = *Price::parse(u"2");
        AddPrice(price);
        AddOutwarehouseItem(CreateOutwarehouse(1, UnixTimeOfDate(QDate(2026, 8, 1))), 1,
                            rolls({{"100", "0"}}));  // 200.00, 137 days old
        AddOutwarehouseItem(CreateOutwarehouse(2, UnixTimeOfDate(QDate(2026, 12, 1))), 1,
                            rolls({{"50", "0"}}));  // 100.00, 15 days old
        // A fabric of no price, shipped to 江南 on the same day: counted apart, never as 0.
        AddProduct("人棉", "", "天蓝", "G7", "HT-7");
        AddOutwarehouseItem(2, 2, rolls({{"30.5", "0"}, {"20", "0"}}));
        TPayment paid;
        paid.cid = 1;
        paid.pay_time = UnixTimeOfDate(QDate(2026, 12, 10));
        paid.amount = Money::fromFen(5000);
        paid.method = QStringLiteral("现金");
        AddPayment(paid);
    });
    ReceivablesWindow &window = *app.main().receivablesWindow();
    app.prompter.onShowModal = [&](QDialog &shown) {
        [&] {
            QCOMPARE(&shown, static_cast<QDialog *>(&window));
            auto *list = child<QTreeWidget>(&window, "lvReceivables");
            QCOMPARE(
                rowsOf(list),
                (QStringList{"恒丰纺织|150.00|0.00|0.00|0.00|150.00|137|",
                             "江南印染有限公司|100.00|100.00|0.00|0.00|0.00|15|1 项 50.50 米"}));
            QCOMPARE(child<QLabel>(&window, "lblReceivableTotals")->text(),
                     "共 2 个客户　应收合计：250.00 元　其中超过60天：150.00 元　另有未定价：1 "
                     "项 50.50 米");
            auto *day = child<DateField>(&window, "edtReceivableDay");
            window.show();
            QApplication::setActiveWindow(&window);
            QVERIFY(QTest::qWaitForWindowActive(&window));
            day->setFocus();
            QVERIFY(KeyIntoFocus(Qt::Key_A, Qt::ControlModifier));
            QVERIFY(TypeIntoFocus(QStringLiteral("2026/11/30")));
            QVERIFY(KeyIntoFocus(Qt::Key_Tab));
            QCOMPARE(rowsOf(list), QStringList{"恒丰纺织|200.00|0.00|0.00|0.00|200.00|121|"});
            day->setFocus();
            QVERIFY(KeyIntoFocus(Qt::Key_A, Qt::ControlModifier));
            QVERIFY(TypeIntoFocus(QStringLiteral("2026/12/16")));
            QVERIFY(KeyIntoFocus(Qt::Key_Tab));
            list->setFocus();
            list->setCurrentItem(list->topLevelItem(1));
            QVERIFY(KeyIntoFocus(Qt::Key_Return));  // 江南's orders
            window.hide();
        }();
        return int(QDialog::Rejected);
    };
    app.showTab("tsSetting");
    auto *button = app.find<QPushButton>("btnReceivables");
    button->setFocus();
    QVERIFY(KeyIntoFocus(Qt::Key_Space));
    QCOMPARE(app.prompter.shown.size(), 1);
    QTRY_COMPARE(app.find<QTabWidget>("pcnMain")->currentWidget(), app.find<QWidget>("tsOutbound"));
    const QTreeWidget *orders = app.find<QTreeWidget>("lvOutwarehouses");
    QCOMPARE(orders->topLevelItemCount(), 1);  // 江南's one order, of two items
    QCOMPARE(orders->topLevelItem(0)->text(0), "2");
    // The dashboard: the total receivable, and what is unpaid for more than 60 days.
    QTRY_COMPARE_WITH_TIMEOUT(app.find<QLabel>("lblReceivable")->text(), "250.00", 30000);
    QCOMPARE(app.find<QLabel>("lblReceivableOverdue")->text(), "超过60天 150.00 元");
}

// "打印金额" in the order sheet's print window: off when it opens, so a delivery note
// carries no price; Alt+A adds each line's price and amount and their total, an item of
// no price said as such. The order's workbook carries the amounts as numbers.
void TestMoneyWindows::orderSheetWithAndWithoutAmounts() {
    App app([] {
        seed();
        AddProduct("涤纶春亚纺", "190T", "大红", "G2", "HT-2");
        priceForEveryone(u"3.5");
        const int owid = CreateOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 16)));
        AddOutwarehouseItem(owid, 1, rolls({{"49.8", "10"}, {"50.7", "10"}}));
        AddOutwarehouseItem(owid, 2, rolls({{"30.05", "8"}}));
    });
    QTemporaryDir folder;
    TfrmOwPrint &sheet = app.windows->frmOwPrint;
    sheet.LoadReport(1);
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    QVERIFY(!child<QCheckBox>(&sheet, "chkPrintAmounts")->isChecked());
    const auto exported = [&](const QString &name) {
        app.prompter.saveFiles << folder.filePath(name);
        // 导出PDF: a button's key clicks it a moment later, as a click shows.
        QTest::keyClick(&sheet, Qt::Key_E, Qt::AltModifier);
        [&] { QTRY_VERIFY(QFile::exists(folder.filePath(name))); }();
        // In the order drawn, with no space or line break: the same under Windows' fonts.
        return HostTools::run(QStringLiteral("pdftotext"),
                              {QStringLiteral("-raw"), folder.filePath(name), QStringLiteral("-")})
            .remove(u' ')
            .remove(QChar(0x3000))
            .remove(u'\n')
            .remove(u'\r')
            .remove(u'\f');
    };
    const QString plain = exported(QStringLiteral("plain.pdf"));
    QVERIFY2(plain.contains("总米数：130.55米") && !plain.contains("单价") &&
                 !plain.contains("3.50") && !plain.contains("金额"),
             qPrintable(plain));
    QTest::keyClick(&sheet, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(child<QCheckBox>(&sheet, "chkPrintAmounts")->isChecked());
    const QString priced = exported(QStringLiteral("priced.pdf"));
    for (const char *text :
         {"品名加工编号色别数量单价金额", "涤纶春亚纺HT-2大红未定价",
          "全棉府绸HT-9藏青100.5米3.50/米351.75", "金额合计351.75元（1项未定价，不计入）"}) {
        QVERIFY2(priced.contains(QString::fromUtf8(text)),
                 qPrintable(QString::fromUtf8(text) + u'\n' + priced));
    }
    sheet.hide();

    const Spreadsheet::Sheet book = OrderSheetForExcel(1, GetOutwarehouse(1));
    const qsizetype price = book.titles.indexOf(QStringLiteral("单价"));
    QCOMPARE(book.titles.mid(price), QStringList({"单价", "单位", "金额"}));
    QCOMPARE(book.rows.size(), size_t(3));  // the two items (newest first) and the totals
    QCOMPARE(book.rows[0][size_t(price)], Spreadsheet::Cell(QStringLiteral("未定价")));
    QCOMPARE(book.rows[1][size_t(price)], Spreadsheet::Cell(*Price::parse(u"3.5")));
    QCOMPARE(book.rows[1][size_t(price) + 2], Spreadsheet::AmountCell(Money::fromFen(35175)));
    QCOMPARE(book.rows[2][size_t(price) + 2], Spreadsheet::AmountCell(Money::fromFen(35175)));
}

// An item's own price typed in the editor (Alt+J, the price, Tab, the unit, Ctrl+S): the
// item keeps it, the list shows it; a price from the list stands behind an empty field;
// text that is no price is said, and nothing is written.
void TestMoneyWindows::priceTypedInTheEditor() {
    App app([] {
        seed();
        priceForEveryone(u"3.25");
        const int owid = CreateOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 16)));
        AddOutwarehouseItem(owid, 1, rolls({{"100", "20.5"}}));
    });
    using namespace OutwarehouseEditor;
    TfrmOutwarehouse &editor = app.windows->frmOutwarehouse;
    editor.LoadOutwarehouse(1);
    editor.show();
    QApplication::setActiveWindow(&editor);
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    auto *list = child<QTableWidget>(&editor, "lvOhitem");
    auto *field = child<QLineEdit>(&editor, "edtItemPrice");
    QCOMPARE(list->item(0, ColPrice)->text(), "3.25/米");
    QTest::keyClick(&editor, Qt::Key_F6);  // the item list
    QVERIFY(KeyIntoFocus(Qt::Key_Home));
    QVERIFY(KeyIntoFocus(Qt::Key_Return));  // the item into the fields
    QVERIFY(field->text().isEmpty());
    QCOMPARE(field->placeholderText(), "单价表：3.25");

    QTest::keyClick(&editor, Qt::Key_J, Qt::AltModifier);
    QVERIFY(HasFocus(field));
    QTest::keyClicks(field, "abc");
    QTest::keyClick(&editor, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(app.prompter.messages.value(0).startsWith("单价“abc”不是有效的金额"),
             qPrintable(app.prompter.messages.join('|')));
    QCOMPARE(GetOutwarehouseItems(1).front().price->price, *Price::parse(u"3.25"));

    field->selectAll();
    QTest::keyClicks(field, "3.8");
    QVERIFY(KeyIntoFocus(Qt::Key_Tab));
    QVERIFY(KeyIntoFocus(Qt::Key_Down));  // 公斤
    QTest::keyClick(&editor, Qt::Key_S, Qt::ControlModifier);
    const TOutwareHouseItem item = GetOutwarehouseItems(1).front();
    QCOMPARE(item.price, ItemPrice({*Price::parse(u"3.8"), QStringLiteral("公斤"), true}));
    QCOMPARE(MoneyToText(*item.amount()), "77.90");  // 20.50 kg at 3.80
    QCOMPARE(list->item(0, ColPrice)->text(), "3.80/公斤");
    QCOMPARE(list->item(0, ColAmount)->text(), "77.90");
    QVERIFY(field->text().isEmpty());  // the fields stand for a new item again

    QTest::keyClick(&editor, Qt::Key_F6);
    QVERIFY(KeyIntoFocus(Qt::Key_Home));
    QVERIFY(KeyIntoFocus(Qt::Key_Return));
    QCOMPARE(field->text(), "3.80");  // the item's own price
    editor.hide();
}

LANTING_TEST_MAIN(TestMoneyWindows)
#include "tst_moneywindows.moc"
