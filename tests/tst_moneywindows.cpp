// Money in the windows: a payment typed, changed and deleted from the keyboard alone, from
// Ctrl+R in the customers tab; a price typed into the price list, which the next order's
// item then takes; what the operator typed wrong said in Chinese, nothing saved.
#include "AppFixture.h"
#include "Clock.h"
#include "CustomerChoice.h"
#include "DateField.h"
#include "ListQueries.h"
#include "PaymentWindow.h"
#include "Payments.h"
#include "PriceListWindow.h"
#include "Prices.h"
#include "ReceivablesWindow.h"
#include "RollValuesFixture.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <optional>

namespace {

void seed() {
    AddCustomer("恒丰纺织", "恒丰", "李", "13800000002", "");
    AddCustomer("江南印染有限公司", "江南", "王", "13800000001", "");
    AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-9");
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
    void init() { m_clock.emplace(QDateTime(QDate(2026, 12, 16), QTime(9, 30))); }
    void cleanup() { m_clock.reset(); }
    void paymentByKeysFromTheCustomersTab();
    void wrongAmountsAreSaid_data();
    void wrongAmountsAreSaid();
    void priceTypedIsTakenByTheNextItem();
    void receivablesAtADay();

private:
    std::optional<ScopedClock> m_clock;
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
            KeyIntoFocus(Qt::Key_Tab);
            KeyIntoFocus(Qt::Key_Down);  // 现金
            KeyIntoFocus(Qt::Key_Tab);
            TypeIntoFocus(QStringLiteral("首付"));
            KeyIntoFocus(Qt::Key_Return);
            auto *list = child<QTreeWidget>(&window, "lvPayments");
            QCOMPARE(rowsOf(list), QStringList{"2026/12/16|恒丰纺织|1,234.50|现金|首付"});
            QCOMPARE(child<QLabel>(&window, "lblPaymentTotals")->text(),
                     "共 1 笔　合计：1,234.50 元");
            list->setFocus();
            KeyIntoFocus(Qt::Key_Return);  // taken back, its amount chosen
            QTest::keyClicks(QApplication::focusWidget(), "2000");
            QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(rowsOf(list), QStringList{"2026/12/16|恒丰纺织|2,000.00|现金|首付"});
            app.prompter.answers << true;
            list->setFocus();
            KeyIntoFocus(Qt::Key_Delete);
            QCOMPARE(list->topLevelItemCount(), 0);
        }();
        window.hide();
        return int(QDialog::Rejected);
    };
    app.showTab("tsCustomer");
    auto *customers = app.find<QListWidget>("lvCustomers");
    customers->setFocus();
    KeyIntoFocus(Qt::Key_End);  // the oldest: 恒丰纺织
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
    TypeIntoFocus(typed);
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
    TypeIntoFocus(QStringLiteral("全棉府绸"));
    KeyIntoFocus(Qt::Key_Tab);  // 规格: every one
    KeyIntoFocus(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "3.25");
    KeyIntoFocus(Qt::Key_Tab);
    KeyIntoFocus(Qt::Key_Down);  // 公斤
    KeyIntoFocus(Qt::Key_Tab);   // the day: today
    KeyIntoFocus(Qt::Key_Tab);
    TypeIntoFocus(QStringLiteral("年度价"));
    KeyIntoFocus(Qt::Key_Return);
    QCOMPARE(rowsOf(child<QTreeWidget>(&window, "lvPrices")),
             QStringList{"所有客户|全棉府绸|（所有）|公斤|3.25|2026/12/16|年度价"});
    QCOMPARE(app.prompter.successes.last(), "单价已保存");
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
// unpaid first; another day typed shows that day's. The dashboard shows their total.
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
            QCOMPARE(rowsOf(list),
                     (QStringList{"恒丰纺织|150.00|0.00|0.00|0.00|150.00|137",
                                  "江南印染有限公司|100.00|100.00|0.00|0.00|0.00|15"}));
            QCOMPARE(child<QLabel>(&window, "lblReceivableTotals")->text(),
                     "共 2 个客户　应收合计：250.00 元　其中超过60天：150.00 元");
            auto *day = child<DateField>(&window, "edtReceivableDay");
            window.show();
            QApplication::setActiveWindow(&window);
            QVERIFY(QTest::qWaitForWindowActive(&window));
            day->setFocus();
            KeyIntoFocus(Qt::Key_A, Qt::ControlModifier);
            TypeIntoFocus(QStringLiteral("2026/11/30"));
            KeyIntoFocus(Qt::Key_Tab);
            QCOMPARE(rowsOf(list), QStringList{"恒丰纺织|200.00|0.00|0.00|0.00|200.00|121"});
            window.hide();
        }();
        return int(QDialog::Rejected);
    };
    app.showTab("tsSetting");
    auto *button = app.find<QPushButton>("btnReceivables");
    button->setFocus();
    KeyIntoFocus(Qt::Key_Space);
    QCOMPARE(app.prompter.shown.size(), 1);
    // The dashboard: the total receivable, and what is unpaid for more than 60 days.
    QTRY_COMPARE_WITH_TIMEOUT(app.find<QLabel>("lblReceivable")->text(), "250.00", 30000);
    QCOMPARE(app.find<QLabel>("lblReceivableOverdue")->text(), "超过60天 150.00 元");
}

LANTING_TEST_MAIN(TestMoneyWindows)
#include "tst_moneywindows.moc"
