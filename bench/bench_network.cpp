// The operator's actions on a shared PostgreSQL server over an office network: each
// action's round trips and its p50/p95, through a proxy that holds every chunk back D ms
// each way, for each D asked.
//
//   LANTING_DATABASE_URL="host=127.0.0.1 port=P dbname=… user=…" bench_network [--runs N] [--delays
//   0,1,5] [--keep DIR]
// The server must be on TCP (tests/pg_server.sh start DIR tcp) and empty: the benchmark
// fills it once (1,000 customers, 300 products, 5,000 orders) and leaves it filled.
#include "AppPaths.h"
#include "AppWindows.h"
#include "BenchTiming.h"
#include "ChangeLog.h"
#include "ChangeNotices.h"
#include "Clock.h"
#include "Connection.h"
#include "CopyToServer.h"
#include "DatabaseConfig.h"
#include "DelayProxy.h"
#include "LiveWrites.h"
#include "RollChecks.h"
#include "Statements.h"
#include "WindowPlacement.h"
#include "umdlMain.h"

#include "../tests/FakePrintService.h"
#include "../tests/ScriptedPrompter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kCustomers = 1000;
constexpr int kProducts = 300;
constexpr int kOrders = 5000;
constexpr int kStatementCustomer = 1;  // 200 orders in November
constexpr int kTenItemOrder = 2500;    // the editor's order, of 10 items
const QDate kToday(2026, 12, 15);
// The records as the windows loaded them before a save.
TOutwareHouseItem g_item;
TCustomer g_customer;
TOutwareHouse g_order;

// Ten rolls that turn with the seed: metres from 40.5 to 59.5, kilograms from 10.25 to 14.25.
// Seeds one apart give every roll another value (roll 0 has 41.5 m for seed 1, 42.5 m for seed 2),
// so a save repeated with the next seed is a real change.
RollValues rollsOf(int seed) {
    RollValues rolls;
    for (size_t r = 0; r < 10; ++r) {
        rolls.metres[r] =
            Quantity::fromText(QString(QString::number(40 + (seed + int(r)) % 20) + u".5"));
        rolls.kilograms[r] =
            Quantity::fromText(QString(QString::number(10 + (seed + int(r)) % 5) + u".25"));
    }
    return rolls;
}

// The file filled through the data store, in one transaction, then copied to the server.
void fill(const QString &file, const DatabaseConfig &server) {
    // Needs LANTING_DATABASE_URL unset, so that OpenDatabase opens the local file and not the
    // server. The file is closed before it is copied.
    QElapsedTimer t;
    t.start();
    OpenDatabase();
    {
        WriteTransaction write;
        for (int c = 1; c <= kCustomers; ++c) {
            AddCustomer(QStringLiteral("客户公司%1纺织品有限公司").arg(c),
                        QStringLiteral("客户%1").arg(c), "张三", "13800000000", "");
        }
        for (int p = 1; p <= kProducts; ++p) {
            // Product 12 gets G000012, the text that the order search looks for.
            AddProduct(QStringLiteral("全棉府绸%1").arg(p), "40x40", "藏青",
                       QStringLiteral("G%1").arg(p, 6, 10, QLatin1Char('0')),
                       QStringLiteral("HT-%1").arg(p / 3));
        }
        for (int o = 1; o <= kOrders; ++o) {
            const bool statement = o % 25 == 0;  // 200 of them
            // For multiples of 25, o % 30 is 0, 5, 10, 15, 20 or 25, so the statement's orders
            // fall on six days from 1 to 26 November. The others spread over the 700 days up to
            // kToday: order 1 lies 699 days back.
            const QDate day = statement ? QDate(2026, 11, 1 + o % 30)
                                        : kToday.addDays(-(kOrders - o) * 700 / kOrders);
            // 2 + o % 999 runs from 2 to 1000, so customer 1 gets no orders but the 200 of its
            // statement.
            const int cid = statement ? kStatementCustomer : 2 + o % (kCustomers - 1);
            const int owid = CreateOutwarehouse(cid, UnixTimeOfDate(day));
            const int items = o == kTenItemOrder ? 10 : 3;
            for (int i = 0; i < items; ++i) {
                AddOutwarehouseItem(owid, 1 + (o * 7 + i) % kProducts, rollsOf(o + i));
            }
        }
        write.commit();
    }
    CloseDatabase();
    const CopyToServerResult copied = CopyFileToServer(file, server, {});
    std::printf("filled and copied %lld rows in %.1f s%s\n", copied.rows, t.elapsed() / 1000.0,
                copied.copied ? "" : qPrintable(u" (not copied: " + copied.error + u')'));
    // PostgreSQL refuses vacuum inside a transaction block, so it gets a session of its own. The
    // analyze gives the planner statistics on the rows just copied.
    QSqlDatabase db = Connection::openServerSession(QStringLiteral("vacuum"), server);
    QSqlQuery(db).exec(QStringLiteral("vacuum analyze"));
    db.close();
}

// run is timed and its trips counted; prepare is neither. goalTrips is the highest mean that the
// table prints without a remark.
struct Action {
    const char *name;
    int goalTrips;
    std::function<void()> run;
    // What the window had done before the action (a record loaded): not timed.
    std::function<void()> prepare = [] {};
};

struct Measured {
    double p50 = 0, p95 = 0, trips = 0;
};

// Needs at least one run, for the middle of the times and for the mean. Each run, the warm one
// too, follows its own prepare, because a save changes the record that was loaded for it.
Measured measure(const Action &action, int runs, DelayProxy &proxy) {
    action.prepare();
    action.run();  // warm: the statements prepared, the caches filled
    qint64 trips = 0;
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        action.prepare();
        // Read after prepare, so that loading the record adds no trips to the action.
        const qint64 before = proxy.roundTrips();
        QElapsedTimer t;
        t.start();
        action.run();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        trips += proxy.roundTrips() - before;
    }
    std::sort(ms.begin(), ms.end());
    // With 30 runs p50 is ms[15] and p95 is ms[28], since 28.5 is cut to 28.
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))],
            double(trips) / runs};
}

// Must come before OpenDatabase, which finds its server through this variable. It stays set, so
// the login action's reopening passes through the proxy too.
void useProxy(const DatabaseConfig &server, const DelayProxy &proxy) {
    QString url = QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=%3")
                      .arg(proxy.port())
                      .arg(server.dbname, server.user);
    if (!server.options.isEmpty()) {
        url += u' ' + server.options;
    }
    qputenv("LANTING_DATABASE_URL", url.toUtf8());
}

// Called once for each delay, while the static counters in the lambdas run on through all of them.
// The lambdas refer to prompter and printer, which must outlive the list.
std::vector<Action> actions(ScriptedPrompter &prompter, FakePrintService &printer) {
    const UnixTime now = UnixNow();
    return {
        {"login to the main window", 10,
         [&prompter, &printer] {
             // Starts from a closed database, so that connecting is part of the cost; the windows'
             // destruction is timed as well. The connection stays open for the actions that
             // follow.
             CloseDatabase();
             OpenDatabase();
             IsAdminPassword(QStringLiteral("bench"));
             AppWindows windows(prompter, printer);
             windows.frmMain.show();
             QCoreApplication::processEvents();
             QCoreApplication::processEvents();
         }},
        {"page turn: customers", 3,
         [] {
             FindCustomers(QString(), 2, 60);
             CountCustomers(QString());
         }},
        {"page turn: products", 3,
         [] {
             FindProducts(ProductQuery{}, 2, 20);
             CountProducts(ProductQuery{});
         }},
        {"page turn: orders", 3,
         [] {
             FindOrders(OrderQuery{}, 2, 20);
             CountOrders(OrderQuery{});
         }},
        {"page turn: change history", 3,
         [] {
             FindChanges(HistoryQuery{}, 2, 20);
             CountChanges(HistoryQuery{});
         }},
        {"search: orders \"G000012\"", 3,
         [] {
             OrderQuery q;
             q.text = QStringLiteral("G000012");
             FindOrders(q, 1, 20);
             CountOrders(q);
         }},
        {"search: products \"府绸12\"", 3,
         [] {
             ProductQuery q;
             // Stands in the names of products 12 and 120 to 129, 11 of the 300.
             q.text = QStringLiteral("府绸12");
             FindProducts(q, 1, 20);
             CountProducts(q);
         }},
        {"editor open: order of 10 items", 4,
         [] {
             GetSetting(QStringLiteral("company_name"));
             GetOutwarehouse(kTenItemOrder);
             GetProducts(1, 20);
             GetOutwarehouseItems(kTenItemOrder);
         }},
        {"item save: ten rolls", 6,
         [] {
             static int round = 0;
             // What the editor runs from the click on: the check before the dye-lot
             // question, the question's look-up (none for the item's own product), and
             // the write.
             EnsureOrderItemLive(kTenItemOrder, g_item.owi_id);
             if (ProductOf(VersionOf(g_item)) != g_item.pid) {
                 FindEarlierDyeLot(kTenItemOrder, g_item.owi_id, g_item.pid);
             }
             const RollValues rolls = rollsOf(++round);
             // Saves against the version that prepare loaded. Prepare finds the item by its
             // number: 2,499 earlier orders of 3 items each make the first item of order 2500
             // number 7498. Changing the items per order in fill moves it.
             WriteToLiveOrderItem(
                 kTenItemOrder, g_item.owi_id,
                 [&] { UpdateOutwarehouseItem(g_item.owi_id, kTenItemOrder, g_item.pid, rolls); },
                 VersionOf(g_item));
         },
         [] { g_item = *GetOutwarehouseItem((kTenItemOrder - 1) * 3 + 1); }},
        {"item save: another product", 8,
         [] {
             static int round = 0;
             // Picks another product than the current one for rounds 1 to 298. After a fresh fill,
             // round 1 takes product 101 to 1 + 102 % 300 = 103, and round 2 takes 103 to 106.
             const int pid = 1 + (++round + g_item.pid) % kProducts;
             EnsureOrderItemLive(kTenItemOrder, g_item.owi_id);
             FindEarlierDyeLot(kTenItemOrder, g_item.owi_id, pid);
             const RollValues rolls = rollsOf(round);
             WriteToLiveOrderItem(
                 kTenItemOrder, g_item.owi_id,
                 [&] { UpdateOutwarehouseItem(g_item.owi_id, kTenItemOrder, pid, rolls); },
                 VersionOf(g_item));
         },
         [] { g_item = *GetOutwarehouseItem((kTenItemOrder - 1) * 3 + 1); }},
        {"customer save", 5,
         [] {
             static int round = 0;
             // The counter in the name makes each save a change. The name never becomes empty,
             // which main relies on to see that the server is filled.
             WriteToLiveRecord(
                 DeletedKind::Customer, 7,
                 [] {
                     UpdateCustomer(7, QStringLiteral("客户公司7-%1").arg(++round), "客户7", "张三",
                                    "13800000000", "");
                 },
                 VersionOf(g_customer));
         },
         [] { g_customer = GetCustomer(7); }},
        {"order delete and restore", 10,
         [] {
             // Read inside the timed run, so its trips count, unlike those of the saves' records.
             // Order 4999 is no multiple of 25, so the statement keeps its 200 orders, and the
             // restore lets the next run delete it again.
             const RecordVersion version = VersionOf(GetOutwarehouse(kOrders - 1));
             WriteToLiveRecord(
                 DeletedKind::Order, kOrders - 1, [] { DeleteOutwarehouse(kOrders - 1); }, version);
             RestoreDeletedRecord(DeletedKind::Order, kOrders - 1);
         }},
        {"statement of 200 orders", 5,
         [] { GetStatement(kStatementCustomer, QDate(2026, 11, 1), QDate(2026, 11, 30)); }},
        {"dashboard", 1,
         [now] {
             const UnixTime day = SecondsPerDay;
             // Five spans in one call, against a goal of one trip: the last 7 days and the 7
             // before them, the last 15 and the 15 before them, then the last 15 alone. Each
             // earlier span ends where the later one starts.
             GetDashboardFigures({{{{now - 7 * day, now}, {now - 14 * day, now - 7 * day}}},
                                  {{{now - 15 * day, now}, {now - 30 * day, now - 15 * day}}},
                                  {now - 15 * day, now}});
         }},
    };
}

// From another workstation's commit to this one's notice of it.
Measured noticeLatency(int runs, const DatabaseConfig &server) {
    // The other session goes straight to the server, past the proxy, so its own write isn't held
    // back. The clock starts once that write has returned.
    ChangeNotices notices;
    QSqlDatabase other = Connection::openServerSession(QStringLiteral("other"), server);
    bool heard = false;
    QObject::connect(&notices, &ChangeNotices::changed, [&heard] { heard = true; });
    std::vector<double> ms;
    // One turn more than asked: turn 0 warms the path up and its time is dropped.
    for (int i = 0; i <= runs; ++i) {
        heard = false;
        QSqlQuery(other).exec(
            QStringLiteral("update customers set contact = '联系人%1' where cid = 3").arg(i));
        QElapsedTimer t;
        t.start();
        // Gives up after 5 s; a notice not heard by then enters the figures as 5,000 ms and isn't
        // left out.
        while (!heard && t.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        if (i > 0) {
            ms.push_back(heard ? double(t.nsecsElapsed()) / 1e6 : 5000.0);
        }
    }
    other.close();
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))], 0};
}

}  // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchArgs args(argc, argv, 30);
    const QByteArray serverUrl = qgetenv("LANTING_DATABASE_URL");
    const DatabaseConfig server =
        DatabaseConfig::fromConnectionString(QString::fromUtf8(serverUrl));
    // A PostgreSQL host that starts with a slash is the directory of a Unix socket, and the proxy
    // can only stand in front of a TCP address.
    if (serverUrl.isEmpty() || server.host.isEmpty() || server.host.startsWith(u'/')) {
        std::fprintf(stderr,
                     "bench_network needs LANTING_DATABASE_URL naming a server on TCP "
                     "(tests/pg_server.sh start DIR tcp; then DIR/url)\n");
        return 2;
    }
    QList<int> delays{0, 1, 5};
    const int at = int(QCoreApplication::arguments().indexOf(QStringLiteral("--delays")));
    // indexOf gives -1 when the option is absent. An entry that is no number becomes a delay of 0.
    if (at > 0 && at + 1 < QCoreApplication::arguments().size()) {
        delays.clear();
        for (const QString &d : QCoreApplication::arguments().at(at + 1).split(u',')) {
            delays << d.toInt();
        }
    }
    const ScopedDataDirectory home(args.folder());
    WindowPlacement::setUserSettingsFolder(args.folder());
    SetInitialPasswordProvider([] { return std::optional<QString>(QStringLiteral("bench")); });
    ScopedClock clock(QDateTime(kToday, QTime(12, 0)));
    qunsetenv("LANTING_DATABASE_URL");
    {
        // Names the server just for this look at it, then is cleared again so that fill works on
        // the local file. Customer 7 has a name once the server is filled, so later runs skip the
        // fill.
        qputenv("LANTING_DATABASE_URL", serverUrl);
        OpenDatabase();
        const bool empty = GetCustomer(7).cname_full.isEmpty();
        CloseDatabase();
        qunsetenv("LANTING_DATABASE_URL");
        if (empty) {
            fill(GetDatabasePath(), server);
        }
    }
    ScriptedPrompter prompter;
    FakePrintService printer;
    std::printf("%-36s %6s %6s %9s %9s  %s\n", "action", "trips", "goal", "p50 ms", "p95 ms",
                "(one-way delay)");
    for (const int delay : delays) {
        // Outlives the connection made through it, as CloseDatabase ends each turn of the loop. A
        // server given without a port gets PostgreSQL's usual 5432.
        DelayProxy proxy(server.host, quint16(server.port ? server.port : 5432), delay);
        useProxy(server, proxy);
        OpenDatabase();
        const int onlyAt = int(QCoreApplication::arguments().indexOf(QStringLiteral("--only")));
        const QString only =
            onlyAt > 0 ? QCoreApplication::arguments().value(onlyAt + 1) : QString();
        for (const Action &action : actions(prompter, printer)) {
            // --only keeps the actions whose name contains its text: "page" keeps the four page
            // turns.
            if (!QString::fromUtf8(action.name).contains(only)) {
                continue;
            }
            const Measured m = measure(action, args.runs, proxy);
            std::printf("%-36s %6.2f %6d %9.2f %9.2f  %d ms%s\n", action.name, m.trips,
                        action.goalTrips, m.p50, m.p95, delay,
                        m.trips > action.goalTrips ? "  too many trips" : "");
        }
        const Measured seen = noticeLatency(std::min(args.runs, 20), server);
        std::printf("%-36s %6s %6s %9.2f %9.2f  %d ms\n", "change seen elsewhere", "-", "-",
                    seen.p50, seen.p95, delay);
        CloseDatabase();
    }
    return 0;
}
