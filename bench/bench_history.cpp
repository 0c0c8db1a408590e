// The change history's costs: what its entry adds to a save (a customer's and an item's
// twenty roll values), and how fast one record's history opens when the log holds ten
// million entries.
//
//   bench_history [--runs N] [--keep DIR]
// On the file. DIR keeps the database with its ten million entries for another run.
#include "AppPaths.h"
#include "BenchTiming.h"
#include "ChangeLog.h"
#include "Connection.h"
#include "LiveWrites.h"
#include "SqlDialect.h"
#include "SqlStatement.h"
#include "UnixTime.h"
#include "umdlMain.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <tuple>

namespace {

// Makes ten rolls whose metres shift with the round while the kilograms stay put. Round 1 gives
// the first roll 498,100 units and the tenth 498,109; round 2 starts at 498,200. The values repeat
// after fifty rounds, but two rounds in a row always differ in all ten metres, so each save has
// something to change.
RollValues rollsOf(int round) {
    RollValues rolls;
    for (size_t r = 0; r < 10; ++r) {
        rolls.metres[r] = Quantity::fromUnits(498000 + 100 * (round % 50) + qint64(r));
        rolls.kilograms[r] = Quantity::fromUnits(125000 + qint64(r));
    }
    return rolls;
}

// The same writes without their entries: what a save cost before the history.
void customerWithoutHistory(int round) {
    // Only the short name is written because it is the only field that varies between rounds in
    // the UpdateCustomer call it is compared with. Customer 1 is the one savesTable adds.
    SqlStatement s(QStringLiteral("UPDATE customers SET cname_short = :s WHERE cid = 1"));
    s.bindText(QStringLiteral(":s"), QStringLiteral("简称%1").arg(round));
    s.execWrite();
}

void itemWithoutHistory(int round) {
    // The item's save as it was: the item read, written, each changed roll's check
    // cleared, and read back.
    const RollValues rolls = rollsOf(round);
    // Read before the update, since the loop after it compares the old rolls with the new to find
    // which checks to clear.
    const std::optional<TOutwareHouseItem> before = GetOutwarehouseItem(1);
    SqlStatement s(QStringLiteral("UPDATE outwarehouses_items SET owid = :owid, pid = :pid, ") +
                   RollSql::Assignments() + QStringLiteral(" WHERE owi_id = :owi_id"));
    s.bindInt(QStringLiteral(":owid"), 1).bindInt(QStringLiteral(":pid"), 1);
    // Rolls count from 1 in the column names and from 0 in the arrays, so roll 1 binds index 0.
    // Each placeholder is the column's name behind a colon and has to match the text
    // RollSql::Assignments puts in the statement.
    for (int r = 1; r <= 10; ++r) {
        s.bindQuantity(u':' + RollSql::Column(r, true), rolls.metres[size_t(r - 1)])
            .bindQuantity(u':' + RollSql::Column(r, false), rolls.kilograms[size_t(r - 1)]);
    }
    s.bindInt(QStringLiteral(":owi_id"), 1);
    // The update and the deletes of the checks go into one transaction, so a roll's new value and
    // its cleared check are committed together.
    WriteTransaction write;
    s.exec();
    for (int r = 1; r <= 10; ++r) {
        // An item that was not found counts as changed in every roll. With rollsOf advancing one
        // round per save, all ten metres differ, so ten deletes run each time.
        const bool same = before && before->metres(r) == rolls.metres[size_t(r - 1)] &&
                          before->kilograms(r) == rolls.kilograms[size_t(r - 1)];
        if (!same) {
            SqlStatement clear(
                QStringLiteral("delete from roll_checks where owi_id = 1 and roll = :roll"));
            clear.bindInt(QStringLiteral(":roll"), r);
            clear.exec();
        }
    }
    write.commit();
    (void)GetOutwarehouseItem(1);
}

// The operator's saves, from the click on: the record as loaded (read before, untimed),
// the live check and the write in one transaction.
Stats timedSaves(int runs, const std::function<RecordVersion()> &load,
                 const std::function<void(int round, const RecordVersion &loaded)> &save) {
    // Makes runs + 1 saves and keeps the times of the last runs of them; runs must be at least 1,
    // as the figures index into the sorted list. The save receives round + 1, so it never begins
    // with round 0, whose rolls the item already holds.
    std::vector<double> ms;
    for (int round = 0; round <= runs; ++round) {
        // Loaded anew each round, because the save before it has changed the record and the live
        // check is given the version the operator would have seen.
        const RecordVersion loaded = load();
        QElapsedTimer timer;
        timer.start();
        save(round + 1, loaded);
        if (round > 0) {  // the first warms the caches
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(ms.begin(), ms.end());
    // With 200 times the median is index 100 and the p95 index 190 of the sorted list.
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))]};
}

// Needs a newly created database: the customer, product, order and item are addressed by the fixed
// id 1 here and in the functions above, which holds only while these are the first rows of their
// tables.
void savesTable(int runs) {
    AddCustomer("杭州锦绣纺织品有限公司", "锦绣", "王建国", "13905710001", "");
    AddProduct("全棉府绸", "40x40 133x72", "藏青", "G2401", "HT-2026-100");
    const int owid = CreateOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 16)));
    AddOutwarehouseItem(owid, 1, rollsOf(0));
    const auto customer = [] { return VersionOf(GetCustomer(1)); };
    const auto item = [] { return VersionOf(*GetOutwarehouseItem(1)); };
    // Both variants of a save pass through the same live check with the same kind of version, so
    // the ratio shows the difference in the write alone.
    const Stats customerBefore = timedSaves(runs, customer, [](int round, const RecordVersion &v) {
        WriteToLiveRecord(
            DeletedKind::Customer, 1, [round] { customerWithoutHistory(round); }, v);
    });
    const Stats customerAfter = timedSaves(runs, customer, [](int round, const RecordVersion &v) {
        WriteToLiveRecord(
            DeletedKind::Customer, 1,
            [round] {
                UpdateCustomer(1, "杭州锦绣纺织品有限公司", QStringLiteral("简称%1").arg(round),
                               "王建国", "13905710001", "");
            },
            v);
    });
    const Stats itemBefore = timedSaves(runs, item, [owid](int round, const RecordVersion &v) {
        WriteToLiveOrderItem(
            owid, 1, [round] { itemWithoutHistory(round); }, v);
    });
    const Stats itemAfter = timedSaves(runs, item, [owid](int round, const RecordVersion &v) {
        WriteToLiveOrderItem(
            owid, 1, [owid, round] { UpdateOutwarehouseItem(1, owid, 1, rollsOf(round)); }, v);
    });
    std::printf(
        "\n| the operator's save | without history, median ms | with, median ms | "
        "ratio | goal |\n| --- | ---: | ---: | ---: | ---: |\n");
    for (const auto &[name, before, after] :
         {std::tuple{"a customer", customerBefore, customerAfter},
          std::tuple{"an item, twenty roll values", itemBefore, itemAfter}}) {
        // Medians of 0.50 and 0.65 ms give 1.30 and are marked as missed; exactly 1.2 still meets
        // the goal.
        const double ratio = after.median / before.median;
        std::printf("| %s | %.3f | %.3f | %.2f | 1.2%s |\n", name, before.median, after.median,
                    ratio, ratio <= 1.2 ? "" : " (missed)");
    }
    {
        // The field list is built once and the transaction opened outside the timing, so the first
        // figure is LogChange alone, without the cost of beginning or committing.
        const RecordVersion v = VersionOf(*GetOutwarehouseItem(1));
        const std::vector<FieldChange> all = AllFields(v, true);
        WriteTransaction write;
        const Stats entry = TimeRuns(
            [&all] { LogChange(HistoryKind::Item, 1, 1, HistoryAction::Insert, all); }, runs);
        const Stats version = TimeRuns([] { (void)VersionOf(*GetOutwarehouseItem(1)); }, runs);
        std::printf(
            "one entry of an item's twenty values, inside a write: median %.3f ms; "
            "an item read with its version: %.3f ms\n",
            entry.median, version.median);
    }
    // The average runs over every row of the log so far, the timed saves' entries included.
    // SQLite's avg gives a real number, so the cast drops its fraction before it is read as an
    // integer.
    SqlStatement sizes(
        QStringLiteral("select cast(avg(length(changes)) as integer) as a from change_log"));
    sizes.open();
    sizes.next();
    std::printf("average stored changes of these entries: %.0f characters\n",
                double(sizes.integer(QStringLiteral("a"))));
}

// Ten million entries over 10,000 customers (1,000 each), typical roll changes, written
// straight into the file.
void fillLog(const QString &path) {
    // A connection of its own under a separate name; main closes the program's database before
    // calling this and opens it again afterwards.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(path);
    db.open();
    QSqlQuery q(db);
    // Has to come before the begin, as SQLite does not change the journal mode inside a
    // transaction. Without a journal the fill cannot be rolled back.
    q.exec(QStringLiteral("pragma journal_mode = off"));
    q.exec(QStringLiteral("begin"));
    // Entries lie 3 seconds apart, so the whole fill spans 30,000,000 seconds, about 347 days. The
    // remainder spreads them evenly: entries 4241, 14241, 24241 and so on belong to customer 4242.
    q.exec(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 10000000) "
        "insert into change_log (change_time, workstation, os_user, kind, record_id, owid, "
        "action, changes) select 1700000000 + i * 3, '仓库电脑', 'zhang', 'customer', "
        "1 + i % 10000, 0, 'update', '[[\"第3匹 米数\",\"49.80\",\"48.50\"]]' from n"));
    q.exec(QStringLiteral("commit"));
    db.close();
    // The handle is let go first, because Qt warns about a connection removed while a QSqlDatabase
    // still refers to it.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const BenchArgs args(argc, argv, 200);
    const ScopedDataDirectory home(args.folder());
    SetInitialPasswordProvider([] { return std::optional<QString>(QStringLiteral("bench")); });
    // Asked before OpenDatabase, which would leave a file there either way. An existing file skips
    // both the saves and the fill, so a run on a kept DIR prints only the reading figures.
    const bool filled = QFileInfo::exists(GetDatabasePath());
    OpenDatabase();
    if (!filled) {
        savesTable(args.runs);
        CloseDatabase();
        // Taken after savesTable, so the growth divided by ten million counts the filled entries
        // alone.
        const qint64 before = QFileInfo(GetDatabasePath()).size();
        QElapsedTimer timer;
        timer.start();
        fillLog(GetDatabasePath());
        const qint64 after = QFileInfo(GetDatabasePath()).size();
        std::printf("\n10,000,000 entries written in %.0f s: %.0f bytes each in the file\n",
                    timer.elapsed() / 1000.0, double(after - before) / 1e7);
        OpenDatabase();
    }
    std::printf(
        "\n| with 10,000,000 entries | median ms | p95 ms | goal ms |\n"
        "| --- | ---: | ---: | ---: |\n");
    // A goal of 0 means none: its cell stays blank and the row is never marked as missed.
    const auto row = [](const char *name, const Stats &s, double goal) {
        std::printf("| %s | %.2f | %.2f | %s%s |\n", name, s.median, s.p95,
                    goal > 0 ? qPrintable(QString::number(goal)) : "",
                    goal > 0 && s.p95 > goal ? " (missed)" : "");
    };
    int shown = 0;
    // Customer 4242 has entries from the fill only, while customer 1 also carries those of the
    // timed saves. A quarter of the runs are made, 50 by default.
    row("one record's history, 1,000 entries",
        TimeRuns([&shown] { shown = int(RecordHistory(HistoryKind::Customer, 4242).size()); },
                 args.runs / 4),
        50);
    row("the whole log, first page", TimeRuns([] { FindChanges({}, 1, 20); }, 20), 0);
    row("the whole log, count", TimeRuns([] { CountChanges({}); }, 5), 0);
    // The fill writes this name as the os_user of each of its entries, so the text is not a rare
    // one.
    HistoryQuery text;
    text.text = QStringLiteral("zhang");
    row("the whole log, a text's first page", TimeRuns([&text] { FindChanges(text, 1, 20); }, 20),
        0);
    // At 3 seconds an entry, one day holds 28,800 of them.
    HistoryQuery lastDay;  // the fill's last day: its entries are the newest
    lastDay.from = DateOfUnix(1700000000 + 30000000 - 86400);
    row("the whole log, the last day's first page and count",
        TimeRuns(
            [&lastDay] {
                FindChanges(lastDay, 1, 20);
                CountChanges(lastDay);
            },
            5),
        0);
    HistoryQuery firstDay;  // the fill's first day: every later entry is passed over
    firstDay.to = DateOfUnix(1700000000 + 86400);
    row("the whole log, the first day's first page and count",
        TimeRuns(
            [&firstDay] {
                FindChanges(firstDay, 1, 20);
                CountChanges(firstDay);
            },
            3),
        0);
    // The count comes from the last timed run and shows whether the measured history really had
    // its 1,000 entries.
    std::printf("(the record's history held %d entries)\n", shown);
    CloseDatabase();
    return 0;
}
