// Bringing in a company's old lists: the columns matched by their titles, every row's
// verdict before anything is written, the import as one transaction with its history,
// and its taking back. On the file, and on a server in the _pg run.
#include "TestMain.h"

#include "ChangeLog.h"
#include "Imports.h"
#include "ListQueries.h"
#include "TestDatabase.h"
#include "UnixTime.h"
#include "umdlMain.h"

#include <QTest>

// Lets the verdict be a column of a data-driven test, stored by newRow and read back by QFETCH.
Q_DECLARE_METATYPE(ImportVerdict)

namespace {

// Rows are numbered from 1 with the titles as row 1, so the first row of data is number 2. Reasons
// such as 与第 3 行重复 count the same way.
SheetData sheetOf(const QList<QStringList> &rows) {
    SheetData sheet;
    int number = 1;
    for (const QStringList &cells : rows) {
        sheet.rows.push_back({number++, cells});
    }
    return sheet;
}

// The cells of each customer row in these tests follow this order. 客户名称 and 手机 are not the
// template's own titles (客户全称 and 电话), so the previews rely on the matching of other names too.
const QStringList kCustomerTitles{"客户名称", "简称", "联系人", "手机", "邮箱"};

// Puts the titles above the rows and previews them against the open database. What the verdicts
// are to be compared with must therefore be added before the call.
ImportPreview previewCustomers(const QList<QStringList> &rows) {
    const SheetData sheet = sheetOf(QList<QStringList>{kCustomerTitles} + rows);
    return PreviewImport(ImportKind::Customers, sheet,
                         MatchColumns(ImportKind::Customers, kCustomerTitles));
}

QList<ImportVerdict> verdicts(const ImportPreview &preview) {
    QList<ImportVerdict> list;
    for (const ImportRow &row : preview.rows) {
        list << row.verdict;
    }
    return list;
}

// RecordHistory gives the newest entry first, so an expected list reads backwards in time:
// {Update, Insert} is a record added and then changed.
QList<HistoryAction> actions(HistoryKind kind, int id) {
    QList<HistoryAction> list;
    for (const ChangeEntry &e : RecordHistory(kind, id)) {
        list << e.action;
    }
    return list;
}

}  // namespace

// Each test that touches records opens a TestDatabase of its own, and the fixed ids (1, 2, 251)
// count from its first record. Adding a record earlier in a test shifts the ids checked after it.
class TestImports : public QObject {
    Q_OBJECT
private slots:
    void columnsMatchedByTitle_data();
    void columnsMatchedByTitle();
    void everyRowHasItsVerdict_data();
    void everyRowHasItsVerdict();
    void productsAreTheirTexts();
    void anImportIsOneWriteWithItsHistory();
    void nothingIsWrittenOverAChangeSinceThePreview();
    void errorsRefuseTheImportUnlessSkipped();
    void cancelledWritesNothing();
    void anImportIsTakenBackWhole();
    void anImportIsNotTakenBackOverLaterWork();
};

void TestImports::columnsMatchedByTitle_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("titles");
    // One number for each field in the template's order, not for each column of the file: the
    // position of the file's column that fills it, or -1 if none does.
    QTest::addColumn<QList<int>>("columns");
    QTest::newRow("the template's titles")
        << int(ImportKind::Customers) << QStringList{"客户全称", "简称", "联系人", "电话", "邮箱"}
        << QList<int>{0, 1, 2, 3, 4};
    // The name is in column 1, the phone in column 0 and the e-mail in column 2, hence {1, -1, -1,
    // 0, 2}. 备注 fits no field and is passed over.
    QTest::newRow("other names, other order")
        << int(ImportKind::Customers) << QStringList{"手机", "客户名称", "E-mail", "备注"}
        << QList<int>{1, -1, -1, 0, 2};
    QTest::newRow("spaces, colons and stars")
        << int(ImportKind::Customers) << QStringList{" 客户 全称：", "简称*"}
        << QList<int>{0, 1, -1, -1, -1};
    // The exact title in column 1 wins over the looser 名称, although that one stands first in the
    // file.
    QTest::newRow("a field's own name before another's")
        << int(ImportKind::Customers) << QStringList{"名称", "客户全称"}
        << QList<int>{1, -1, -1, -1, -1};
    // The fields run 品名, 规格, 色别, 缸号, 合同编号, so 颜色 in column 1 fills the third field and 规格 in
    // column 2 the second: {0, 2, 1, 3, 4}.
    QTest::newRow("products, 颜色 for 色别")
        << int(ImportKind::Products) << QStringList{"产品名称", "颜色", "规格", "批号", "合同号"}
        << QList<int>{0, 2, 1, 3, 4};
    QTest::newRow("nothing known")
        << int(ImportKind::Products) << QStringList{"甲", "乙"} << QList<int>{-1, -1, -1, -1, -1};
}

void TestImports::columnsMatchedByTitle() {
    QFETCH(int, kind);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, columns);
    const std::vector<int> matched = MatchColumns(ImportKind(kind), titles);
    QCOMPARE(QList<int>(matched.begin(), matched.end()), columns);
}

void TestImports::everyRowHasItsVerdict_data() {
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<ImportVerdict>("verdict");
    QTest::addColumn<QString>("reason");  // a part of it
    QTest::newRow("new") << QStringList{"华美布业", "华美"} << ImportVerdict::Add << "";
    // A row may be shorter than the titles; the e-mail cell is simply not there, and the row still
    // counts as the same.
    QTest::newRow("the same") << QStringList{"恒丰纺织", "恒丰", "李", "138"} << ImportVerdict::Skip
                              << "相同";
    QTest::newRow("an empty cell changes nothing")
        << QStringList{"恒丰纺织", "", "", "138"} << ImportVerdict::Skip << "相同";
    // The reason names just the fields that differ: 李 becomes 王 and 138 becomes 139, while 简称 is
    // equal and stays out.
    QTest::newRow("changed") << QStringList{"恒丰纺织", "恒丰", "王", "139"}
                             << ImportVerdict::Update << "将修改：联系人、电话";
    QTest::newRow("spaces round a name")
        << QStringList{"  恒丰纺织 ", "恒丰"} << ImportVerdict::Skip << "相同";
    QTest::newRow("no name") << QStringList{"", "空"} << ImportVerdict::Error << "客户全称为空";
    QTest::newRow("a name of 10,000 characters")
        << QStringList{QString(10000, u'长')} << ImportVerdict::Error << "客户全称超过 200 个字";
    // QStringLiteral keeps the characters after the NUL. A plain literal would be read as a C
    // string and end at it, leaving nothing to refuse.
    QTest::newRow("NUL") << QStringList{QStringLiteral("恒\u0000丰")} << ImportVerdict::Error
                         << "控制字符";
    QTest::newRow("a line break") << QStringList{"华美", "华\n美"} << ImportVerdict::Error
                                  << "简称含有换行";
    // With two customers of that name there is no telling which one the row means, so it is an
    // error and not an update.
    QTest::newRow("a name two customers share")
        << QStringList{"江南印染", "", "", "1"} << ImportVerdict::Error << "已有 2 个客户";
}

void TestImports::everyRowHasItsVerdict() {
    QFETCH(QStringList, row);
    QFETCH(ImportVerdict, verdict);
    QFETCH(QString, reason);
    // The customer the rows refer to is added first and gets id 1, the existingId expected below.
    // The other two share a full name and differ in their short names.
    TestDatabase db;
    AddCustomer("恒丰纺织", "恒丰", "李", "138", "");
    AddCustomer("江南印染", "江南一厂", "", "", "");
    AddCustomer("江南印染", "江南二厂", "", "", "");
    const ImportPreview preview = previewCustomers({row});
    QCOMPARE(preview.rows.size(), size_t(1));
    QCOMPARE(preview.rows.front().number, 2);
    QCOMPARE(preview.rows.front().verdict, verdict);
    QVERIFY2(preview.rows.front().reason.contains(reason), qPrintable(preview.rows.front().reason));
    if (verdict == ImportVerdict::Update || verdict == ImportVerdict::Skip) {
        QCOMPARE(preview.rows.front().existingId, 1);
    }
}

// A product is its five texts: there or new; the same row twice in the file is an error.
void TestImports::productsAreTheirTexts() {
    TestDatabase db;
    AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
    const QStringList titles{"品名", "规格", "色别", "缸号", "合同编号"};
    // The third product row differs from the first in colour alone and is a new product, not a
    // change to the old one. The last row, number 5 in the file, repeats number 3, and the reason
    // points back to that earlier row.
    const SheetData sheet = sheetOf({titles,
                                     {"全棉府绸", "40x40", "藏青", "G1", "HT-1"},
                                     {"全棉府绸", "40x40", "大红", "G1", "HT-1"},
                                     {"涤棉平布"},
                                     {"全棉府绸", "40x40", "大红", "G1", "HT-1"}});
    const ImportPreview preview =
        PreviewImport(ImportKind::Products, sheet, MatchColumns(ImportKind::Products, titles));
    QCOMPARE(verdicts(preview), (QList<ImportVerdict>{ImportVerdict::Skip, ImportVerdict::Add,
                                                      ImportVerdict::Add, ImportVerdict::Error}));
    QCOMPARE(preview.rows[0].existingId, 1);
    QCOMPARE(preview.rows[3].reason, "与第 3 行重复");
    // The last argument allows rows in error to be passed over; with false, one such row refuses
    // the whole import.
    const ImportDone done = RunImport(preview, "产品.xlsx", true);  // the repeated row left out
    QCOMPARE(done.added, 2);
    QCOMPARE(done.skipped, 1);
    // The product there before and the two added: 大红 府绸 and 涤棉平布.
    QCOMPARE(CountProducts(ProductQuery{}), 3);
    QCOMPARE(GetProducts(1, 20, "dmpb").size(), size_t(1));  // its 品名's pinyin, kept
}

void TestImports::anImportIsOneWriteWithItsHistory() {
    TestDatabase db;
    AddCustomer("恒丰纺织", "恒丰", "李", "138", "");
    // This row has no phone cell, so the stored 138 must survive the update checked below.
    QList<QStringList> rows{{"恒丰纺织", "", "王"}};
    for (int i = 1; i <= 250; ++i) {  // more than one statement's worth
        rows << QStringList{QStringLiteral("客户%1纺织").arg(i), QString(), QString(),
                            QStringLiteral("139%1").arg(i)};
    }
    const ImportPreview preview = previewCustomers(rows);
    QCOMPARE(preview.count(ImportVerdict::Add), 250);
    QCOMPARE(preview.count(ImportVerdict::Update), 1);
    const ImportDone done = RunImport(preview, "客户.xlsx", false);
    QCOMPARE(done.added, 250);
    QCOMPARE(done.updated, 1);
    // Each new customer under its row's name, in the rows' order, its short name its full one.
    QCOMPARE(GetCustomer(2).cname_full, "客户1纺织");
    QCOMPARE(GetCustomer(2).cname_short, "客户1纺织");
    QCOMPARE(GetCustomer(251).cname_full, "客户250纺织");
    QCOMPARE(GetCustomer(251).phone, "139250");
    // The change: 联系人 only, the rest as it was.
    QCOMPARE(GetCustomer(1).contact, "王");
    QCOMPARE(GetCustomer(1).phone, "138");
    // A history entry for each record, and one for the import.
    QCOMPARE(actions(HistoryKind::Customer, 2), QList<HistoryAction>{HistoryAction::Insert});
    QCOMPARE(actions(HistoryKind::Customer, 1),
             (QList<HistoryAction>{HistoryAction::Update, HistoryAction::Insert}));
    QCOMPARE(RecordHistory(HistoryKind::Customer, 1).front().changes,
             (std::vector<FieldChange>{{"联系人", "李", "王"}}));
    // The import has a history under its own kind, found by the iid that RunImport returned and
    // apart from the customers' entries.
    const std::vector<ChangeEntry> import = RecordHistory(HistoryKind::Import, done.iid);
    QCOMPARE(import.size(), size_t(1));
    QCOMPARE(import.front().action, HistoryAction::Import);
    QCOMPARE(GetImports().front().fileName, "客户.xlsx");
    QCOMPARE(GetImports().front().added, 250);
    // Found by pinyin at once: their names' keys came in the same write.
    QCOMPARE(KeyNamesWrittenElsewhere(), 0);
    // kh is the initials of 客户 and digits stand for themselves, so of all the names only 客户250纺织
    // matches.
    QCOMPARE(CountCustomers("kh250"), 1);
}

void TestImports::nothingIsWrittenOverAChangeSinceThePreview() {
    TestDatabase db;
    AddCustomer("恒丰纺织", "恒丰", "李", "138", "");
    // The preview is kept while the database moves on. RunImport has to find that its first row's
    // customer is no longer as previewed and that its second row's new name now exists.
    const ImportPreview preview = previewCustomers({{"恒丰纺织", "", "王"}, {"华美布业"}});
    // Meanwhile, elsewhere: the customer changed, and one of the new names added.
    UpdateCustomer(1, "恒丰纺织", "恒丰", "赵", "138", "");
    AddCustomer("华美布业", "", "", "", "");
    // A try block and not QVERIFY_THROWS_EXCEPTION, because the exception's text is checked: it
    // must name both records, not just the first one met.
    try {
        RunImport(preview, "客户.xlsx", false);
        QFAIL("imported over a change");
    } catch (const ImportOutdated &e) {
        QVERIFY2(e.text.contains("客户“恒丰纺织”（编号 1）"), qPrintable(e.text));
        QVERIFY2(e.text.contains("客户“华美布业”（编号 2）"), qPrintable(e.text));
    }
    // The contact written in between stays, the two customers are those added by hand, and no
    // import is listed.
    QCOMPARE(GetCustomer(1).contact, "赵");
    QCOMPARE(CountCustomers(QString()), 2);
    QVERIFY(GetImports().empty());
}

void TestImports::errorsRefuseTheImportUnlessSkipped() {
    TestDatabase db;
    const ImportPreview preview = previewCustomers({{"华美布业"}, {""}, {"天虹纺织"}});
    QCOMPARE(preview.count(ImportVerdict::Error), 1);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, RunImport(preview, "客户.csv", false));
    QCOMPARE(CountCustomers(QString()), 0);
    // The same preview can be run again because the refused run wrote nothing: its two good rows
    // are still new.
    QCOMPARE(RunImport(preview, "客户.csv", true).added, 2);
    QCOMPARE(CountCustomers(QString()), 2);
}

void TestImports::cancelledWritesNothing() {
    TestDatabase db;
    QList<QStringList> rows;
    for (int i = 1; i <= 300; ++i) {
        rows << QStringList{QStringLiteral("客户%1").arg(i)};
    }
    const ImportPreview preview = previewCustomers(rows);
    int calls = 0;
    // The callback returns true to go on and false to stop. Its second call returns false, and the
    // stop reaches the caller as ImportCancelled.
    QVERIFY_THROWS_EXCEPTION(ImportCancelled,
                             RunImport(preview, "客户.xlsx", false, [&calls](qint64, qint64) {
                                 return ++calls < 2;  // stopped after the first hundred
                             }));
    QCOMPARE(CountCustomers(QString()), 0);
    // The history entries belong to the same transaction as the customers, so they must be gone as
    // well.
    QCOMPARE(db.rawInt("select count(*) from change_log where kind = 'customer'"), 0);
    QVERIFY(GetImports().empty());
}

void TestImports::anImportIsTakenBackWhole() {
    TestDatabase db;
    AddCustomer("恒丰纺织", "恒丰", "李", "138", "");
    const ImportDone done =
        RunImport(previewCustomers({{"恒丰纺织", "", "王"}, {"华美布业"}}), "客户.xlsx", false);
    // UndoImport returns a refusal, or nothing when the import was taken back; an empty result is
    // the success here.
    QVERIFY(!UndoImport(done.iid));
    QCOMPARE(GetCustomer(1).contact, "李");  // back as it was
    QCOMPARE(CountCustomers(QString()), 1);  // the new one in the recycle bin
    QVERIFY(!FindDeletedRecords("华美布业").empty());
    // Taking back an added record is a deletion like any other, with its own entry above the one
    // of its insertion.
    QCOMPARE(actions(HistoryKind::Customer, 2),
             (QList<HistoryAction>{HistoryAction::Delete, HistoryAction::Insert}));
    QCOMPARE(actions(HistoryKind::Import, done.iid),
             (QList<HistoryAction>{HistoryAction::UndoImport, HistoryAction::Import}));
    QVERIFY(GetImports().front().undoneTime != 0);
    // The import stays listed with its undoneTime set, and a second undo is refused with this text
    // in place of a record's name.
    QCOMPARE(UndoImport(done.iid)->records, QStringList{"这次导入已经撤销过了"});
}

void TestImports::anImportIsNotTakenBackOverLaterWork() {
    TestDatabase db;
    const ImportDone done =
        RunImport(previewCustomers({{"恒丰纺织"}, {"华美布业"}, {"天虹纺织"}}), "客户.xlsx", false);
    // Two kinds of later work: customer 1 is edited and customer 2 gets an order. Customer 3 is
    // left alone, yet it must stay too, since an import is taken back whole or not at all.
    UpdateCustomer(1, "恒丰纺织", "恒丰", "赵", "", "");
    AddOutwarehouse(2, UnixTimeOfDate(QDate(2027, 1, 4)));
    const std::optional<UndoRefusal> refused = UndoImport(done.iid);
    QVERIFY(refused);
    // Each record that stands in the way is listed with its own reason, so the user sees them
    // together.
    QCOMPARE(refused->records,
             (QStringList{"客户“恒丰纺织”（编号 1）在导入后已被修改",
                          "客户“华美布业”（编号 2）已有出库单、来坯单、收款或单价"}));
    QCOMPARE(CountCustomers(QString()), 3);  // nothing taken back
    // Still 0 after a refusal: the import is not marked as taken back.
    QCOMPARE(GetImports().front().undoneTime, 0);
}

LANTING_TEST_GUILESS_MAIN(TestImports)
#include "tst_imports.moc"
