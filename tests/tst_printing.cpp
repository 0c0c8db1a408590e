/*
 * Loads seeded orders into the sheet window and the label window and checks what they would print,
 * from grid cells down to ink on the page. Apart from the parser test, each test builds an App
 * with a seeding function and then reads results of a load: the grid, template expressions,
 * prepared pages, recorded printer jobs or an exported PDF. Order, item and product numbers follow
 * from the order of the Add calls, so a call put in between shifts the numbers and roll codes
 * expected further down. The PDF and scan checks run pdftotext, pdfinfo, pdfimages, pdftoppm and
 * zbarimg, so these tools must be installed.
 */
#include "AppFixture.h"
#include "HostTools.h"
#include "LabelNumbers.h"
#include "Notice.h"
#include "ReportOutput.h"
#include "ReportPreview.h"
#include "RollCode.h"
#include "RollValuesFixture.h"
#include "TestMain.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>

namespace {

QStringList gridRow(QTableWidget *grid, int row) {
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c) {
        // A cell that was never set has no item in a QTableWidget, so it is read as empty text
        // instead of through a null pointer.
        cells << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
    }
    return cells;
}

QString run(const QString &program, const QStringList &args) {
    return HostTools::run(program, args);
}

// Evaluates a template expression with the data the window holds now. A name in square brackets is
// a report variable; the variables of a line also depend on which row frudMainFirst and
// frudMainNext have moved to.
QString value(ReportWindow &window, const QString &expression) {
    return window.frptMain().evaluate(expression).toText();
}

// The tests rely on the numbers these calls give: customer 1, orders 1 and 2, products 1 to 3. The
// orders have no items yet, so a test that adds none loads an empty order. A product added by a
// test after this call becomes number 4.
void seedCustomerAndOrders() {
    AddCustomer("江南印染有限公司", "江南", "", "", "");
    AddOutwarehouse(1, UnixTimeOfDate(QDate(2024, 3, 5)));  // order A
    AddOutwarehouse(1, UnixTimeOfDate(QDate(2024, 3, 6)));  // order B
    AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
    AddProduct("涤棉平布", "45x45", "米白", "G2", "HT-2");
    AddProduct("", "60x60", "大红", "G3", "HT-3");  // a product without a name
}

// Where the text of one prepared item puts ink when nothing clips it: the item alone,
// its box widened on the sides its alignment leaves free (so its text stays put), on a
// white page at the given resolution. Returns the ink's rectangle in micrometres.
QRect inkOf(const report::PreparedItem &item, const report::PageSetup &setup, int dpi) {
    report::PreparedItem alone = item;
    // Frame lines are dark as well: left in place, they would be found by the pixel scan and
    // reported as ink of the text.
    alone.frame.clear();
    // 6000 micrometres are 6 mm. A left-aligned box gains them on its right, a right-aligned box
    // on its left, any other box on both sides. A centred box of 20000 at x 10000 thus becomes
    // 32000 wide at x 4000, and its centre stays at 20000. Widening the wrong side would move the
    // text and make the measured position useless.
    const int grow = 6000;
    const bool left = item.align & Qt::AlignLeft;
    const bool right = item.align & Qt::AlignRight;
    alone.box.x -= left ? 0 : grow;
    alone.box.w += left || right ? grow : grow * 2;
    const bool top = item.valign & Qt::AlignTop;
    const bool bottom = item.valign & Qt::AlignBottom;
    alone.box.y -= top ? 0 : grow;
    alone.box.h += top || bottom ? grow : grow * 2;
    report::PreparedReport single;
    single.page = setup;
    single.pages.resize(1);
    single.pages[0].items.push_back(alone);
    // Only the widened box is rendered: the page is shifted so that it starts there.
    const double pxPerUm = dpi / 25400.0;
    // The conversion to int cuts off the fraction of a pixel, and the two extra pixels make up for
    // it: 32000 um at 300 dpi are 377.95 pixels, which gives an image of 379.
    QImage image(QSize(int(alone.box.w * pxPerUm) + 2, int(alone.box.h * pxPerUm) + 2),
                 QImage::Format_RGB32);
    // PaintPage is given no resolution, so the image has to carry it. One inch is 0.0254 m here
    // and 25400 um above: 300 dpi become 11811 dots per metre.
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    const QPointF origin(alone.box.x * pxPerUm, alone.box.y * pxPerUm);
    {
        // The block ends the painter before the pixels are read back below.
        QPainter painter(&image);
        painter.translate(-origin);
        report::PaintPage(painter, single, 0);
    }
    // The bounds start inside out, so the first dark pixel sets all four of them, and x1 still at
    // -1 afterwards means that no pixel was dark.
    int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Pixels lighter than this grey count as paper, so the faint outer edge of smoothed
            // letters does not widen the measured ink.
            if (qGray(line[x]) < 160) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        // An empty rectangle stands for no ink. QRect::contains refuses a null rectangle, so in
        // verifyTextsInsideTheirBoxes a text that leaves no mark at all fails, too.
        return {};
    }
    auto um = [pxPerUm](double px) { return int(px / pxPerUm); };
    // The image starts at the widened box, so the origin is added back to get positions on the
    // page. The 1 added to x1 and y1 takes the far edge of the last dark pixel rather than its
    // near edge. At 300 dpi one pixel is about 85 um, which is the precision of the result.
    return QRect(QPoint(um(x0 + origin.x()), um(y0 + origin.y())),
                 QPoint(um(x1 + 1 + origin.x()), um(y1 + 1 + origin.y())));
}

// Every text of the page whose template asked for a fit keeps its ink inside its box
// (inside the frame lines), at the resolution of a printer.
void verifyTextsInsideTheirBoxes(const report::PreparedReport &prepared, int page,
                                 const QStringList &skip = {}) {
    for (const report::PreparedItem &item : prepared.pages[size_t(page)].items) {
        // Items that are not text and texts without characters have no ink to measure. The lines
        // are joined without a separator, so an entry in skip has to be the whole text of an item,
        // even where the item wraps it.
        if (item.kind != report::PreparedItem::Kind::Text || item.lines.join("").isEmpty() ||
            skip.contains(item.lines.join(""))) {
            continue;
        }
        const QRect ink = inkOf(item, prepared.page, 300);
        const int frame = item.frame.isEmpty() ? 0 : item.frameWidth;
        // The frame's width is taken off on both sides: a box 20000 wide with a frame of 200
        // leaves 19600, starting 200 further right. Ink that touches a frame line therefore counts
        // as outside.
        const QRect inside(item.box.x + frame, item.box.y + frame, item.box.w - 2 * frame,
                           item.box.h - 2 * frame);
        // QVERIFY2 returns from this helper alone, not from the test that called it. A caller that
        // must not go on after a failure has to ask QTest::currentTestFailed itself.
        QVERIFY2(inside.contains(ink),
                 qPrintable(QStringLiteral("'%1' ink %2,%3 %4x%5 um outside its box %6,%7 %8x%9")
                                .arg(item.lines.join(u'|'))
                                .arg(ink.x())
                                .arg(ink.y())
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(inside.x())
                                .arg(inside.y())
                                .arg(inside.width())
                                .arg(inside.height())));
    }
}

// The QR symbol of every label of the first page, each cut out with a margin of its
// label around it and decoded on its own by zbar; sorted.
QStringList decodeEachLabel(const QImage &page, const report::PreparedReport &prepared, int dpi,
                            const QTemporaryDir &dir) {
    QStringList decoded;
    const double pxPerUm = dpi / 25400.0;
    int n = 0;
    for (const report::PreparedItem &item : prepared.pages[0].items) {
        if (item.kind != report::PreparedItem::Kind::Qr) {
            continue;
        }
        // 3000 um are 3 mm, about 17 pixels at 150 dpi. A QR reader needs a light border around
        // the symbol; taking the margin from the page itself also shows that nothing printed
        // nearby disturbs the symbol.
        const int margin = 3000;
        const QRect cut(int((item.box.x - margin) * pxPerUm), int((item.box.y - margin) * pxPerUm),
                        int((item.box.w + 2 * margin) * pxPerUm),
                        int((item.box.h + 2 * margin) * pxPerUm));
        // The resolution and a running number go into the name, so calls for several resolutions
        // can share one directory without overwriting each other's cuts.
        const QString path = dir.filePath(QStringLiteral("label-%1-%2.png").arg(dpi).arg(++n));
        page.copy(cut).save(path);
        // Each symbol adds one entry, whatever zbarimg returns for it, so a label that cannot be
        // read shows up as a difference from the expected list instead of making the list shorter.
        decoded << run("zbarimg", {"-q", "--raw", path}).trimmed();
    }
    decoded.sort();
    return decoded;
}

}  // namespace

class TestPrinting : public QObject {
    Q_OBJECT
private slots:
    // Every test prints from the templates of the source tree, whatever the build put
    // beside the test binary.
    void init() { m_templates.emplace(QStringLiteral(LANTING_SOURCE_DIR)); }
    // Releasing the directory after each test, and after each data row, ends the override before
    // the next init sets it again.
    void cleanup() { m_templates.reset(); }
    void sheetRowsAndTotals();
    void sheetProductName_data();
    void sheetProductName();
    void sheetNamesEachFabric();
    void sheetOrderAThenB();
    void sheetVariables();
    void userFunctions_data();
    void userFunctions();
    void printChoices_data();
    void printChoices();
    void missingTemplate();
    void noPrinter();
    void labels();
    void labelNumbers_data();
    void labelNumbers();
    void onlyChosenLabels();
    void everyFigureFitsItsCell();
    void codesStayOnOneLine_data();
    void codesStayOnOneLine();
    void realOutput();

private:
    // Optional because the directory is in force for as long as the object lives, while the test
    // object itself outlives all its tests: init creates it and cleanup destroys it each time.
    std::optional<ScopedTemplateDirectory> m_templates;
};

void TestPrinting::sheetRowsAndTotals() {
    App app([] {
        seedCustomerAndOrders();
        AddOutwarehouseItem(1, 1, rolls({{"12.5", "3"}}));
        AddOutwarehouseItem(1, 2, rolls({{"0", "2"}, {"100.25", "20"}}));  // kilograms only
    });
    TfrmOwPrint &sheet = app.windows->frmOwPrint;
    sheet.LoadReport(1);
    QTableWidget *grid = sheet.sgdMain();
    // Columns 0 to 3 hold contract, colour, specification and lot, 4 to 13 the metres of rolls 1
    // to 10, 14 their subtotal, 15 to 24 the kilograms, 25 their subtotal and 26 the product name.
    // The three named in the remark follow as 27 to 29.
    QCOMPARE(grid->columnCount(), 30);  // then 单价, 金额 and the quantity priced
    QCOMPARE(grid->horizontalHeaderItem(26)->text(), "品名");
    QCOMPARE(grid->horizontalHeaderItem(14)->text(), "小计M");
    QCOMPARE(grid->rowCount(), 2);
    QVERIFY(!grid->isVisible());
    // Newest first.
    QCOMPARE(gridRow(grid, 0).mid(0, 6),
             (QStringList{"HT-2", "米白", "45x45", "G2", "0", "100.25"}));
    const QStringList row = gridRow(grid, 1);
    QCOMPARE(row.mid(0, 4), (QStringList{"HT-1", "藏青", "40x40", "G1"}));
    QCOMPARE(row[4], "12.5");
    // Nine cells from column 5 are the metres of rolls 2 to 10, which this item does not use: they
    // read 0, not empty.
    QCOMPARE(row.mid(5, 9), QStringList(9, "0"));
    QCOMPARE(row[14], "12.5");
    QCOMPARE(row[15], "3");
    QCOMPARE(row[25], "3");
    QCOMPARE(sheet.TotalItem(), 3);  // the kilograms-only roll counts here
    // Metres: 12.5 + 0 + 100.25 = 112.75. Kilograms: 3 + 2 + 20 = 25.
    QCOMPARE(sheet.AllTotalM(), q("112.75"));
    QCOMPARE(sheet.AllTotalW(), q("25"));
    QCOMPARE(value(sheet, "[TotalItem]"), "3");
    QCOMPARE(value(sheet, "[all_total_m] + 0"), "112.75");  // a number, not a text
    QCOMPARE(sheet.frPrwMain()->pageCount(), 1);
}

void TestPrinting::sheetProductName_data() {
    QTest::addColumn<int>("newerProduct");
    QTest::addColumn<QString>("name");
    // Two fabrics: the header names neither, each line names its own.
    QTest::newRow("two names") << 2 << "";
    // Product 3 has no name. An item without a name does not count as a second fabric, so the
    // header keeps the name of the other item.
    QTest::newRow("the one name when the other item has none") << 3 << "全棉府绸";
    QTest::newRow("the same product twice") << 1 << "全棉府绸";
}

void TestPrinting::sheetProductName() {
    QFETCH(int, newerProduct);
    QFETCH(QString, name);
    App app([newerProduct] {
        seedCustomerAndOrders();
        AddOutwarehouseItem(1, 1, rolls({{"1", "1"}}));
        AddOutwarehouseItem(1, newerProduct, rolls({{"1", "1"}}));
    });
    app.windows->frmOwPrint.LoadReport(1);
    QCOMPARE(app.windows->frmOwPrint.ProductName(), name);
    QCOMPARE(value(app.windows->frmOwPrint, "[ProductName]"), name);
}

// An order of three fabrics: a 品名 column names each line's fabric, fitting its cell
// like the other columns, and the header's 品名 stays empty. One fabric: no column.
void TestPrinting::sheetNamesEachFabric() {
    App app([] {
        seedCustomerAndOrders();
        AddProduct("精梳全棉贡缎加长名称", "50x50", "浅灰", "G4", "HT-4");
        AddOutwarehouseItem(1, 1, rolls({{"10", "2"}}));
        AddOutwarehouseItem(1, 2, rolls({{"11", "2"}}));
        AddOutwarehouseItem(1, 4, rolls({{"12", "2"}}));
        AddOutwarehouseItem(2, 2, rolls({{"13", "2"}}));
    });
    TfrmOwPrint &sheet = app.windows->frmOwPrint;
    // Reads the prepared page anew on each call, so it gives the texts of the order loaded last.
    // The lines of an item are joined, so a name that wraps in its cell still compares as one
    // text.
    const auto texts = [&sheet] {
        QStringList all;
        for (const report::PreparedItem &item : sheet.frptMain().prepared().pages[0].items) {
            all << item.lines.join("");
        }
        return all;
    };
    sheet.LoadReport(1);
    QCOMPARE(sheet.ProductName(), "");
    QStringList page = texts();
    // QStringList::contains compares whole entries. The header's label with its colon and the
    // column title without it are therefore two different texts, and both must be there.
    QVERIFY2(page.contains("品名：") && page.contains("品名"), qPrintable(page.join(',')));
    for (const char *name : {"全棉府绸", "涤棉平布", "精梳全棉贡缎加长名称"}) {
        QVERIFY2(page.contains(QString::fromUtf8(name)), name);
    }
    verifyTextsInsideTheirBoxes(sheet.frptMain().prepared(), 0);
    // A failure inside the helper has not left this test, so it is stopped here before the second
    // order is loaded.
    if (QTest::currentTestFailed()) {
        return;
    }
    sheet.LoadReport(2);
    page = texts();
    QVERIFY(page.contains("品名：涤棉平布"));
    // With one fabric the name is part of the header's text. Neither the bare column title nor the
    // bare name may stand on the page as an entry of its own, which shows that the column is gone
    // again after order 1 had it.
    QVERIFY(!page.contains("品名"));
    QVERIFY(!page.contains("涤棉平布"));
}

void TestPrinting::sheetOrderAThenB() {
    App app([] {
        seedCustomerAndOrders();
        AddOutwarehouseItem(1, 1, rolls({{"10", "2"}, {"10", "2"}}));
        AddOutwarehouseItem(2, 2, rolls({{"7.5", "1.5"}}));
    });
    TfrmOwPrint &sheet = app.windows->frmOwPrint;
    sheet.LoadReport(1);
    // The second load has to replace the first. If totals were carried over, order 2 would show
    // 27.5 metres, 5.5 kilograms and 3 rolls instead of 7.5, 1.5 and 1.
    sheet.LoadReport(2);
    QCOMPARE(sheet.ProductName(), "涤棉平布");
    QCOMPARE(sheet.AllTotalM(), q("7.5"));
    QCOMPARE(sheet.AllTotalW(), q("1.5"));
    QCOMPARE(sheet.TotalItem(), 1);
    QCOMPARE(sheet.sgdMain()->rowCount(), 1);
    QCOMPARE(value(sheet, "[owid]"), "2");
    QCOMPARE(value(sheet, "[CreateTime]"), "2024/03/06");
}

void TestPrinting::sheetVariables() {
    App app([] {
        seedCustomerAndOrders();
        AddOutwarehouseItem(1, 1, rolls({{"12.5", "3"}}));
    });
    TfrmOwPrint &sheet = app.windows->frmOwPrint;
    sheet.LoadReport(1);
    // The variables of a line need a current row. The order has one item, so a single frudMainNext
    // further down is enough to pass the end.
    sheet.frudMainFirst();
    QVERIFY(!sheet.frudMainCheckEOF());
    // Names are matched with their case: Customer gives the short name, customer gives nothing. A
    // name that is not known gives an empty text rather than an error.
    const struct {
        const char *name;
        const char *expected;
    } cases[] = {{"Customer", "江南"},  {"CreateTime", "2024/03/05"},
                 {"owid", "1"},         {"CopyRight", ""},
                 {"ppro_no", "HT-1"},   {"pcolor_type", "藏青"},
                 {"pspec", "40x40"},    {"plot_no", "G1"},
                 {"addrow1_m", "12.5"}, {"addrow10_m", "0"},
                 {"total_m", "12.5"},   {"addrow1_w", "3"},
                 {"total_w", "3"},      {"customer", ""},
                 {"Unknown", ""}};
    for (const auto &c : cases) {
        QCOMPARE(value(sheet, QStringLiteral("[%1]").arg(QString::fromLatin1(c.name))),
                 QString::fromUtf8(c.expected));
    }
    // What the template prints for a roll: an empty roll blank, the others as they are.
    QCOMPARE(value(sheet, "CHECKEMT([addrow2_m] + '.00')"), "");
    // The expression appends .00 to the stored value. The 0 of an empty roll becomes 0.00, which
    // CHECKEMT turns into a blank, while 12.5 becomes 12.5.00 and comes back as 12.5, and 3
    // becomes 3.00 and comes back as 3.
    QCOMPARE(value(sheet, "CHECKEMT([addrow1_m] + '.00')"), "12.5");
    QCOMPARE(value(sheet, "CHECKEMT([addrow1_w] + '.00')"), "3");
    // The company name is read at the moment of the request.
    UpdateSetting("company_name", "新名字");
    QCOMPARE(value(sheet, "[CompanyName]"), "新名字");
    sheet.frudMainNext();
    QVERIFY(sheet.frudMainCheckEOF());
    QCOMPARE(value(sheet, "[ppro_no]"), "");  // past the last row
}

void TestPrinting::userFunctions_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    QTest::newRow("CHECKEMT of 0.00") << "CHECKEMT('0.00')"
                                      << "";
    QTest::newRow("CHECKEMT of 15.00") << "CHECKEMT('15.00')"
                                       << "15";
    // The type of the argument matters: the text 0 has no .00 to take off and stays, while the
    // number 0 two rows further down gives a blank.
    QTest::newRow("CHECKEMT of 0 as text") << "CHECKEMT('0')"
                                           << "0";
    QTest::newRow("CHECKEMT of 12.5") << "CHECKEMT('12.5')"
                                      << "12.5";
    QTest::newRow("CHECKEMT of a zero number") << "CHECKEMT(0)"
                                               << "";
    QTest::newRow("CHECKEMT of a number") << "CHECKEMT(12)"
                                          << "12";
    // The order loaded by the test has no items, so its total weight is the number 0 and is
    // blanked like the literal 0.
    QTest::newRow("CHECKEMT of a variable") << "CHECKEMT([all_total_w])"
                                            << "";
    QTest::newRow("FORMATSHOW") << "FORMATSHOW('a|b|c')"
                                << "a\r\nb\r\nc";
    QTest::newRow("other function") << "OTHER('x')"
                                    << "";
}

void TestPrinting::userFunctions() {
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    App app(seedCustomerAndOrders);
    app.windows->frmOwPrint.LoadReport(1);
    QCOMPARE(value(app.windows->frmOwPrint, expression), expected);
}

void TestPrinting::printChoices_data() {
    QTest::addColumn<bool>("range");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QString>("pages");
    QTest::newRow("pages 2 to 3, 2 copies") << true << 2 << 3 << 2 << "2-3";
    // Without a range the job covers the whole report; the zeros for from and to are placeholders
    // that must not reach the job.
    QTest::newRow("all pages") << false << 0 << 0 << 1 << "1-4";
}

void TestPrinting::printChoices() {
    QFETCH(bool, range);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(QString, pages);
    App app([] {
        seedCustomerAndOrders();
        // Sixty lines fill four pages, enough for a range that leaves out both the first and the
        // last page.
        for (int i = 0; i < 60; ++i) {
            AddOutwarehouseItem(1, 1 + i % 2, rolls({{"10", "2"}}));
        }
    });
    TfrmOwPrint &sheet = app.windows->frmOwPrint;
    sheet.LoadReport(1);
    QCOMPARE(sheet.frPrwMain()->pageCount(), 4);
    app.printer.chooseRange = range;
    app.printer.chosenFrom = from;
    app.printer.chosenTo = to;
    app.printer.chosenCopies = copies;
    QTest::mouseClick(child<QPushButton>(&sheet, "btnPrint"), Qt::LeftButton);
    QCOMPARE(app.printer.lastChoice.maxPage, 4);
    // lastChoice still says 4 in the data row that picks pages 2 to 3. It records what the dialog
    // was offered, while the choice itself appears in the job below.
    QCOMPARE(app.printer.lastChoice.toPage, 4);
    QVERIFY(app.printer.lastChoice.collate);
    QCOMPARE(app.printer.jobs.size(), 1);
    QCOMPARE(app.printer.jobs[0].pages, pages);
    QCOMPARE(app.printer.jobs[0].copies, copies);
    // The report goes to the printer whole, and the range travels beside it as text: the count
    // stays 4 even when two pages are asked for.
    QCOMPARE(app.printer.jobs[0].pageCount, 4);

    // A cancelled dialog prints nothing; a printer without A4 says so.
    app.printer.dialogAccepts = false;
    QTest::mouseClick(child<QPushButton>(&sheet, "btnPrint"), Qt::LeftButton);
    QCOMPARE(app.printer.jobs.size(), 1);
    // The dialog is still set to refuse, so this message cannot depend on the operator accepting
    // it.
    app.printer.a4Offered = false;
    QTest::mouseClick(child<QPushButton>(&sheet, "btnPrint"), Qt::LeftButton);
    QCOMPARE(app.prompter.messages.last(), "当前打印机不支持A4纸张，无法打印。");
}

void TestPrinting::missingTemplate() {
    App app(seedCustomerAndOrders);
    const ScopedTemplateDirectory none(app.db.dir());  // no templates there
    TfrmOwPrint &sheet = app.windows->frmOwPrint;
    sheet.LoadReport(1);
    // Loading without a template leaves the window with no pages, and both buttons have to cope
    // with that: printing adds no job, and exporting answers with a message.
    QCOMPARE(sheet.frPrwMain()->pageCount(), 0);
    QTest::mouseClick(child<QPushButton>(&sheet, "btnPrint"), Qt::LeftButton);
    QVERIFY(app.printer.jobs.isEmpty());
    QTest::mouseClick(child<QPushButton>(&sheet, "btnExportPdf"), Qt::LeftButton);
    QCOMPARE(app.prompter.messages.last(), "没有可导出的页面。");
}

void TestPrinting::noPrinter() {
    App app(seedCustomerAndOrders);
    // Set before the button is pressed: the answer must be a message and no job, although the
    // report itself has loaded.
    app.printer.printerInstalled = false;
    app.windows->frmOwPrint.LoadReport(1);
    QTest::mouseClick(child<QPushButton>(&app.windows->frmOwPrint, "btnPrint"), Qt::LeftButton);
    QVERIFY(app.prompter.messages.last().startsWith("没有找到可用的打印机"));
    QVERIFY(app.printer.jobs.isEmpty());
}

void TestPrinting::labels() {
    App app([] {
        seedCustomerAndOrders();
        // Roll 2 has neither metres nor kilograms and gets no label; roll 3 has kilograms alone
        // and gets one. Item 1 thus has two labels, for slots 1 and 3.
        RollValues older = rolls({{"12.5", "3"}, {"0", "0"}, {"0", "2"}});
        AddOutwarehouseItem(1, 1, older);
        RollValues newer = rolls({{"5", "1"}});
        newer.metres[9] = q("9.75");  // roll 10
        AddOutwarehouseItem(1, 2, newer);
        DeleteProduct(2);
    });
    TfrmLabelPrint &labels = app.windows->frmLabelPrint;
    labels.LoadReport(1);
    QTableWidget *grid = labels.sgdMain();
    // Columns 0 to 3 hold specification, contract, colour and lot, then come kilograms, metres,
    // product name, the label's place in its item, the item's label count, the roll code and the
    // running number of the label in the order.
    QCOMPARE(grid->columnCount(), 11);
    QCOMPARE(grid->rowCount(), 4);
    // The newer item first (its product was deleted: empty texts), rolls in order; each
    // label counts the item's labelled rolls and carries the code of its stored slot.
    QCOMPARE(gridRow(grid, 0),
             (QStringList{"", "", "", "", "1", "5", "", "1", "2", "LT1-1-2-1", "1"}));
    QCOMPARE(gridRow(grid, 1),
             (QStringList{"", "", "", "", "0", "9.75", "", "2", "2", "LT1-1-2-10", "2"}));
    QCOMPARE(gridRow(grid, 2), (QStringList{"40x40", "HT-1", "藏青", "G1", "3", "12.5", "全棉府绸",
                                            "1", "2", "LT1-1-1-1", "3"}));
    // The place counts labels while the code keeps the slot: the second of two labels carries
    // LT1-1-1-3, made of order 1, item 1 and roll 3. Renumbering the code to 2 would point at the
    // empty roll.
    QCOMPARE(gridRow(grid, 3), (QStringList{"40x40", "HT-1", "藏青", "G1", "2", "0", "全棉府绸",
                                            "2", "2", "LT1-1-1-3", "4"}));
    labels.frudMainFirst();
    // Two steps from the first row lead to the third, the first label of item 1, which the
    // expressions below read.
    labels.frudMainNext();
    labels.frudMainNext();
    QCOMPARE(value(labels, "[addrow_w] + '/' + [addrow_m] + '/' + [pspec]"), "3/12.5/40x40");
    QCOMPARE(value(labels, "[Customer] + [CreateTime]"), "江南2024/03/05");
    QCOMPARE(value(labels, "[OrderNo] + ' ' + [ProductName] + ' ' + [RollNo] + '/' + [RollCount]"),
             "NO.1 全棉府绸 1/2");
    QCOMPARE(value(labels, "[RollCode]"), "LT1-1-1-1");
    QCOMPARE(labels.frPrwMain()->pageCount(), 1);
}

void TestPrinting::labelNumbers_data() {
    QTest::addColumn<QString>("text");
    // The refused rows use an empty list, which cannot be mistaken for a valid choice, because an
    // accepted text yields at least one label.
    QTest::addColumn<QList<int>>("chosen");  // empty: refused
    const QList<int> refused;
    QTest::newRow("empty: every label") << " " << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("ranges and singles") << "1-3, 7" << QList<int>{1, 2, 3, 7};
    // Chosen labels come back in ascending order and once each: 7, then 2 to 3, then 3 again and 9
    // give 2, 3, 7, 9.
    QTest::newRow("blanks, Chinese commas, overlaps")
        << " 7，2 - 3、3;9 " << QList<int>{2, 3, 7, 9};
    QTest::newRow("full-width digits") << "１０" << QList<int>{10};
    QTest::newRow("beyond the last label") << "9-11" << refused;
    QTest::newRow("label 0") << "0" << refused;
    QTest::newRow("backwards range") << "5-3" << refused;
    QTest::newRow("open range") << "3-" << refused;
    QTest::newRow("negative") << "-2" << refused;
    // Blank text means every label, but separators with no number between them are refused: a slip
    // of the keyboard must not print the whole order.
    QTest::newRow("separators only") << ",，" << refused;
    // The value is larger than a 32-bit int can hold, so it must be refused and not wrap round to
    // a small label number.
    QTest::newRow("huge number") << "99999999999" << refused;
}

void TestPrinting::labelNumbers() {
    QFETCH(QString, text);
    QFETCH(QList<int>, chosen);
    const std::optional<std::vector<int>> parsed = ParseLabelNumbers(text, 10);
    // Acceptance is compared first, so a refusal where labels are expected fails here and is not
    // passed over by the condition below.
    QCOMPARE(parsed.has_value(), !chosen.isEmpty());
    if (parsed) {
        QCOMPARE(QList<int>(parsed->begin(), parsed->end()), chosen);
    }
}

void TestPrinting::onlyChosenLabels() {
    App app([] {
        seedCustomerAndOrders();
        for (int i = 0; i < 3; ++i) {
            RollValues r;
            for (int roll = 0; roll < 5; ++roll) {
                r.metres[roll] = q("100");
            }
            AddOutwarehouseItem(1, 1, r);
        }
    });
    TfrmLabelPrint &labels = app.windows->frmLabelPrint;
    labels.LoadReport(1);
    // Three items of five rolls, newest first: labels 1 to 5 belong to item 3, 6 to 10 to item 2
    // and 11 to 15 to item 1. A page holds ten labels, hence two pages.
    QCOMPARE(labels.sgdMain()->rowCount(), 15);
    QCOMPARE(labels.frPrwMain()->pageCount(), 2);
    QLineEdit *only = child<QLineEdit>(&labels, "edtOnlyLabels");
    QCOMPARE(only->placeholderText(), "全部（共15张）");

    // Enter shows the chosen labels without printing; each keeps its own roll.
    only->setFocus();
    QTest::keyClicks(only, "2, 12-13");
    QTest::keyClick(only, Qt::Key_Return);
    QCOMPARE(app.printer.jobs.size(), 0);
    QCOMPARE(labels.sgdMain()->rowCount(), 3);
    // Label 2 is roll 2 of item 3, and label 12 is roll 2 of item 1. The running number in column
    // 10 stays that of the full order, 13 for the third row, so a label can be reprinted by the
    // number it had.
    QCOMPARE(labels.sgdMain()->item(0, 9)->text(), "LT1-1-3-2");
    QCOMPARE(labels.sgdMain()->item(1, 9)->text(), "LT1-1-1-2");
    QCOMPARE(labels.sgdMain()->item(2, 10)->text(), "13");
    QCOMPARE(labels.frPrwMain()->pageCount(), 1);
    QTest::mouseClick(child<QPushButton>(&labels, "btnPrint"), Qt::LeftButton);
    QCOMPARE(app.printer.jobs.size(), 1);
    QCOMPARE(app.printer.jobs[0].pageCount, 1);

    // A number beyond the order's labels prints nothing and says what is allowed.
    only->setText("16");
    QTest::mouseClick(child<QPushButton>(&labels, "btnPrint"), Qt::LeftButton);
    QCOMPARE(app.printer.jobs.size(), 1);
    QVERIFY2(app.prompter.messages.last().contains("1 到 15"),
             qPrintable(app.prompter.messages.last()));
    QCOMPARE(labels.sgdMain()->rowCount(), 3);  // the preview still shows the last choice
    // Letters cannot be typed at all; the next order starts with every label again.
    only->clear();
    QTest::keyClicks(only, "a1b");
    // The field drops the letters and keeps the digit between them.
    QCOMPARE(only->text(), "1");
    labels.LoadReport(1);
    QVERIFY(only->text().isEmpty());
    QCOMPARE(labels.sgdMain()->rowCount(), 15);
}

void TestPrinting::everyFigureFitsItsCell() {
    App app([] {
        seedCustomerAndOrders();
        AddProduct("高支高密全棉色织府绸面料", "JC100x100/2 200x120 57/58\"", "藏青色加深二号",
                   "G2409-0815-A", "HT-2026-10987-BUYER-LONG");
        // The widest figures are put into every slot of both items, so no column can pass merely
        // because its cells are short.
        RollValues full;
        for (int roll = 0; roll < TOutwareHouseItem::RollCount; ++roll) {
            full.metres[roll] = q("9999.99");
            full.kilograms[roll] = q("9999.99");
        }
        AddOutwarehouseItem(1, 4, full);
        AddOutwarehouseItem(1, 4, full);
    });
    TfrmOwPrint &sheet = app.windows->frmOwPrint;
    sheet.LoadReport(1);
    // Ten rolls of 9999.99 make 99999.90, shown without the last zero.
    QCOMPARE(sheet.sgdMain()->item(0, 14)->text(), "99999.9");
    const report::PreparedReport &prepared = sheet.frptMain().prepared();
    QCOMPARE(prepared.pages.size(), size_t(1));
    verifyTextsInsideTheirBoxes(prepared, 0);

    // Every value reads back from the PDF, whole.
    QTemporaryDir dir;
    QString error;
    QVERIFY(report::ExportPdf(prepared, dir.filePath("sheet.pdf"), &error));
    const QString text = run("pdftotext", {dir.filePath("sheet.pdf"), "-"}).remove(u' ');
    // Two items, each with metres and kilograms for every roll: 2 * 2 * 10 = 40 figures.
    QCOMPARE(text.count("9999.99"), 2 * 2 * TOutwareHouseItem::RollCount);
    // With the spaces removed, two neighbouring figures can run together as 9999.999999.99, in
    // which 99999.9 turns up by accident. Such a match is also one of 99999.99, so the subtraction
    // removes it and leaves the subtotals: metres and kilograms for two items.
    QCOMPARE(text.count("99999.9") - text.count("99999.99"), 4);  // the subtotals
    // Even a contract number of 24 characters stands on one line, shrunk.
    QVERIFY2(text.contains("HT-2026-10987-BUYER-LONG"), qPrintable(text));

    // The labels: a long specification or contract number stays left of the QR symbol.
    TfrmLabelPrint &labels = app.windows->frmLabelPrint;
    labels.LoadReport(1);
    verifyTextsInsideTheirBoxes(labels.frptMain().prepared(), 0);
}

// A code of up to 20 characters in a column of the sheet stays on one line: the text is
// shrunk before it is wrapped. Read back as words with their boxes from the PDF.
void TestPrinting::codesStayOnOneLine_data() {
    QTest::addColumn<QString>("contract");
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("lot");
    // Both rows use codes without characters that are escaped in the tool's markup, because the
    // test looks for them literally.
    QTest::newRow("12 characters") << "HT-2026-1210"
                                   << "40x40/133x72"
                                   << "G2409-0815-A";
    QTest::newRow("20 characters") << "HT-2026-1210-A-B2345"
                                   << "JC100x100/2-200x120A"
                                   << "G2409-0815-A-1234567";
}

void TestPrinting::codesStayOnOneLine() {
    QFETCH(QString, contract);
    QFETCH(QString, spec);
    QFETCH(QString, lot);
    App app([&] {
        seedCustomerAndOrders();
        AddProduct("府绸", spec, "藏青", lot, contract);
        AddOutwarehouseItem(1, 4, rolls({{"100.5", "20"}}));
    });
    TfrmOwPrint &sheet = app.windows->frmOwPrint;
    sheet.LoadReport(1);
    const report::PreparedReport &prepared = sheet.frptMain().prepared();
    verifyTextsInsideTheirBoxes(prepared, 0);
    QTemporaryDir dir;
    QString error;
    QVERIFY(report::ExportPdf(prepared, dir.filePath("sheet.pdf"), &error));
    const QString words = run("pdftotext", {"-r", "300", "-bbox", dir.filePath("sheet.pdf"), "-"});
    for (const QString &code : {contract, spec, lot}) {
        // With -bbox, pdftotext writes each word as an element of its own. A code broken over two
        // lines would become two words, so the search asks for the complete code between the end
        // of the opening tag and the closing one.
        QVERIFY2(words.contains(">" + code + "</word>"),
                 qPrintable(code + " is broken:\n" + words));
    }
}

void TestPrinting::realOutput() {
    App app([] {
        seedCustomerAndOrders();
        // 40 items of 7 or 8 rolls: 300 labels.
        for (int i = 0; i < 40; ++i) {
            // Items 1 to 20 get 7 rolls and items 21 to 40 get 8: 140 + 160 = 300. At 100.5 metres
            // each, the sheet's total is 30150.
            RollValues r;
            for (int roll = 0; roll < (i < 20 ? 7 : 8); ++roll) {
                r.metres[roll] = q("100.5");
                r.kilograms[roll] = q("25.25");
            }
            AddOutwarehouseItem(1, 1 + i % 2, r);
        }
    });
    QTemporaryDir dir;
    TfrmOwPrint &sheet = app.windows->frmOwPrint;
    sheet.LoadReport(1);
    // The file the save dialog will answer with; it has to be set before the export button is
    // clicked.
    app.prompter.saveFiles = {dir.filePath("sheet.pdf")};
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    // Qt delivers a shortcut to the active window, so the key pressed further down would do
    // nothing if the test did not wait here.
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    QTest::mouseClick(child<QPushButton>(&sheet, "btnExportPdf"), Qt::LeftButton);
    // A notice names the file and offers its folder; no question stops the work.
    QVERIFY(app.prompter.questions.isEmpty());
    QCOMPARE(app.prompter.successes.last(),
             "已导出PDF文件：" + QDir::toNativeSeparators(dir.filePath("sheet.pdf")));
    QCOMPARE(app.prompter.offeredActions, QStringList{"打开文件夹"});
    QVERIFY(Notice::of(&sheet)->isVisible());
    // Its key, while it shows, opens the folder.
    QTest::keyClick(&sheet, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(app.prompter.openedUrls, QStringList{QUrl::fromLocalFile(dir.path()).toString()});
    const int sheetPages = sheet.frPrwMain()->pageCount();
    QVERIFY(sheetPages >= 2);
    QVERIFY(run("pdfinfo", {dir.filePath("sheet.pdf")})
                .contains(QStringLiteral("Pages:           %1").arg(sheetPages)));
    const QString first =
        run("pdftotext", {"-f", "1", "-l", "1", dir.filePath("sheet.pdf"), "-"}).remove(u' ');
    QVERIFY2(first.contains("岚汀软件") && first.contains("NO.1") && first.contains("客户：江南"),
             qPrintable(first));
    QVERIFY(first.contains("加工编号"));
    const QString last =
        run("pdftotext", {"-f", QString::number(sheetPages), "-l", QString::number(sheetPages),
                          dir.filePath("sheet.pdf"), "-"})
            .remove(u' ');
    // The totals must stand on the last page; reading that page alone would expose totals left at
    // the foot of an earlier one.
    QVERIFY2(last.contains("合计：共300匹"), qPrintable(last));
    QVERIFY(last.contains("总米数：30150米"));
    QVERIFY(last.contains("加工编号"));  // the table's header repeats
    QVERIFY(last.contains(QStringLiteral("第%1页/共%1页").arg(sheetPages)));

    TfrmLabelPrint &labels = app.windows->frmLabelPrint;
    labels.LoadReport(1);
    QCOMPARE(labels.sgdMain()->rowCount(), 300);
    // 300 labels at ten to a page.
    QCOMPARE(labels.frPrwMain()->pageCount(), 30);
    app.prompter.saveFiles = {dir.filePath("labels.pdf")};
    app.prompter.answers = {false};  // the folder stays closed
    QTest::mouseClick(child<QPushButton>(&labels, "btnExportPdf"), Qt::LeftButton);
    // The count is still the one from the sheet's export, so exporting the labels opened nothing.
    QCOMPARE(app.prompter.openedUrls.size(), 1);
    QVERIFY(run("pdfinfo", {dir.filePath("labels.pdf")}).contains("Pages:           30"));
    const QString lastLabels =
        run("pdftotext", {"-f", "30", "-l", "30", dir.filePath("labels.pdf"), "-"}).remove(u' ');
    QCOMPARE(lastLabels.count("重量：25.25公斤"), 10);

    // Each label names its order and its place in the item; its QR symbol holds the roll
    // code alone, which a scanner types back exactly.
    const QString firstLabels =
        run("pdftotext", {"-f", "1", "-l", "1", dir.filePath("labels.pdf"), "-"}).remove(u' ');
    QVERIFY2(firstLabels.contains("单号：NO.1") && firstLabels.contains("品名：涤棉平布") &&
                 firstLabels.contains("第1匹/共8匹") && firstLabels.contains("第8匹/共8匹") &&
                 firstLabels.contains("LT1-1-40-8"),
             qPrintable(firstLabels));
    // The symbols are vector squares: no image in the PDF (a JPEG turned them grey).
    const QString images =
        run("pdfimages", {"-list", "-f", "1", "-l", "1", dir.filePath("labels.pdf")});
    // pdfimages -list prints two heading lines even when it finds nothing, so more than two lines
    // mean that there is an image on the page.
    QVERIFY2(images.split(u'\n', Qt::SkipEmptyParts).size() <= 2, qPrintable(images));
    QStringList expected;
    for (int roll = 1; roll <= 8; ++roll) {  // items 40 and 39, eight rolls each
        expected << QStringLiteral("LT1-1-40-%1").arg(roll);
    }
    expected << "LT1-1-39-1"
             << "LT1-1-39-2";
    // Both lists are sorted as text, because the order of the items on the page is not what is
    // tested here.
    expected.sort();
    // Every label of the page scans from the PDF as a page printer (150 dpi) and a
    // thermal label printer (203 dpi) print it, and from the screen's own drawing
    // (100 dpi): each label on its own, as a hand scanner reads it.
    const report::PreparedReport &prepared = labels.frptMain().prepared();
    for (const int dpi : {150, 203}) {
        const QString prefix = dir.filePath(QStringLiteral("labels-%1").arg(dpi));
        // With -singlefile the tool adds no page number to the name, so the picture is found as
        // the prefix plus .png. Page 1 alone is drawn, the page whose items decodeEachLabel walks
        // through.
        run("pdftoppm", {"-f", "1", "-l", "1", "-r", QString::number(dpi), "-gray", "-png",
                         "-singlefile", dir.filePath("labels.pdf"), prefix});
        const QStringList decoded = decodeEachLabel(QImage(prefix + ".png"), prepared, dpi, dir);
        QVERIFY2(decoded == expected,
                 qPrintable(QStringLiteral("%1 dpi: %2").arg(dpi).arg(decoded.join(u','))));
    }
    QImage page(QSize(827, 1170), QImage::Format_RGB32);  // A4 at 100 dpi
    // 100 dots per inch are 3937 per metre, and A4 at that resolution is about 827 by 1170 pixels.
    // Size and resolution have to agree, or the drawn symbols would miss the places where
    // decodeEachLabel cuts.
    page.setDotsPerMeterX(3937);
    page.setDotsPerMeterY(3937);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        report::PaintPage(painter, prepared, 0);
    }
    const QStringList decoded = decodeEachLabel(page, prepared, 100, dir);
    QCOMPARE(decoded, expected);
    // What a scanner reads must also be accepted by the parser of the roll check, not merely look
    // right.
    for (const QString &code : decoded) {
        QVERIFY(RollCode::parse(code).has_value());
    }
}

// The class with Q_OBJECT is defined in this source file, so the output of moc is included after
// it.
LANTING_TEST_MAIN(TestPrinting)
#include "tst_printing.moc"
