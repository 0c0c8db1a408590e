// The customer's own fabric received (来坯单) in the data store: a receipt and its lines
// written, changed, deleted and restored through the change history; totals taken from
// the rolls where there are rolls; refused when unsound; never written into a receipt
// another workstation has changed or deleted. On the file, and on a server in the _pg run.
#include "TestMain.h"

#include "ChangeLog.h"
#include "ListQueries.h"
#include "LiveWrites.h"
#include "ReceiptLists.h"
#include "Receipts.h"
#include "TestDatabase.h"
#include "UnixTime.h"
#include "umdlMain.h"

#include <QTest>

#include <functional>

// These let the types travel through QVariant, which addColumn() and QFETCH need. The macro
// specialises a Qt template, so it has to stay outside the anonymous namespace below.
Q_DECLARE_METATYPE(std::function<void(TReceipt &)>)
Q_DECLARE_METATYPE(ReceiptQuery)

namespace {

// value() throws when the text does not parse, so a mistyped number in a test fails loudly and
// does not count as zero.
Quantity q(const char *text) {
    return Quantity::parse(QString::fromUtf8(text)).value();
}

// Slots 0 and 3 are filled, so the stored line has 2 rolls, 100.50 + 99.25 = 199.75 metres and
// 20.10 kilograms. Slot 3 has a length but no weight and still counts as a roll.
TReceiptLine rolledLine() {
    TReceiptLine line;
    line.pname = QStringLiteral("全棉府绸");
    line.pspec = QStringLiteral("40x40");
    line.metres[0] = q("100.50");
    line.kilograms[0] = q("20.10");
    line.metres[3] = q("99.25");  // a gap in the slots is kept as typed
    // Totals given with rolls are the rolls' sums once stored, whatever was given.
    line.total_rolls = 7;
    line.total_m = q("1");
    return line;
}

// With no roll slots filled, the typed totals are what gets stored.
TReceiptLine totalsOnlyLine() {
    TReceiptLine line;
    line.pname = QStringLiteral("涤棉");
    line.total_rolls = 12;
    line.total_m = q("1234.56");
    line.total_w = q("300");
    return line;
}

// Customer 1 is the first one added to a fresh database, so a test must call AddCustomer() before
// it stores this receipt.
TReceipt someReceipt() {
    TReceipt r;
    r.cid = 1;
    r.receive_time = UnixTimeOfDate(QDate(2026, 12, 1));
    r.contract_no = QStringLiteral("HT-9");
    r.their_no = QStringLiteral("SH-0012");
    r.note = QStringLiteral("坯布有油污两匹");
    r.lines = {rolledLine(), totalsOnlyLine()};
    return r;
}

// The actions come out in the order RecordHistory() gives them, newest first.
QList<HistoryAction> actions(int rid) {
    QList<HistoryAction> list;
    for (const ChangeEntry &e : RecordHistory(HistoryKind::Receipt, rid)) {
        list << e.action;
    }
    return list;
}

}  // namespace

class TestReceipts : public QObject {
    Q_OBJECT
private slots:
    void receiptKeepsItsLinesAndTotals();
    void receiptThroughTheHistoryAndTheRecycleBin();
    void unsoundReceiptRefused_data();
    void unsoundReceiptRefused();
    void receiptChangedElsewhereIsNotOverwritten();
    void receiptsList_data();
    void receiptsList();
};

void TestReceipts::receiptKeepsItsLinesAndTotals() {
    TestDatabase db;
    AddCustomer("甲公司", "甲", "", "", "");
    const TReceipt added = AddReceipt(someReceipt());
    QVERIFY(added.rid > 0);
    QCOMPARE(added.customer.cname_full, "甲公司");
    QCOMPARE(added.lines.size(), size_t(2));
    // Line ids rise in the order the lines were given.
    QVERIFY(added.lines[0].rl_id > 0 && added.lines[1].rl_id > added.lines[0].rl_id);
    QCOMPARE(added.lines[0].total_rolls, 2);
    QCOMPARE(added.lines[0].total_m, q("199.75"));
    QCOMPARE(added.lines[0].total_w, q("20.10"));
    QCOMPARE(added.lines[0].metres[3], q("99.25"));
    QCOMPARE(added.lines[1].total_rolls, 12);
    QCOMPARE(added.lines[1].total_m, q("1234.56"));
    // 199.75 from the rolls plus 1234.56 typed gives 1434.31; the rolls are 2 + 12 = 14.
    QCOMPARE(added.totalMetres(), q("1434.31"));
    QCOMPARE(added.totalRolls(), 14);
    // The receipt returned by the write must equal the one read back in full, with ids, computed
    // totals and customer, because callers go on working with the returned one.
    QCOMPARE(GetReceipt(added.rid), std::optional<TReceipt>(added));
}

void TestReceipts::receiptThroughTheHistoryAndTheRecycleBin() {
    TestDatabase db;
    AddCustomer("甲公司", "甲", "", "", "");
    const TReceipt added = AddReceipt(someReceipt());

    TReceipt changed = added;
    changed.their_no = QStringLiteral("SH-0013");
    changed.lines.pop_back();
    // The copy still carries the old total of 199.75; storing it works out 101 + 99.25 = 200.25
    // anew.
    changed.lines[0].metres[0] = q("101");
    const TReceipt stored = UpdateReceipt(changed);
    QCOMPARE(stored.lines.size(), size_t(1));
    QCOMPARE(stored.lines[0].total_m, q("200.25"));
    QCOMPARE(GetReceipt(added.rid), std::optional<TReceipt>(stored));
    const std::vector<ChangeEntry> history = RecordHistory(HistoryKind::Receipt, added.rid);
    QCOMPARE(history.front().action, HistoryAction::Update);
    QStringList labels;
    for (const FieldChange &c : history.front().changes) {
        labels << c.label;
    }
    // One label for the changed note number, one for the edited first line and one for the removed
    // second line; the contract and the remark did not change and are not listed.
    QCOMPARE(labels, (QStringList{"对方单号", "第1行", "第2行"}));
    // A removed line has nothing after the change.
    QCOMPARE(history.front().changes[2].after, QString());

    QVERIFY(DeleteReceipt(added.rid));
    QVERIFY(!DeleteReceipt(added.rid));  // deleted already: nothing more, nothing logged
    QVERIFY(!GetReceipt(added.rid));
    const std::vector<TDeletedRecord> bin = FindDeletedRecords(QStringLiteral("HT-9"), 50);
    QCOMPARE(bin.size(), size_t(1));
    QCOMPARE(bin.front().kind, DeletedKind::Receipt);
    // The recycle bin names a receipt by its contract and the customer's full name.
    QCOMPARE(bin.front().name, "HT-9 甲公司");
    QVERIFY(RestoreDeletedRecord(DeletedKind::Receipt, added.rid));
    // Restoring brings back the state at deletion, with the one line left by the update, not the
    // receipt as first added.
    QCOMPARE(GetReceipt(added.rid), std::optional<TReceipt>(stored));
    // Newest first, with a single Delete although DeleteReceipt() was called twice.
    QCOMPARE(actions(added.rid),
             (QList<HistoryAction>{HistoryAction::Restore, HistoryAction::Delete,
                                   HistoryAction::Update, HistoryAction::Insert}));
}

void TestReceipts::unsoundReceiptRefused_data() {
    using Spoil = std::function<void(TReceipt &)>;
    // The lambdas are wrapped in Spoil because a value must have exactly the column's type, and
    // QFETCH asks for that same type.
    QTest::addColumn<Spoil>("spoil");
    QTest::addColumn<QString>("said");
    QTest::newRow("no customer") << Spoil([](TReceipt &r) { r.cid = 0; }) << "请选择客户";
    // A contract made of blanks counts as empty.
    QTest::newRow("no contract") << Spoil([](TReceipt &r) { r.contract_no = QStringLiteral(" "); })
                                 << "请填写合同编号";
    QTest::newRow("no line") << Spoil([](TReceipt &r) { r.lines.clear(); })
                             << "来坯单至少要有一行明细";
    QTest::newRow("a line without a name")
        << Spoil([](TReceipt &r) { r.lines[1].pname.clear(); }) << "第2行没有品名";
    QTest::newRow("a negative roll")
        << Spoil([](TReceipt &r) { r.lines[0].kilograms[4] = q("-0.01"); })
        << "第1行第5匹的数值必须在 0～9999.99 之间";
    QTest::newRow("a roll too long")
        << Spoil([](TReceipt &r) { r.lines[0].metres[9] = q("10000"); })
        << "第1行第10匹的数值必须在 0～9999.99 之间";
    // Spoils the line without rolls, since a line with rolls takes its totals from them.
    QTest::newRow("negative totals")
        << Spoil([](TReceipt &r) { r.lines[1].total_rolls = -1; })
        << "第2行的匹数、米数或公斤数不对：不能为负数，米数和公斤数不超过 9999999.99";
    // The line still says 12 rolls: a count with neither metres nor kilograms is not enough.
    QTest::newRow("totals of nothing")
        << Spoil([](TReceipt &r) { r.lines[1].total_m = r.lines[1].total_w = Quantity{}; })
        << "第2行没有米数也没有公斤数";
    // Copies of a sound line fill the receipt up to 51, one over the limit, so the number of lines
    // is the one thing wrong.
    QTest::newRow("too many lines")
        << Spoil([](TReceipt &r) { r.lines.resize(51, totalsOnlyLine()); })
        << "一张来坯单最多 50 行明细";
}

// Refused with the reason in Chinese, and nothing written: neither the receipt nor its
// history, whether it is new or a change.
void TestReceipts::unsoundReceiptRefused() {
    QFETCH(std::function<void(TReceipt &)>, spoil);
    QFETCH(QString, said);
    TestDatabase db;
    AddCustomer("甲公司", "甲", "", "", "");
    TReceipt receipt = someReceipt();
    spoil(receipt);
    // The check on its own and the exception from the write must give the same text.
    QCOMPARE(ReceiptProblem(receipt), said);
    try {
        AddReceipt(receipt);
        QFAIL("an unsound receipt was written");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.message(), said);
    }
    QCOMPARE(FindChanges({}, 0, 10).size(), size_t(1));  // the customer's entry alone
    const TReceipt sound = AddReceipt(someReceipt());
    // The spoiled receipt takes the id of a stored one, so the update is refused for its contents
    // and not for a missing record.
    receipt.rid = sound.rid;
    QVERIFY_THROWS_EXCEPTION(DatabaseError, UpdateReceipt(receipt));
    QCOMPARE(GetReceipt(sound.rid), std::optional<TReceipt>(sound));
    QCOMPARE(actions(sound.rid), QList<HistoryAction>{HistoryAction::Insert});
}

// A receipt the operator loaded and another workstation then changed (a line, too) or
// deleted: the save writes nothing and says what changed, or that the receipt is gone.
void TestReceipts::receiptChangedElsewhereIsNotOverwritten() {
    TestDatabase db;
    AddCustomer("甲公司", "甲", "", "", "");
    const TReceipt loaded = AddReceipt(someReceipt());
    TReceipt elsewhere = loaded;
    elsewhere.lines[1].total_m = q("1200");
    // Keeps the receipt as now stored, to compare with after the refused save.
    elsewhere = UpdateReceipt(elsewhere);
    TReceipt mine = loaded;
    mine.note = QStringLiteral("我的备注");
    try {
        WriteToLiveRecord(
            DeletedKind::Receipt, loaded.rid, [&mine] { UpdateReceipt(mine); }, VersionOf(loaded));
        QFAIL("a receipt changed elsewhere was overwritten");
    } catch (const RecordChanged &changed) {
        QCOMPARE(changed.changes().size(), size_t(1));
        QCOMPARE(changed.changes().front().label, "第2行");
    }
    QCOMPARE(GetReceipt(loaded.rid), std::optional<TReceipt>(elsewhere));
    DeleteReceipt(loaded.rid);
    // No version is passed here: a deleted receipt is refused even so.
    QVERIFY_THROWS_EXCEPTION(RecordGone, WriteToLiveRecord(DeletedKind::Receipt, loaded.rid,
                                                           [&mine] { UpdateReceipt(mine); }));
    QVERIFY(!GetReceipt(loaded.rid));
}

// The ids are those the receiptsList() body creates: 1 and 3 alike but for customer and date, 2
// with contract HT-1, no number of theirs and one line. Changing those receipts means changing
// these lists.
void TestReceipts::receiptsList_data() {
    QTest::addColumn<ReceiptQuery>("query");
    QTest::addColumn<QList<int>>("rids");
    const auto query = [](const char *text) {
        ReceiptQuery q;
        q.text = QString::fromUtf8(text);
        return q;
    };
    QTest::newRow("all, newest first") << ReceiptQuery{} << QList<int>{3, 2, 1};
    QTest::newRow("a customer's short name") << query("乙") << QList<int>{3};
    QTest::newRow("a contract, any case") << query("ht-1") << QList<int>{2};
    QTest::newRow("their note") << query("SH-0012") << QList<int>{3, 1};
    QTest::newRow("a line's name") << query("涤棉") << QList<int>{3, 1};
    // In SQL LIKE a bare % matches any text, so without escaping this search would find all three
    // receipts.
    QTest::newRow("a % taken literally") << query("%") << QList<int>{};
    ReceiptQuery q;
    // Both ends of the range are included: the same day twice finds the receipt of that day.
    q.from = QDate(2026, 12, 2);
    q.to = QDate(2026, 12, 2);
    QTest::newRow("one day") << q << QList<int>{2};
    q = {};
    q.cid = 1;
    // Ascending by contract puts HT-1 before HT-9, so 2 comes before 1, the reverse of their
    // dates' newest-first order only by chance of the data; receipt 3 belongs to the other
    // customer.
    q.sortBy = ReceiptSort::Contract;
    q.descending = false;
    QTest::newRow("one customer by contract") << q << QList<int>{2, 1};
    q = {};
    q.contract_no = QStringLiteral("HT-9");
    QTest::newRow("one contract") << q << QList<int>{3, 1};
}

// Searched, filtered and sorted in the database, each row with its sums and names.
void TestReceipts::receiptsList() {
    QFETCH(ReceiptQuery, query);
    QFETCH(QList<int>, rids);
    TestDatabase db;
    AddCustomer("甲公司", "甲", "", "", "");
    AddCustomer("乙公司", "乙", "", "", "");
    AddReceipt(someReceipt());  // 1: 甲, HT-9, 1 December
    TReceipt second = someReceipt();
    second.contract_no = QStringLiteral("HT-1");
    second.their_no.clear();
    second.receive_time = UnixTimeOfDate(QDate(2026, 12, 2));
    second.lines = {rolledLine()};
    AddReceipt(second);
    TReceipt third = someReceipt();
    third.cid = 2;
    third.receive_time = UnixTimeOfDate(QDate(2026, 12, 3));
    AddReceipt(third);
    // A twin of receipt 3, so it would turn up wherever 3 does if deleted receipts were not left
    // out.
    AddReceipt(third);
    DeleteReceipt(4);  // deleted: listed nowhere
    QList<int> found;
    for (const TReceiptRow &row : FindReceipts(query, 1, 20)) {
        found << row.rid;
    }
    QCOMPARE(found, rids);
    // The count has to agree with the rows found, or the number of pages shown would be wrong.
    QCOMPARE(CountReceipts(query), int(rids.size()));
    ReceiptQuery all;
    // The unfiltered list is newest first, so its last row is receipt 1, whatever query this run
    // tests.
    const TReceiptRow first = FindReceipts(all, 1, 20).back();
    QCOMPARE(first.cname, "甲公司");
    QCOMPARE(first.fabrics, "全棉府绸、涤棉");
    QCOMPARE(first.rolls, 14);
    QCOMPARE(first.metres, q("1434.31"));
    // 20.10 from the rolls of the first line plus 300 typed in the second.
    QCOMPARE(first.kilograms, q("320.10"));
    // Page 2 at two rows a page: three receipts leave one for it.
    QCOMPARE(FindReceipts(all, 2, 2).size(), size_t(1));
    QList<int> exported;
    // Takes no page or page size: the export must visit the whole list in the same order as the
    // screen.
    ForEachReceipt(all, [&exported](const TReceiptRow &row) {
        exported << row.rid;
        return true;
    });
    QCOMPARE(exported, (QList<int>{3, 2, 1}));
}

LANTING_TEST_GUILESS_MAIN(TestReceipts)
#include "tst_receipts.moc"
