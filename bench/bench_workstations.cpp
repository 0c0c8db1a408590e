// Several workstations on one database: what the conflict check adds to a save, and
// (on a server) how soon another workstation's commit reaches this one's lists.
//
//   bench_workstations [--runs N]
// On the file; on a PostgreSQL server when LANTING_DATABASE_URL names one (an empty
// database: the benchmark fills it and leaves it filled).
#include "AppPaths.h"
#include "BenchTiming.h"
#include "ChangeNotices.h"
#include "Connection.h"
#include "DatabaseConfig.h"
#include "DatabaseEngine.h"
#include "ListQueries.h"
#include "LiveWrites.h"
#include "UnixTime.h"
#include "umdlMain.h"

#include <QEventLoop>
#include <QSqlQuery>

#include <cstdio>
#include <optional>

namespace {

void fill() {
    for (int c = 1; c <= 200; ++c) {
        AddCustomer(QStringLiteral("客户%1有限公司").arg(c), QStringLiteral("客户%1").arg(c),
                    "联系人", "13800000000", "");
    }
    for (int p = 1; p <= 200; ++p) {
        AddProduct("全棉府绸", "40x40", "藏青", QStringLiteral("G%1").arg(p),
                   QStringLiteral("HT-%1").arg(p));
    }
    RollValues rolls;
    for (size_t r = 0; r < 10; ++r) {
        rolls.metres[r] = Quantity::fromText(QStringLiteral("49.8"));
        rolls.kilograms[r] = Quantity::fromText(QStringLiteral("12.5"));
    }
    for (int o = 1; o <= 500; ++o) {
        const int owid = CreateOutwarehouse(1 + o % 200, UnixTimeOfDate(QDate(2026, 12, 1)));
        AddOutwarehouseItem(owid, 1 + o % 200, rolls);
    }
}

Stats summary(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))]};
}

void line(const char *what, const Stats &s) {
    std::printf("%-50s median %8.3f ms   p95 %8.3f ms\n", what, s.median, s.p95);
}

// Saves timed from the click on: the version was read when the record was loaded.
Stats timeSaves(int runs, const std::function<RecordVersion()> &load,
                const std::function<void(int round, const RecordVersion &)> &save) {
    std::vector<double> ms;
    for (int i = 0; i <= runs; ++i) {
        const RecordVersion loaded = load();
        QElapsedTimer t;
        t.start();
        save(i, loaded);
        if (i > 0) {  // the first warms the caches
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    return summary(ms);
}

void saveCost(int runs) {
    const auto customer = [](int round, const RecordVersion &loaded) {
        WriteToLiveRecord(
            DeletedKind::Customer, 7,
            [round] { UpdateCustomer(7, QStringLiteral("客户7-%1").arg(round), "", "", "", ""); },
            loaded);
    };
    const auto item = [](int round, const RecordVersion &loaded) {
        RollValues rolls;
        rolls.metres[0] = Quantity::fromText(QString::number(40 + round % 10));
        WriteToLiveOrderItem(
            5, 5, [&rolls] { UpdateOutwarehouseItem(5, 5, 6, rolls); }, loaded);
    };
    const auto none = [] { return RecordVersion{}; };
    const Stats c0 = timeSaves(runs, none, customer);
    const Stats c1 = timeSaves(
        runs, [] { return VersionOf(GetCustomer(7)); }, customer);
    const Stats i0 = timeSaves(runs, none, item);
    const Stats i1 = timeSaves(
        runs, [] { return VersionOf(*GetOutwarehouseItem(5)); }, item);
    line("customer save, deletion check only", c0);
    line("customer save, with the conflict check", c1);
    line("  the conflict check adds", {c1.median - c0.median, c1.p95 - c0.p95});
    line("item save (20 rolls), deletion check only", i0);
    line("item save (20 rolls), with the conflict check", i1);
    line("  the conflict check adds", {i1.median - i0.median, i1.p95 - i0.p95});
}

// From another workstation's commit to this one's lists read again (the main window
// gathers the notices of one moment for 50 ms more before it reads).
void noticeLatency(int runs) {
    ChangeNotices notices;
    if (!notices.listening()) {
        std::printf("live refresh: not measured (no server, or it sends no notices)\n");
        return;
    }
    QSqlDatabase other =
        Connection::openServerSession(QStringLiteral("other"), DatabaseConfig::load());
    bool heard = false;
    QObject::connect(&notices, &ChangeNotices::changed, [&heard] { heard = true; });
    std::vector<double> ms;
    for (int i = 0; i <= runs; ++i) {
        heard = false;
        QSqlQuery change(other);
        change.exec(QStringLiteral("update customers set contact = '联系人%1' where cid = 3")
                        .arg(i));  // committed when it returns
        QElapsedTimer t;
        t.start();
        while (!heard && t.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        FindCustomers(QString(), 1, 60);
        FindOrders(OrderQuery{}, 1, 50);
        CountOrders(OrderQuery{});
        if (i > 0) {
            ms.push_back(heard ? double(t.nsecsElapsed()) / 1e6 : 5000.0);
        }
    }
    line("commit elsewhere -> notice -> lists read again", summary(ms));
}

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    BenchArgs args(argc, argv, 200);
    const ScopedDataDirectory home(args.folder());
    SetInitialPasswordProvider([] { return std::optional<QString>(QStringLiteral("bench")); });
    OpenDatabase();
    std::printf("engine: %s\n", CurrentEngine().hasLocalFolder() ? "file" : "server");
    if (GetCustomer(7).cname_full.isEmpty()) {
        fill();
    }
    saveCost(args.runs);
    noticeLatency(std::min(args.runs, 100));
    CloseDatabase();
    return 0;
}
