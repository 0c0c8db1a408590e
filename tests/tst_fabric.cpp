// The customer's own fabric in the data store: a loss (损耗) written, changed, deleted
// and restored through the change history, refused when unsound, and never written into
// a record another workstation has changed or deleted. On the file, and on a server in
// the _pg run.
#include "TestMain.h"

#include "ChangeLog.h"
#include "ListQueries.h"
#include "LiveWrites.h"
#include "Losses.h"
#include "TestDatabase.h"
#include "UnixTime.h"
#include "umdlMain.h"

#include <QTest>

#include <functional>

// Each test opens its own TestDatabase and adds its customers first, because a loss refers to its
// customer by number. The losses start from one sound sample, altered per test, and go through
// AddLoss, UpdateLoss and DeleteLoss. The results are then read back three ways: the stored
// record, its change history and the recycle bin. The spoiling functions travel as a QtTest data
// column, which needs their type known to Qt's metatype system.
Q_DECLARE_METATYPE(std::function<void(TLoss &)>)

namespace {

Quantity q(const char *text) {
    return Quantity::parse(QString::fromUtf8(text)).value();
}

// Sound as it stands, provided the test's first customer has number 1. The lid is left alone,
// since AddLoss returns the record with its own.
TLoss someLoss() {
    TLoss loss;
    loss.cid = 1;
    loss.contract_no = QStringLiteral("HT-9");
    loss.loss_time = UnixTimeOfDate(QDate(2026, 12, 1));
    loss.metres = q("12.50");
    loss.kilograms = q("3.25");
    loss.reason = QStringLiteral("缩率");
    loss.note = QStringLiteral("预缩后");
    return loss;
}

// Keeps the order of RecordHistory, newest first, so an expected list reads backwards in time.
QList<HistoryAction> actions(int lid) {
    QList<HistoryAction> list;
    for (const ChangeEntry &e : RecordHistory(HistoryKind::Loss, lid)) {
        list << e.action;
    }
    return list;
}

}  // namespace

class TestFabric : public QObject {
    Q_OBJECT
private slots:
    void lossThroughTheHistoryAndTheRecycleBin();
    void unsoundLossRefused_data();
    void unsoundLossRefused();
    void lossChangedElsewhereIsNotOverwritten();
    void lossesOfACustomerAndContract();
};

void TestFabric::lossThroughTheHistoryAndTheRecycleBin() {
    TestDatabase db;
    AddCustomer("甲公司", "甲", "", "", "");
    const TLoss added = AddLoss(someLoss());
    QVERIFY(added.lid > 0);
    QCOMPARE(added.customer.cname_full, "甲公司");
    // The returned record must equal the stored one in full, including the customer's name, which
    // someLoss() never set.
    QCOMPARE(GetLoss(added.lid), std::optional<TLoss>(added));

    TLoss changed = added;
    changed.metres = q("10.75");
    changed.reason = QStringLiteral("次品");
    QCOMPARE(UpdateLoss(changed), changed);
    QCOMPARE(GetLoss(added.lid)->metres, q("10.75"));
    const std::vector<ChangeEntry> history = RecordHistory(HistoryKind::Loss, added.lid);
    QCOMPARE(history.front().action, HistoryAction::Update);
    // Only the two altered fields are listed, each as label, old value, new value; the untouched
    // kilograms and note must not appear.
    const std::vector<FieldChange> expected{{QStringLiteral("米数"), "12.50", "10.75"},
                                            {QStringLiteral("原因"), "缩率", "次品"}};
    QCOMPARE(history.front().changes, expected);

    QVERIFY(DeleteLoss(added.lid));
    QVERIFY(!DeleteLoss(added.lid));  // deleted already: nothing more, nothing logged
    QVERIFY(!GetLoss(added.lid));
    const std::vector<TDeletedRecord> bin = FindDeletedRecords(QStringLiteral("HT-9"), 50);
    QCOMPARE(bin.size(), size_t(1));
    QCOMPARE(bin.front().kind, DeletedKind::Loss);
    QCOMPARE(bin.front().id, added.lid);
    QCOMPARE(bin.front().name, "HT-9 甲公司");
    QVERIFY(RestoreDeletedRecord(DeletedKind::Loss, added.lid));
    // The restored loss keeps its lid and its last values: 10.75 metres from the update, not the
    // 12.50 first written.
    QCOMPARE(GetLoss(added.lid)->metres, q("10.75"));
    // Four entries for five calls that write or try to: the second DeleteLoss left none.
    QCOMPARE(actions(added.lid),
             (QList<HistoryAction>{HistoryAction::Restore, HistoryAction::Delete,
                                   HistoryAction::Update, HistoryAction::Insert}));
}

void TestFabric::unsoundLossRefused_data() {
    QTest::addColumn<std::function<void(TLoss &)>>("spoil");
    // Each row spoils a single field of an otherwise sound loss, so a refusal can only come from
    // that field.
    QTest::newRow("a reason of its own")
        << std::function<void(TLoss &)>([](TLoss &l) { l.reason = QStringLiteral("丢失"); });
    QTest::newRow("no reason") << std::function<void(TLoss &)>([](TLoss &l) { l.reason.clear(); });
    QTest::newRow("negative metres")
        << std::function<void(TLoss &)>([](TLoss &l) { l.metres = q("-0.01"); });
    QTest::newRow("negative kilograms")
        << std::function<void(TLoss &)>([](TLoss &l) { l.kilograms = q("-1"); });
}

// Refused with the reason in Chinese, and nothing written: neither the loss nor its
// history, whether it is new or a change.
void TestFabric::unsoundLossRefused() {
    QFETCH(std::function<void(TLoss &)>, spoil);
    TestDatabase db;
    AddCustomer("甲公司", "甲", "", "", "");
    TLoss loss = someLoss();
    spoil(loss);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, AddLoss(loss));
    QVERIFY(GetLosses(1).empty());
    const TLoss sound = AddLoss(someLoss());
    // With the lid of a stored loss, the spoiled one is a change to an existing record, so the
    // refusal is for its content and not for a missing record.
    loss.lid = sound.lid;
    QVERIFY_THROWS_EXCEPTION(DatabaseError, UpdateLoss(loss));
    QCOMPARE(GetLoss(sound.lid), std::optional<TLoss>(sound));
    QCOMPARE(actions(sound.lid), QList<HistoryAction>{HistoryAction::Insert});
}

// A loss the operator loaded and another workstation then changed or deleted: the save
// writes nothing and says what changed, or that the loss is gone.
void TestFabric::lossChangedElsewhereIsNotOverwritten() {
    TestDatabase db;
    AddCustomer("甲公司", "甲", "", "", "");
    const TLoss loaded = AddLoss(someLoss());
    TLoss elsewhere = loaded;
    elsewhere.note = QStringLiteral("另一台电脑");
    // Plays the other workstation: the stored note now differs from the one in loaded.
    UpdateLoss(elsewhere);
    // Copied from loaded, so it still carries the old note; writing it would undo the other
    // workstation's change.
    TLoss mine = loaded;
    mine.metres = q("1");
    try {
        WriteToLiveRecord(
            DeletedKind::Loss, loaded.lid, [&mine] { UpdateLoss(mine); }, VersionOf(loaded));
        QFAIL("a loss changed elsewhere was overwritten");
    } catch (const RecordChanged &changed) {
        // The difference is between the loaded and the stored record. The operator's own unsaved
        // change, metres from 12.50 to 1, is not reported.
        QCOMPARE(changed.changes().size(), size_t(1));
        QCOMPARE(changed.changes().front().label, "备注");
        QCOMPARE(changed.changes().front().current, "另一台电脑");
    }
    QCOMPARE(GetLoss(loaded.lid), std::optional<TLoss>(elsewhere));
    DeleteLoss(loaded.lid);
    // No version is passed here: a deleted record is refused even without one to compare.
    QVERIFY_THROWS_EXCEPTION(RecordGone, WriteToLiveRecord(DeletedKind::Loss, loaded.lid,
                                                           [&mine] { UpdateLoss(mine); }));
    QVERIFY(!GetLoss(loaded.lid));
}

void TestFabric::lossesOfACustomerAndContract() {
    TestDatabase db;
    AddCustomer("甲公司", "甲", "", "", "");
    AddCustomer("乙公司", "乙", "", "", "");
    // Added first but dated last, so the order expected below cannot be mere order of entry.
    TLoss later = someLoss();
    later.loss_time = UnixTimeOfDate(QDate(2026, 12, 9));
    const TLoss second = AddLoss(later);
    const TLoss first = AddLoss(someLoss());
    TLoss other = someLoss();
    other.contract_no = QStringLiteral("HT-10");
    const TLoss otherContract = AddLoss(other);
    // The same loss under customer 2, which must stay out of customer 1's lists.
    other.cid = 2;
    AddLoss(other);
    // By date: two of 1 December, in the order they were added, then the one of 9 December.
    QCOMPARE(GetLosses(1), (std::vector<TLoss>{first, otherContract, second}));
    QCOMPARE(GetLosses(1, QStringLiteral("HT-9")), (std::vector<TLoss>{first, second}));
    // HT-1 is the beginning of HT-10, which customer 1 does have, so the contract number must
    // match whole.
    QCOMPARE(GetLosses(1, QStringLiteral("HT-1")), std::vector<TLoss>{});
}

LANTING_TEST_GUILESS_MAIN(TestFabric)
#include "tst_fabric.moc"
