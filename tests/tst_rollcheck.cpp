// The scan check of an order's rolls and the dye-lot guard of the order editor.
#include "AppFixture.h"
#include "Clock.h"
#include "ListQueries.h"
#include "ProductPicker.h"
#include "RollCheckWindow.h"
#include "RollChecks.h"
#include "RollValuesFixture.h"
#include "TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Order 1 (customer 1): item 1 (lot G2409 of contract HT-2026-109) with rolls 1 and 3,
// item 2 (no contract, no lot) with roll 1; order 2 (customer 2): item 3 with roll 1.
void seedRolls() {
    // The order of the calls fixes the numbers used in the scanned codes: LT1-1-1-3 is order 1,
    // item 1, roll 3. Products 1 and 2 share a contract but differ in lot, which the dye-lot tests
    // need.
    AddCustomer("江南印染有限公司", "江南", "", "", "");
    AddCustomer("华东纺织有限公司", "华东", "", "", "");
    AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 1)));
    AddOutwarehouse(2, UnixTimeOfDate(QDate(2026, 12, 2)));
    AddProduct("全棉府绸", "40x40", "藏青", "G2409", "HT-2026-109");
    AddProduct("涤棉平布", "45x45", "米白", "G2410", "HT-2026-109");
    AddProduct("全棉帆布", "10x10", "大红", "", "");
    // Roll 2 is empty and so has no label; roll 3 has metres but no kilograms and still counts.
    // Order 1 therefore has three rolls to check, two here and one in item 2.
    AddOutwarehouseItem(1, 1, rolls({{"100", "25"}, {"0", "0"}, {"98.5", "0"}}));
    AddOutwarehouseItem(1, 3, rolls({{"50", "12"}}));
    AddOutwarehouseItem(2, 3, rolls({{"60", "15"}}));
}

// A check window with its beep replaced by a counter. The callback holds a pointer to this object,
// so the object must stay where it was built and must not be copied.
struct ScanWindow {
    explicit ScanWindow(App &app, int owid) : window(app.prompter, owid) {
        window.beep = [this] { ++beeps; };
        window.show();
    }
    // Types the code and presses Enter, as a hand scanner does. The field is not cleared here:
    // scanning several codes in a row works because the window itself makes the field ready for
    // the next one.
    void scan(const QString &code) {
        auto *field = child<QLineEdit>(&window, "edtScan");
        QTest::keyClicks(field, code);
        QTest::keyClick(field, Qt::Key_Return);
    }
    QString result() { return child<QLabel>(&window, "lblScanResult")->text(); }
    QString count() { return child<QLabel>(&window, "lblCheckCount")->text(); }
    QStringList states() {
        auto *list = child<QTreeWidget>(&window, "lvRolls");
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            // Column 6 holds the state of the check, in the order in which the list shows the
            // rolls.
            texts << list->topLevelItem(i)->text(6);
        }
        return texts;
    }
    RollCheckWindow window;
    int beeps = 0;
};

}  // namespace

class TestRollCheck : public QObject {
    Q_OBJECT
private slots:
    void rollCodes_data();
    void rollCodes();
    void everyScanOutcome();
    void checksOutliveTheWindowAndTheProgram();
    void aChangedRollLosesItsCheck();
    void ordersListShowsTheCheck();
    void editorOpensTheCheck();
    void dyeLotGuard_data();
    void dyeLotGuard();
    void dyeLotQuestionInTheEditor();
};

void TestRollCheck::rollCodes_data() {
    QTest::addColumn<QString>("scanned");
    QTest::addColumn<QString>("code");  // empty: not a roll code
    QTest::newRow("as printed") << "LT1-24-45-3"
                                << "LT1-24-45-3";
    QTest::newRow("caps lock, blanks") << "  lt1-24-45-10 "
                                       << "LT1-24-45-10";
    // A stored item has ten slots, so 10 is the last roll accepted and 11 the first refused.
    QTest::newRow("roll 11") << "LT1-24-45-11"
                             << "";
    QTest::newRow("roll 0") << "LT1-24-45-0"
                            << "";
    QTest::newRow("another version") << "LT2-24-45-3"
                                     << "";
    // Refusing the zero leaves a number one way of being written, so a parsed code and its text
    // match exactly.
    QTest::newRow("leading zero") << "LT1-024-45-3"
                                  << "";
    QTest::newRow("too few parts") << "LT1-24-45"
                                   << "";
    // Qt's own conversion of text to a number would take +24 as 24, so the sign needs a case of
    // its own.
    QTest::newRow("sign") << "LT1-+24-45-3"
                          << "";
    QTest::newRow("the old label's text") << "客户：江南\n日期：2024/03/05"
                                          << "";
    QTest::newRow("huge") << "LT1-99999999999-1-1"
                          << "";
}

void TestRollCheck::rollCodes() {
    QFETCH(QString, scanned);
    QFETCH(QString, code);
    const std::optional<RollCode> parsed = RollCode::parse(scanned);
    // The parsed code is written out again and compared, which also shows that blanks and lower
    // case are normalised. A refusal is compared as empty text.
    QCOMPARE(parsed ? parsed->text() : QString(), code);
}

void TestRollCheck::everyScanOutcome() {
    App app(seedRolls);
    // Kept to show at the end that scanning leaves metres, kilograms and products as they were.
    const std::vector<TOutwareHouseItem> before = GetOutwarehouseItems(1);
    ScanWindow scan(app, 1);
    QCOMPARE(scan.count(), "已核对 0/3");
    QCOMPARE(scan.states(), (QStringList{"未核对", "未核对", "未核对"}));
    QCOMPARE(scan.window.focusWidget(), child<QLineEdit>(&scan.window, "edtScan"));

    // Fixes the time, so the texts with 09:30:05 can be compared exactly.
    ScopedClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 30, 5)));
    scan.scan("LT1-1-1-3");
    // Slot 3 is the second labelled roll of its item, since slot 2 is empty; the operator is told
    // the place printed on the label, 2 of 2, not the slot.
    QCOMPARE(scan.result(), "已核对：[1] 全棉府绸 40x40 第2/2匹");
    QCOMPARE(scan.count(), "已核对 1/3");
    QCOMPARE(scan.states(), (QStringList{"未核对", "未核对", "已核对 09:30:05"}));
    QVERIFY(child<QLineEdit>(&scan.window, "edtScan")->text().isEmpty());

    // The same roll again: said, nothing changes.
    scan.scan("LT1-1-1-3");
    QVERIFY2(scan.result().startsWith("这匹货已经核对过了（已核对 09:30:05）"),
             qPrintable(scan.result()));
    QCOMPARE(scan.count(), "已核对 1/3");
    // A repeated scan is harmless and stays silent; the beep is kept for codes that do not belong
    // here.
    QCOMPARE(scan.beeps, 0);

    // Another order's roll, a code of no labelled roll, and anything else: a beep each.
    scan.scan("LT1-2-3-1");
    QCOMPARE(scan.result(), "这匹货属于出库单 NO.2，不属于本单");
    QCOMPARE(scan.beeps, 1);
    // In turn: an empty slot, an item that exists but belongs to order 1 and not 2, an item that
    // does not exist, and a contract number. The second shows that the order in a code must match
    // its item.
    const QStringList unknown{"LT1-1-1-2", "LT1-2-1-1", "LT1-1-99-1", "HT-2026-109"};
    for (const QString &code : unknown) {
        scan.scan(code);
        QCOMPARE(scan.result(), "无法识别的标签");
    }
    // One beep from the other order's roll and four from this list make five.
    QCOMPARE(scan.beeps, 1 + int(unknown.size()));
    QCOMPARE(scan.count(), "已核对 1/3");

    // The last two rolls: the window says so plainly.
    scan.scan("lt1-1-1-1");
    scan.scan("LT1-1-2-1");
    QCOMPARE(scan.count(), "全部核对完毕（3/3）");
    // No scan changed a roll.
    QCOMPARE(GetOutwarehouseItems(1), before);
}

void TestRollCheck::checksOutliveTheWindowAndTheProgram() {
    App app(seedRolls);
    {
        ScanWindow scan(app, 1);
        scan.scan("LT1-1-2-1");
    }
    ScanWindow again(app, 1);
    QCOMPARE(again.count(), "已核对 1/3");
    // The time after the first three characters comes from the running clock here, so it is left
    // out of the comparison.
    QCOMPARE(again.states().at(0).left(3), "已核对");
    // After a restart: the file holds them.
    CloseDatabase();
    OpenDatabase();
    const std::vector<TRollCheck> checks = GetRollChecks(1);
    QCOMPARE(checks.size(), size_t(1));
    QCOMPARE(checks[0].owi_id, 2);
    QCOMPARE(checks[0].roll, 1);
    QVERIFY(GetRollChecks(2).empty());
}

void TestRollCheck::aChangedRollLosesItsCheck() {
    App app(seedRolls);
    for (const char *code : {"LT1-1-1-1", "LT1-1-1-3", "LT1-1-2-1"}) {
        QCOMPARE(CheckScannedRoll(1, QString::fromLatin1(code)).outcome, ScanOutcome::Checked);
    }
    // Item 1 saved again with roll 3's metres changed: only roll 3 loses its check.
    UpdateOutwarehouseItem(1, 1, 1, rolls({{"100", "25"}, {"0", "0"}, {"98", "0"}}));
    std::vector<TRollCheck> checks = GetRollChecks(1);
    QCOMPARE(checks.size(), size_t(2));
    // Checks come back newest item first, so item 2 stands before item 1.
    QCOMPARE(checks[0].owi_id, 2);
    QCOMPARE(checks[1].owi_id, 1);
    QCOMPARE(checks[1].roll, 1);
    // Saved unchanged: the check stays. Another product: every check of the item goes.
    UpdateOutwarehouseItem(1, 1, 1, rolls({{"100", "25"}, {"0", "0"}, {"98", "0"}}));
    QCOMPARE(GetRollChecks(1).size(), size_t(2));
    // The third argument is the product. The figures are the same as before, so the change of
    // product alone removes the check of roll 1, and item 2 keeps its own.
    UpdateOutwarehouseItem(1, 1, 2, rolls({{"100", "25"}, {"0", "0"}, {"98", "0"}}));
    QCOMPARE(GetRollChecks(1).size(), size_t(1));
    // A deleted item takes its checks along.
    DeleteOutwarehouseItem(2);
    QVERIFY(GetRollChecks(1).empty());
    // Asks the table directly: the rows must be gone, not merely left out by GetRollChecks.
    QCOMPARE(app.db.raw("select count(*) from roll_checks"), QStringList{"0"});
}

void TestRollCheck::ordersListShowsTheCheck() {
    App app(seedRolls);
    CheckScannedRoll(2, QStringLiteral("LT1-2-3-1"));
    CheckScannedRoll(1, QStringLiteral("LT1-1-1-1"));
    const std::vector<TOrderRow> rows = FindOrders({}, 1, 20);
    // A page size of 0 returns all orders in one go; both ways of reading must agree on the
    // counts.
    const std::vector<TOrderRow> all = FindOrders({}, 1, 0);  // the export reads the same
    for (const auto *list : {&rows, &all}) {
        QCOMPARE(list->at(0).checkedRolls, 1);  // order 2, newest
        QCOMPARE(list->at(0).rolls, 1);
        QCOMPARE(list->at(1).checkedRolls, 1);
        QCOMPARE(list->at(1).rolls, 3);
    }
    app.showTab("tsOutbound");
    app.main().LoadOutwarehouses();
    auto *list = app.find<QTreeWidget>("lvOutwarehouses");
    QCOMPARE(list->headerItem()->text(6), "核对");
    // One of one roll reads as checked, while a partly checked order shows its fraction, 1/3.
    QCOMPARE(list->topLevelItem(0)->text(6), "已核对");
    QCOMPARE(list->topLevelItem(1)->text(6), "1/3");
}

void TestRollCheck::editorOpensTheCheck() {
    App app(seedRolls);
    TfrmOutwarehouse &editor = app.windows->frmOutwarehouse;
    editor.LoadOutwarehouse(1);
    editor.show();
    QApplication::setActiveWindow(&editor);
    // The window lives while it is shown: it is looked at then.
    int counted = -1;
    QString name;
    app.prompter.onShowModal = [&counted, &name](QDialog &window) {
        auto *check = qobject_cast<RollCheckWindow *>(&window);
        counted = check ? check->RollCount() : -1;
        name = window.objectName();
        return int(QDialog::Accepted);
    };
    QTest::keyClick(&editor, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(app.prompter.shown.size(), 1);
    QCOMPARE(name, "frmRollCheck");
    QCOMPARE(counted, 3);
    QTest::mouseClick(child<QToolButton>(&editor, "tbtnRollCheck"), Qt::LeftButton);
    QCOMPARE(app.prompter.shown.size(), 2);
    editor.close();
}

void TestRollCheck::dyeLotGuard_data() {
    QTest::addColumn<int>("owid");
    QTest::addColumn<int>("pid");
    // Product 2 has the contract of product 1 but lot G2410, so the rows with product 2 can raise
    // the question; order, customer and date decide whether they do.
    QTest::addColumn<QString>("earlierLot");  // empty: no question
    // Order 1 already holds lot G2409 of HT-2026-109 (item 1, product 1).
    QTest::newRow("a second lot in the same order") << 1 << 2 << "G2409";
    QTest::newRow("the same lot again") << 1 << 1 << "";
    QTest::newRow("no contract number or lot") << 1 << 3 << "";
    QTest::newRow("another customer's first shipment") << 2 << 2 << "";
    QTest::newRow("a later order of the customer") << 3 << 2 << "G2409";
    // Order 4 was entered after order 1 but is dated a day before it. The date decides what counts
    // as earlier, not the order number.
    QTest::newRow("an order dated before the first") << 4 << 2 << "";
    QTest::newRow("the earlier order deleted") << 5 << 2 << "";
}

void TestRollCheck::dyeLotGuard() {
    QFETCH(int, owid);
    QFETCH(int, pid);
    QFETCH(QString, earlierLot);
    TestDatabase db;
    seedRolls();
    AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 5)));   // order 3
    AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 11, 30)));  // order 4
    // Only this row needs order 5 and the deletion; in the other rows order 1 has to stay, as it
    // holds the earlier lot.
    if (QByteArray(QTest::currentDataTag()).contains("deleted")) {
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 9)));  // order 5
        DeleteOutwarehouse(1);
    }
    // The 0 stands for an item that has not been saved yet. An existing item passes its own
    // number, as in the last check of this test.
    const std::optional<TEarlierLot> found = FindEarlierDyeLot(owid, 0, pid);
    QCOMPARE(found ? found->earlierLot : QString(), earlierLot);
    if (found) {
        QCOMPARE(found->contract, "HT-2026-109");
        QCOMPARE(found->thisLot, "G2410");
        QCOMPARE(found->owid, 1);
    }
    // The item being saved is never its own earlier shipment.
    QVERIFY(!FindEarlierDyeLot(1, 1, 1));
}

void TestRollCheck::dyeLotQuestionInTheEditor() {
    App app(seedRolls);
    TfrmOutwarehouse &editor = app.windows->frmOutwarehouse;
    editor.LoadOutwarehouse(1);
    editor.show();
    auto *picker = child<ProductPicker>(&editor, "cbCustomers");
    const auto chooseProduct = [&](int pid) {
        for (int i = 0; i < picker->count(); ++i) {
            // The closing bracket belongs to the prefix, so product 1 would not match an entry
            // that starts with [10].
            if (picker->itemText(i).startsWith(QStringLiteral("[%1]").arg(pid))) {
                picker->setCurrentIndex(i);
                return;
            }
        }
        // QFAIL leaves the lambda, not the test, but the failure is recorded.
        QFAIL("product not offered");
    };
    auto *save = child<QPushButton>(&editor, "btnOHSave");
    const QString question =
        "缸号不同|注意：合同 HT-2026-109 之前发给该客户的缸号是 G2409，本次是 G2410，"
        "不同缸号可能有色差。仍然保存吗？";
    // 否 keeps the item unsaved; saved again, the concern answered is not asked again (the
    // operator has seen it and corrected what they meant to), and the item is saved.
    chooseProduct(2);
    app.prompter.answers = {false};
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(app.prompter.confirmations, QStringList{question});
    QCOMPARE(GetOutwarehouseItems(1).size(), size_t(2));
    // No answer is supplied for this click: the save has to go through without a second question,
    // taking the order from two items to three.
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(app.prompter.confirmations.size(), 1);
    QCOMPARE(GetOutwarehouseItems(1).size(), size_t(3));
    // The next item is another: its concern is asked, 是 saves it.
    chooseProduct(2);
    app.prompter.answers = {true};
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(app.prompter.confirmations.size(), 2);
    QCOMPARE(GetOutwarehouseItems(1).size(), size_t(4));
    // A first shipment of a product without a contract number asks nothing.
    chooseProduct(3);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(app.prompter.confirmations.size(), 2);
    QCOMPARE(GetOutwarehouseItems(1).size(), size_t(5));
    editor.close();
}

LANTING_TEST_MAIN(TestRollCheck)
#include "tst_rollcheck.moc"
