// The statement window: opened from the customers tab with Ctrl+T, the period chosen by
// the quick buttons, the figures shown, the workbook with its sheets, the printed
// statement read back from its PDF (with the customer's own fabric), and the month-end
// batch. Its money: tst_statementmoney.
#include "AppFixture.h"
#include "AppPaths.h"
#include "Clock.h"
#include "ListQueries.h"
#include "Losses.h"
#include "OutboundPage.h"
#include "Payments.h"
#include "Receipts.h"
#include "ReportPreview.h"
#include "RollValuesFixture.h"
#include "StatementBatch.h"
#include "StatementPrintWindow.h"
#include "StatementWindow.h"
#include "StatementWindowFixture.h"
#include "TestMain.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace {

// HT-404 of the seed: shipped in November with no receipt behind it.
const QString kNoReceiptWords = QStringLiteral("另有无来坯记录的出库 30.05 米，8.00 公斤，1 匹");

// Customers for the month-end batch, with November's deliveries: two share a short name,
// one was given none (its full name stands in), one has a slash in it; the fifth received nothing
// but a deleted order.
void monthOfDeliveries() {
    AddCustomer("杭州锦绣纺织品有限公司", "锦绣", "", "", "");
    AddCustomer("绍兴锦绣印染有限公司", "锦绣", "", "", "");
    AddCustomer("无简称的公司", "", "", "", "");
    AddCustomer("嘉兴宏达服饰", "宏达/嘉兴", "", "", "");
    AddCustomer("退单的公司", "退单", "", "", "");
    AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
    for (int cid = 1; cid <= 4; ++cid) {
        const int order = CreateOutwarehouse(cid, UnixTimeOfDate(QDate(2026, 11, cid * 7)));
        AddOutwarehouseItem(order, 1, rolls({{"49.8", "12.35"}}));
    }
    const int deleted = CreateOutwarehouse(5, UnixTimeOfDate(QDate(2026, 11, 3)));
    AddOutwarehouseItem(deleted, 1, rolls({{"10", "2"}}));
    DeleteOutwarehouse(deleted);
}

QStringList pdfNames(const QString &folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A batch writes each statement twice: locked against editing for sending, and as
// printed; by name, the locked one first.
QStringList withLocked(const QStringList &printed) {
    QStringList names;
    for (const QString &name : printed) {
        names << QString(name).replace(".pdf", "-发送版.pdf") << name;
    }
    return names;
}

const QStringList kNovemberFiles{
    "对账单-1-锦绣-20261101-20261130.pdf", "对账单-2-锦绣-20261101-20261130.pdf",
    "对账单-3-无简称的公司-20261101-20261130.pdf", "对账单-4-宏达_嘉兴-20261101-20261130.pdf"};

}  // namespace

class TestStatementWindow : public QObject {
    Q_OBJECT
private slots:
    void aShortNameIsCutBetweenCharacters_data();
    void aShortNameIsCutBetweenCharacters();
    void anInterruptedBatchLeavesNothingBehind();
    void init() { m_templates.emplace(QStringLiteral(LANTING_SOURCE_DIR)); }
    void cleanup() { m_templates.reset(); }
    void openedFromTheCustomersTab();
    void openedFromTheOrdersOfOneCustomer();
    void printedStatementReadsBack();
    void fabricSectionReadsBack();
    void monthEndBatch();
    void aStoppedBatchLeavesNoHalfFile_data();
    void aStoppedBatchLeavesNoHalfFile();
    void batchNamesEveryFolderTakes();

private:
    std::optional<ScopedTemplateDirectory> m_templates;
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
    QVERIFY2(app.prompter.dialogStarts.last().endsWith("对账单-1-锦绣_杭州-20261201-20261231.xlsx"),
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

// Forty orders of three items each: the statement runs over several pages, every order
// number and the grand totals are printed, each page repeats the column header and says
// which page of how many it is. Opened and printed with the keyboard.
void TestStatementWindow::printedStatementReadsBack() {
    const ScopedClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    QList<int> orders;
    App app([&orders] {
        AddCustomer("杭州锦绣纺织品有限公司", "锦绣", "", "", "");
        AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
        AddProduct("涤纶春亚纺", "190T", "大红", "G2", "HT-2");
        for (int i = 0; i < 40; ++i) {
            const int owid = CreateOutwarehouse(1, UnixTimeOfDate(QDate(2026, 11, 1 + i % 30)));
            orders << owid;
            AddOutwarehouseItem(owid, 1, rolls({{"49.8", "12.35"}, {"50.2", "12"}}));
            AddOutwarehouseItem(owid, 2, rolls({{"30.05", "8"}}));
            AddOutwarehouseItem(owid, 1, rolls({{"1", "0.5"}}));
        }
        UpdateSetting("company_name", "岚汀纺织印染有限公司");
    });
    QTemporaryDir folder;
    const QString pdf = folder.filePath("statement.pdf");
    int pages = 0;
    app.prompter.saveFiles << pdf;
    app.printer.chooseRange = true;
    app.printer.chosenFrom = 2;
    app.printer.chosenTo = 3;
    app.printer.chosenCopies = 2;
    app.prompter.onShowModal = [&pages](QDialog &window) {
        auto *preview = child<report::ReportPreview>(&window, "frPrwMain");
        pages = preview->pageCount();
        window.show();
        QApplication::setActiveWindow(&window);
        if (QTest::qWaitForWindowActive(&window)) {
            QTest::keyClick(&window, Qt::Key_Return);  // 打印对账单, the default button
        }
        QTest::mouseClick(child<QPushButton>(&window, "btnExportPdf"), Qt::LeftButton);
        window.hide();
        return int(QDialog::Rejected);
    };
    StatementWindow window(app.prompter, app.printer, &app.main());
    window.setCustomers(FindCustomers(QString(), 1, 0));
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.showFor(1);
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(app.prompter.shown.size(), 1);
    QVERIFY(pages >= 3);
    QCOMPARE(app.printer.jobs.size(), 1);
    QCOMPARE(app.printer.jobs[0].pages, "2-3");
    QCOMPARE(app.printer.jobs[0].copies, 2);

    const QString text = pdfText(pdf);
    const QString flat = QString(text).remove(u' ').remove(QChar(0x3000));
    QVERIFY(flat.contains("岚汀纺织印染有限公司"));
    QVERIFY(flat.contains("客户：杭州锦绣纺织品有限公司"));
    QVERIFY(flat.contains("期间：2026-11-01至2026-11-30"));
    QVERIFY(flat.contains("打印日期：2026-12-16"));
    for (const int owid : orders) {
        QVERIFY2(flat.contains(QStringLiteral("NO.%1出库日期").arg(owid)),
                 qPrintable(QString::number(owid)));
    }
    // 40 × (49.8 + 50.2 + 30.05 + 1) metres, 40 × (12.35 + 12 + 8 + 0.5) kilograms, 160 rolls.
    QVERIFY2(flat.contains("合计：共40张出库单1605242.001314.00"), qPrintable(text.right(2000)));
    QVERIFY(flat.contains("客户确认：＿＿＿＿日期：＿＿＿＿"));
    QVERIFY(flat.contains("制表：＿＿＿＿"));
    QVERIFY(flat.contains("按品种汇总"));
    const QStringList pageTexts = text.split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(pageTexts.size(), pages);
    for (int p = 0; p < pages; ++p) {
        const QString page = QString(pageTexts[p]).remove(u' ').remove(QChar(0x3000));
        QVERIFY2(page.contains(QStringLiteral("第%1页/共%2页").arg(p + 1).arg(pages)),
                 qPrintable(page));
        QVERIFY2(page.contains("品名规格色别缸号合同编号匹数米数公斤数"), qPrintable(page));
    }

    // Without its template the statement says so and shows no empty preview.
    const ScopedTemplateDirectory none(folder.path());
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(app.prompter.shown.size(), 1);
    QVERIFY2(app.prompter.messages.value(0).startsWith("找不到对账单模板："),
             qPrintable(app.prompter.messages.join('|')));
}

// 来坯与结存: the customer's own fabric over the period, contract by contract, in the
// printed statement and in its workbook, the same to the hundredth as the balance.
void TestStatementWindow::fabricSectionReadsBack() {
    const ScopedClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    App app([] {
        AddCustomer("杭州锦绣纺织品有限公司", "锦绣", "", "", "");
        AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-9");
        AddProduct("涤纶春亚纺", "190T", "大红", "G2", "HT-404");
        const auto receipt = [](QDate day, const char *metres, const char *kilograms) {
            TReceipt r;
            r.cid = 1;
            r.contract_no = QStringLiteral("HT-9");
            r.receive_time = UnixTimeOfDate(day);
            TReceiptLine line;
            line.pname = QStringLiteral("全棉府绸");
            line.total_rolls = 3;
            line.total_m = q(metres);
            line.total_w = q(kilograms);
            r.lines = {line};
            AddReceipt(r);
        };
        receipt(QDate(2026, 10, 20), "300.25", "60");
        receipt(QDate(2026, 11, 5), "200", "41.5");
        const int owid = CreateOutwarehouse(1, UnixTimeOfDate(QDate(2026, 11, 10)));
        AddOutwarehouseItem(owid, 1, rolls({{"49.8", "12.35"}, {"50.2", "12"}}));
        AddOutwarehouseItem(owid, 2, rolls({{"30.05", "8"}}));
        TLoss loss;
        loss.cid = 1;
        loss.contract_no = QStringLiteral("HT-9");
        loss.loss_time = UnixTimeOfDate(QDate(2026, 11, 12));
        loss.metres = q("12.5");
        loss.kilograms = q("2.25");
        loss.reason = QStringLiteral("缩率");
        AddLoss(loss);
    });
    QTemporaryDir folder;
    const QString pdf = folder.filePath("statement.pdf");
    app.prompter.saveFiles << pdf << folder.filePath("statement.xlsx");
    app.prompter.onShowModal = [](QDialog &window) {
        QTest::mouseClick(child<QPushButton>(&window, "btnExportPdf"), Qt::LeftButton);
        return int(QDialog::Rejected);
    };
    StatementWindow window(app.prompter, app.printer, &app.main());
    QVERIFY(shownFor(window, 1));  // November
    QCOMPARE(child<QLabel>(&window, "lblStatementFabric")->text(),
             "来坯与结存（2 行，明细见打印和Excel）：期初 300.25 米，来坯 200.00 米，出库 100.00 "
             "米，损耗 12.50 米，结存 387.75 米；" +
                 kNoReceiptWords);
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    const QString flat = pdfText(pdf).remove(u' ').remove(QChar(0x3000));
    QVERIFY2(flat.contains("来坯与结存"), qPrintable(flat.right(1500)));
    QVERIFY(flat.contains("合同编号品名单位期初来坯出库损耗结存"));
    // HT-9: opening 300.25, received 200, shipped 100, lost 12.5, on hand 387.75 metres;
    // kilograms 60, 41.5, 24.35, 2.25, 74.90. HT-404's shipment has no receipt: it is not
    // in the totals (a negative 结存 would read as fabric owed), but said under them.
    // Each line's metres over its kilograms, the contract and names between them.
    for (const char *line :
         {"米300.25200.00100.0012.50387.75\nHT-9全棉府绸\n公斤60.0041.5024.352.2574.90",
          "米0.000.0030.050.00-30.05\n无来坯记录涤纶春亚纺\n公斤0.000.008.000.00-8.00",
          "米300.25200.00100.0012.50387.75\n合计\n公斤60.0041.5024.352.2574.90"}) {
        QVERIFY2(flat.contains(QString::fromUtf8(line)), qPrintable(flat.right(1500)));
    }
    QVERIFY2(flat.contains(QString(kNoReceiptWords).remove(u' ')), qPrintable(flat.right(1500)));
    const std::vector<TContractBalance> balance =
        GetFabricBalance(1, QDate(2026, 11, 1), QDate(2026, 11, 30));
    QCOMPARE(BalanceTotals(balance).closing.metres, q("387.75"));

    QTest::mouseClick(child<QPushButton>(&window, "btnStatementExcel"), Qt::LeftButton);
    const QString path = folder.filePath("statement.xlsx");
    QVERIFY(QFile::exists(path));
    QVERIFY(unzipped(path, "xl/workbook.xml").contains("name=\"来坯与结存\""));
    const QString sheet = unzipped(path, "xl/worksheets/sheet3.xml");
    // Numbers as numbers, each the printed figure to the hundredth.
    QList<double> numbers;
    static const QRegularExpression value(QStringLiteral("<v>([-0-9.E]+)</v>"));
    for (const QRegularExpressionMatch &m : value.globalMatch(sheet)) {
        numbers << std::round(m.captured(1).toDouble() * 100) / 100;
    }
    for (const double figure : {300.25, 387.75, 74.9, -30.05}) {
        QVERIFY2(numbers.contains(figure), qPrintable(QString::number(figure)));
    }
    QVERIFY(!numbers.contains(357.7));
    QVERIFY(sheet.contains(kNoReceiptWords) ||
            unzipped(path, "xl/sharedStrings.xml").contains(kNoReceiptWords));
}

// "批量导出对账单": one file for each customer who received anything, named by number
// and short name; asked once before files are replaced. "批量打印对账单": the same
// statements on one printer, its dialog shown once.
void TestStatementWindow::monthEndBatch() {
    const ScopedClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    // 退单的公司 received nothing in November but paid 100.00 ahead in October: it is
    // owed that at both ends of the month, so it gets a statement too.
    int prepaid = 0;
    App app([&prepaid] {
        monthOfDeliveries();
        TPayment payment;
        payment.cid = 5;
        payment.pay_time = UnixTimeOfDate(QDate(2026, 10, 5));
        payment.amount = Money::fromFen(10000);
        payment.method = QStringLiteral("转账");
        prepaid = AddPayment(payment).payid;
    });
    const QStringList november =
        withLocked(kNovemberFiles + QStringList{"对账单-5-退单-20261101-20261130.pdf"});
    QTemporaryDir folder;
    StatementWindow window(app.prompter, app.printer, &app.main());
    window.show();
    window.choosePeriod(StatementWindow::Period::LastMonth);
    app.prompter.folders << folder.path();
    QTest::mouseClick(child<QPushButton>(&window, "btnStatementBatchPdf"), Qt::LeftButton);
    QCOMPARE(pdfNames(folder.path()), november);
    QCOMPARE(app.prompter.successes.last(),
             "已导出 5 个对账单到：" + QDir::toNativeSeparators(folder.path()));
    QCOMPARE(app.prompter.offeredActions.last(), "打开文件夹");
    const QString second = pdfText(folder.filePath(kNovemberFiles[1]));
    QVERIFY(second.contains("绍兴锦绣印染有限公司") && !second.contains("杭州锦绣"));
    const QString fifth = pdfText(folder.filePath(november.last())).remove(u' ');
    QVERIFY2(fifth.contains("退单的公司") && fifth.contains("-100.000.000.00-100.00"),
             qPrintable(fifth));

    // Again into the same folder: asked once, declined, nothing written.
    const QDateTime written = QFileInfo(folder.filePath(kNovemberFiles[0])).lastModified();
    app.prompter.folders << folder.path();
    app.prompter.answers << false;
    QTest::mouseClick(child<QPushButton>(&window, "btnStatementBatchPdf"), Qt::LeftButton);
    QCOMPARE(app.prompter.confirmations.size(), 1);
    QVERIFY(
        app.prompter.confirmations[0].endsWith("文件夹中已有 10 个同名的对账单文件，是否覆盖？"));
    QCOMPARE(QFileInfo(folder.filePath(kNovemberFiles[0])).lastModified(), written);

    QTest::mouseClick(child<QPushButton>(&window, "btnStatementBatchPrint"), Qt::LeftButton);
    QCOMPARE(app.printer.dialogs, 1);
    QVERIFY(!app.printer.lastChoice.pageNumbersChoosable);
    QCOMPARE(app.printer.jobs.size(), 5);
    QCOMPARE(app.prompter.messages.last(), "已打印 5 个对账单。");

    // A period without deliveries and nobody owing says so and asks for no folder.
    QVERIFY(DeletePayment(prepaid));
    window.choosePeriod(StatementWindow::Period::ThisMonth);
    QTest::mouseClick(child<QPushButton>(&window, "btnStatementBatchPdf"), Qt::LeftButton);
    QCOMPARE(app.prompter.messages.last(),
             "2026-12-01 至 2026-12-31 没有任何客户出库，也没有客户有应收款，没有要生成的对账单。");
    QCOMPARE(app.printer.dialogs, 1);
}

// Stopped between two statements or inside one: the statements finished before stay,
// the one being written leaves nothing, not even an earlier file of its name.
void TestStatementWindow::aStoppedBatchLeavesNoHalfFile_data() {
    QTest::addColumn<int>("stopAtCall");
    QTest::newRow("between two statements") << 1;
    QTest::newRow("inside the second statement") << 2;
}

void TestStatementWindow::aStoppedBatchLeavesNoHalfFile() {
    QFETCH(int, stopAtCall);
    const TestDatabase db(true);
    monthOfDeliveries();
    QTemporaryDir folder;
    StatementBatchJob job{{}, QDate(2026, 11, 1), QDate(2026, 11, 30), "岚汀", QDate(2026, 12, 1)};
    for (const int cid : CustomersWithDeliveriesBetween(job.from, job.to)) {
        job.customers.push_back(GetCustomer(cid));
    }
    QFile earlier(folder.filePath(kNovemberFiles[1]));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    int callsWithOneDone = 0;
    const StatementBatchOutcome outcome =
        WriteStatementPdfs(job, folder.path(), [&](int done, int total) {
            [&] { QCOMPARE(total, 4); }();
            return done != 1 || ++callsWithOneDone < stopAtCall;
        });
    QVERIFY(outcome.cancelled);
    QVERIFY(outcome.error.isEmpty());
    QCOMPARE(outcome.done, 1);
    QCOMPARE(pdfNames(folder.path()), withLocked(kNovemberFiles.mid(0, 1)) << kNovemberFiles[1]);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), "earlier");
}

// A folder inside the temporary one, named in Chinese and at least length characters long.
QString deepFolder(const QTemporaryDir &temp, int length) {
    QString folder = temp.filePath("对账单");
    while (QFileInfo(folder).absoluteFilePath().size() < length) {
        folder += "/十月十一月十二月";
    }
    return QDir().mkpath(folder) ? folder : QString();
}

// Short names that Windows would take for a device, end in a dot or a space, or fill 40
// characters, written into a deep folder with a Chinese name: every file is there, under
// a name whose whole path every program on the PC opens. A folder too deep for any name
// is said, and nothing is written.
void TestStatementWindow::batchNamesEveryFolderTakes() {
    const TestDatabase db(true);
    const QString longName(40, u'锦');
    for (const QString &shortName : {QString("CON"), QString("nul."), QString("宏达 "), longName}) {
        AddCustomer(shortName + "有限公司", shortName, "", "", "");
    }
    AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
    for (int cid = 1; cid <= 4; ++cid) {
        const int order = CreateOutwarehouse(cid, UnixTimeOfDate(QDate(2026, 11, cid)));
        AddOutwarehouseItem(order, 1, rolls({{"49.8", "12.35"}}));
    }
    StatementBatchJob job{{}, QDate(2026, 11, 1), QDate(2026, 11, 30), "岚汀", QDate(2026, 12, 1)};
    for (int cid = 1; cid <= 4; ++cid) {
        job.customers.push_back(GetCustomer(cid));
    }
    QTemporaryDir temp;
    const QString folder = deepFolder(temp, 200);
    QVERIFY(!folder.isEmpty());
    const StatementBatchOutcome outcome = WriteStatementPdfs(job, folder, {});
    QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    QCOMPARE(outcome.done, 4);
    const QStringList names = pdfNames(folder);
    QCOMPARE(names.size(), 8);  // each as printed and locked for sending
    for (const QString &name : names) {
        QVERIFY2(QFileInfo(QDir(folder).filePath(name)).absoluteFilePath().size() <= 259,
                 qPrintable(name));
        QVERIFY(name.startsWith("对账单-") && (name.endsWith("-20261101-20261130.pdf") ||
                                               name.endsWith("-20261101-20261130-发送版.pdf")));
        QVERIFY(QFileInfo(QDir(folder).filePath(name)).size() > 0);
    }
    QVERIFY(names.contains("对账单-1-CON-20261101-20261130.pdf"));
    QVERIFY(names.contains("对账单-2-nul.-20261101-20261130.pdf"));
    QVERIFY(names.contains("对账单-3-宏达-20261101-20261130.pdf"));
    // The long short name was shortened to fit, not dropped.
    QVERIFY(std::any_of(names.begin(), names.end(),
                        [](const QString &name) { return name.startsWith("对账单-4-锦"); }));

    const QString tooDeep = deepFolder(temp, 240);
    const StatementBatchOutcome refused = WriteStatementPdfs(job, tooDeep, {});
    QVERIFY2(refused.error.contains("路径太长"), qPrintable(refused.error));
    QCOMPARE(refused.done, 0);
    QVERIFY(pdfNames(tooDeep).isEmpty());
}

// A short name too long for the file name is cut where a character ends: never inside an
// emoji (which gave U+FFFD in the name) or between a letter and its accent.
void TestStatementWindow::aShortNameIsCutBetweenCharacters_data() {
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<QString>("kept");
    const QString a39(39, u'A');
    QTest::newRow("an emoji across the cut") << a39 + "😀B" << a39;
    QTest::newRow("an accent after the cut") << a39 + "e\u0301B" << a39;
    QTest::newRow("Chinese") << QString(45, u'布') << QString(40, u'布');
    QTest::newRow("short") << "恒丰😀"
                           << "恒丰😀";
}

void TestStatementWindow::aShortNameIsCutBetweenCharacters() {
    QFETCH(QString, shortName);
    QFETCH(QString, kept);
    TCustomer customer;
    customer.cid = 7;
    customer.cname_short = shortName;
    const QString name = StatementFileName(customer, QDate(2026, 11, 1), QDate(2026, 11, 30));
    QCOMPARE(name, "对账单-7-" + kept + "-20261101-20261130");
    QVERIFY(!name.contains(QChar::ReplacementCharacter));
}

// A batch killed while it wrote a PDF left its unfinished copy in the folder: the next
// batch there removes it, once it is some minutes old (another workstation may be
// writing a fresh one), and leaves every other file alone.
void TestStatementWindow::anInterruptedBatchLeavesNothingBehind() {
    TestDatabase db;
    QTemporaryDir folder;
    const auto make = [&folder](const QString &name, int minutesOld) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 unfinished");
        QVERIFY(file.flush());  // written before it is dated back
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesOld),
                                 QFileDevice::FileModificationTime));
    };
    make("对账单-1-甲-20261101-20261130.pdf.Ab12Cd", 30);
    make("对账单-2-乙-20261101-20261130.pdf.Xy34Zw", 0);
    make("报价单.pdf", 30);
    const StatementBatchJob job{
        {}, QDate(2026, 11, 1), QDate(2026, 11, 30), "岚汀", QDate(2026, 12, 1)};
    const StatementBatchOutcome outcome = WriteStatementPdfs(job, folder.path(), {});
    QVERIFY(outcome.error.isEmpty());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
             QStringList({"对账单-2-乙-20261101-20261130.pdf.Xy34Zw", "报价单.pdf"}));
}

LANTING_TEST_MAIN(TestStatementWindow)
#include "tst_statementwindow.moc"
