// The statement window: opened from the customers tab with Ctrl+T, the period chosen by
// the quick buttons, the figures shown, and the workbook with its two sheets.
#include "AppFixture.h"
#include "Clock.h"
#include "OutboundPage.h"
#include "RollValuesFixture.h"
#include "StatementWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

QString unzipped(const QString &path, const QString &part) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, part});
    unzip.waitForFinished(20000);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

}  // namespace

class TestStatementWindow : public QObject {
    Q_OBJECT
private slots:
    void openedFromTheCustomersTab();
    void openedFromTheOrdersOfOneCustomer();
};

void TestStatementWindow::openedFromTheCustomersTab() {
    const ScopedClock clock(QDateTime(QDate(2027, 1, 10), QTime(9, 0)));
    App app([] {
        AddCustomer("杭州锦绣纺织品有限公司", "锦绣/杭州", "", "", "");
        AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
        const int december = CreateOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 31)));
        const int january = CreateOutwarehouse(1, UnixTimeOfDate(QDate(2027, 1, 2)));
        AddOutwarehouseItem(december, 1, rolls({{"49.8", "12.35"}, {"50.2", "12"}}));
        AddOutwarehouseItem(january, 1, rolls({{"10", "2"}}));
    });
    QTemporaryDir folder;
    app.showTab("tsCustomer");
    auto *list = app.find<QListWidget>("lvCustomers");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    QStringList seen;
    app.prompter.saveFiles << folder.filePath("statement.xlsx");
    app.prompter.answers << false;  // no need to open the folder
    app.prompter.onShowModal = [&seen](QDialog &window) {
        auto *lines = child<QTreeWidget>(&window, "lvStatement");
        auto *total = child<QLabel>(&window, "lblStatementTotal");
        // Last month by default: December's order, its subtotal and the total.
        seen << total->text() << QString::number(lines->topLevelItemCount());
        QTest::mouseClick(child<QPushButton>(&window, "btnThisYear"), Qt::LeftButton);
        seen << total->text();
        QTest::mouseClick(child<QPushButton>(&window, "btnLastMonth"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&window, "btnStatementExcel"), Qt::LeftButton);
        return int(QDialog::Rejected);
    };
    QTest::keyClick(list, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(app.prompter.shown.size(), 1);
    QCOMPARE(seen.value(0), "共 1 张出库单，2 匹，100 米，24.35 公斤");
    QCOMPARE(seen.value(1), "3");  // the item, the order's subtotal, the total
    QCOMPARE(seen.value(2), "共 1 张出库单，1 匹，10 米，2 公斤");  // this year: January
    // The proposed name carries no character a file name cannot hold.
    QVERIFY2(app.prompter.dialogStarts.last().endsWith("对账单-锦绣_杭州-20261201-20261231.xlsx"),
             qPrintable(app.prompter.dialogStarts.last()));
    const QString path = folder.filePath("statement.xlsx");
    QVERIFY(QFile::exists(path));
    const QString book = unzipped(path, "xl/workbook.xml");
    QVERIFY(book.contains("name=\"对账单\"") && book.contains("name=\"按品种汇总\""));
    const QString orders = unzipped(path, "xl/worksheets/sheet1.xml");
    QVERIFY(orders.contains("杭州锦绣纺织品有限公司") && orders.contains("小计"));
    QVERIFY(orders.contains("<v>100</v>"));  // the metres as a number
    const QString fabrics = unzipped(path, "xl/worksheets/sheet2.xml");
    QVERIFY(fabrics.contains("全棉府绸") && fabrics.contains("<v>24.35</v>"));
}

// The orders tab filtered to one customer ("查看出库单" on the customers tab) offers
// that customer's statement; the unfiltered list does not.
void TestStatementWindow::openedFromTheOrdersOfOneCustomer() {
    App app([] {
        AddCustomer("甲公司", "甲", "", "", "");
        AddCustomer("乙公司", "乙", "", "", "");
        CreateOutwarehouse(2, UnixTimeOfDate(QDate(2026, 12, 1)));
    });
    app.showTab("tsOutbound");
    auto *statement = app.find<QPushButton>("btnCustomerStatement");
    QVERIFY(!statement->isVisible());
    app.main().outboundPage()->showOrdersOf(2, "乙公司");
    QVERIFY(statement->isVisible());
    QString customer;
    app.prompter.onShowModal = [&customer](QDialog &window) {
        customer = child<QComboBox>(&window, "cbStatementCustomer")->currentText();
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(statement, Qt::LeftButton);
    QCOMPARE(customer, "乙公司");
    QTest::mouseClick(app.find<QPushButton>("btnClearFilters"), Qt::LeftButton);
    QVERIFY(!statement->isVisible());
}

QTEST_MAIN(TestStatementWindow)
#include "tst_statementwindow.moc"
