// The customer's fabric on hand (结存), contract by contract: opening, received, shipped,
// lost and closing over a period; the yield and the age of the oldest fabric; shipments
// of no receipt in a line of their own; deleted records counting nowhere. A property test
// over random receipts, orders, losses, deletions and restores and random periods checks
// that the sums always balance, match the records and are the statement's. On the file,
// and on a server in the _pg run.
#include "TestMain.h"

#include "FabricBalance.h"
#include "ListQueries.h"
#include "Losses.h"
#include "Receipts.h"
#include "RollValuesFixture.h"
#include "Statements.h"
#include "TestDatabase.h"
#include "UnixTime.h"
#include "umdlMain.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <array>
#include <map>

namespace {

UnixTime day(int month, int d) {
    return UnixTimeOfDate(QDate(2026, month, d));
}

TReceipt receiptOf(int cid, const char *contract, UnixTime when, const char *metres,
                   const char *kilograms = "0", int rolls = 1, const char *name = "全棉府绸") {
    TReceipt r;
    r.cid = cid;
    r.contract_no = QString::fromUtf8(contract);
    r.receive_time = when;
    TReceiptLine line;
    line.pname = QString::fromUtf8(name);
    line.total_rolls = rolls;
    line.total_m = q(metres);
    line.total_w = q(kilograms);
    r.lines = {line};
    return r;
}

TLoss lossOf(int cid, const char *contract, UnixTime when, const char *metres) {
    TLoss l;
    l.cid = cid;
    l.contract_no = QString::fromUtf8(contract);
    l.loss_time = when;
    l.metres = q(metres);
    l.reason = QStringLiteral("缩率");
    return l;
}

// A product of the contract; products are numbered from 1 in a new database.
int productOf(const char *name, const char *contract) {
    AddProduct(QString::fromUtf8(name), QStringLiteral("40x40"), QStringLiteral("大红"),
               QStringLiteral("G1"), QString::fromUtf8(contract));
    return GetProductCount();
}

int ship(int cid, UnixTime when, int pid, const RollValues &values) {
    const int owid = CreateOutwarehouse(cid, when);
    AddOutwarehouseItem(owid, pid, values);
    return owid;
}

const TContractBalance *lineOf(const std::vector<TContractBalance> &lines, const char *contract,
                               bool noReceipt = false) {
    for (const TContractBalance &line : lines) {
        if (line.noReceipt == noReceipt &&
            (noReceipt || line.contract_no == QString::fromUtf8(contract))) {
            return &line;
        }
    }
    return nullptr;
}

FabricFigures metres(const char *m, std::int64_t rolls = 0) {
    return {q(m), Quantity{}, rolls};
}

bool byContract(const TContractBalance &a, const TContractBalance &b) {
    return a.cid != b.cid ? a.cid < b.cid : a.contract_no < b.contract_no;
}

// 全部结存 worked out another way: each customer's balance over the whole history, its
// contracts with fabric on hand, by customer and contract.
std::vector<TContractBalance> onHandOfEachCustomer(QDate day) {
    std::vector<TContractBalance> onHand;
    for (const QString &cid : QStringList{"1", "2", "3"}) {
        for (TContractBalance &line : GetFabricBalance(cid.toInt(), QDate(1970, 1, 1), day)) {
            if (!line.noReceipt &&
                (line.closing.metres > Quantity{} || line.closing.kilograms > Quantity{})) {
                onHand.push_back(std::move(line));
            }
        }
    }
    std::sort(onHand.begin(), onHand.end(), byContract);
    return onHand;
}

// 全部结存 at the end of day equals each customer's balance, the oldest fabric first; its
// first page's count and totals are those of the whole list, and the dashboard's figures
// add it up.
void checkFabricOnHand(QDate day) {
    std::vector<TContractBalance> all = GetFabricOnHand(day);
    for (size_t i = 1; i < all.size(); ++i) {
        QVERIFY(all[i - 1].oldestOnHand <= all[i].oldestOnHand);
    }
    // The second page of one line: that line where the file keeps the sums, all the rest
    // where they were summed from the records.
    const std::optional<FabricOnHandPage> page = GetFabricOnHandPage(day, 1, 1);
    QVERIFY(page);
    QCOMPARE(page->count, all.size());
    QCOMPARE(page->totals, BalanceTotals(all));
    const size_t rest = all.empty() ? 0 : all.size() - 1;
    QVERIFY(page->lines.size() == std::min<size_t>(rest, 1) || page->lines.size() == rest);
    QVERIFY(
        std::equal(page->lines.begin(), page->lines.end(), all.begin() + (all.empty() ? 0 : 1)));
    FabricOnHandFigures figures;
    for (const TContractBalance &line : all) {
        figures.metres += std::max(line.closing.metres, Quantity{});
        figures.oldContracts += *line.ageInDays(day) > 30 ? 1 : 0;
    }
    QCOMPARE(GetFabricOnHandFigures(day, 30), figures);
    std::sort(all.begin(), all.end(), byContract);
    QCOMPARE(all, onHandOfEachCustomer(day));
}

}  // namespace

class TestBalance : public QObject {
    Q_OBJECT
private slots:
    void contractOverAPeriod();
    void deletedRecordsCountNowhere();
    void guardsQuestion();
    void fabricOnHandOfEveryCustomer();
    void keptSumsFollowEveryWriter_data();
    void keptSumsFollowEveryWriter();
    void keptSumsOfALargeFileAreMadeAtOpen();
    void sumsAlwaysBalance();
};

// Two receipts, two shipments, a loss, and shipments of no receipt: the period's line says
// what a clerk would work out by hand.
void TestBalance::contractOverAPeriod() {
    TestDatabase db;
    AddCustomer("甲公司", "甲", "", "", "");
    AddCustomer("乙公司", "乙", "", "", "");
    const int ht9 = productOf("全棉府绸", "HT-9");
    const int stray = productOf("涤棉", "HT-404");
    const int none = productOf("人棉", "");
    AddReceipt(receiptOf(1, "HT-9", day(11, 1), "300", "60", 3));
    AddReceipt(receiptOf(1, "HT-9", day(12, 5), "200", "40", 2, "涤棉"));
    AddReceipt(receiptOf(2, "HT-9", day(12, 6), "999"));  // another customer's contract
    AddReceipt(receiptOf(1, "HT-10", day(12, 7), "50"));
    AddLoss(lossOf(1, "HT-9", day(12, 10), "20"));
    ship(1, day(11, 20), ht9, rolls({{"100", "20"}, {"50", "10"}}));
    ship(1, day(12, 15), ht9, rolls({{"60.25", "12"}, {"39.75", "8"}}));
    ship(1, day(12, 16), stray, rolls({{"10", "0"}}));
    ship(1, day(12, 17), none, rolls({{"5.5", "0"}}));
    ship(1, day(12, 31) + SecondsPerDay, ht9, rolls({{"1", "0"}}));  // after the period

    const std::vector<TContractBalance> lines =
        GetFabricBalance(1, QDate(2026, 12, 1), QDate(2026, 12, 31));
    QCOMPARE(lines.size(), size_t(3));
    QCOMPARE(lines[0].contract_no, "HT-9");  // natural order: 9 before 10
    QCOMPARE(lines[1].contract_no, "HT-10");
    QVERIFY(lines[2].noReceipt);
    const TContractBalance &line = lines[0];
    QCOMPARE(line.cname, "甲公司");
    QCOMPARE(line.fabrics, (QStringList{"全棉府绸", "涤棉"}));
    QCOMPARE(line.opening, (FabricFigures{q("150"), q("30"), 1}));
    QCOMPARE(line.received, (FabricFigures{q("200"), q("40"), 2}));
    QCOMPARE(line.shipped, (FabricFigures{q("100"), q("20"), 2}));
    QCOMPARE(line.loss, metres("20"));
    QCOMPARE(line.closing, (FabricFigures{q("230"), q("50"), 1}));
    QCOMPARE(line.yieldPercent(), std::optional<Quantity>(q("50")));  // 250 of 500 metres
    // 230 metres on hand: the 200 of 5 December and 30 of 1 November's.
    QCOMPARE(line.oldestOnHand, std::optional<QDate>(QDate(2026, 11, 1)));
    QCOMPARE(line.ageInDays(QDate(2026, 12, 31)), std::optional<int>(60));

    const TContractBalance &stranger = lines[2];
    QCOMPARE(stranger.shipped, metres("15.5", 2));
    QCOMPARE(stranger.closing, (FabricFigures{q("-15.5"), Quantity{}, -2}));
    QCOMPARE(stranger.fabrics, (QStringList{"人棉", "涤棉"}));
    QVERIFY(!stranger.yieldPercent());

    // The period before: its closing is this one's opening.
    const std::vector<TContractBalance> november =
        GetFabricBalance(1, QDate(2026, 11, 1), QDate(2026, 11, 30));
    QCOMPARE(november.size(), size_t(1));
    QCOMPARE(november[0].closing, line.opening);
    QCOMPARE(november[0].oldestOnHand, std::optional<QDate>(QDate(2026, 11, 1)));

    const TContractBalance total = BalanceTotals(lines);
    // The shipment without a receipt stands outside the totals, said in words.
    QCOMPARE(total.closing.metres, q("230") + q("50"));
    QCOMPARE(NoReceiptWords(lines), "另有无来坯记录的出库 15.50 米，2 匹");
}

// A deleted receipt, order or loss counts nowhere; restored from the recycle bin, it
// counts again.
void TestBalance::deletedRecordsCountNowhere() {
    TestDatabase db;
    AddCustomer("甲公司", "甲", "", "", "");
    const int pid = productOf("全棉府绸", "HT-9");
    const TReceipt kept = AddReceipt(receiptOf(1, "HT-9", day(12, 1), "100"));
    const TReceipt receipt = AddReceipt(receiptOf(1, "HT-9", day(12, 2), "40"));
    const int owid = ship(1, day(12, 3), pid, rolls({{"30", "0"}}));
    const TLoss loss = AddLoss(lossOf(1, "HT-9", day(12, 4), "5"));
    const auto closing = [] {
        return GetFabricBalance(1, QDate(2026, 12, 1), QDate(2026, 12, 31)).at(0).closing.metres;
    };
    QCOMPARE(closing(), q("105"));
    DeleteReceipt(receipt.rid);
    DeleteOutwarehouse(owid);
    DeleteLoss(loss.lid);
    QCOMPARE(closing(), q("100"));
    RestoreDeletedRecord(DeletedKind::Receipt, receipt.rid);
    RestoreDeletedRecord(DeletedKind::Order, owid);
    RestoreDeletedRecord(DeletedKind::Loss, loss.lid);
    QCOMPARE(closing(), q("105"));
    DeleteReceipt(kept.rid);
    DeleteReceipt(receipt.rid);
    // No receipt left, but the loss still names the contract: it keeps its own line.
    const std::vector<TContractBalance> lines =
        GetFabricBalance(1, QDate(2026, 12, 1), QDate(2026, 12, 31));
    QCOMPARE(lines.size(), size_t(1));
    QCOMPARE(lines[0].contract_no, "HT-9");
    QCOMPARE(lines[0].closing.metres, q("-35"));
}

// The guard's figure: the contract's metres on hand now, the item being changed left out;
// none where there is no balance to ask about.
void TestBalance::guardsQuestion() {
    TestDatabase db;
    AddCustomer("甲公司", "甲", "", "", "");
    AddCustomer("乙公司", "乙", "", "", "");
    const int pid = productOf("全棉府绸", "HT-9");
    const int other = productOf("全棉府绸", "HT-1");
    const int none = productOf("全棉府绸", "");
    AddReceipt(receiptOf(1, "HT-9", day(12, 1), "300"));
    AddReceipt(receiptOf(2, "HT-9", day(12, 1), "1000"));
    const int owid = ship(1, day(12, 3), pid, rolls({{"100.25", "0"}, {"50", "0"}}));
    const int deleted = ship(1, day(12, 3), pid, rolls({{"1000", "0"}}));
    DeleteOutwarehouse(deleted);
    ship(2, day(12, 3), pid, rolls({{"7", "0"}}));
    AddLoss(lossOf(1, "HT-9", day(12, 4), "29.25"));
    const auto onHand = [](int order, int product, int except = 0) {
        const std::optional<ContractOnHand> found = ItemContractOnHand(order, product, except);
        return found ? found->contract_no + u' ' + QuantityToFigure(found->metres) : QString();
    };
    QCOMPARE(onHand(owid, pid), "HT-9 120.50");
    const int item = GetOutwarehouseItems(owid).front().owi_id;
    QCOMPARE(onHand(owid, pid, item), "HT-9 270.75");
    QCOMPARE(onHand(owid, other), QString());  // no receipt under HT-1
    QCOMPARE(onHand(owid, none), QString());   // no contract at all
    QCOMPARE(onHand(deleted, pid), "HT-9 120.50");
}

// 全部结存: every contract with fabric on hand, the oldest fabric first; a contract shipped
// out, and shipments of no receipt, are not listed.
void TestBalance::fabricOnHandOfEveryCustomer() {
    TestDatabase db;
    AddCustomer("甲公司", "甲", "", "", "");
    AddCustomer("乙公司", "乙", "", "", "");
    const int pid = productOf("全棉府绸", "HT-9");
    AddReceipt(receiptOf(1, "HT-9", day(12, 1), "100"));
    AddReceipt(receiptOf(2, "HT-5", day(11, 1), "0", "80"));  // weighed only
    AddReceipt(receiptOf(2, "HT-6", day(12, 9), "10"));
    AddReceipt(receiptOf(1, "HT-7", day(10, 1), "10"));
    AddLoss(lossOf(1, "HT-7", day(10, 2), "10"));  // all gone
    ship(1, day(12, 3), pid, rolls({{"40", "0"}}));
    ship(2, day(12, 3), pid, rolls({{"7", "0"}}));  // 乙 has no HT-9 receipt
    const std::vector<TContractBalance> onHand = GetFabricOnHand(QDate(2026, 12, 31));
    QStringList seen;
    for (const TContractBalance &line : onHand) {
        seen << line.cname + u' ' + line.contract_no + u' ' +
                    QuantityToFigure(line.closing.metres) + u' ' +
                    QuantityToFigure(line.closing.kilograms) + u' ' +
                    QString::number(*line.ageInDays(QDate(2026, 12, 31)));
    }
    QCOMPARE(seen, (QStringList{"乙公司 HT-5 0.00 80.00 60", "甲公司 HT-9 60.00 0.00 30",
                                "乙公司 HT-6 10.00 0.00 22"}));
    // At an earlier day, later records do not count.
    QCOMPARE(GetFabricOnHand(QDate(2026, 11, 30)).size(), size_t(1));
    // Summing the records (some lie after the day), told to stop, it ends with nothing.
    QVERIFY(GetFabricOnHand(QDate(2026, 11, 30), [] { return true; }).empty());
}

namespace {

// Receipts, losses and shipments of two customers under two contracts, written by this
// program; then changed by another writer (a database tool, an older version).
void writeFabricRecords() {
    AddCustomer("甲公司", "甲", "", "", "");
    AddCustomer("乙公司", "乙", "", "", "");
    const int a = productOf("全棉府绸", "HT-1");
    const int b = productOf("涤棉卡其", "HT-2");
    AddReceipt(receiptOf(1, "HT-1", day(12, 1), "100", "0", 2));
    AddReceipt(receiptOf(1, "HT-1", day(12, 5), "50", "20", 1, "全棉府绸宽幅"));
    AddReceipt(receiptOf(2, "HT-2", day(11, 1), "0", "80"));
    AddReceipt(receiptOf(1, "HT-2", day(10, 2), "30"));
    AddLoss(lossOf(1, "HT-1", day(12, 6), "5"));
    ship(1, day(12, 3), a, rolls({{"40", "1"}, {"20", "0"}}));
    ship(2, day(12, 4), b, rolls({{"0", "10"}}));
    ship(1, day(12, 7), b, rolls({{"10", "0"}}));
}

}  // namespace

void TestBalance::keptSumsFollowEveryWriter_data() {
    QTest::addColumn<QStringList>("sql");
    const QString later = QString::number(day(12, 10));
    QTest::newRow("product to another contract")
        << QStringList{"update products set ppro_no = 'HT-2' where pid = 1"};
    QTest::newRow("product without contract")
        << QStringList{"update products set ppro_no = null where pid = 1"};
    QTest::newRow("product removed outright") << QStringList{"delete from products where pid = 1"};
    QTest::newRow("order to another customer")
        << QStringList{"update outwarehouses set cid = 2 where owid = 1"};
    QTest::newRow("order deleted")
        << QStringList{"update outwarehouses set delete_time = 5 where owid = 1"};
    QTest::newRow("order removed outright")
        << QStringList{"delete from outwarehouses_items where owid = 1",
                       "delete from outwarehouses where owid = 1"};
    QTest::newRow("item changed") << QStringList{
        "update outwarehouses_items set addrow1_m = 99.99 where owid = 1"};
    QTest::newRow("item to another product")
        << QStringList{"update outwarehouses_items set pid = 2 where owid = 1"};
    QTest::newRow("roll out of range")
        << QStringList{"update outwarehouses_items set addrow1_m = 100000 where owid = 1"};
    QTest::newRow("item added") << QStringList{
        "insert into outwarehouses_items (owid, pid, addrow1_m, create_time) values (3, 2, 25, 0)"};
    QTest::newRow("receipt to another contract")
        << QStringList{"update receipts set contract_no = 'HT-2' where rid = 1"};
    QTest::newRow("receipt to another customer")
        << QStringList{"update receipts set cid = 2 where rid = 1"};
    QTest::newRow("receipt dated later")
        << QStringList{"update receipts set receive_time = " + later + " where rid = 1"};
    QTest::newRow("receipt deleted")
        << QStringList{"update receipts set delete_time = 5 where rid = 2"};
    QTest::newRow("receipt's line changed")
        << QStringList{"update receipt_lines set total_m = 500, total_rolls = 7 where rid = 1"};
    QTest::newRow("receipt's line removed")
        << QStringList{"delete from receipt_lines where rid = 2"};
    QTest::newRow("receipt removed outright") << QStringList{"delete from receipts where rid = 1"};
    QTest::newRow("loss deleted") << QStringList{"update losses set delete_time = 5 where lid = 1"};
    QTest::newRow("loss added") << QStringList{
        "insert into losses (cid, contract_no, loss_time, metres, kilograms, reason, note, "
        "create_time, delete_time) values (2, 'HT-2', " +
        later + ", 0, 70, '次品', '', 0, 0)"};
}

// The sums the file keeps follow every writer: 全部结存 from them equals each customer's
// balance summed from the records, whatever changed. On a server, where nothing is kept,
// the same holds of the sums over the records.
void TestBalance::keptSumsFollowEveryWriter() {
    QFETCH(QStringList, sql);
    TestDatabase db;
    writeFabricRecords();
    const QDate day(2026, 12, 31);
    checkFabricOnHand(day);
    for (const QString &statement : sql) {
        db.raw(statement);
    }
    checkFabricOnHand(day);
    if (!TestDatabase::onServer()) {
        // Read from the kept sums: nothing to stop.
        QCOMPARE(GetFabricOnHand(day, [] { return true; }), GetFabricOnHand(day));
    }
}

// A file without the kept sums (one of an older version) gets them when it is opened;
// with many items they are summed on several threads, range by range, a contract's
// shipments in many ranges added up.
void TestBalance::keptSumsOfALargeFileAreMadeAtOpen() {
    SKIP_ON_SERVER();
    TestDatabase db;
    writeFabricRecords();
    db.raw(
        "insert into outwarehouses (create_time, cid, delete_time) with recursive n(i) as "
        "(select 1 union all select i + 1 from n where i < 5000) select 1000, 1 + i % 2, 0 "
        "from n");
    db.raw(
        "insert into outwarehouses_items (owid, pid, addrow1_m, addrow1_w, create_time) with "
        "recursive n(i) as (select 1 union all select i + 1 from n where i < 210000) select 4 + "
        "(i * 7) % 5000, 1 + i % 2, 0.01 * (i % 3), 0.25, 1000 from n");
    AddReceipt(receiptOf(1, "HT-1", day(12, 8), "2000000", "100000"));
    AddReceipt(receiptOf(2, "HT-2", day(12, 8), "2000000", "100000"));
    AddReceipt(receiptOf(1, "HT-2", day(12, 9), "2000000", "100000"));
    const std::vector<TContractBalance> kept = GetFabricOnHand(QDate(2026, 12, 31));
    QCOMPARE(kept.size(), size_t(3));
    db.raw("drop table fabric_sums");
    CloseDatabase();
    OpenDatabase();
    QCOMPARE(GetFabricOnHand(QDate(2026, 12, 31)), kept);
    checkFabricOnHand(QDate(2026, 12, 31));
}

namespace {

// The records the property test wrote, as a model: each receipt, shipment or loss with
// its customer, contract, day and metres, and whether it is live.
class FabricModel {
public:
    static constexpr const char *Contracts[] = {"HT-1", "HT-2", "HT-3", ""};

    FabricModel() {
        for (int c = 0; c < 4; ++c) {
            m_products[c] = productOf("府绸", Contracts[c]);
        }
    }

    // Twelve records of random kinds, customers, contracts, days and metres.
    void add() {
        for (int n = 0; n < 12; ++n) {
            Movement m{1 + int(m_rng.bounded(2)), int(m_rng.bounded(4)), int(m_rng.bounded(3)),
                       day(1, 1) + SecondsPerDay * m_rng.bounded(365),
                       Quantity::fromUnits(m_rng.bounded(1, 999999) * 100)};
            if (m.kind == 0 && m.contract < 3) {
                TReceipt r = receiptOf(m.cid, Contracts[m.contract], m.when, "1");
                r.lines[0].total_m = m.metres;
                m.id = AddReceipt(r).rid;
            } else if (m.kind == 2 && m.contract < 3) {
                TLoss l = lossOf(m.cid, Contracts[m.contract], m.when, "0");
                l.metres = m.metres;
                m.id = AddLoss(l).lid;
            } else {
                m.kind = 1;
                m.metres = Quantity::fromUnits(m_rng.bounded(1, 99999) * 100);
                RollValues values;
                values.metres[0] = m.metres;
                m.id = ship(m.cid, m.when, m_products[m.contract], values);
            }
            m_moves.push_back(m);
        }
    }

    // Four records deleted, or restored from the recycle bin when deleted already.
    void toggle() {
        for (int n = 0; n < 4; ++n) {
            Movement &m = m_moves[m_rng.bounded(int(m_moves.size()))];
            bool done = false;
            if (m.live) {
                done = m.kind == 0   ? DeleteReceipt(m.id)
                       : m.kind == 1 ? DeleteOutwarehouse(m.id)
                                     : DeleteLoss(m.id);
            } else {
                done = RestoreDeletedRecord(m.kind == 0   ? DeletedKind::Receipt
                                            : m.kind == 1 ? DeletedKind::Order
                                                          : DeletedKind::Loss,
                                            m.id);
            }
            QVERIFY(done);
            m.live = !m.live;
        }
    }

    // A contract a customer has a live receipt or loss of.
    bool known(int cid, int contract) const {
        return std::any_of(m_moves.begin(), m_moves.end(), [&](const Movement &m) {
            return m.live && m.kind != 1 && m.cid == cid && m.contract == contract;
        });
    }

    // The metres of a contract's line (of the unmatched shipments' line when not known)
    // from..to: before, received, shipped, lost.
    std::array<Quantity, 4> expected(int cid, int contract, QDate from, QDate to) const {
        const bool isKnown = known(cid, contract);
        std::array<Quantity, 4> sums{};
        for (const Movement &m : m_moves) {
            const bool here = m.live && m.cid == cid &&
                              (isKnown ? m.contract == contract : !known(cid, m.contract));
            if (!here || m.when > UnixTimeOfDate(to)) {
                continue;
            }
            if (m.when < UnixTimeOfDate(from)) {
                sums[0] += m.kind == 0 ? m.metres : Quantity{} - m.metres;
            } else {
                sums[size_t(1 + m.kind)] += m.metres;
            }
        }
        return sums;
    }

    QRandomGenerator &rng() { return m_rng; }

private:
    struct Movement {
        int cid;
        int contract;  // index into Contracts
        int kind;      // 0 received, 1 shipped, 2 lost
        UnixTime when;
        Quantity metres;
        int id = 0;
        bool live = true;
    };
    int m_products[4] = {};
    QRandomGenerator m_rng{20261217};
    std::vector<Movement> m_moves;
};

// One window of one customer against the model, and its closing against the next
// window's opening; the statement's section is the same balance.
void checkWindow(const FabricModel &model, int cid, QDate from, QDate to) {
    const std::vector<TContractBalance> lines = GetFabricBalance(cid, from, to);
    const bool onlyUnmatched = lines.size() == 1 && lines.front().noReceipt;
    QCOMPARE(GetStatement(cid, from, to).balance,
             onlyUnmatched ? std::vector<TContractBalance>{} : lines);
    const std::vector<TContractBalance> next = GetFabricBalance(cid, to.addDays(1), to.addDays(40));
    for (int c = 0; c < 4; ++c) {
        const bool isKnown = model.known(cid, c);
        const std::array<Quantity, 4> expect = model.expected(cid, c, from, to);
        const TContractBalance *line = lineOf(lines, FabricModel::Contracts[c], !isKnown);
        const TContractBalance none;
        const TContractBalance &got = line ? *line : none;
        QCOMPARE(got.opening.metres, expect[0]);
        QCOMPARE(got.received.metres, expect[1]);
        QCOMPARE(got.shipped.metres, expect[2]);
        QCOMPARE(got.loss.metres, expect[3]);
        QCOMPARE(got.closing.metres,
                 got.opening.metres + got.received.metres - got.shipped.metres - got.loss.metres);
        const TContractBalance *after = lineOf(next, FabricModel::Contracts[c], !isKnown);
        if (after) {
            QCOMPARE(after->opening, got.closing);
        } else {
            QVERIFY(got.closing.isZero());
        }
    }
}

}  // namespace

// Random receipts, shipments and losses over four contracts of two customers, some
// deleted and restored; after each round, random chained periods: every figure equals the
// sum of the live records it stands for, opening + received − shipped − loss = closing,
// a period's closing is the next period's opening, and the statement shows the same.
void TestBalance::sumsAlwaysBalance() {
    TestDatabase db;
    AddCustomer("甲公司", "甲", "", "", "");
    AddCustomer("乙公司", "乙", "", "", "");
    FabricModel model;
    for (int round = 0; round < 6; ++round) {
        model.add();
        model.toggle();
        // The kept sums, and the records summed up to a day with later records.
        checkFabricOnHand(QDate(2027, 1, 31));
        checkFabricOnHand(QDate(2026, 1, 1).addDays(model.rng().bounded(365)));
        for (int cid = 1; cid <= 2; ++cid) {
            QDate from(2026, 1, 1 + int(model.rng().bounded(28)));
            for (int window = 0; window < 4; ++window) {
                const QDate to = from.addDays(model.rng().bounded(120));
                checkWindow(model, cid, from, to);
                if (QTest::currentTestFailed()) {
                    return;
                }
                from = to.addDays(1);
            }
        }
    }
}

LANTING_TEST_GUILESS_MAIN(TestBalance)
#include "tst_balance.moc"
