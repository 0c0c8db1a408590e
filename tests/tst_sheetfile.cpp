// Reading the spreadsheets an operator brings in: the cells of an .xlsx workbook of every
// kind Excel writes, CSV files in the encodings Chinese Excel writes, and files no list
// could be, each refused with its reason.
#include "SheetFile.h"
#include "TestMain.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

// Drives the reader with data tables: a `_data` slot fills rows of input and expected output, and
// the slot of the same name without the suffix runs once for each row. Workbook rows are XML
// fragments that `readBook` wraps and zips in memory for `ReadXlsx`; CSV rows go straight to
// `ReadCsv`; refusals are written to disk and opened through `ReadSheetFile`. Successes are
// compared as plain lists of cells, refusals by a phrase of the message and the absence of a
// sheet. The metatype declaration lets `QList<QStringList>` be a column in those tables.
Q_DECLARE_METATYPE(QList<QStringList>)

namespace {

// A workbook made of the given parts (name → XML), as a zip.
QByteArray workbook(const QList<std::pair<QString, QByteArray>> &parts) {
    // The zip is written through the buffer into `bytes`, so `bytes` must be declared first and
    // outlive both.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate)) {
        // `qFatal` aborts the run, because the QtTest check macros return without a value and so
        // can't be used in a function that returns one.
        qFatal("zip not made");
    }
    for (const auto &[name, xml] : parts) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name))) {
            qFatal("zip part not made");
        }
        file.write(xml);
        // Each part is closed before the next one is opened, since a zip archive is written one
        // entry at a time.
        file.close();
    }
    // Closing writes the zip's central directory. Returning `bytes` before this would hand out an
    // archive that can't be opened.
    zip.close();
    return bytes;
}

// The sheet is reached in two steps: `r:id="rId7"` here must match the `Id` in `kRelsXml`, whose
// target, relative to `xl/`, gives `xl/worksheets/data.xml`. Change one of these and the part
// names used in the tests must follow.
const QByteArray kWorkbookXml =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
    "<sheet name=\"客户\" sheetId=\"1\" r:id=\"rId7\"/></sheets></workbook>";
const QByteArray kRelsXml =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/worksheet\" Target=\"worksheets/data.xml\"/></Relationships>";

QByteArray sheetXml(const QByteArray &rows) {
    // The rows are pasted in as raw XML without escaping, so callers must pass well-formed markup.
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>" +
           rows + "</sheetData></worksheet>";
}

SheetRead readBook(const QByteArray &sheet, const QByteArray &strings = {},
                   const QByteArray &styles = {}, const SheetLimits &limits = {}) {
    QList<std::pair<QString, QByteArray>> parts{{"xl/workbook.xml", kWorkbookXml},
                                                {"xl/_rels/workbook.xml.rels", kRelsXml},
                                                {"xl/worksheets/data.xml", sheetXml(sheet)}};
    // An empty argument leaves the part out of the archive altogether instead of adding an empty
    // one, so most rows also check that a workbook without strings or styles can be read.
    if (!strings.isEmpty()) {
        parts.append({"xl/sharedStrings.xml", "<sst>" + strings + "</sst>"});
    }
    if (!styles.isEmpty()) {
        parts.append({"xl/styles.xml", "<styleSheet>" + styles + "</styleSheet>"});
    }
    // Kept in a named variable because `QBuffer` holds a pointer to the array, not a copy.
    QByteArray bytes = workbook(parts);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadXlsx(buffer, limits);
}

// Keeps the cell texts and drops whatever else a row carries. A refused read gives an empty list,
// so callers check `problem` first to get a useful failure message.
QList<QStringList> cells(const SheetRead &read) {
    QList<QStringList> rows;
    if (read.sheet) {
        for (const SheetRow &row : read.sheet->rows) {
            rows << row.cells;
        }
    }
    return rows;
}

QByteArray gbk(const QString &text) {
    return QTextCodec::codecForName("GB18030")->fromUnicode(text);
}

}  // namespace

// QtTest finds the tests through the private slots, so a new test must be declared there, and its
// table must be named after it with `_data` added.
class TestSheetFile : public QObject {
    Q_OBJECT
private slots:
    void workbookCells_data();
    void workbookCells();
    void csvFiles_data();
    void csvFiles();
    void refused_data();
    void refused();
    void aMillionRowsStopAtTheLimit();
    void columnNames();
};

void TestSheetFile::workbookCells_data() {
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QByteArray>("strings");
    QTest::addColumn<QByteArray>("styles");
    QTest::addColumn<QList<QStringList>>("expected");
    const QByteArray noStyles;
    // `t="s"` makes the value a zero-based index into the `<si>` items: 1 picks the second, whose
    // two runs join into one text while the `<t>` inside `<rPh>` is skipped.
    QTest::newRow("shared strings, rich text, phonetic guide left out")
        << QByteArray(
               "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v>"
               "</c></row>")
        << QByteArray(
               "<si><t>客户全称</t></si><si><r><t>恒丰</t></r><r><t>纺织</t></r>"
               "<rPh><t>ヘン</t></rPh></si>")
        << noStyles << QList<QStringList>{{"客户全称", "恒丰纺织"}};
    // Columns come from the references: A is 0 and D is 3, so two empty cells fill the gap. The
    // sheet's first row is number 2, yet no empty row is expected before it.
    QTest::newRow("inline strings and empty cells between")
        << QByteArray(
               "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>甲</t></is></c>"
               "<c r=\"D2\" t=\"inlineStr\"><is><t>乙</t></is></c></row>")
        << QByteArray() << noStyles << QList<QStringList>{{"甲", "", "", "乙"}};
    // AA is column index 26, so 26 empty cells come before the text.
    QTest::newRow("columns past Z")
        << QByteArray("<row r=\"1\"><c r=\"AA1\" t=\"inlineStr\"><is><t>x</t></is></c></row>")
        << QByteArray() << noStyles << QList<QStringList>{QStringList(26, QString()) << "x"};
    // 1.38E+10 has 11 digits when written out, and is expected in full like the phone number
    // beside it.
    QTest::newRow("numbers as written, a phone without an exponent")
        << QByteArray(
               "<row r=\"1\"><c r=\"A1\"><v>13800000000</v></c><c r=\"B1\"><v>1.38E+10"
               "</v></c><c r=\"C1\"><v>0.5</v></c></row>")
        << QByteArray() << noStyles << QList<QStringList>{{"13800000000", "13800000000", "0.5"}};
    // C1 has a formula but no cached value, and the expected row simply ends after B1.
    QTest::newRow("formulas: the cached value, never calculated")
        << QByteArray(
               "<row r=\"1\"><c r=\"A1\"><f>1+1</f><v>2</v></c><c r=\"B1\" t=\"str\">"
               "<f>CONCAT(\"a\",\"b\")</f><v>ab</v></c><c r=\"C1\"><f>NOW()</f></c></row>")
        << QByteArray() << noStyles << QList<QStringList>{{"2", "ab"}};
    // `s` is a position in `cellXfs`, not a format number: `s="1"` leads to format 14 and `s="2"`
    // to the custom 164. The same 46022 is a date in A1 and a plain number in C1, where the format
    // is 0. B1 loses its .75 because its format shows no time.
    QTest::newRow("dates by their format, Excel's own and the workbook's")
        << QByteArray(
               "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>46022</v></c><c r=\"B1\" s=\"2\">"
               "<v>45658.75</v></c><c r=\"C1\" s=\"0\"><v>46022</v></c></row>")
        << QByteArray()
        << QByteArray(
               "<numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;"
               "月&quot;\"/></numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
               "<xf numFmtId=\"164\"/></cellXfs>")
        << QList<QStringList>{{"2025-12-31", "2025-01-01", "46022"}};
    // The fraction is a share of the day: 0.3125 × 24 = 7.5 hours, hence 7:30:00, and 0.75 gives
    // 18:00:00. Seconds are expected even with format 20, and the hour has no leading zero.
    QTest::newRow("times, and a day with its time, as Excel shows them")
        << QByteArray(
               "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0.3125</v></c><c r=\"B1\" s=\"2\">"
               "<v>46022.3125</v></c><c r=\"C1\" s=\"3\"><v>0.75</v></c></row>")
        << QByteArray()
        << QByteArray(
               "<numFmts><numFmt numFmtId=\"165\" formatCode=\"hh:mm:ss\"/></numFmts>"
               "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"20\"/><xf numFmtId=\"22\"/>"
               "<xf numFmtId=\"165\"/></cellXfs>")
        << QList<QStringList>{{"7:30:00", "2025-12-31 7:30:00", "18:00:00"}};
    // The 12 digits of B1 turn into an exponent with six significant digits, while the 11-digit
    // phone number in the earlier row stays whole. C1 is cut to nine decimals.
    QTest::newRow("large and long numbers as Excel shows them")
        << QByteArray(
               "<row r=\"1\"><c r=\"A1\"><v>1.2345678901234567E+19</v></c><c r=\"B1\">"
               "<v>123456789012</v></c><c r=\"C1\"><v>0.12345678901234</v></c>"
               "<c r=\"D1\"><v>1E+19</v></c></row>")
        << QByteArray() << noStyles
        << QList<QStringList>{{"1.23457E+19", "1.23457E+11", "0.123456789", "1E+19"}};
    QTest::newRow("booleans and errors")
        << QByteArray(
               "<row r=\"1\"><c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"B1\" t=\"e\">"
               "<v>#N/A</v></c></row>")
        << QByteArray() << noStyles << QList<QStringList>{{"TRUE", "#N/A"}};
    // XML 1.0 can't hold U+0001 directly, so the workbook spells it `_x0001_` and the reader must
    // turn it back into the one character.
    QTest::newRow("an escaped control character")
        << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>")
        << QByteArray("<si><t>a_x0001_b</t></si>") << noStyles
        << QList<QStringList>{{QStringLiteral("a\u0001b")}};
    // Without `r`, position follows from order: the second cell lands in column B and the second
    // row comes after the first.
    QTest::newRow("rows and cells without references")
        << QByteArray(
               "<row><c t=\"inlineStr\"><is><t>1</t></is></c><c t=\"inlineStr\"><is>"
               "<t>2</t></is></c></row><row><c t=\"inlineStr\"><is><t>3</t></is></c></row>")
        << QByteArray() << noStyles << QList<QStringList>{{"1", "2"}, {"3"}};
}

void TestSheetFile::workbookCells() {
    QFETCH(QByteArray, sheet);
    QFETCH(QByteArray, strings);
    QFETCH(QByteArray, styles);
    QFETCH(QList<QStringList>, expected);
    const SheetRead read = readBook(sheet, strings, styles);
    QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
    QCOMPARE(cells(read), expected);
}

void TestSheetFile::csvFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QList<QStringList>>("expected");
    const QList<QStringList> names{{"客户全称", "电话"}, {"恒丰纺织", "138"}};
    QTest::newRow("UTF-8 with its mark")
        << QByteArray("\xEF\xBB\xBF客户全称,电话\r\n恒丰纺织,138\r\n") << "UTF-8" << names;
    QTest::newRow("UTF-8 without")
        << QByteArray("客户全称,电话\n恒丰纺织,138\n") << "UTF-8" << names;
    QTest::newRow("GBK, as Chinese Excel writes CSV")
        << gbk("客户全称,电话\r\n恒丰纺织,138\r\n") << "GB18030" << names;
    // The first and last characters of the name lie outside the Basic Multilingual Plane, so the
    // literal is UTF-32 and goes through `fromUcs4`. The header has no comma, so the separator has
    // to be recognised from the second line, and the rows keep their different lengths.
    QTest::newRow("GB18030 beyond GBK")
        << gbk(QString::fromUcs4(U"客户全称\n𠀀布业𪚥,¥5\n")) << "GB18030"
        << QList<QStringList>{{"客户全称"}, {QString::fromUcs4(U"𠀀布业𪚥"), "¥5"}};
    // 17 UTF-16 code units of two bytes each. They are copied in the machine's byte order, which
    // agrees with the FF FE mark on a little-endian host.
    QTest::newRow("UTF-16 text, tab-separated")
        << QByteArray("\xFF\xFE") +
               QByteArray(reinterpret_cast<const char *>(u"客户全称\t电话\r\n恒丰纺织\t138"),
                          2 * 17)
        << "UTF-16" << names;
    // Inside quotes a comma and a line break belong to the cell and a doubled quote stands for
    // one, so three lines of text give two rows.
    QTest::newRow("quotes: separators, quotes and line breaks inside")
        << QByteArray("客户全称,备注\n\"恒丰,纺织\",\"说\"\"好\"\"\n两行\"\n") << "UTF-8"
        << QList<QStringList>{{"客户全称", "备注"}, {"恒丰,纺织", "说\"好\"\n两行"}};
    QTest::newRow("semicolons") << QByteArray("客户全称;电话\n恒丰纺织;138\n") << "UTF-8" << names;
    // A line holding just a separator counts as blank too, not as a row of two empty cells.
    QTest::newRow("blank lines left out")
        << QByteArray("客户全称,电话\n\n,\n恒丰纺织,138\n") << "UTF-8" << names;
}

void TestSheetFile::csvFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QList<QStringList>, expected);
    const SheetRead read = ReadCsv(bytes);
    QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
    QCOMPARE(cells(read), expected);
    // Stays last: the comparison before it fails and returns when there is no sheet, so
    // `read.sheet` can be dereferenced here.
    QCOMPARE(read.sheet->encoding, encoding);
}

void TestSheetFile::refused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");  // a part of what the operator reads
    // The explicit length is needed because the bytes contain NULs, at the first of which a plain
    // C string would end.
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "不是 Excel";
    QTest::newRow("an old .xls") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") << "旧版 Excel";
    QTest::newRow("a zip that is no workbook")
        << workbook({{"readme.txt", "hello"}}) << "不是 Excel";
    QTest::newRow("a broken workbook")
        << workbook({{"xl/workbook.xml", kWorkbookXml},
                     {"xl/_rels/workbook.xml.rels", kRelsXml},
                     {"xl/worksheets/data.xml", "<worksheet><sheetData><row><c"}})
        << "已损坏";
    // A cell naming a shared string that is not there is a damaged workbook, never an
    // empty cell ("客户全称为空").
    QTest::newRow("a shared string that is not there")
        << workbook({{"xl/workbook.xml", kWorkbookXml},
                     {"xl/_rels/workbook.xml.rels", kRelsXml},
                     {"xl/sharedStrings.xml", "<sst><si><t>客户全称</t></si></sst>"},
                     {"xl/worksheets/data.xml",
                      sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row><row "
                               "r=\"2\"><c r=\"A2\" t=\"s\"><v>7</v></c></row>")}})
        << "已损坏";
    QTest::newRow("shared strings without their part")
        << workbook({{"xl/workbook.xml", kWorkbookXml},
                     {"xl/_rels/workbook.xml.rels", kRelsXml},
                     {"xl/worksheets/data.xml",
                      sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>")}})
        << "已损坏";
    // Written without `sheetXml` because a DOCTYPE has to stand before the root element.
    QTest::newRow("a workbook with a DTD")
        << workbook(
               {{"xl/workbook.xml", kWorkbookXml},
                {"xl/_rels/workbook.xml.rels", kRelsXml},
                {"xl/worksheets/data.xml",
                 "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\">]><worksheet><sheetData><row><c "
                 "t=\"inlineStr\"><is><t>&a;&a;&a;</t></is></c></row></sheetData></worksheet>"}})
        << "已损坏";
    // 450 MiB of spaces deflate to a small archive, so the refusal has to come from the unpacked
    // size, not from the size of the file.
    QTest::newRow("a zip bomb") << workbook({{"xl/workbook.xml", kWorkbookXml},
                                             {"xl/_rels/workbook.xml.rels", kRelsXml},
                                             {"xl/worksheets/data.xml",
                                              sheetXml(QByteArray(450 * 1024 * 1024, ' '))}})
                                << "展开后超过";
    QTest::newRow("a CSV of mixed encodings")
        << QByteArray("客户全称,电话\n") + gbk("恒丰纺织,138\n") << "混用了两种文字编码";
    // Text meant as UTF-8 that is not valid UTF-8: said as such, not as two encodings.
    QTest::newRow("a CSV of overlong UTF-8")
        << QByteArray("客户全称,电话\n恒丰\xC0\xAF纺织,138\n") << "UTF-8 编码有误";
    // The six bytes encode the surrogates D801 and DC00 separately, where UTF-8 would use one
    // four-byte sequence for U+10400.
    QTest::newRow("a CSV of CESU-8")
        << QByteArray("客户全称,电话\n\xED\xA0\x81\xED\xB0\x80,138\n") << "UTF-8 编码有误";
    QTest::newRow("a CSV with NUL")
        << QByteArray("客户全称,电话,邮箱\n恒丰\0纺织,13800000000,a@b.c\n", 60) << "空字符";
    QTest::newRow("an empty file") << QByteArray() << "没有任何内容";
    // Two sizes, two messages: 1,100,000 characters make the file look unlike a list at all, while
    // the 40,000 of the next row are reported as a cell over Excel's 32,767.
    QTest::newRow("a cell of a million characters")
        << QByteArray("客户全称\n") + QByteArray(1'100'000, 'x') << "长得不像";
    QTest::newRow("a cell past Excel's limit")
        << QByteArray("客户全称\n") + QByteArray(40'000, 'x') << "超过 32767 个字";
}

void TestSheetFile::refused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath("清单.csv");  // a name says nothing of what is inside
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the bytes to disk before `ReadSheetFile` opens the same path.
    file.close();
    const SheetRead read = ReadSheetFile(path);
    // A refusal must not leave a partial sheet behind, even where the first rows were readable.
    QVERIFY(!read.sheet);
    QVERIFY2(read.problem.contains(problem), qPrintable(read.problem));
}

void TestSheetFile::aMillionRowsStopAtTheLimit() {
    QByteArray rows;
    // A row takes at most 57 bytes (36 of markup and three numbers of up to seven digits), so 60
    // per row avoids reallocating while the text grows.
    rows.reserve(60 * 1048576);
    // 1,048,576 is the most rows an Excel sheet can have. `readBook` passes default limits, so the
    // 200000 in the message is the default one.
    for (int r = 1; r <= 1048576; ++r) {
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) +
                "\"><v>" + QByteArray::number(r) + "</v></c></row>";
    }
    const SheetRead read = readBook(rows);
    QVERIFY(!read.sheet);
    QVERIFY2(read.problem.contains("一次最多导入 200000 行"), qPrintable(read.problem));
}

// The values sit where the name changes length: indexes count from 0, 26 one-letter and 676
// two-letter names end at 701, and 16383 is Excel's last column.
void TestSheetFile::columnNames() {
    QCOMPARE(ColumnName(0), "A");
    QCOMPARE(ColumnName(25), "Z");
    QCOMPARE(ColumnName(26), "AA");
    QCOMPARE(ColumnName(701), "ZZ");
    QCOMPARE(ColumnName(16383), "XFD");
}

// The `.moc` include that follows must stay: the `Q_OBJECT` class is defined in a `.cpp`, so its
// generated meta-object code has to be compiled in this same unit.
LANTING_TEST_GUILESS_MAIN(TestSheetFile)
#include "tst_sheetfile.moc"
