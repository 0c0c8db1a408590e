// Generates a large database and times every data-store call the windows make, beside
// the same SQL run directly through the SQLite C API.
//
//   bench_datastore [--keep DIR] [--runs N]
#include "AppPaths.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "CopyToServer.h"
#include "DatabaseEngine.h"
#include "DelayProxy.h"
#include "SqlStatement.h"
#include "StatementTexts.h"
#include "umdlMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace {

// The benchmark's size, times --scale.
int g_customers = 1000;
int g_products = 100000;
int g_orders = 200000;
// Must stay a whole multiple of g_orders: generate() gives each order g_items / g_orders = 5
// items, and a remainder would produce order ids beyond the last order.
int g_items = 1000000;
// Generated rows are dated back from this day and main() sets the program's clock to it, so the
// statistics windows cover the same rows on whatever day the benchmark runs.
const QDate kToday(2026, 12, 15);

// Ends the program with code 2 on failure. Three codes pass because the same check serves opening
// and preparing (OK) as well as stepping (ROW or DONE).
void check(int rc, sqlite3 *db, const char *what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(2);
    }
}

sqlite3 *openRaw(const QString &path) {
    sqlite3 *db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    return db;
}

// The text may hold several statements separated by semicolons; it also serves as the label of an
// error message.
void exec(sqlite3 *db, const char *sql) {
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

// The caller owns the statement and must finalize it before closing the connection.
sqlite3_stmt *prepare(sqlite3 *db, const char *sql) {
    sqlite3_stmt *s = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql);
    return s;
}

// Expects the schema to be in place and the tables empty. No ids are inserted: items and orders
// refer to other rows by number, counting on row i of a table getting id i.
void generate(const QString &path) {
    QElapsedTimer timer;
    timer.start();
    sqlite3 *db = openRaw(path);
    // Speed is bought with durability here: the journal stays in memory, nothing is synced and one
    // transaction spans all the inserts, so an interruption can leave the file unusable.
    exec(db, "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; BEGIN");
    // The fixed seed gives the same rows at the same scale, which keeps the timings of different
    // runs comparable.
    QRandomGenerator rng(20261215);
    const UnixTime now = UnixTimeOf(QDateTime(kToday, QTime(12, 0)));
    const int fiveYears = 5 * 365;

    sqlite3_stmt *c =
        prepare(db,
                "INSERT INTO customers "
                "(cname_full,cname_short,contact,phone,email,create_time,delete_time) "
                "VALUES (?,?,?,?,?,?,?)");
    // Ages are spread evenly over five years: of 1000 customers the first is 999/1000 of that span
    // old and the last is created at now. The qint64 cast comes first because the product of count
    // and seconds does not fit in 32 bits.
    for (int i = 1; i <= g_customers; ++i) {
        const QByteArray full = QStringLiteral("客户公司%1纺织品有限公司").arg(i).toUtf8();
        const QByteArray shortName = QStringLiteral("客户%1").arg(i).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, as these arrays die at the end of each
        // pass. The literals below live as long as the program and are bound with SQLITE_STATIC.
        sqlite3_bind_text(c, 1, full.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(c, 2, shortName.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(c, 3, "张三", -1, SQLITE_STATIC);
        sqlite3_bind_text(c, 4, "13800000000", -1, SQLITE_STATIC);
        sqlite3_bind_text(c, 5, "sales@example.com", -1, SQLITE_STATIC);
        sqlite3_bind_int64(c, 6,
                           now - qint64(g_customers - i) * SecondsPerDay * fiveYears / g_customers);
        // Every 50th row counts as deleted, so the delete_time=0 filters have something to skip:
        // 980 of 1000 customers remain.
        sqlite3_bind_int64(c, 7, i % 50 == 0 ? now : 0);
        check(sqlite3_step(c), db, "customer");
        // Makes the statement ready for the next pass. The old bindings stay, but each pass
        // overwrites all of them.
        sqlite3_reset(c);
    }
    sqlite3_finalize(c);

    const char *colours[] = {"藏青", "大红", "米白", "墨绿", "浅灰", "天蓝"};
    sqlite3_stmt *p = prepare(
        db,
        "INSERT INTO products (pname,pspec,pcolor_type,plot_no,ppro_no,create_time,delete_time) "
        "VALUES (?,?,?,?,?,?,?)");
    for (int i = 1; i <= g_products; ++i) {
        // Names repeat after 997 products, so products 1 and 998 share one and a search by name
        // can match many rows.
        const QByteArray name = QStringLiteral("全棉府绸%1").arg(i % 997).toUtf8();
        // Product 100 gets "40x30": 20 + 100 % 40 = 40 and 30 + 100 % 50 = 30.
        const QByteArray spec = QStringLiteral("%1x%2").arg(20 + i % 40).arg(30 + i % 50).toUtf8();
        // Padded to six digits, so product 42 becomes G000042. Larger numbers simply grow longer,
        // which keeps the value unique at higher scales.
        const QByteArray lot = QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
        // Integer division lets ten neighbours share a value: products 10 to 19 all get HT-1.
        const QByteArray contract = QStringLiteral("HT-%1").arg(i / 10).toUtf8();
        sqlite3_bind_text(p, 1, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(p, 2, spec.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(p, 3, colours[i % 6], -1, SQLITE_STATIC);
        sqlite3_bind_text(p, 4, lot.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(p, 5, contract.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(p, 6,
                           now - qint64(g_products - i) * SecondsPerDay * fiveYears / g_products);
        sqlite3_bind_int64(p, 7, i % 50 == 0 ? now : 0);
        check(sqlite3_step(p), db, "product");
        sqlite3_reset(p);
    }
    sqlite3_finalize(p);

    sqlite3_stmt *o =
        prepare(db, "INSERT INTO outwarehouses (create_time,delete_time,cid) VALUES (?,?,?)");
    // One extra slot lets the vector be indexed by order ids, which start at 1. The items loop
    // reads it to date each item by its order.
    std::vector<UnixTime> orderDay(g_orders + 1);
    for (int i = 1; i <= g_orders; ++i) {
        // About 110 orders fall on each day. The division drops fractions of a day: order 100001
        // of 200000 is 99999 * 1825 / 200000 = 912 days old.
        const QDate day = kToday.addDays(-qint64(g_orders - i) * fiveYears / g_orders);
        orderDay[i] = UnixTimeOfDate(day);
        sqlite3_bind_int64(o, 1, orderDay[i]);
        sqlite3_bind_int64(o, 2, i % 50 == 0 ? now : 0);
        // bounded(n) yields 0 to n - 1, so 1 is added to reach the valid ids 1 to n.
        sqlite3_bind_int(o, 3, 1 + int(rng.bounded(g_customers)));
        check(sqlite3_step(o), db, "order");
        sqlite3_reset(o);
    }
    sqlite3_finalize(o);

    sqlite3_stmt *it =
        prepare(db,
                "INSERT INTO outwarehouses_items (owid,pid,addrow1_m,addrow1_w,addrow2_m,addrow2_w,"
                "addrow3_m,addrow3_w,addrow4_m,addrow4_w,addrow5_m,addrow5_w,addrow6_m,addrow6_w,"
                "addrow7_m,addrow7_w,addrow8_m,addrow8_w,addrow9_m,addrow9_w,addrow10_m,addrow10_w,"
                "create_time) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int i = 0; i < g_items; ++i) {
        // With five items to an order, items 0 to 4 belong to order 1 and items 5 to 9 to order 2.
        const int owid = 1 + i / (g_items / g_orders);
        sqlite3_bind_int(it, 1, owid);
        sqlite3_bind_int(it, 2, 1 + int(rng.bounded(g_products)));
        // Between 1 and 10 of the ten pairs are filled; the rest are stored as 0, not as null.
        const int rolls = 1 + int(rng.bounded(10));
        for (int r = 0; r < 10; ++r) {
            const bool used = r < rolls;
            // Pair r takes parameters 3 + 2r and 4 + 2r: the first pair is 3 and 4, the last 21
            // and 22, which leaves 23 for the time. Filled values run from 80 to 119.99 and from
            // 20 to 34.99.
            sqlite3_bind_double(it, 3 + 2 * r, used ? 80 + rng.bounded(4000) / 100.0 : 0);
            sqlite3_bind_double(it, 4 + 2 * r, used ? 20 + rng.bounded(1500) / 100.0 : 0);
        }
        sqlite3_bind_int64(it, 23, orderDay[owid] + 9 * 3600);
        check(sqlite3_step(it), db, "item");
        sqlite3_reset(it);
    }
    sqlite3_finalize(it);
    // ANALYZE comes after the inserts so that the planner's statistics describe the full tables.
    exec(db, "COMMIT; ANALYZE");
    sqlite3_close(db);
    std::printf("generated %d customers, %d products, %d orders, %d items in %.1f s\n", g_customers,
                g_products, g_orders, g_items, timer.elapsed() / 1000.0);
}

// --- direct SQL -----------------------------------------------------------------------

using Value = std::variant<qint64, QString>;
using Binds = std::vector<std::pair<const char *, Value>>;

// Prepares, binds by name, steps through every row reading every column: what a call of
// ours does, without Qt in between.
int direct(sqlite3 *db, const QString &sql, const Binds &binds,
           std::vector<int> *firstColumn = nullptr) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *s = prepare(db, text.constData());
    // Owns the UTF-8 bytes until the statement is finalized, because SQLITE_STATIC makes SQLite
    // keep only the pointer. When the vector grows, its byte arrays move but their text stays
    // where it is.
    std::vector<QByteArray> keep;
    for (const auto &[name, value] : binds) {
        // Names are given with their leading colon, the form in which SQLite looks them up.
        const int index = sqlite3_bind_parameter_index(s, name);
        if (const qint64 *i = std::get_if<qint64>(&value)) {
            sqlite3_bind_int64(s, index, *i);
        } else {
            keep.push_back(std::get<QString>(value).toUtf8());
            sqlite3_bind_text(s, index, keep.back().constData(), -1, SQLITE_STATIC);
        }
    }
    int rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        ++rows;
        const int n = sqlite3_column_count(s);
        for (int i = 0; i < n; ++i) {
            // Text is turned into a QString so that the direct run pays for the conversion too;
            // without it the comparison would favour the plain SQL.
            if (sqlite3_column_type(s, i) == SQLITE_TEXT) {
                (void)QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i)));
            } else {
                (void)sqlite3_column_int64(s, i);
            }
        }
        if (firstColumn) {
            firstColumn->push_back(sqlite3_column_int(s, 0));
        }
    }
    sqlite3_finalize(s);
    return rows;
}

// --- timing ---------------------------------------------------------------------------

struct Row {
    const char *name;
    // Runs the data store's own calls; its partner sql sends matching statements through the raw
    // connection. The pair must do the same work, or the comparison of their medians means
    // nothing.
    std::function<void()> ours;
    std::function<void()> sql;
    // Milliseconds that the 95th percentile of ours must stay below; reaching it exactly is a
    // miss.
    double goal;
};

}  // namespace

namespace {
// Stays null without a delay; the server loop tests it before it resets or prints round trips.
std::unique_ptr<DelayProxy> g_proxy;  // --delay-ms: the server through the delaying proxy
}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const BenchArgs args(argc, argv, 30);
    const int runs = args.runs;
    // All four counts grow by the same factor, which keeps five items to an order. A kept file is
    // not resized, so it should be used with the scale it was made at.
    g_customers *= args.scale;
    g_products *= args.scale;
    g_orders *= args.scale;
    g_items *= args.scale;
    std::printf("scale %d: %d customers, %d products, %d orders, %d items\n", args.scale,
                g_customers, g_products, g_orders, g_items);
    const QString dir = args.folder();
    const ScopedDataDirectory home(dir);
    // Set before the first OpenDatabase(), since a new database asks this provider for the
    // administrator password and no one is there to type one.
    SetInitialPasswordProvider([] { return std::optional<QString>(QStringLiteral("bench")); });
    // --engine postgresql: the same file is made, then copied to the server named by
    // LANTING_DATABASE_URL (once: a server that holds it already is used as it is).
    const bool onServer =
        QCoreApplication::arguments().join(u' ').contains(QStringLiteral("--engine postgresql"));
    const QByteArray serverUrl = qgetenv("LANTING_DATABASE_URL");
    if (onServer && serverUrl.isEmpty()) {
        std::fprintf(stderr,
                     "--engine postgresql needs LANTING_DATABASE_URL (a throwaway server: "
                     "tests/pg_server.sh start DIR; then DIR/url)\n");
        return 2;
    }
    // Cleared so that the local file is opened and filled first, even when the variable names a
    // server. The value is kept in serverUrl and put back after the copy.
    qunsetenv("LANTING_DATABASE_URL");
    // Has to be asked before OpenDatabase(), which creates the file and would make every run look
    // like one with a kept database.
    const bool fresh = !QFile::exists(QDir(dir).filePath("database"));
    QElapsedTimer opening;
    opening.start();
    OpenDatabase();  // schema (and indexes) as the program makes them
    if (!fresh) {
        // A file of an earlier version is brought up to date here, as at the program's
        // first start after an upgrade.
        std::printf("opening the kept database (with any upgrade): %.1f s\n",
                    opening.elapsed() / 1000.0);
    }
    // The schema comes from the program and the rows from generate(), which writes through a
    // connection of its own; the program's connection is closed meanwhile.
    if (fresh) {
        CloseDatabase();
        generate(GetDatabasePath());
        OpenDatabase();
    }
    if (onServer) {
        CloseDatabase();
        const DatabaseConfig server =
            DatabaseConfig::fromConnectionString(QString::fromUtf8(serverUrl));
        QElapsedTimer copyTimer;
        copyTimer.start();
        // A refused copy does not end the run, which is how a server filled by an earlier run gets
        // used again. The empty last argument means no progress callback.
        const CopyToServerResult copied = CopyFileToServer(GetDatabasePath(), server, {});
        if (copied.copied) {
            std::printf("copied %lld rows to the server in %.1f s\n", copied.rows,
                        copyTimer.elapsed() / 1000.0);
        } else {
            std::printf("not copied (%s): the server's rows are used\n", qPrintable(copied.error));
        }
        // From here on the variable names the server again, ready for the OpenDatabase() that
        // follows.
        qputenv("LANTING_DATABASE_URL", serverUrl);
        {
            // The planner's statistics of the copied rows. VACUUM runs outside any
            // transaction and unprepared, so on a connection of the benchmark's own.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), "vacuum");
            db.setHostName(server.host);
            // Port 0 stands for "not given" and becomes 5432, PostgreSQL's default.
            db.setPort(server.port ? server.port : 5432);
            db.setDatabaseName(server.dbname);
            db.setUserName(server.user);
            // A failure is only reported: the timings still run, but perhaps with poorer query
            // plans.
            if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("vacuum analyze"))) {
                std::fprintf(stderr, "vacuum analyze: %s\n", qPrintable(db.lastError().text()));
            }
            db.close();
        }
        // Comes after the block because Qt warns that a connection is still in use if a
        // QSqlDatabase handle to it is alive when it is removed.
        QSqlDatabase::removeDatabase("vacuum");
        // --delay-ms D: through a proxy that holds every chunk back D ms each way, which
        // counts the round trips of each operation.
        const int delayAt =
            int(QCoreApplication::arguments().indexOf(QStringLiteral("--delay-ms")));
        // indexOf gives -1 when the option is missing and index 0 is the program itself; the
        // second test makes sure that a value follows.
        if (delayAt > 0 && delayAt + 1 < QCoreApplication::arguments().size()) {
            const int delayMs = QCoreApplication::arguments().at(delayAt + 1).toInt();
            // For PostgreSQL an empty host or one starting with a slash means a Unix socket, which
            // the TCP proxy cannot connect to.
            if (server.host.isEmpty() || server.host.startsWith(u'/')) {
                std::fprintf(stderr,
                             "--delay-ms needs a server on TCP "
                             "(tests/pg_server.sh start DIR tcp)\n");
                return 2;
            }
            g_proxy = std::make_unique<DelayProxy>(
                server.host, quint16(server.port ? server.port : 5432), delayMs);
            // Same database, user and options as before, but with the proxy's address and port.
            // Replacing the variable is what sends the data store through the proxy, so it must
            // happen before OpenDatabase().
            QString url = QStringLiteral("host=127.0.0.1 port=%1 dbname=%2")
                              .arg(g_proxy->port())
                              .arg(server.dbname);
            if (!server.user.isEmpty()) {
                url += QStringLiteral(" user=") + server.user;
            }
            if (!server.options.isEmpty()) {
                url += u' ' + server.options;
            }
            qputenv("LANTING_DATABASE_URL", url.toUtf8());
            std::printf("through a proxy holding each chunk back %d ms each way\n", delayMs);
        }
        OpenDatabase();
    }
    // Noon of kToday is also the moment generate() dated its rows from. The object must live
    // through all timings, as the store's functions and UnixNow() depend on the clock.
    ScopedClock clock(QDateTime(kToday, QTime(12, 0)));
    // A second connection to the local file, beside the data store's own. A server run opens it as
    // well but times nothing on it.
    sqlite3 *raw = openRaw(GetDatabasePath());

    const UnixTime now = UnixNow();
    const UnixTime day = SecondsPerDay;
    struct Window {
        UnixTime from, to;
    };
    // Two neighbouring weeks that end a day ago: with the clock at 15 December they run from 7 to
    // 14 December and from 30 November to 7 December, noon to noon.
    const std::vector<Window> windows = {{now - 8 * day, now - day},
                                         {now - 15 * day, now - 8 * day}};
    // Two spans of 15 days, the first ending now: 30 November to 15 December, and 15 to 30
    // November.
    const std::vector<Window> longWindows = {{now - 15 * day, now},
                                             {now - 30 * day, now - 15 * day}};
    // An order from the middle of the table. Half the orders is a multiple of 50, so the added 1
    // also avoids the orders marked as deleted: 100001 % 50 = 1.
    const int someOrder = g_orders / 2 + 1;

    // Three calls for each short window and two for each long one: 2 * 3 + 2 * 2 = 10.
    auto ourDashboard = [&] {
        for (const Window &w : windows) {
            CountOutwarehousesBetween(w.from, w.to);
            SumWeightBetween(w.from, w.to);
            SumLengthBetween(w.from, w.to);
        }
        for (const Window &w : longWindows) {
            CountCustomersBetween(w.from, w.to);
            CountProductsBetween(w.from, w.to);
        }
    };
    // The table name goes into the text because SQL parameters can stand for values only, not for
    // identifiers.
    auto sqlCount = [&](const char *table, Window w) {
        direct(raw,
               QStringLiteral("select count(*) as dd from %1 where create_time >= :fromUnix and "
                              "create_time <= :toUnix and delete_time=0")
                   .arg(QLatin1String(table)),
               {{":fromUnix", w.from}, {":toUnix", w.to}});
    };
    auto sqlSum = [&](char unit, Window w) {
        QString terms;
        // A damaged value counts as 0, as the program sums.
        for (int r = 1; r <= 10; ++r) {
            // For r = 2 and unit w this adds "+(case when addrow2_w between 0 and 9999.99 then
            // addrow2_w else 0 end)". The first term has no plus sign.
            terms += QStringLiteral(
                         "%1(case when addrow%2_%3 between 0 and 9999.99 then "
                         "addrow%2_%3 else 0 end)")
                         .arg(r == 1 ? QString() : QStringLiteral("+"))
                         .arg(r)
                         .arg(QLatin1Char(unit));
        }
        // Only %1 is replaced by arg(): the %.2f meant for SQLite has no digit straight after the
        // percent sign, so Qt leaves it alone.
        direct(raw,
               QStringLiteral("select printf('%.2f', sum(%1)) as total from outwarehouses_items "
                              "where create_time >= :fromUnix and create_time <= :toUnix")
                   .arg(terms),
               {{":fromUnix", w.from}, {":toUnix", w.to}});
    };
    auto sqlDashboard = [&] {
        for (const Window &w : windows) {
            sqlCount("outwarehouses", w);
            sqlSum('w', w);
            sqlSum('m', w);
        }
        for (const Window &w : longWindows) {
            sqlCount("customers", w);
            sqlCount("products", w);
        }
    };
    auto sqlDaily = [&] {
        // Sixteen queries, one for each day from 30 November to 15 December. Going through the
        // date cuts the time of day off, and the inclusive upper bound is the last second of that
        // day.
        for (int i = 0; i <= 15; ++i) {
            const UnixTime start = UnixTimeOfDate(DateOfUnix(now - 15 * day + i * day));
            direct(raw,
                   QStringLiteral("select count(*) as dd from outwarehouses where create_time >= "
                                  ":datestart and create_time <= :dateend and delete_time=0"),
                   {{":datestart", start}, {":dateend", start + day - 1}});
        }
    };
    // SQLite's two-part limit takes the offset first: :start rows are skipped, then up to
    // :pagesize are returned.
    const QString productsSql = QStringLiteral(
        "select * from products where 1 AND delete_time=0 order by pid desc limit "
        ":start,:pagesize");
    // Matching the joined text lets one keyword span two columns: "府绸12 3" finds product 12, whose
    // text begins "全棉府绸12 32x42".
    const QString searchSql = QStringLiteral(
        "select *,pname || ' ' || pspec || ' ' || pcolor_type || '  ' || plot_no || ' ' || ppro_no "
        "as item_name from products where 1 AND delete_time=0 and item_name like :keyword order by "
        "pid desc limit :start,:pagesize");
    // Orders of one day share the same create_time here, so owid is needed to settle their
    // sequence; without it, pages could repeat or skip rows. The left join keeps orders whose
    // customer row is missing.
    const QString ordersSql = QStringLiteral(
        "select O.owid,O.create_time,O.cid,C.cname_full,C.cname_short from outwarehouses O left "
        "join customers C on C.cid = O.cid where O.delete_time = 0 order by O.create_time desc , "
        "O.owid desc limit :start,:pagesize");
    // One query for the items, then one for each item's product: six statements for an order of
    // five items.
    auto sqlItems = [&] {
        std::vector<int> ids;
        const QByteArray s = StatementTexts::ItemsOfOutwarehouse().toUtf8();
        sqlite3_stmt *st = prepare(raw, s.constData());
        sqlite3_bind_int(st, 1, someOrder);
        std::vector<int> pids;
        // The product id is read by position, as the fourth column, so this depends on the column
        // order of ItemsOfOutwarehouse(). The ids are collected first and looked up once the
        // statement is finalized.
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                (void)QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
            }
            pids.push_back(sqlite3_column_int(st, 3));
        }
        sqlite3_finalize(st);
        for (int pid : pids) {
            direct(raw, QStringLiteral("select * from products where pid = :pid AND delete_time=0"),
                   {{":pid", qint64(pid)}});
        }
    };
    auto ourStartup = [&] {
        GetCustomers(1, 999);
        GetProductCount();
        GetProducts(1, 20);
        GetOutwarehouseCount();
        GetOutwarehouses(1, 20);
        GetSettings();
        ourDashboard();
        GetDailyOutwarehouseCounts(now - 15 * day, now);
    };
    // Mirrors ourStartup step by step. A call added to one must be added to the other, or the
    // start-up row compares different work.
    auto sqlStartup = [&] {
        direct(
            raw,
            "select * from customers where delete_time=0 order by cid desc limit :start,:pagesize",
            {{":start", qint64(0)}, {":pagesize", qint64(999)}});
        direct(raw, "select count(*) as dd from products where delete_time=0", {});
        direct(raw, productsSql, {{":start", qint64(0)}, {":pagesize", qint64(20)}});
        direct(raw, "select count(*) as dd from outwarehouses where delete_time=0", {});
        direct(raw, ordersSql, {{":start", qint64(0)}, {":pagesize", qint64(20)}});
        direct(raw, "select * from settings", {});
        sqlDashboard();
        sqlDaily();
    };

    const std::vector<Row> rows = {
        {"GetCustomers(1, 999)", [] { GetCustomers(1, 999); },
         [&] {
             // At scale 1 a page of 999 holds all 980 customers that are not deleted.
             direct(raw,
                    "select * from customers where delete_time=0 order by cid desc limit "
                    ":start,:pagesize",
                    {{":start", qint64(0)}, {":pagesize", qint64(999)}});
         },
         50},
        {"GetProductCount", [] { GetProductCount(); },
         [&] { direct(raw, "select count(*) as dd from products where delete_time=0", {}); }, 50},
        {"GetProducts page 1", [] { GetProducts(1, 20); },
         [&] {
             direct(raw, productsSql, {{":start", qint64(0)}, {":pagesize", qint64(20)}});
         },
         50},
        {"GetProducts page 4000", [] { GetProducts(4000, 20); },
         [&] {
             // Page p starts at offset (p - 1) * 20, here 79980. At scale 1 there are 98000
             // undeleted products, so this page is deep in the list but still full.
             direct(raw, productsSql, {{":start", qint64(3999 * 20)}, {":pagesize", qint64(20)}});
         },
         50},
        {"GetProducts search \"府绸12 3\"", [] { GetProducts(1, 20, QStringLiteral("府绸12 3")); },
         [&] {
             direct(raw, searchSql,
                    {{":start", qint64(0)},
                     {":pagesize", qint64(20)},
                     {":keyword", QStringLiteral("%府绸12 3%")}});
         },
         50},
        {"GetProducts search, no match", [] { GetProducts(1, 20, QStringLiteral("不存在")); },
         [&] {
             // With no match the limit never stops the scan early, so every undeleted product is
             // tested.
             direct(raw, searchSql,
                    {{":start", qint64(0)},
                     {":pagesize", qint64(20)},
                     {":keyword", QStringLiteral("%不存在%")}});
         },
         50},
        {"GetOutwarehouseCount", [] { GetOutwarehouseCount(); },
         [&] { direct(raw, "select count(*) as dd from outwarehouses where delete_time=0", {}); },
         50},
        {"GetOutwarehouses page 1", [] { GetOutwarehouses(1, 20); },
         [&] {
             direct(raw, ordersSql, {{":start", qint64(0)}, {":pagesize", qint64(20)}});
         },
         50},
        {"GetOutwarehouses page 5000", [] { GetOutwarehouses(5000, 20); },
         [&] {
             // Offset 99980, about halfway through the 196000 undeleted orders at scale 1.
             direct(raw, ordersSql, {{":start", qint64(4999 * 20)}, {":pagesize", qint64(20)}});
         },
         50},
        {"GetOutwarehouse", [&] { GetOutwarehouse(someOrder); },
         [&] {
             direct(raw,
                    "select O.owid,O.create_time,O.cid,C.cname_full,C.cname_short from "
                    "outwarehouses O "
                    "left join customers C on C.cid = O.cid  where O.owid = :owid",
                    {{":owid", qint64(someOrder)}});
         },
         50},
        {"GetOutwarehouseItems (with products)", [&] { GetOutwarehouseItems(someOrder); }, sqlItems,
         50},
        {"dashboard: 10 statistics calls", ourDashboard, sqlDashboard, 50},
        {"dashboard: 16-day series", [&] { GetDailyOutwarehouseCounts(now - 15 * day, now); },
         sqlDaily, 50},
        {"start-up load", ourStartup, sqlStartup, 100},
    };

    std::printf("\n%-40s %10s %10s %10s %10s  %s\n", "operation", "ours p50", "ours p95", "SQL p50",
                "SQL p95", "goal");
    bool allMet = true;
    if (onServer) {
        // On the server only the data store's own times: the SQL columns compare with
        // SQLite's interface, which a server has not.
        std::printf("(on the %s)\n", qPrintable(CurrentEngine().description()));
        bool met = true;
        for (const Row &row : rows) {
            if (g_proxy) {
                // Starts the count afresh so that the round trips printed belong to this operation
                // alone.
                g_proxy->resetRoundTrips();
            }
            const Stats ours = TimeRuns(row.ours, runs);
            // One miss settles the exit code, but the remaining operations are still timed and
            // printed.
            met = met && ours.p95 < row.goal;
            // Round trips of one run (the warm-up run counted with the others).
            const QString trips =
                g_proxy ? QStringLiteral("%1 round trips")
                              .arg(double(g_proxy->roundTrips()) / (runs + 1), 0, 'f', 1)
                        : QString();
            std::printf("%-40s %10.2f %10.2f %10s %10s  %s %s\n", row.name, ours.median, ours.p95,
                        "-", "-", ours.p95 < row.goal ? "met" : "too slow", qPrintable(trips));
        }
        sqlite3_close(raw);
        CloseDatabase();
        return met ? 0 : 1;
    }
    for (const Row &row : rows) {
        const Stats ours = TimeRuns(row.ours, runs);
        const Stats sql = TimeRuns(row.sql, runs);
        const bool fast = ours.p95 < row.goal;
        // Fast statements get a fixed margin, as a ratio would mostly measure noise: 2 ms of SQL
        // allows 3 ms, while 10 ms allows 12 ms. Both rules give 6 ms at 5 ms, so the limit has no
        // jump.
        const bool close =
            sql.median < 5 ? ours.median <= sql.median + 1 : ours.median <= sql.median * 1.2;
        allMet = allMet && fast && close;
        // A missed goal takes precedence in the last column: "slower than SQL" appears only when
        // the time goal itself was met.
        std::printf("%-40s %10.2f %10.2f %10.2f %10.2f  %s\n", row.name, ours.median, ours.p95,
                    sql.median, sql.p95,
                    fast && close ? "met" : (fast ? "slower than SQL" : "too slow"));
    }
    std::printf(
        "\n(milliseconds over %d runs; goals: under 50 ms each, start-up under 100 ms, "
        "within 1.2x of the SQL or 1 ms where it takes under 5 ms)\n",
        runs);
    sqlite3_close(raw);
    CloseDatabase();
    // Exit code 1 means a missed goal, while 2 is kept for a run that could not be set up.
    return allMet ? 0 : 1;
}
