// The money of the statement: each line's price and amount, the period's payments and
// balances, in the window, the printed PDF, the PDF locked for sending and the workbook;
// and, over random records, the same money wherever the program shows it.
#include "AppFixture.h"
#include "Clock.h"
#include "DateField.h"
#include "ListQueries.h"
#include "Payments.h"
#include "Prices.h"
#include "ReceivablesWindow.h"
#include "ReportOutput.h"
#include "RollValuesFixture.h"
#include "StatementReport.h"
#include "StatementSheets.h"
#include "StatementWindowFixture.h"
#include "TestMain.h"
#include "uFrmOutwarehouse.h"

#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

// Two kinds of proof share one set of templates: figures worked out by hand for a small fixed
// history, then seeded random records whose reference is GetAccount. Both drive the real windows
// with clicks and typed keys and read the results back from labels, PDF text and workbook cells.
// The App is filled with records first, and the prompter's file names, answers and modal handler
// must be set before the key or click that uses them. The random test draws its records and its
// periods from one generator, so the sequence of draws is part of the test.
class TestStatementMoney : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and cleanup after it, so the template directory
    // is in force for one test at a time. Printing a statement needs its template.
    void init() { m_templates.emplace(QStringLiteral(LANTING_SOURCE_DIR)); }
    void cleanup() { m_templates.reset(); }
    void moneyReadsBack();
    void moneyAgreesEverywhere();

private:
    std::optional<ScopedTemplateDirectory> m_templates;
};

// The money of a statement: each line's price and amount (未定价 apart, never 0), each
// order's 小计金额, the period's payments one by one, 期初应收 + 本期发货金额 − 本期收款 =
// 期末应收, alike in the window, the printed PDF, the PDF locked for sending and the
// workbook.
void TestStatementMoney::moneyReadsBack() {
    const ScopedClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    App app([] {
        AddCustomer("杭州锦绣纺织品有限公司", "锦绣", "", "", "");
        AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
        AddProduct("涤纶春亚纺", "190T", "大红", "G2", "HT-2");
        TPrice price;
        price.cid = 1;
        price.pname = QStringLiteral("全棉府绸");
        price.unit = QStringLiteral("米");
        price.price = *Price::parse(u"3.5");
        price.from_time = UnixTimeOfDate(QDate(2026, 1, 1));
        AddPrice(price);
        const auto pay = [](QDate day, const char *amount, const char *method, const char *note) {
            TPayment p;
            p.cid = 1;
            p.pay_time = UnixTimeOfDate(day);
            p.amount = *Money::parse(QString::fromLatin1(amount));
            p.method = QString::fromUtf8(method);
            p.note = QString::fromUtf8(note);
            AddPayment(p);
        };
        // October: 100.50 m at 3.50 = 351.75 delivered, 200.00 paid: 151.75 owed on Nov 1.
        AddOutwarehouseItem(CreateOutwarehouse(1, UnixTimeOfDate(QDate(2026, 10, 15))), 1,
                            rolls({{"100.5", "20"}}));
        pay(QDate(2026, 10, 20), "200", "转账", "");
        // November: 100.00 m = 350.00 with 30.05 m of no price; 33.33 m = 116.655, 116.66.
        const int first = CreateOutwarehouse(1, UnixTimeOfDate(QDate(2026, 11, 10)));
        AddOutwarehouseItem(first, 1, rolls({{"49.8", "12.35"}, {"50.2", "12"}}));
        AddOutwarehouseItem(first, 2, rolls({{"30.05", "8"}}));
        AddOutwarehouseItem(CreateOutwarehouse(1, UnixTimeOfDate(QDate(2026, 11, 20))), 1,
                            rolls({{"33.33", "5"}}));
        pay(QDate(2026, 11, 25), "300", "承兑", "银承12345");
        pay(QDate(2026, 11, 28), "18.05", "现金", "");
        pay(QDate(2026, 12, 2), "99", "现金", "");  // after the period
    });
    QTemporaryDir folder;
    const QString pdf = folder.filePath("statement.pdf");
    const QString locked = folder.filePath("locked.pdf");
    app.prompter.saveFiles << pdf << locked << folder.filePath("statement.xlsx");
    QStringList offered;
    app.prompter.onShowModal = [&app, &offered](QDialog &window) {
        QTest::mouseClick(child<QPushButton>(&window, "btnExportPdf"), Qt::LeftButton);
        window.show();
        QApplication::setActiveWindow(&window);
        if (QTest::qWaitForWindowActive(&window)) {
            // 导出发送版PDF: a button's key clicks it a moment later, as a click shows.
            if (!KeyIntoFocus(Qt::Key_L, Qt::AltModifier)) {
                return int(QDialog::Rejected);
            }
            [&app] { QTRY_COMPARE(app.prompter.dialogStarts.size(), 2); }();
        }
        offered = app.prompter.dialogStarts;
        window.hide();
        return int(QDialog::Rejected);
    };
    StatementWindow window(app.prompter, app.printer, &app.main());
    QVERIFY(shownFor(window, 1));  // November
    QCOMPARE(child<QLabel>(&window, "lblStatementMoney")->text(),
             "期初应收 151.75 元，本期发货 466.66 元，本期收款 318.05 元（2 笔），期末应收 "
             "300.36 元；1 项未定价，不计入金额");
    auto *lines = child<QTreeWidget>(&window, "lvStatement");
    QStringList amounts;
    for (int row = 0; row < lines->topLevelItemCount(); ++row) {
        amounts << lines->topLevelItem(row)->text(10) + u'|' + lines->topLevelItem(row)->text(11);
    }
    // Each order's items as its printed sheet lists them: the newest first.
    // An amount with an item of no price says so: never a sum that reads as complete.
    QCOMPARE(amounts, QStringList({"未定价|", "3.50/米|350.00", "|¥350.00 + 未定价 1 项",
                                   "3.50/米|116.66", "|116.66", "|¥466.66 + 未定价 1 项"}));

    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    QVERIFY2(offered.value(1).endsWith("对账单-1-锦绣-20261101-20261130-发送版.pdf"),
             qPrintable(offered.join('|')));
    for (const QString &path : {pdf, locked}) {
        const QString flat = pdfDrawnText(path);
        for (const char *text :
             {"品名规格色别缸号合同编号匹数米数公斤数单价金额",
              "全棉府绸40x40藏青G1HT-12100.0024.353.50/米350.00",
              "涤纶春亚纺190T大红G2HT-2130.058.00未定价",
              "小计3130.0532.35小计金额¥350.00+未定价1项",
              "全棉府绸40x40藏青G1HT-1133.335.003.50/米116.66",
              "合计：共2张出库单4163.3837.35发货金额¥466.66+未定价1项",
              "2026-11-25承兑300.00银承12345", "2026-11-28现金18.05", "本期收款合计318.05",
              "期初应收本期发货金额本期收款期末应收", "151.75466.66318.05300.36",
              "未定价项目（共1项，不计入金额）", "2026-11-10涤纶春亚纺190T大红30.058.00"}) {
            QVERIFY2(flat.contains(QString::fromUtf8(text)),
                     qPrintable(QString::fromUtf8(text) + u'\n' + flat));
        }
        QVERIFY(!flat.contains("99.00"));
    }
    // The one for sending opens without a password and may be printed, but not changed.
    const QString encryption =
        HostTools::run(QStringLiteral("qpdf"), {QStringLiteral("--show-encryption"), locked});
    QVERIFY2(encryption.contains("R = 6") && encryption.contains("modify anything: not allowed") &&
                 encryption.contains("print high resolution: allowed"),
             qPrintable(encryption));
    QVERIFY(HostTools::run(QStringLiteral("qpdf"), {QStringLiteral("--show-encryption"), pdf})
                .contains("File is not encrypted"));

    QTest::mouseClick(child<QPushButton>(&window, "btnStatementExcel"), Qt::LeftButton);
    const QString sheet = unzipped(folder.filePath("statement.xlsx"), "xl/worksheets/sheet1.xml");
    QList<double> numbers;
    static const QRegularExpression value(QStringLiteral("<v>([-0-9.E]+)</v>"));
    for (const QRegularExpressionMatch &m : value.globalMatch(sheet)) {
        numbers << std::round(m.captured(1).toDouble() * 100) / 100;
    }
    for (const double figure : {3.5, 350.0, 116.66, 466.66, 151.75, 300.0, 18.05, 318.05, 300.36}) {
        QVERIFY2(numbers.contains(figure), qPrintable(QString::number(figure)));
    }
    // The subtotal and the total of what is partly unpriced: words in a text cell.
    const QString strings =
        unzipped(folder.filePath("statement.xlsx"), "xl/sharedStrings.xml") + sheet;
    QVERIFY(strings.contains("¥350.00 + 未定价 1 项"));
    QVERIFY(strings.contains("¥466.66 + 未定价 1 项"));
}

namespace {

// Random prices, orders, items given a price of their own, payments and deletions.
void randomMoney(QRandomGenerator &rng) {
    AddCustomer("甲公司", "甲", "", "", "");
    AddCustomer("乙公司", "乙", "", "", "");
    AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
    AddProduct("涤棉卡其", "", "米白", "G2", "HT-2");
    AddProduct("亚麻", "", "本白", "G3", "HT-3");  // never priced: 未定价
    for (const auto &[name, unit] : {std::pair{"全棉府绸", "米"}, std::pair{"涤棉卡其", "公斤"}}) {
        TPrice price;
        price.pname = QString::fromUtf8(name);
        price.unit = QString::fromUtf8(unit);
        // bounded leaves out its upper end: the units run from 1 to 199999, so a price is never
        // zero.
        price.price = Price::fromUnits(rng.bounded(1, 200000));
        price.from_time = UnixTimeOfDate(QDate(2026, 1, 1));
        AddPrice(price);
    }
    std::vector<int> orders;
    for (int n = 0; n < 24; ++n) {
        const int owid = CreateOutwarehouse(
            1 + int(rng.bounded(2)), UnixTimeOfDate(QDate(2026, 6, 1).addDays(rng.bounded(190))));
        orders.push_back(owid);
        for (int i = 0, items = 1 + int(rng.bounded(3)); i < items; ++i) {
            // Metres run from 0.01 to 999.98 and kilograms from 0.01 to 99.98. The byte arrays are
            // named because rolls is given pointers into them.
            const QByteArray m = QByteArray::number(rng.bounded(1, 99999) / 100.0, 'f', 2);
            const QByteArray w = QByteArray::number(rng.bounded(1, 9999) / 100.0, 'f', 2);
            std::optional<ItemPrice> own;
            // About one item in five has its own price, per metre whatever the product, so even 亚麻
            // can have an amount.
            if (rng.bounded(5) == 0) {
                own =
                    ItemPrice{Price::fromUnits(rng.bounded(1, 200000)), QStringLiteral("米"), true};
            }
            AddOutwarehouseItem(owid, 1 + int(rng.bounded(3)),
                                rolls({{m.constData(), w.constData()}}), own);
        }
    }
    for (int n = 0; n < 8; ++n) {
        TPayment payment;
        payment.cid = 1 + int(rng.bounded(2));
        payment.pay_time = UnixTimeOfDate(QDate(2026, 6, 1).addDays(rng.bounded(190)));
        // From 0.01 to 29999.99 yuan, drawn without regard to what is owed, so a customer may well
        // have paid ahead.
        payment.amount = Money::fromFen(rng.bounded(1, 3000000));
        payment.method = PaymentMethods().value(int(rng.bounded(4)));
        AddPayment(payment);
    }
    // Both draws are from the full list and may hit the same order, so either one or two orders
    // end up deleted.
    DeleteOutwarehouse(orders[rng.bounded(int(orders.size()))]);
    DeleteOutwarehouse(orders[rng.bounded(int(orders.size()))]);
}

// Types a day into a date field, as the operator does, and leaves it with key.
void typeDay(DateField *field, QDate day, Qt::Key key = Qt::Key_Tab) {
    field->setFocus();
    QVERIFY(KeyIntoFocus(Qt::Key_A, Qt::ControlModifier));
    QVERIFY(TypeIntoFocus(day.toString(QStringLiteral("yyyy/MM/dd"))));
    QVERIFY(KeyIntoFocus(key));
}

// The amount in the workbook's 金额 column of the row that starts with label.
std::optional<Spreadsheet::Cell> bookAmount(const Spreadsheet::Sheet &sheet, const char *label) {
    for (const Spreadsheet::Row &row : sheet.rows) {
        if (!row.empty() && row.front() == Spreadsheet::Cell(QString::fromUtf8(label))) {
            return row.back();
        }
    }
    return std::nullopt;
}

}  // namespace

// For random periods of each customer: the statement window's money line, its PDF read
// back with pdftotext, its workbook, the orders list, the editor's total of each order and
// the receivables window at the period's end all say what the records say, to the fen.
void TestStatementMoney::moneyAgreesEverywhere() {
    const ScopedClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    QRandomGenerator rng(20261218);
    App app([&rng] { randomMoney(rng); });
    StatementWindow window(app.prompter, app.printer, &app.main());
    window.setCustomers(FindCustomers(QString(), 1, 0));
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ReceivablesWindow &receivables = *app.main().receivablesWindow();
    QTemporaryDir folder;
    for (int round = 0; round < 6; ++round) {
        const int cid = 1 + round % 2;
        const QDate from = QDate(2026, 6, 1).addDays(rng.bounded(150));
        const QDate to = from.addDays(rng.bounded(120));
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.showFor(cid);
        typeDay(child<DateField>(&window, "edtStatementFrom"), from);
        typeDay(child<DateField>(&window, "edtStatementTo"), to, Qt::Key_Return);  // 显示
        const TAccount account = GetAccount(cid, from, to);
        QCOMPARE(window.statement().account, account);
        QVERIFY2(
            child<QLabel>(&window, "lblStatementMoney")
                ->text()
                .startsWith(QStringLiteral("期初应收 %1 元，本期发货 %2 元，本期收款 %3 元")
                                .arg(MoneyToText(account.opening), MoneyToText(account.delivered),
                                     MoneyToText(account.paid))),
            qPrintable(child<QLabel>(&window, "lblStatementMoney")->text()));

        StatementReport printed(window.statement(), QStringLiteral("岚汀"), QDate(2026, 12, 16));
        report::Report report;
        QVERIFY(PrepareStatement(printed, report, nullptr));
        const QString pdf = folder.filePath(QStringLiteral("%1.pdf").arg(round));
        QVERIFY(report::ExportPdf(report.prepared(), pdf, nullptr));
        const QString flat = pdfDrawnText(pdf);
        QVERIFY2(flat.contains(MoneyToText(account.opening) + MoneyToText(account.delivered) +
                               MoneyToText(account.paid) + MoneyToText(account.closing)),
                 qPrintable(flat.right(1200)));
        int items = 0;
        for (const TStatementOrder &order : window.statement().orders) {
            items += int(order.items.size());
        }
        QVERIFY(flat.contains(
            QStringLiteral("发货金额") +
            PricedAmountText(account.delivered, account.unpriced, items).remove(u' ')));

        const std::vector<Spreadsheet::Sheet> book =
            StatementForExcel(window.statement(), QStringLiteral("岚汀"), QDate(2026, 12, 16));
        QCOMPARE(bookAmount(book[0], "期初应收"), Spreadsheet::AmountCell(account.opening));
        QCOMPARE(bookAmount(book[0], "本期发货金额"), Spreadsheet::AmountCell(account.delivered));
        QCOMPARE(bookAmount(book[0], "本期收款"), Spreadsheet::AmountCell(account.paid));
        QCOMPARE(bookAmount(book[0], "期末应收"), Spreadsheet::AmountCell(account.closing));

        // The orders list and the editor show each order of the statement at its amount.
        std::map<int, Money> listed;
        ForEachOrder(OrderQuery{}, [&listed](const TOrderRow &row) {
            listed[row.order.owid] = row.amount;
            return true;
        });
        for (const TStatementOrder &order : window.statement().orders) {
            QCOMPARE(listed[order.order.owid], order.amount);
        }
        if (!window.statement().orders.empty()) {
            TfrmOutwarehouse &editor = app.windows->frmOutwarehouse;
            const TStatementOrder &order = window.statement().orders.front();
            editor.LoadOutwarehouse(order.order.owid);
            QVERIFY2(
                child<QLabel>(&editor, "lblAmountTotal")
                    ->text()
                    .startsWith(QStringLiteral("金额合计：%1 元").arg(MoneyToText(order.amount))),
                qPrintable(child<QLabel>(&editor, "lblAmountTotal")->text()));
        }

        // 应收账款 at the period's end: the customer's balance from the first day on.
        receivables.show();
        QApplication::setActiveWindow(&receivables);
        QVERIFY(QTest::qWaitForWindowActive(&receivables));
        typeDay(child<DateField>(&receivables, "edtReceivableDay"), to);
        receivables.hide();
        const Money owed = GetAccount(cid, QDate(2000, 1, 1), to).closing;
        const auto line =
            std::find_if(receivables.receivables().begin(), receivables.receivables().end(),
                         [cid](const TReceivable &r) { return r.cid == cid; });
        QCOMPARE(line == receivables.receivables().end() ? Money{} : line->balance, owed);
        if (QTest::currentTestFailed()) {
            return;
        }
    }
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
LANTING_TEST_MAIN(TestStatementMoney)
#include "tst_statementmoney.moc"
