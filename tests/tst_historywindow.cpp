// The change history's windows: "修改记录" (Ctrl+H) on the three list tabs and in the
// order editor, and the settings tab's "全部修改记录" with its filters, its pages and its
// export (on the file and on a server).
#include "AppFixture.h"
#include "ChangeLog.h"
#include "Clock.h"
#include "DateField.h"
#include "HostTools.h"
#include "OutboundPage.h"
#include "RollValuesFixture.h"
#include "TestMain.h"
#include "Workstation.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// The clock is held for the whole seeding, so each entry is stamped 2026-12-16 14:32, the prefix
// the expected lines begin with. It leaves six entries: two for the customer, one for the product
// and three for the order (its creation, its item, the roll changed). The counts in the tests rest
// on these.
void seed() {
    const ScopedClock clock(QDateTime(QDate(2026, 12, 16), QTime(14, 32)));
    AddCustomer("杭州锦绣纺织品有限公司", "锦绣", "", "", "");
    UpdateCustomer(1, "杭州锦绣纺织品有限公司", "锦绣纺织", "", "", "");
    AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
    const int order = CreateOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 16)));
    AddOutwarehouseItem(order, 1, rolls({{"50", "12"}, {"49.8", "12"}, {"49.8", "11.5"}}));
    UpdateOutwarehouseItem(1, order, 1, rolls({{"50", "12"}, {"49.8", "12"}, {"48.5", "11.5"}}));
}

// Reads the rows from top to bottom as shown, so comparing the result checks the order of the
// entries as well as their words.
QStringList lines(QDialog &window) {
    QStringList texts;
    auto *list = child<QListWidget>(&window, "lvHistory");
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
    }
    return texts;
}

// Built at run time, since the workstation and the system user differ from one machine to the
// next.
QString who() {
    return QStringLiteral("%1(%2)").arg(ThisWorkstation(), ThisOsUser());
}

}  // namespace

class TestHistoryWindow : public QObject {
    Q_OBJECT
private slots:
    void ctrlHOnEachTab_data();
    void ctrlHOnEachTab();
    void theOrderEditorShowsItsItems();
    void theWholeLog();
};

// Each tab: the row chosen with the keyboard, Ctrl+H, the record's lines newest first.
void TestHistoryWindow::ctrlHOnEachTab_data() {
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("expected");
    const QString at = QStringLiteral("2026-12-16 14:32 ") + who() + QStringLiteral("：");
    QTest::newRow("customers") << "tsCustomer"
                               << "lvCustomers"
                               << "客户 杭州锦绣纺织品有限公司 的修改记录（共 2 条，最新的在前）："
                               << QStringList{at + "公司简称 锦绣 → 锦绣纺织",
                                              at + "新建：公司全名 杭州锦绣纺织品有限公司，"
                                                   "公司简称 锦绣"};
    // The seeded order uses this product, yet one entry is expected: being put into an order is no
    // change to the product itself.
    QTest::newRow("products") << "tsProduct"
                              << "lvProducts"
                              << "产品 全棉府绸 40x40 的修改记录（共 1 条，最新的在前）："
                              << QStringList{at +
                                             "新建：品名 全棉府绸，规格 40x40，色别 藏青，"
                                             "缸号 G1，合同编号 HT-1"};
    // Entries of the order's items carry the label 出库项目1; the order's own creation, the oldest and
    // so the last, has none.
    QTest::newRow("orders") << "tsOutbound"
                            << "lvOutwarehouses"
                            << "出库单 NO.1 的修改记录（共 3 条，最新的在前）："
                            << QStringList{at + "出库项目1 第3匹 米数 49.80 → 48.50",
                                           at + "出库项目1 新建：产品 全棉府绸 40x40，第1匹 米数 "
                                                "50.00，第1匹 公斤数 12.00，第2匹 米数 49.80，"
                                                "第2匹 公斤数 12.00，第3匹 米数 49.80，第3匹 "
                                                "公斤数 11.50",
                                           at + "新建：客户 杭州锦绣纺织品有限公司，出库时间 "
                                                "2026-12-16"};
}

void TestHistoryWindow::ctrlHOnEachTab() {
    QFETCH(QString, tab);
    QFETCH(QString, list);
    QFETCH(QString, title);
    QFETCH(QStringList, expected);
    App app(seed);
    app.showTab(qPrintable(tab));
    auto *view = app.find<QAbstractItemView>(qPrintable(list));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Home);   // to the first row
    QTest::keyClick(view, Qt::Key_Space);  // and choose it
    QString shownTitle;
    QStringList shown;
    // Must be set before the key is pressed. The window is at hand only inside this handler, so
    // its texts are copied out and compared afterwards.
    app.prompter.onShowModal = [&](QDialog &window) {
        shownTitle = child<QLabel>(&window, "lblHistoryRecord")->text();
        shown = lines(window);
        return int(QDialog::Accepted);
    };
    QTest::keyClick(view, Qt::Key_H, Qt::ControlModifier);
    // Exactly one window may have been shown. If not, the messages the prompter gathered are
    // printed to tell why.
    QVERIFY2(app.prompter.shown.size() == 1, qPrintable(app.prompter.messages.join('|')));
    QCOMPARE(shownTitle, title);
    QCOMPARE(shown, expected);
}

void TestHistoryWindow::theOrderEditorShowsItsItems() {
    App app(seed);
    app.windows->frmOutwarehouse.LoadOutwarehouse(1);
    QStringList shown;
    app.prompter.onShowModal = [&shown](QDialog &window) {
        shown = lines(window);
        return int(QDialog::Accepted);
    };
    auto &editor = app.windows->frmOutwarehouse;
    editor.show();
    QApplication::setActiveWindow(&editor);
    // Activation does not happen at once, and Qt gives a window's shortcuts to the active window
    // only, so the key waits for it.
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QTest::keyClick(&editor, Qt::Key_H, Qt::ControlModifier);
    // A failing QCOMPARE leaves the test here, so shown[0] below is never read from an empty list.
    QCOMPARE(shown.size(), 3);
    QVERIFY(shown[0].endsWith("出库项目1 第3匹 米数 49.80 → 48.50"));
    editor.hide();
}

// The settings tab's whole log: every entry, then filtered by kind, text and days, paged,
// and exported.
void TestHistoryWindow::theWholeLog() {
    // Six entries from seed() and 25 more make 31, enough for a second page. The added ones are
    // dated the 20th, four days after the seeded ones, so a filter by day can tell the two groups
    // apart.
    App app([] {
        seed();
        const ScopedClock later(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        for (int i = 0; i < 25; ++i) {
            AddCustomer(QStringLiteral("客户%1").arg(i), "", "", "", "");
        }
    });
    app.showTab("tsSetting");
    QTemporaryDir folder;
    app.prompter.saveFiles << folder.filePath("log.xlsx");
    QStringList seen;
    // The whole visit to the window happens in this handler. Each step appends what it sees to
    // seen, and the checks after the click read it by position, so a new step in the middle moves
    // all later indexes.
    app.prompter.onShowModal = [&seen](QDialog &window) {
        auto *list = child<QTreeWidget>(&window, "lvChangeLog");
        auto *total = child<QLabel>(&window, "lblChangeLogTotal");
        // Column 6 holds the entry's words and column 3 the kind of record; the first row is the
        // newest entry.
        seen << total->text() << list->topLevelItem(0)->text(6);
        auto *kind = child<QComboBox>(&window, "cbChangeLogKind");
        kind->setFocus();
        QTest::keyClick(kind, Qt::Key_Down);  // 客户
        QTest::keyClick(kind, Qt::Key_Down);  // 产品
        seen << total->text();
        // Without going back to 全部, the search below would look among products only and miss the
        // item's entry.
        QTest::keyClick(kind, Qt::Key_Home);  // 全部
        auto *search = child<QLineEdit>(&window, "edtChangeLogSearch");
        window.show();
        QApplication::setActiveWindow(&window);
        // If the window never becomes active, nothing is appended here, the later values move up
        // by one and the comparison with "1" fails.
        if (QTest::qWaitForWindowActive(&window)) {
            // Focus is put on the list first, so that finding it in the search field proves Ctrl+F
            // moved it.
            list->setFocus();
            QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
            seen << QString::number(int(search->hasFocus()));
        }
        QTest::keyClicks(search, "48.50");
        QTest::keyClick(search, Qt::Key_Return);
        seen << total->text() << list->topLevelItem(0)->text(3);
        // Exported while only the text filter is set; after the date below is typed, no entry
        // would be left to export.
        QTest::mouseClick(child<QPushButton>(&window, "btnChangeLogExport"), Qt::LeftButton);
        auto *from = child<DateField>(&window, "edtChangeLogFrom");
        from->editor()->setFocus();
        QTest::keyClicks(from->editor(), "2026-12-20");
        QTest::keyClick(from->editor(), Qt::Key_Return);
        seen << total->text();
        window.hide();
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(app.find<QPushButton>("btnChangeLog"), Qt::LeftButton);
    // value() gives an empty string for a missing position, so a handler that never ran shows up
    // as a failed comparison and not as a crash.
    QCOMPARE(seen.value(0), "第 1 / 2 页\n共 31 条");
    QCOMPARE(seen.value(1), "新建：公司全名 客户24，公司简称 客户24");
    QCOMPARE(seen.value(2), "第 1 / 1 页\n共 1 条");  // 产品
    QCOMPARE(seen.value(3), "1");                     // Ctrl+F: the search field
    QCOMPARE(seen.value(4), "第 1 / 1 页\n共 1 条");  // 48.50
    QCOMPARE(seen.value(5), "出库项目");
    QCOMPARE(seen.value(6), "第 1 / 1 页\n共 0 条");  // and from the 20th: it was the 16th
    // An xlsx file is a zip archive, and -p prints one member of it. The check needs unzip on the
    // host and the texts written in the sheet itself, not in a shared strings table.
    const QString sheet =
        HostTools::run("unzip", {"-p", folder.filePath("log.xlsx"), "xl/worksheets/sheet1.xml"});
    // The titles and the one entry the export's filter (48.50) finds.
    QVERIFY(sheet.contains("内容") && sheet.contains("第3匹 米数 49.80 → 48.50"));
    // 客户24 has the newest entry of the log, so it would be in the sheet if the export ignored the
    // filter.
    QVERIFY(!sheet.contains("客户24"));
}

LANTING_TEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
