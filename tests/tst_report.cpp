/*
 * Takes report templates from XML through expression evaluation and page layout to PDF files, a
 * printer and the preview widget. A Fixture parses a template and connects the report to two lists
 * of strings as its data sets; a test fills those lists, calls prepare() and then examines the
 * items on the prepared pages. Preparing must come before output, because the exporters and the
 * preview are given the prepared pages and not the template. Item boxes are in micrometres, while
 * templates are written in millimetres. The output tests read their files back with pdfinfo,
 * pdffonts and pdftotext.
 */
#include "HostTools.h"
#include "Report.h"
#include "ReportOutput.h"
#include "ReportPreview.h"
#include "TemplateLoader.h"
#include "TestMain.h"
#include "TextMeasure.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace report;

namespace {

QString run(const QString &program, const QStringList &args) {
    return HostTools::run(program, args);
}

// A report whose data set is a list of texts, with a few variables and functions.
struct Fixture {
    // The callbacks set up below capture this fixture's address, so it has to stay where it was
    // built: a copy would go on reading the rows of the original.
    Report report;
    QStringList rows;
    int row = 0;
    QStringList second;  // the rows of a second data set, "second"
    int secondRow = 0;

    // A template that does not parse ends the whole test program through qFatal(), since nothing
    // checked after it would mean anything.
    explicit Fixture(const QByteArray &xml) {
        LoadResult loaded = ParseTemplate(xml);
        if (!loaded.ok) {
            qFatal("fixture template: %s", qPrintable(loaded.error));
        }
        report.setTemplate(loaded.report);
        // An unknown name leaves the value untouched. The engine hands it over empty, so such a
        // name prints as nothing.
        report.host().getValue = [this](const QString &name, Value &value) {
            if (name == u"Name") {
                value = Value::ofText(QStringLiteral("张三"));
            } else if (name == u"n") {
                value = Value::ofNumber(*Quantity::parse(u"12.5"));
            } else if (name == u"row") {
                // QStringList::value() gives an empty text outside the list, so asking for a field
                // with no current row does no harm.
                value = Value::ofText(rows.value(row));
            } else if (name == u"group" || name == u"item") {
                // A row "A/1" is item 1 of group A.
                const QStringList parts = rows.value(row).split(u'/');
                value = Value::ofText(parts.value(name == u"group" ? 0 : 1));
            } else if (name == u"s") {
                value = Value::ofText(second.value(secondRow));
            }
        };
        // Arguments arrive as expressions, not as results, and the function evaluates them itself.
        // UPPER(JOIN('a', 'b')) therefore comes back through this callback for the inner call.
        report.host().userFunction = [this](const QString &name, const QStringList &args,
                                            Value &result) {
            if (name == u"UPPER") {
                result = Value::ofText(report.evaluate(args.value(0)).toText().toUpper());
            } else if (name == u"JOIN") {
                QString joined;
                for (const QString &a : args) {
                    joined += report.evaluate(a).toText();
                }
                result = Value::ofText(joined);
            }
        };
        // The three callbacks go to the first row, move on by one and tell whether the rows are
        // used up. With an empty list the last test is 0 > -1, so the data set is at its end at
        // once.
        report.setDataSet(QStringLiteral("frudMain"),
                          DataSet{[this] { row = 0; }, [this] { ++row; },
                                  [this] { return row > rows.size() - 1; }});
        // Has its own row counter, so reading one data set does not move the other.
        report.setDataSet(QStringLiteral("second"),
                          DataSet{[this] { secondRow = 0; }, [this] { ++secondRow; },
                                  [this] { return secondRow > second.size() - 1; }});
    }
};

// One text for each item in page order, its wrapped lines joined by newlines. An item without text
// gives an empty entry, so the list is as long as the page's items.
QStringList pageTexts(const PreparedPage &page) {
    QStringList texts;
    for (const PreparedItem &item : page.items) {
        texts << item.lines.join(u'\n');
    }
    return texts;
}

// A4, 10 mm margins: 277 mm high inside; header 17 + footer 10 leaves 250, 25 rows of 10.
const QByteArray kListTemplate = R"(<report>
  <page paper="A4" margins="10 10 10 10"/>
  <band type="PageHeader" height="17"><text x="0" y="0" w="190" h="8">页眉 [Name]</text></band>
  <band type="MasterData" height="10" dataset="frudMain">
    <text x="0" y="0" w="190" h="10" frame="LTRB">[row]</text>
  </band>
  <band type="PageFooter" height="10">
    <text x="0" y="2" w="190" h="6" align="center">第 [PAGE#] 页 / 共 [TOTALPAGES#] 页</text>
  </band>
</report>)";

}  // namespace

class TestReport : public QObject {
    Q_OBJECT
private slots:
    void loading_data();
    void loading();
    void numbersIgnoreTheLocale();
    void expressions_data();
    void expressions();
    void unknownNamesNeverRepeatAValue();
    void dataSets_data();
    void dataSets();
    void nothingUnderTheFooterAndHeadersRepeated();
    void groupsAndASecondDataBand_data();
    void groupsAndASecondDataBand();
    void tooTallBandIsCutOnce();
    void tooTallLabelIsCut();
    void neverEndingDataSetStops();
    void labelSlots_data();
    void labelSlots();
    void linesFitAtEveryResolution();
    void pageRanges_data();
    void pageRanges();
    void pdfOutput();
    void printedCopies();
    void preview();
};

// The error column is a piece of text the message must contain, not the whole message; for a good
// template it is empty, which any text contains.
void TestReport::loading_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    QTest::newRow("well formed") << kListTemplate << true << "";
    // The text element is still open when the report is closed on the fourth line, and that is the
    // line to be reported.
    QTest::newRow("unclosed element")
        << QByteArray("<report>\n<band type=\"MasterData\" height=\"5\">\n<text>x\n</report>")
        << false << "line 4";
    // A decimal comma is refused, not read as 5.
    QTest::newRow("bad number")
        << QByteArray("<report>\n\n<band type=\"MasterData\" height=\"5,5\"/></report>") << false
        << "line 3";
    QTest::newRow("unknown band") << QByteArray("<report><band type=\"Nothing\"/></report>")
                                  << false << "unknown band type";
    QTest::newRow("not a template") << QByteArray("<html/>") << false << "line 1";
    // Sizes, counts and lengths outside sane ranges are errors with their line, never a
    // division by zero or a layout of undefined size.
    auto page = [](const char *attributes) -> QByteArray {
        return QByteArray("<report>\n<page ") + attributes +
               "/>\n<band type=\"MasterData\" height=\"5\"/></report>";
    };
    // 65536 * 65536 is 2 to the power 32, which wraps to 0 in 32-bit arithmetic; checking each
    // number by itself keeps such a product from being formed.
    QTest::newRow("65536 columns")
        << page("columns=\"65536\" rows=\"65536\"") << false << "line 2: columns out of range";
    QTest::newRow("1e10 columns") << page("columns=\"1e10\"") << false << "line 2: columns";
    QTest::newRow("-inf rows") << page("rows=\"-inf\"") << false << "line 2: rows";
    // NaN compares false with everything, so a check for "below the least or above the greatest"
    // would let it pass.
    QTest::newRow("nan gap") << page("column-gap=\"nan\"") << false << "line 2: column-gap";
    QTest::newRow("half a column") << page("columns=\"2.5\"") << false << "whole number";
    // Margins are given as left, top, right, bottom: 100 + 120 mm is more than the 210 mm width of
    // A4.
    QTest::newRow("margins fill the page")
        << page("margins=\"100 10 120 10\"") << false << "line 2: the margins";
    QTest::newRow("huge object") << QByteArray(
                                        "<report><band type=\"MasterData\" height=\"5\">\n\n"
                                        "<text w=\"1e300\">x</text></band></report>")
                                 << false << "line 3: w out of range";
    QTest::newRow("zero font size") << QByteArray(
                                           "<report><band type=\"MasterData\" height=\"5\">"
                                           "<text size=\"0\">x</text></band></report>")
                                    << false << "size out of range";
    // None of these elements is closed, so the nesting limit must speak up before the end of the
    // text does. Without a limit, a parser that recurses for each element could exhaust the stack.
    QByteArray deep = "<report><band type=\"MasterData\" height=\"5\">\n<text>";
    for (int i = 0; i < 60000; ++i) {
        deep += "<b>";
    }
    QTest::newRow("60000 nested elements") << deep << false << "line 2: elements nested too deeply";
}

void TestReport::loading() {
    QFETCH(QByteArray, xml);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath("t.lrf");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(xml);
    f.close();
    Report report;
    // A missing template leaves the report empty without an error, and prepare() then refuses with
    // no pages.
    report.loadFromFile(dir.filePath("other.lrf"));  // missing: empty, no error
    QVERIFY(report.error().isEmpty());
    QVERIFY(!report.prepare());
    QCOMPARE(report.pageCount(), 0);
    // Puts a good template in place first, so that the checks after the load can tell whether a
    // failed one really clears it.
    report.setTemplate(ParseTemplate(kListTemplate).report);
    QCOMPARE(report.loadFromFile(path), ok);
    QVERIFY2(report.error().contains(error), qPrintable(report.error()));
    // A failed load replaces what was loaded before: nothing to print.
    QCOMPARE(report.reportTemplate().isEmpty(), !ok);
    // No data set is connected here; a valid template still prepares, while a failed load leaves
    // nothing to prepare.
    QCOMPARE(report.prepare(), ok);
}

void TestReport::numbersIgnoreTheLocale() {
    // German writes 12.5 with a comma, so a parser that followed the default locale would misread
    // or refuse these numbers.
    for (const QLocale &locale :
         {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Chinese, QLocale::China)}) {
        QLocale::setDefault(locale);
        const LoadResult loaded = ParseTemplate(
            "<report><page margins=\"12.5 10 10 10\" column-gap=\"2.5\"/>"
            "<band type=\"MasterData\" height=\"12.75\"><text x=\"1.5\" "
            "size=\"10.5\"/></band></report>");
        QVERIFY(loaded.ok);
        QCOMPARE(loaded.report.page.margins.left(), 12.5);
        QCOMPARE(loaded.report.page.columnGap, 2.5);
        QCOMPARE(loaded.report.bands[0].height, 12.75);
        QCOMPARE(loaded.report.bands[0].objects[0].font.size, 10.5);
    }
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    QLocale::setDefault(QLocale::c());
}

// Text outside the brackets is kept as it stands, and each bracketed expression is replaced by its
// result. An expression that fails gives an empty text and leaves its surroundings alone, as in
// "a[1 +]b" becoming "ab".
void TestReport::expressions_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("variable in text") << "客户：[Name]。"
                                      << "客户：张三。";
    QTest::newRow("bare name") << "[Name]"
                               << "张三";
    QTest::newRow("texts joined") << "['a' + 'b']"
                                  << "ab";
    // In double arithmetic the sum would be 0.30000000000000004; quantities are added exactly.
    QTest::newRow("numbers added exactly") << "[0.1 + 0.2]"
                                           << "0.3";
    QTest::newRow("number variable") << "[[n] + 1]"
                                     << "13.5";
    QTest::newRow("text and number") << "['x' + [n]]"
                                     << "x12.5";
    // The plus sign adds two numbers but joins as soon as a text takes part: 1 + 2 is 3, and then
    // "3x".
    QTest::newRow("parentheses") << "[(1 + 2) + 'x']"
                                 << "3x";
    // Two quotes inside a quoted text stand for one.
    QTest::newRow("quote inside text") << "['it''s']"
                                       << "it's";
    QTest::newRow("brackets inside quotes") << "['[a]']"
                                            << "[a]";
    QTest::newRow("function") << "[UPPER('abc')]"
                              << "ABC";
    QTest::newRow("nested calls, comma in quotes") << "[UPPER(JOIN('a', 'b, c', [Name]))]"
                                                   << "AB, C张三";
    QTest::newRow("three arguments") << "[JOIN(1, 2, 3)]"
                                     << "123";
    // The fixture's JOIN would accept any number of arguments, so it is the evaluator that refuses
    // the fourth.
    QTest::newRow("four arguments refused") << "[JOIN(1, 2, 3, 4)]"
                                            << "";
    QTest::newRow("unknown function") << "[NOPE(1)]"
                                      << "";
    QTest::newRow("unknown variable") << "a[Unknown]b"
                                      << "ab";
    QTest::newRow("syntax error") << "a[1 +]b"
                                  << "ab";
    QTest::newRow("unclosed bracket is text") << "a[b"
                                              << "a[b";
    // 63 pairs must still work, while the next row's 50000 must be refused as an error and not
    // recurse until the stack runs out.
    QTest::newRow("64 nested parentheses")
        << "[" + QString(63, u'(') + "'x'" + QString(63, u')') + "]"
        << "x";
    QTest::newRow("50000 nested parentheses")
        << "a[" + QString(50000, u'(') + "1" + QString(50000, u')') + "]b"
        << "ab";
    // Each UPPER evaluates its argument through the report again, so the depth grows through the
    // host's callback as well as inside the parser, and a limit on parentheses alone would not
    // stop it.
    QString calls = "'y'";
    for (int i = 0; i < 1000; ++i) {
        calls = "UPPER(" + calls + ")";
    }
    QTest::newRow("1000 nested user functions") << "[" + calls + "]"
                                                << "";
}

void TestReport::expressions() {
    QFETCH(QString, content);
    QFETCH(QString, expected);
    Fixture f(kListTemplate);
    // Uses the fixture's host directly: no data set is walked and no page prepared.
    Evaluator evaluator(f.report.host());
    QCOMPARE(evaluator.expand(content), expected);
}

void TestReport::unknownNamesNeverRepeatAValue() {
    Report report;
    // A careless host that only ever assigns: the engine still hands it an empty value.
    QString last;
    report.host().getValue = [&](const QString &name, Value &value) {
        // Notes whether the engine passed on a value still holding the previous name's text. With
        // a reused value, [Other] would print 张三 again.
        if (!value.text.isEmpty()) {
            last = QStringLiteral("not empty");
        }
        if (name == u"Name") {
            value.text = QStringLiteral("张三");
        }
    };
    Evaluator evaluator(report.host());
    QCOMPARE(evaluator.expand("[Name]|[Other]|[Name]"), "张三||张三");
    QVERIFY(last.isEmpty());
}

// 25 rows of 10 mm fill a page exactly: row 26 opens a second page, and 100 rows take four. With
// no rows there is still one page, with its header and footer.
void TestReport::dataSets_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::newRow("no row") << 0 << 1;
    QTest::newRow("one row") << 1 << 1;
    QTest::newRow("a page exactly full") << 25 << 1;
    QTest::newRow("a page and one row") << 26 << 2;
    QTest::newRow("many") << 100 << 4;
}

void TestReport::dataSets() {
    QFETCH(int, rows);
    QFETCH(int, pages);
    Fixture f(kListTemplate);
    for (int i = 0; i < rows; ++i) {
        f.rows << QStringLiteral("行%1").arg(i + 1);
    }
    QVERIFY(f.report.prepare());
    QCOMPARE(f.report.pageCount(), pages);
    // A copy, because preparing again below rebuilds the report's own pages and the two results
    // are then compared.
    const PreparedReport first = f.report.prepared();
    int dataRows = 0;
    for (int p = 0; p < pages; ++p) {
        const QStringList texts = pageTexts(first.pages[size_t(p)]);
        QCOMPARE(texts.first(), "页眉 张三");
        // The total is known once the last page has been laid out, yet it must be right on the
        // first page too.
        QCOMPARE(texts.last(), QStringLiteral("第 %1 页 / 共 %2 页").arg(p + 1).arg(pages));
        // Takes off the page header and the page footer, one item each; what is left are data
        // rows.
        dataRows += int(texts.size()) - 2;
    }
    QCOMPARE(dataRows, rows);
    if (rows > 0) {
        // The item just before the page footer on the last page is the last row, so no row was
        // lost at the end.
        QCOMPARE(pageTexts(first.pages.back()).at(pageTexts(first.pages.back()).size() - 2),
                 QStringLiteral("行%1").arg(rows));
    }
    // Preparing again gives the very same pages.
    QVERIFY(f.report.prepare());
    QCOMPARE(f.report.pageCount(), pages);
    for (int p = 0; p < pages; ++p) {
        QCOMPARE(pageTexts(f.report.prepared().pages[size_t(p)]),
                 pageTexts(first.pages[size_t(p)]));
    }
}

void TestReport::nothingUnderTheFooterAndHeadersRepeated() {
    Fixture f(R"(<report>
      <page margins="10 10 10 10"/>
      <band type="ReportTitle" height="30"><text w="190" h="20">标题</text></band>
      <band type="MasterHeader" height="8" repeat="1"><text w="190" h="8">表头</text></band>
      <band type="MasterData" height="13" dataset="frudMain" stretch="1">
        <text w="100" h="8" wrap="1" stretch="1">[row]</text>
      </band>
      <band type="MasterFooter" height="20"><text w="190" h="20">合计</text></band>
      <band type="PageFooter" height="15"><text w="190" h="10">[PAGE#]</text></band>
    </report>)");
    for (int i = 0; i < 60; ++i) {
        // Some rows wrap onto several lines and stretch their band.
        f.rows << (i % 7 == 0 ? QStringLiteral("很长的一行文字，").repeated(8)
                              : QStringLiteral("行%1").arg(i));
    }
    QVERIFY(f.report.prepare());
    // The page footer starts at 297 - 10 - 15 = 272 mm, the page's height less the bottom margin
    // and the footer's own height.
    const int footerTop = toUm(297 - 10 - 15);
    QVERIFY(f.report.pageCount() > 2);
    for (int p = 0; p < f.report.pageCount(); ++p) {
        const PreparedPage &page = f.report.prepared().pages[size_t(p)];
        int headers = 0;
        for (const PreparedItem &item : page.items) {
            // An item that starts above that line must also end above it. This catches a stretched
            // row whose printed height is more than the 13 mm in the template.
            const bool inFooter = item.box.y >= footerTop;
            QVERIFY2(
                inFooter || item.box.bottom() <= footerTop,
                qPrintable(QStringLiteral("page %1: %2").arg(p + 1).arg(item.lines.join(' '))));
            // The column heading must stand exactly once on a page: missing means it was not
            // repeated, twice means it was printed again within the page.
            headers += item.lines == QStringList{"表头"} ? 1 : 0;
        }
        QCOMPARE(headers, 1);
    }
    QCOMPARE(pageTexts(f.report.prepared().pages.back()).contains("合计"), true);
}

// Orders with their items and subtotals, then a summary of its own data set: every band
// in its place, the headers repeated on the pages they continue onto, and a group's
// header never alone at the foot of a page.
const QByteArray kGroupTemplate = R"(<report>
  <page margins="10 10 10 10"/>
  <band type="ReportTitle" height="20"><text w="190" h="20">标题</text></band>
  <band type="MasterHeader" height="8" repeat="1"><text w="190" h="8">表头</text></band>
  <band type="GroupHeader" height="10" condition="[group]"><text w="190" h="10">单 [group]</text></band>
  <band type="MasterData" height="10" dataset="frudMain"><text w="190" h="10">[item]</text></band>
  <band type="GroupFooter" height="10"><text w="190" h="10">小计 [group] 末 [item]</text></band>
  <band type="MasterFooter" height="10"><text w="190" h="10">合计</text></band>
  <band type="SecondHeader" height="8" repeat="1"><text w="190" h="8">汇总表头</text></band>
  <band type="SecondData" height="10" dataset="second"><text w="190" h="10">[s]</text></band>
  <band type="SecondFooter" height="10"><text w="190" h="10">汇总合计</text></band>
  <band type="ReportSummary" height="30"><text w="190" h="10">签字</text></band>
  <band type="PageFooter" height="10"><text w="190" h="10">第 [PAGE#] 页</text></band>
</report>)";

// The row texts read "group/item". The second number is how many rows the separate summary data
// set has, which does not depend on the groups.
void TestReport::groupsAndASecondDataBand_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("summaryRows");
    QTest::newRow("nothing") << QStringList{} << 0;
    QTest::newRow("one group") << QStringList{"A/1", "A/2"} << 1;
    // A group ends where the key changes, not when a key is used up: A, B, A makes three groups
    // with three subtotals.
    QTest::newRow("a group's key comes back") << QStringList{"A/1", "B/1", "A/2"} << 2;
    QStringList many;
    // Groups of one, two, three and four items in turn: nine rounds of ten rows plus one more give
    // 91 rows, enough to put page breaks at many different places within a group.
    for (int g = 0; g < 37; ++g) {
        for (int i = 0; i <= g % 4; ++i) {
            many << QStringLiteral("%1/%2").arg(g).arg(i);
        }
    }
    QTest::newRow("many pages") << many << 45;
    // Twenty rows of one group leave 9 mm under the total: room for the summary's header
    // (8 mm) but not for its first row.
    QStringList twenty;
    // Of the 267 mm above the page footer, the title, heading, group header, twenty rows, subtotal
    // and total take 20 + 8 + 10 + 200 + 10 + 10 = 258, leaving 9.
    for (int i = 0; i < 20; ++i) {
        twenty << QStringLiteral("A/%1").arg(i);
    }
    QTest::newRow("a header at a page's foot") << twenty << 3;
}

void TestReport::groupsAndASecondDataBand() {
    QFETCH(QStringList, rows);
    QFETCH(int, summaryRows);
    Fixture f(kGroupTemplate);
    f.rows = rows;
    for (int i = 0; i < summaryRows; ++i) {
        f.second << QStringLiteral("汇%1").arg(i);
    }
    // The expected order is worked out from the rows alone, with no regard to pages; the loop over
    // the pages removes what paging adds before the two are compared.
    QStringList expected{"标题", "表头"};
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList parts = rows[r].split(u'/');
        // A group header comes before the first row and wherever the key differs from the row
        // above.
        if (r == 0 || rows[r - 1].split(u'/')[0] != parts[0]) {
            expected << QStringLiteral("单 ") + parts[0];
        }
        expected << parts[1];
        // The subtotal shows the last item of its own group. The engine learns that a group has
        // ended by looking at the next row, so printing that row's values here would be an error.
        if (r + 1 == rows.size() || rows[r + 1].split(u'/')[0] != parts[0]) {
            expected << QStringLiteral("小计 %1 末 %2").arg(parts[0], parts[1]);
        }
    }
    expected << "合计"
             << "汇总表头" << f.second << "汇总合计"
             << "签字";

    QVERIFY(f.report.prepare());
    QStringList flow;
    for (int p = 0; p < f.report.pageCount(); ++p) {
        QStringList texts = pageTexts(f.report.prepared().pages[size_t(p)]);
        // Removes the page footer, so that the flow holds the bands of the body and nothing else.
        QCOMPARE(texts.takeLast(), QStringLiteral("第 %1 页").arg(p + 1));
        if (p > 0) {
            // A page that continues a data band starts with that band's header.
            const bool inSummary = flow.contains("汇总表头") && !flow.contains("汇总合计");
            // The flow holds the earlier pages at this point. Until the total has been printed,
            // the new page continues the main rows and must open with their heading, which is then
            // removed because the expected list has it once.
            const bool inMaster = !flow.contains("合计");
            if (inSummary || inMaster) {
                QCOMPARE(texts.takeFirst(), QString::fromUtf8(inSummary ? "汇总表头" : "表头"));
            }
        }
        // The summary's header never ends a page: its first row stands under it.
        QVERIFY2(texts.last() != "汇总表头",
                 qPrintable(QStringLiteral("page %1 ends with the summary's header").arg(p + 1)));
        for (int i = 0; i < texts.size(); ++i) {
            // A group header must have something under it on the same page, and that must be a
            // row, not the subtotal.
            if (texts[i].startsWith("单 ")) {
                QVERIFY2(
                    i + 1 < texts.size() && !texts[i + 1].startsWith("小计"),
                    qPrintable(QStringLiteral("page %1 ends with %2").arg(p + 1).arg(texts[i])));
            }
        }
        flow << texts;
    }
    QCOMPARE(flow, expected);
    // Of the data rows, only the 91-row one gets here; it guards against a test that hardly breaks
    // a page.
    if (rows.size() > 40) {
        QVERIFY(f.report.pageCount() > 4);
    }
}

// A band of 400 mm fits on no page, so moving it to the next page would never end. It is printed
// once on a page of its own and cut: the text at 390 mm is dropped, leaving one item for each of
// the three rows.
void TestReport::tooTallBandIsCutOnce() {
    Fixture f(R"(<report><band type="MasterData" height="400" dataset="frudMain">
        <text y="0" w="100" h="10">[row]</text><text y="390" w="100" h="10">不会出现</text>
      </band></report>)");
    f.rows = QStringList{"一", "二", "三"};
    QVERIFY(f.report.prepare());
    QCOMPARE(f.report.pageCount(), 3);
    for (const PreparedPage &page : f.report.prepared().pages) {
        QCOMPARE(pageTexts(page).size(), 1);
    }
}

// The same rule for labels: three labels in two columns take two pages, each label cut at the
// bottom margin.
void TestReport::tooTallLabelIsCut() {
    Fixture f(R"(<report><page margins="10 10 10 10" columns="2"/>
        <band type="MasterData" height="500" dataset="frudMain">
          <rect w="95" h="500"/><text y="300" w="90" h="10">不会出现</text></band></report>)");
    f.rows = QStringList{"一", "二", "三"};
    QVERIFY(f.report.prepare());
    QCOMPARE(f.report.pageCount(), 2);  // one row of two labels a page
    for (const PreparedPage &page : f.report.prepared().pages) {
        for (const PreparedItem &item : page.items) {
            // 297 - 10 = 287 mm: the 500 mm frame is shortened to the bottom margin.
            QVERIFY(item.box.bottom() <= toUm(287));
            // The frame has no lines of text, so an item with lines would be the text at 300 mm,
            // which lies beyond the cut.
            QVERIFY(item.lines.isEmpty());
        }
    }
}

void TestReport::neverEndingDataSetStops() {
    Report report;
    report.setTemplate(ParseTemplate(R"(<report><page columns="10" rows="100"/>
        <band type="MasterData" height="1" dataset="d"><line w="1"/></band></report>)")
                           .report);
    // The end is never reported, so the engine's own row limit has to stop the loop. A page holds
    // 10 * 100 = 1000 labels, hence MaxRows / 1000 pages.
    report.setDataSet("d", DataSet{[] {}, [] {}, [] { return false; }});
    QVERIFY(report.prepare());
    QCOMPARE(report.pageCount(), Report::MaxRows / 1000);
}

void TestReport::labelSlots_data() {
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("labels");
    for (const char *order : {"across", "down"}) {
        // One label, a page exactly full, one label more than a page, and a third page half full.
        for (int n : {1, 10, 11, 25}) {
            QTest::addRow("%s %d", order, n) << QString::fromLatin1(order) << n;
        }
    }
}

void TestReport::labelSlots() {
    QFETCH(QString, order);
    QFETCH(int, labels);
    // A4, margins 8/12: 2 columns of (210-16-4)/2 = 95 mm; labels 53.3 mm with a 1.1 mm gap:
    // floor((297-24+1.1)/(53.3+1.1)) = 5 rows, 10 labels a page.
    Fixture f(QStringLiteral(R"(<report><page margins="8 12 8 12" columns="2" column-gap="4"
        row-gap="1.1" order="%1"/><band type="MasterData" height="53.3" dataset="frudMain">
        <text x="0" y="0" w="95" h="53.3" frame="LTRB">[row]</text></band></report>)")
                  .arg(order)
                  .toUtf8());
    for (int i = 0; i < labels; ++i) {
        // The text of a label is its position in the data, so it shows which row landed in which
        // slot.
        f.rows << QString::number(i);
    }
    QVERIFY(f.report.prepare());
    // Rounds up: 10 labels give one page, 11 give two and 25 give three.
    QCOMPARE(f.report.pageCount(), (labels + 9) / 10);
    for (int k = 0; k < labels; ++k) {
        const PreparedPage &page = f.report.prepared().pages[size_t(k / 10)];
        // Labels are stored in data order whichever way they fill the page; the order changes
        // their place on the paper alone.
        const PreparedItem &item = page.items[size_t(k % 10)];
        QCOMPARE(item.lines.value(0), QString::number(k));
        const int s = k % 10;
        // Across fills a row of two first, down a column of five. Slot 7 is column 1, row 3
        // across, but column 1, row 2 down.
        const int column = order == "across" ? s % 2 : s / 5;
        const int row = order == "across" ? s / 2 : s % 5;
        // The second column starts at 8 + 95 + 4 = 107 mm. Gaps lie between labels and not before
        // the first one.
        const double x = 8 + column * (95 + 4);
        const double y = 12 + row * (53.3 + 1.1);
        // Ten micrometres allow for rounding to whole units; a gap left out or counted twice would
        // be far more.
        QVERIFY2(std::abs(item.box.x - x * 1000) <= 10, qPrintable(QString::number(item.box.x)));
        QVERIFY2(std::abs(item.box.y - y * 1000) <= 10, qPrintable(QString::number(item.box.y)));
    }
}

// Lines are broken once, in prepare(), and then drawn on screens and printers alike. Glyph widths
// round differently at each resolution, so a line that just fits at one could run over the edge at
// another.
void TestReport::linesFitAtEveryResolution() {
    Fixture f(R"(<report><band type="MasterData" height="40" dataset="frudMain">
        <text w="37" h="40" size="10.5" wrap="1">[row]</text></band></report>)");
    f.rows << QStringLiteral(
                  "江南印染有限公司藏青色全棉府绸40x40 133x72，缸号G2401，合同编号HT-2026-001")
           << QStringLiteral("Quick brown fox jumps over the lazy dog again and again");
    QVERIFY(f.report.prepare());
    for (const PreparedItem &item : f.report.prepared().pages[0].items) {
        // A text that fits on one line would prove nothing about the breaking.
        QVERIFY(item.lines.size() > 1);
        for (const int dpi : {96, 300, 1200}) {
            QImage device(10, 10, QImage::Format_ARGB32);
            // An image stores dots per metre: 96 / 0.0254 is 3779.5, rounded to 3780.
            device.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
            device.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
            // The font is tied to the image, so its size in points turns into pixels at that
            // image's resolution.
            const QFontMetricsF metrics(QFont(ToQFont(item.font), &device), &device);
            // The width left for text in pixels, with 25400 micrometres to the inch: at 300 dpi
            // the 37 mm box gives (37000 - 600) / 25400 * 300, about 430.
            const double room = (item.box.w - 600) / 25400.0 * dpi;
            for (const QString &line : item.lines) {
                // One percent and one pixel of slack cover the rounding of glyph widths.
                QVERIFY2(metrics.horizontalAdvance(line) <= room * 1.01 + 1,
                         qPrintable(QStringLiteral("%1 dpi: %2").arg(dpi).arg(line)));
            }
        }
    }
}

void TestReport::pageRanges_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");  // 0: refused
    QTest::addColumn<int>("to");
    QTest::newRow("range") << "2-3" << 2 << 3;
    QTest::newRow("all") << "1-4" << 1 << 4;
    QTest::newRow("spaces") << " 1 - 4 " << 1 << 4;
    QTest::newRow("one page") << "3" << 3 << 3;
    // A reversed range is refused, not turned round, and one that runs past the last page is
    // refused, not shortened, so the operator never gets other pages than those typed.
    QTest::newRow("reversed") << "3-2" << 0 << 0;
    QTest::newRow("past the end") << "2-5" << 0 << 0;
    QTest::newRow("page zero") << "0-1" << 0 << 0;
    QTest::newRow("letters") << "a-b" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
}

void TestReport::pageRanges() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    const std::optional<PageRange> range = ParsePageRange(text, 4);
    QCOMPARE(range.has_value(), from != 0);
    // A refused range has no ends to read.
    if (range) {
        QCOMPARE(range->from, from);
        QCOMPARE(range->to, to);
    }
}

void TestReport::pdfOutput() {
    Fixture f(kListTemplate);
    // 30 rows are one full page of 25 and 5 more, hence two pages in the file.
    for (int i = 0; i < 30; ++i) {
        f.rows << QStringLiteral("出库单明细第%1行").arg(i + 1);
    }
    QVERIFY(f.report.prepare());
    QTemporaryDir dir;
    const QString path = dir.filePath("out.pdf");
    QString error;
    QVERIFY2(ExportPdf(f.report.prepared(), path, &error), qPrintable(error));
    const QString info = run("pdfinfo", {path});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+2")), qPrintable(info));
    QVERIFY2(info.contains("(A4)"), qPrintable(info));
    const QString fonts = run("pdffonts", {path});
    // pdffonts prints two heading lines before its rows.
    const QStringList fontRows = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fontRows.isEmpty());
    for (const QString &row : fontRows) {
        QVERIFY2(row.contains(" yes "), qPrintable(fonts));  // embedded
    }
    const QString text = run("pdftotext", {"-layout", path, "-"});
    QVERIFY2(text.contains("出库单明细第30行"), qPrintable(text));
    // pdftotext does not see the narrow spaces between the words.
    QVERIFY(QString(text).remove(u' ').contains("第2页/共2页"));

    // Cancelled after the first page (the operator's 取消): no half document is left.
    QList<int> told;
    const QString cancelled = dir.filePath("cancelled.pdf");
    // The callback is told the pages done and the total, and false stops the export. One call with
    // 1 and 2 shows that it stopped straight after the first page.
    QVERIFY(!ExportPdf(f.report.prepared(), cancelled, &error, [&told](int done, int total) {
        told << done << total;
        return false;
    }));
    QCOMPARE(told, (QList<int>{1, 2}));
    QCOMPARE(error, "已取消导出");
    QVERIFY(!QFile::exists(cancelled));
    // Nor is an earlier document of that name lost, nor a temporary file left.
    QVERIFY(QFile::copy(path, cancelled));
    // The finished document now stands under the name being exported to. Its two pages must
    // survive the cancelled export, so the new file may replace it only once complete.
    QVERIFY(!ExportPdf(f.report.prepared(), cancelled, &error, [](int, int) { return false; }));
    QVERIFY(run("pdfinfo", {cancelled}).contains(QRegularExpression("Pages:\\s+2")));
    // The finished file and its copy; a third would be a leftover of a cancelled export.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // No pages: no file.
    Report empty;
    // A report that was never prepared has no pages, and the export fails without creating the
    // file.
    QVERIFY(!ExportPdf(empty.prepared(), dir.filePath("none.pdf"), &error));
    QVERIFY(!QFile::exists(dir.filePath("none.pdf")));
}

void TestReport::printedCopies() {
    Fixture f(kListTemplate);
    for (int i = 0; i < 80; ++i) {
        f.rows << QStringLiteral("行%1").arg(i + 1);
    }
    QVERIFY(f.report.prepare());
    QCOMPARE(f.report.pageCount(), 4);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    // Printing into a PDF lets the test count the sheets without a real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    QString error;
    // Pages 2 to 3 twice make four sheets, as counted below.
    QVERIFY(PrintReport(f.report.prepared(), printer, "2-3", 2, &error));
    const QString info = run("pdfinfo", {dir.filePath("printed.pdf")});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+4")), qPrintable(info));
    const QString text = run("pdftotext", {dir.filePath("printed.pdf"), "-"}).remove(u' ');
    // Collated: 2, 3, 2, 3.
    QCOMPARE(text.count("第2页"), 2);
    QCOMPARE(text.count("第3页"), 2);
    // In 2, 3, 2, 3 the first page 3 comes before the last page 2; in 2, 2, 3, 3 it would not.
    QVERIFY(text.indexOf("第3页") < text.lastIndexOf("第2页"));

    // Not collated, as the operator chose in the dialog: 2, 2, 3, 3.
    printer.setOutputFileName(dir.filePath("uncollated.pdf"));
    // The order of copies is taken from the printer object, so what is chosen in a print dialog
    // reaches PrintReport() without a parameter of its own.
    printer.setCollateCopies(false);
    QVERIFY(PrintReport(f.report.prepared(), printer, "2-3", 2, &error));
    const QString uncollated = run("pdftotext", {dir.filePath("uncollated.pdf"), "-"}).remove(u' ');
    QCOMPARE(uncollated.count("第2页"), 2);
    QVERIFY(uncollated.lastIndexOf("第2页") < uncollated.indexOf("第3页"));
    QVERIFY(!PrintReport(f.report.prepared(), printer, "3-2", 1, &error));
    // The message repeats the range as typed, so the operator can see what was refused.
    QVERIFY(error.contains("3-2"));
}

void TestReport::preview() {
    Fixture f(kListTemplate);
    f.rows << "一";
    QVERIFY(f.report.prepare());
    ReportPreview preview;
    preview.resize(600, 500);
    preview.setReport(f.report.prepared());
    preview.show();
    QCOMPARE(preview.pageCount(), 1);
    QVERIFY(preview.pageCountText().contains("共 1 页"));
    const double zoom = preview.zoom();
    preview.zoomIn();
    QVERIFY(preview.zoom() > zoom);
    // The page is drawn: a white sheet with dark text on it, not an empty widget.
    const QImage shot = preview.grab().toImage();
    int white = 0;
    int dark = 0;
    for (int y = 0; y < shot.height(); y += 2) {
        // Looks at every second pixel both ways, a quarter of the image. In a shot of 600 by 500
        // that is 75000 samples, and more than 7500 of them must be white.
        for (int x = 0; x < shot.width(); x += 2) {
            const int grey = qGray(shot.pixel(x, y));
            white += grey > 245;
            // The comparison counts as 1 or 0. The limits of 245 and 80 leave out the grey
            // background and softened edges of letters.
            dark += grey < 80;
        }
    }
    QVERIFY2(white > shot.width() * shot.height() / 40, "no page drawn");
    QVERIFY2(dark > 20, "no text drawn");
    // An empty report replaces the pages shown before, and the page count gives way to a message.
    preview.setReport(PreparedReport{});
    QCOMPARE(preview.pageCountText(), "没有可显示的页面");
}

// The preview is a widget and the layout measures fonts, both of which need a GUI application, so
// the guiless main of the other tests would not do.
LANTING_TEST_MAIN(TestReport)
#include "tst_report.moc"
