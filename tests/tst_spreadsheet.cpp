#include "HostTools.h"
#include "SheetReaderProgram.h"
#include "Spreadsheet.h"
#include "TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {

// A part's XML, read back from the workbook with unzip.
QString sheetXml(const QString &path,
                 const QString &part = QStringLiteral("xl/worksheets/sheet1.xml")) {
    return HostTools::run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, part});
}

bool hasCell(const QString &xml, const QString &ref, const QString &content) {
    return QRegularExpression(QStringLiteral("<c r=\"%1\"[^>]*>%2</c>")
                                  .arg(ref, QRegularExpression::escape(content)))
        .match(xml)
        .hasMatch();
}

Quantity q(const char *text) {
    return *Quantity::parse(QString::fromLatin1(text));
}

}  // namespace

class TestSpreadsheet : public QObject {
    Q_OBJECT
private slots:
    void numbersDatesAndTexts();
    void cancelledLeavesTheOldFile();
    void rowsWrittenWhileTheyAreMade_data();
    void rowsWrittenWhileTheyAreMade();
    void aListLongerThanAWorksheet();
    void aWorkbookReadsBackThroughTheReadersProgram();
    void theReaderEndsWithItsProgram();
};

void TestSpreadsheet::numbersDatesAndTexts() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("出库单.xlsx"));
    Spreadsheet::Sheet sheet;
    sheet.name = QStringLiteral("出库单");
    sheet.above = {{QStringLiteral("客户："), QStringLiteral("江南")}};
    sheet.titles = {QStringLiteral("单号"), QStringLiteral("出库时间"), QStringLiteral("客户公司"),
                    QStringLiteral("米数")};
    sheet.rows = {
        {qint64(12), QDate(2026, 3, 5), QStringLiteral("杭州锦绣纺织品有限公司"), q("12.5")},
        {qint64(13), QDate(2026, 3, 6), QStringLiteral("50%棉 <&>"), q("0.01")}};
    QString error;
    QVERIFY2(Spreadsheet::Write(sheet, path, &error), qPrintable(error));
    const QString xml = sheetXml(path);
    QVERIFY2(!xml.isEmpty(), "unzip read nothing");
    // Numbers are numbers: a value, no string type.
    QVERIFY2(hasCell(xml, QStringLiteral("A3"), QStringLiteral("<v>12</v>")), qPrintable(xml));
    QVERIFY(hasCell(xml, QStringLiteral("D3"), QStringLiteral("<v>12.5</v>")));
    QVERIFY(hasCell(xml, QStringLiteral("D4"), QStringLiteral("<v>0.01</v>")));
    // Dates are Excel's day numbers (with a date format).
    const qint64 serial = QDate(1899, 12, 30).daysTo(QDate(2026, 3, 5));
    QVERIFY(hasCell(xml, QStringLiteral("B3"), QStringLiteral("<v>%1</v>").arg(serial)));
    // Texts as they are, escaped; the titles on row 2, frozen below.
    QVERIFY(xml.contains(QStringLiteral("杭州锦绣纺织品有限公司")));
    QVERIFY(xml.contains(QStringLiteral("50%棉 &lt;&amp;&gt;")));
    QVERIFY(xml.contains(QStringLiteral("单号")));
    QVERIFY(QRegularExpression(QStringLiteral("<pane [^>]*ySplit=\"2\"")).match(xml).hasMatch());
    // Column widths were set.
    QVERIFY(xml.contains(QStringLiteral("<cols>")));
    QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
}

void TestSpreadsheet::cancelledLeavesTheOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orders.xlsx"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    Spreadsheet::Sheet sheet;
    sheet.titles = {QStringLiteral("单号")};
    for (qint64 i = 0; i < 5000; ++i) {
        sheet.rows.push_back({i});
    }
    QString error;
    QVERIFY(
        !Spreadsheet::Write(sheet, path, &error, [](qint64 done, qint64) { return done < 2000; }));
    QCOMPARE(error, QStringLiteral("已取消导出"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
    QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
    // A folder that does not exist is said.
    QVERIFY(!Spreadsheet::Write(sheet, dir.filePath(QStringLiteral("no/such.xlsx")), &error));
    QVERIFY(error.startsWith(QStringLiteral("目录不存在")));
}

// A list too long for memory is written while it is read: every row in order after
// those held, widths from the first ones; a source that fails or a cancelled export
// leaves the old file and no part.
void TestSpreadsheet::rowsWrittenWhileTheyAreMade_data() {
    QTest::addColumn<int>("made");     // rows the source gives
    QTest::addColumn<QString>("end");  // "done", "cancelled" or "failed"
    QTest::newRow("fewer than the sampled rows") << 10 << "done";
    QTest::newRow("many rows") << 5000 << "done";
    QTest::newRow("cancelled") << 5000 << "cancelled";
    QTest::newRow("source fails") << 5000 << "failed";
}

void TestSpreadsheet::rowsWrittenWhileTheyAreMade() {
    QFETCH(int, made);
    QFETCH(QString, end);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orders.xlsx"));
    Spreadsheet::Sheet sheet;
    sheet.titles = {QStringLiteral("单号"), QStringLiteral("客户公司")};
    sheet.rows = {{qint64(0), QStringLiteral("第一行")}};
    sheet.moreRows = made;
    sheet.more = [made, &end](const Spreadsheet::RowWriter &write) {
        for (qint64 i = 1; i <= made; ++i) {
            if (end == u"failed" && i == 3000) {
                throw std::runtime_error("the database went away");
            }
            if (!write({i, QStringLiteral("杭州锦绣纺织品有限公司%1").arg(i)})) {
                return;
            }
        }
    };
    QString error;
    const auto progress = [&end](qint64 done, qint64 total) {
        return end != u"cancelled" || done < total / 2;
    };
    if (end == u"failed") {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Spreadsheet::Write(sheet, path, &error));
    } else {
        QCOMPARE(Spreadsheet::Write(sheet, path, &error, progress), end == u"done");
    }
    QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
    if (end != u"done") {
        QVERIFY(!QFile::exists(path));
        return;
    }
    const QString xml = sheetXml(path);
    QVERIFY(hasCell(xml, QStringLiteral("A2"), QStringLiteral("<v>0</v>")));
    const QString last = QStringLiteral("A%1").arg(made + 2);
    QVERIFY2(hasCell(xml, last, QStringLiteral("<v>%1</v>").arg(made)), qPrintable(last));
    QVERIFY(!xml.contains(QStringLiteral("<c r=\"A%1\"").arg(made + 3)));
    QVERIFY(xml.contains(QStringLiteral("<cols>")));
}

// More rows than one worksheet holds (Excel's 1,048,576): the rest go on to a second
// worksheet under the same titles, none lost.
void TestSpreadsheet::aListLongerThanAWorksheet() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orders.xlsx"));
    constexpr qint64 kRows = 1048576 + 9;
    Spreadsheet::Sheet sheet;
    sheet.name = QStringLiteral("出库单");
    sheet.titles = {QStringLiteral("单号")};
    sheet.moreRows = kRows;
    sheet.more = [](const Spreadsheet::RowWriter &write) {
        for (qint64 i = 1; i <= kRows; ++i) {
            if (!write({i})) {
                return;
            }
        }
    };
    QString error;
    QVERIFY2(Spreadsheet::Write(sheet, path, &error), qPrintable(error));
    const QString book = sheetXml(path, QStringLiteral("xl/workbook.xml"));
    QVERIFY2(book.contains(QStringLiteral("name=\"出库单\"")) &&
                 book.contains(QStringLiteral("name=\"出库单 (2)\"")),
             qPrintable(book));
    // The first sheet holds rows 1 to 1,048,575 under its titles; the second the rest.
    const QString second = sheetXml(path, QStringLiteral("xl/worksheets/sheet2.xml"));
    QVERIFY(second.contains(QStringLiteral("单号")));  // the titles again
    QVERIFY(hasCell(second, QStringLiteral("A2"), QStringLiteral("<v>1048576</v>")));
    QVERIFY(hasCell(second, QStringLiteral("A11"), QStringLiteral("<v>%1</v>").arg(kRows)));
}

// A workbook as the program writes it (its import template among them), read as an import
// reads it: by the readers' own program, the rows as Excel numbers them.
void TestSpreadsheet::aWorkbookReadsBackThroughTheReadersProgram() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("客户.xlsx"));
    Spreadsheet::Sheet sheet;
    sheet.name = QStringLiteral("客户");
    sheet.titles = {QStringLiteral("客户全称"), QStringLiteral("简称"), QStringLiteral("电话")};
    sheet.rows = {
        {QStringLiteral("恒丰纺织有限公司"), QStringLiteral("恒丰"), QStringLiteral("13800000000")},
        {QStringLiteral("重庆布业"), std::monostate{}, qint64(42)}};
    QString error;
    QVERIFY2(Spreadsheet::Write(sheet, path, &error), qPrintable(error));
#ifdef Q_OS_WIN
    const QString exe = QStringLiteral(".exe");
#else
    const QString exe;
#endif
    const QString reader = QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../bin/lanting_sheet_reader") + exe;
    const SheetRead read = ReadSheetWithProgram(reader, path);
    QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
    QList<QStringList> rows;
    for (const SheetRow &row : read.sheet->rows) {
        rows << row.cells;
    }
    QCOMPARE(rows, (QList<QStringList>{
                       {QStringLiteral("客户全称"), QStringLiteral("简称"), QStringLiteral("电话")},
                       {QStringLiteral("恒丰纺织有限公司"), QStringLiteral("恒丰"),
                        QStringLiteral("13800000000")},
                       {QStringLiteral("重庆布业"), QString(), QStringLiteral("42")}}));
    QCOMPARE(read.sheet->rows.back().number, 3);
    // A file that is no spreadsheet: the reason, from the reader's program.
    QFile picture(dir.filePath(QStringLiteral("a.png")));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    picture.close();
    QVERIFY(ReadSheetWithProgram(reader, picture.fileName())
                .problem.contains(QStringLiteral("不是 Excel")));
    QVERIFY(ReadSheetWithProgram(reader + QStringLiteral("-gone"), path)
                .problem.contains(QStringLiteral("找不到读取表格的程序")));
}

// A program killed while its reader runs takes the reader with it: the reader's time
// limit was the program's to enforce.
void TestSpreadsheet::theReaderEndsWithItsProgram() {
#ifndef Q_OS_LINUX
    QSKIP(
        "Linux's parent-death signal is tested here; on Windows a job that kills on close "
        "holds the reader");
#else
    QTemporaryDir dir;
    // A reader that never finishes: it writes its process number and sleeps.
    const QString reader = dir.filePath(QStringLiteral("slow-reader"));
    {
        QFile script(reader);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho $$ > \"$1.pid\"\nexec sleep 300\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QString sheet = dir.filePath(QStringLiteral("客户.csv"));
    QProcess parent;
    parent.start(QCoreApplication::applicationDirPath() + QStringLiteral("/lanting_reading_parent"),
                 {reader, sheet});
    QVERIFY(parent.waitForStarted());
    QFile pidFile(sheet + QStringLiteral(".pid"));
    QTRY_VERIFY_WITH_TIMEOUT(pidFile.exists() && pidFile.size() > 0, 20000);
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const qint64 pid = pidFile.readAll().trimmed().toLongLong();
    QVERIFY(pid > 0);
    parent.kill();
    QVERIFY(parent.waitForFinished());
    // Gone, or ended and waiting for init to collect it.
    const auto ended = [pid] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) {
            return true;
        }
        const QByteArray fields = stat.readAll();
        const qsizetype close = fields.lastIndexOf(')');
        return close >= 0 && fields.mid(close + 2, 1) == "Z";
    };
    QTRY_VERIFY_WITH_TIMEOUT(ended(), 20000);
#endif
}

LANTING_TEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
