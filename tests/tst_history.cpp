// The change history (修改记录): an entry for each action on each kind of record, with the
// old and new values of every roll; written in the change's own transaction; kept by a
// backup and its restore; found by the whole history's filters (on the file and on a
// server).
#include "AppPaths.h"
#include "ChangeLog.h"
#include "ChangeTexts.h"
#include "Clock.h"
#include "Connection.h"
#include "DatabaseBackup.h"
#include "ListQueries.h"
#include "RollValuesFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "Workstation.h"
#include "umdlMain.h"

#include <QTest>

#include <functional>

namespace {

// 甲公司, a fabric, an order of it with one item of three rolls.
void seed() {
    AddCustomer("甲公司", "甲", "张三", "138", "");
    AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
    AddProduct("涤棉平布", "45x45", "米白", "G2", "HT-2");
    AddCustomer("乙公司", "乙", "", "", "");
    const int order = CreateOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 1)));
    AddOutwarehouseItem(order, 1, rolls({{"50", "12.3"}, {"49.8", "12"}, {"49.8", "11.5"}}));
}

RollValues changedThirdRoll() {
    return rolls({{"50", "12.3"}, {"49.8", "12"}, {"48.5", "11.5"}});
}

QStringList described(const std::vector<ChangeEntry> &entries) {
    QStringList texts;
    for (const ChangeEntry &e : entries) {
        texts << DescribeChanges(e);
    }
    return texts;
}

}  // namespace

class TestHistory : public QObject {
    Q_OBJECT
private slots:
    void eachActionOnEachKind_data();
    void eachActionOnEachKind();
    void anOrdersHistoryHoldsItsItems();
    void theEntryLivesAndDiesWithItsChange();
    void aFailedEntryUndoesTheChange();
    void entriesSurviveARestore();
    void theWholeHistoryIsFiltered();
    void whoAndWhen();
};

// Each row: an action after the seed, the record whose history it reaches, and the newest
// entry's kind of action and words.
void TestHistory::eachActionOnEachKind_data() {
    QTest::addColumn<std::function<void()>>("act");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("words");
    const auto row = [](const char *name, std::function<void()> act, HistoryKind kind, int id,
                        HistoryAction action, const QString &words) {
        QTest::newRow(name) << act << int(kind) << id << int(action) << words;
    };
    row(
        "customer added", [] {}, HistoryKind::Customer, 2, HistoryAction::Insert,
        "新建：公司全名 乙公司，公司简称 乙");
    row(
        "customer changed", [] { UpdateCustomer(1, "甲公司", "甲方", "李四", "138", "a@b.cn"); },
        HistoryKind::Customer, 1, HistoryAction::Update,
        "公司简称 甲 → 甲方；联系人 张三 → 李四；邮箱 （空） → a@b.cn");
    row(
        "customer deleted", [] { DeleteCustomer(1); }, HistoryKind::Customer, 1,
        HistoryAction::Delete, "删除");
    row(
        "customer restored",
        [] {
            DeleteCustomer(1);
            RestoreDeletedRecord(DeletedKind::Customer, 1);
        },
        HistoryKind::Customer, 1, HistoryAction::Restore, "从回收站恢复");
    row(
        "product changed", [] { UpdateProduct(2, "涤棉平布", "45x45", "米白", "G3", "HT-2"); },
        HistoryKind::Product, 2, HistoryAction::Update, "缸号 G2 → G3");
    row(
        "product deleted", [] { DeleteProduct(2); }, HistoryKind::Product, 2, HistoryAction::Delete,
        "删除");
    row(
        "product restored",
        [] {
            DeleteProduct(2);
            RestoreDeletedRecord(DeletedKind::Product, 2);
        },
        HistoryKind::Product, 2, HistoryAction::Restore, "从回收站恢复");
    row(
        "order changed", [] { UpdateOutwarehouse(1, 2, UnixTimeOfDate(QDate(2026, 12, 2))); },
        HistoryKind::Order, 1, HistoryAction::Update,
        "客户 甲公司 → 乙公司；出库时间 2026-12-01 → 2026-12-02");
    row(
        "order deleted", [] { DeleteOutwarehouse(1); }, HistoryKind::Order, 1,
        HistoryAction::Delete, "删除");
    row(
        "order restored",
        [] {
            DeleteOutwarehouse(1);
            RestoreDeletedRecord(DeletedKind::Order, 1);
        },
        HistoryKind::Order, 1, HistoryAction::Restore, "从回收站恢复");
    row(
        "item added", [] {}, HistoryKind::Item, 1, HistoryAction::Insert,
        "新建：产品 全棉府绸 40x40，第1匹 米数 50.00，第1匹 公斤数 12.30，第2匹 米数 49.80，"
        "第2匹 公斤数 12.00，第3匹 米数 49.80，第3匹 公斤数 11.50");
    row(
        "a roll changed", [] { UpdateOutwarehouseItem(1, 1, 1, changedThirdRoll()); },
        HistoryKind::Item, 1, HistoryAction::Update, "第3匹 米数 49.80 → 48.50");
    row(
        "an item's fabric changed",
        [] {
            UpdateOutwarehouseItem(1, 1, 2,
                                   rolls({{"50", "12.3"}, {"49.8", "12"}, {"49.8", "11.5"}}));
        },
        HistoryKind::Item, 1, HistoryAction::Update, "产品 全棉府绸 40x40 → 涤棉平布 45x45");
    row(
        "item deleted", [] { DeleteOutwarehouseItem(1); }, HistoryKind::Item, 1,
        HistoryAction::Delete,
        "删除：产品 全棉府绸 40x40，第1匹 米数 50.00，第1匹 公斤数 12.30，第2匹 米数 49.80，"
        "第2匹 公斤数 12.00，第3匹 米数 49.80，第3匹 公斤数 11.50");
    row(
        "item deletion undone",
        [] {
            const TOutwareHouseItem item = *GetOutwarehouseItem(1);
            DeleteOutwarehouseItem(1);
            RestoreOutwarehouseItem(item);
        },
        HistoryKind::Item, 1, HistoryAction::UndoDelete,
        "撤销删除：产品 全棉府绸 40x40，第1匹 米数 50.00，第1匹 公斤数 12.30，第2匹 米数 "
        "49.80，第2匹 公斤数 12.00，第3匹 米数 49.80，第3匹 公斤数 11.50");
    row(
        "a setting changed", [] { UpdateSetting("company_name", "岚汀印染"); },
        HistoryKind::Setting, 0, HistoryAction::Update, "公司名称 岚汀软件 → 岚汀印染");
    row(
        "the password changed", [] { SetAdminPassword("新密码"); }, HistoryKind::Setting, 0,
        HistoryAction::Password, "管理密码已修改");
}

void TestHistory::eachActionOnEachKind() {
    QFETCH(std::function<void()>, act);
    QFETCH(int, kind);
    QFETCH(int, id);
    QFETCH(int, action);
    QFETCH(QString, words);
    const TestDatabase db;
    seed();
    act();
    std::vector<ChangeEntry> entries;
    if (HistoryKind(kind) == HistoryKind::Setting) {
        HistoryQuery settings;
        settings.kind = HistoryKind::Setting;
        entries = FindChanges(settings, 1, 20);
    } else {
        entries = RecordHistory(HistoryKind(kind), id);
    }
    QVERIFY(!entries.empty());
    QCOMPARE(int(entries[0].action), action);
    QCOMPARE(DescribeChanges(entries[0]), words);
    if (HistoryKind(kind) == HistoryKind::Setting) {
        // Never a password's digest, never the program's own backup day.
        QVERIFY(!db.raw("select changes from change_log")
                     .join(' ')
                     .contains(GetSetting("admin_pwd").value));
        UpdateSetting("backup_at", "20261216");
        QCOMPARE(FindChanges(HistoryQuery{{}, {}, {}, HistoryKind::Setting}, 1, 20).size(),
                 entries.size());
    }
}

// An order's history, newest first, holds the order's own entries and its items'.
void TestHistory::anOrdersHistoryHoldsItsItems() {
    const TestDatabase db;
    seed();
    UpdateOutwarehouseItem(1, 1, 1, changedThirdRoll());
    DeleteOutwarehouse(1);
    QCOMPARE(described(RecordHistory(HistoryKind::Order, 1)),
             (QStringList{"删除", "第3匹 米数 49.80 → 48.50",
                          "新建：产品 全棉府绸 40x40，第1匹 米数 50.00，第1匹 公斤数 12.30，"
                          "第2匹 米数 49.80，第2匹 公斤数 12.00，第3匹 米数 49.80，第3匹 公斤数 "
                          "11.50",
                          "新建：客户 甲公司，出库时间 2026-12-01"}));
    QCOMPARE(RecordHistory(HistoryKind::Customer, 2).size(), size_t(1));
    // A save that changes nothing leaves no entry, nor one of a record that is not there.
    UpdateCustomer(2, "乙公司", "乙", "", "", "");
    QCOMPARE(RecordHistory(HistoryKind::Customer, 2).size(), size_t(1));
    UpdateCustomer(99, "丙公司", "丙", "", "", "");
    DeleteProduct(99);
    QCOMPARE(RecordHistory(HistoryKind::Customer, 99).size(), size_t(0));
    QCOMPARE(RecordHistory(HistoryKind::Product, 99).size(), size_t(0));
}

// Inside a write that is rolled back, the change and its entry both vanish.
void TestHistory::theEntryLivesAndDiesWithItsChange() {
    const TestDatabase db;
    seed();
    const qint64 before = db.rawInt("select count(*) from change_log");
    {
        WriteTransaction write;
        UpdateOutwarehouseItem(1, 1, 1, changedThirdRoll());
        UpdateCustomer(1, "甲公司", "甲方", "张三", "138", "");
    }  // not committed
    QCOMPARE(db.rawInt("select count(*) from change_log"), before);
    QCOMPARE(GetCustomer(1).cname_short, "甲");
    QCOMPARE(GetOutwarehouseItem(1)->metres(3), q("49.8"));
}

// A history that cannot take the entry (its table gone, here) refuses the change too.
void TestHistory::aFailedEntryUndoesTheChange() {
    SKIP_ON_SERVER();
    const TestDatabase db;
    seed();
    CloseDatabase();
    db.raw("alter table change_log rename to change_log_away");
    OpenDatabase();
    db.raw("drop table change_log");  // made again at the opening; gone again
    QVERIFY_THROWS_EXCEPTION(DatabaseError, UpdateOutwarehouseItem(1, 1, 1, changedThirdRoll()));
    QCOMPARE(GetOutwarehouseItem(1)->metres(3), q("49.8"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, DeleteCustomer(1));
    QCOMPARE(GetCustomer(1).cname_full, "甲公司");
}

// A backup made after a change holds its entry; restored, the entry is there, and the
// restore is an entry of its own.
void TestHistory::entriesSurviveARestore() {
    SKIP_ON_SERVER();
    const TestDatabase db;
    seed();
    UpdateOutwarehouseItem(1, 1, 1, changedThirdRoll());
    const QString backup = BackupTargetPath(db.dir(), QDate(2026, 12, 16));
    QString error;
    QCOMPARE(MakeVerifiedBackup(GetDatabasePath(), backup, &error), BackupResult::Made);
    DeleteOutwarehouseItem(1);  // after the backup: gone with the restore
    CloseDatabase();
    QVERIFY2(!RestoreDatabaseFile(backup, GetDatabasePath(), &error).isEmpty(), qPrintable(error));
    // The entry was written into the restored copy before it took the database's place:
    // the database file as it landed already holds it, and no copy is left beside it.
    QCOMPARE(db.rawInt("select count(*) from change_log where action = 'restore_backup'"), 1);
    db.closeRaw();
    QCOMPARE(QDir(db.dir()).entryList({"database.*"}, QDir::Files), QStringList());
    OpenDatabase();
    QCOMPARE(described(RecordHistory(HistoryKind::Item, 1)).value(0), "第3匹 米数 49.80 → 48.50");
    const std::vector<ChangeEntry> whole = FindChanges({}, 1, 1);
    QCOMPARE(whole.at(0).action, HistoryAction::RestoreBackup);
    QCOMPARE(DescribeChanges(whole[0]),
             "从备份恢复数据库：备份文件 " + QFileInfo(backup).fileName());
}

void TestHistory::theWholeHistoryIsFiltered() {
    const TestDatabase db;
    {
        const ScopedClock november(QDateTime(QDate(2026, 11, 30), QTime(23, 59)));
        seed();  // 8 entries
    }
    const ScopedClock december(QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    UpdateOutwarehouseItem(1, 1, 1, changedThirdRoll());
    UpdateCustomer(2, "乙公司", "乙方", "", "", "");
    const auto count = [](const HistoryQuery &q) { return CountChanges(q); };
    QCOMPARE(count({}), 8);
    QCOMPARE(count({{}, QDate(2026, 12, 1), {}, {}}), 2);
    QCOMPARE(count({{}, {}, QDate(2026, 11, 30), {}}), 6);
    QCOMPARE(count({{}, {}, {}, HistoryKind::Item}), 2);
    QCOMPARE(count({"48.50", {}, {}, {}}), 1);
    QCOMPARE(count({"乙方", {}, {}, {}}), 1);
    QCOMPARE(count({"%", {}, {}, {}}), 0);  // taken literally
    QCOMPARE(count({ThisWorkstation(), {}, {}, {}}), 8);
    const std::vector<ChangeEntry> page = FindChanges({}, 2, 3);
    QCOMPARE(page.size(), size_t(3));
    QVERIFY(page[0].id > page[1].id);  // newest first
    int seen = 0;
    ForEachChange({{}, {}, {}, HistoryKind::Customer},
                  [&seen](const ChangeEntry &) { return ++seen < 2; });
    QCOMPARE(seen, 2);
}

void TestHistory::whoAndWhen() {
    const TestDatabase db;
    const ScopedClock clock(QDateTime(QDate(2026, 12, 16), QTime(14, 32)));
    seed();
    UpdateOutwarehouseItem(1, 1, 1, changedThirdRoll());
    const ChangeEntry e = RecordHistory(HistoryKind::Item, 1).at(0);
    QCOMPARE(e.workstation, ThisWorkstation());
    QVERIFY(!e.osUser.isEmpty());
    QCOMPARE(DescribeEntry(e), QStringLiteral("2026-12-16 14:32 %1(%2)：出库项目1 第3匹 米数 "
                                              "49.80 → 48.50")
                                   .arg(e.workstation, e.osUser));
}

LANTING_TEST_MAIN(TestHistory)
#include "tst_history.moc"
