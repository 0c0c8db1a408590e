// Times the list tabs' searches, sorts and the Excel export on the benchmark's database
// (1,000 customers, 100,000 products, 200,000 orders, 1,000,000 items), then again with
// ten times the customers.
//
//   bench_search [--keep DIR] [--runs N] [--export-only]
// The database is made by bench_datastore (run beside this program) in DIR, or in a
// temporary folder.
#include "AppPaths.h"
#include "BenchTiming.h"
#include "ListQueries.h"
#include "RollChecks.h"
#include "Spreadsheet.h"
#include "Statements.h"
#include "umdlMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/resource.h>
#include <functional>
#include <vector>

namespace {

// The goal is in milliseconds and is held against p95, not against the median.
struct Row {
    const char *name;
    std::function<void()> run;
    double goal;
};

void table(const char *title, const std::vector<Row> &rows, int runs) {
    std::printf(
        "\n%s\n| operation | median ms | p95 ms | goal ms |\n| --- | ---: | ---: | ---: |\n",
        title);
    for (const Row &row : rows) {
        const Stats s = TimeRuns(row.run, runs);
        std::printf("| %s | %.2f | %.2f | %.0f%s |\n", row.name, s.median, s.p95, row.goal,
                    s.p95 <= row.goal ? "" : " (missed)");
        // Shows each row as soon as it is measured, even when the output goes to a pipe or a file;
        // the slow rows at the end can take minutes.
        std::fflush(stdout);
    }
}

OrderQuery orders(const QString &text) {
    OrderQuery q;
    q.text = text;
    return q;
}

// Needs an open database, because it counts the orders while it builds the list. The list
// therefore fits only the database it was built on, and main builds it again for the enlarged
// copy.
std::vector<Row> searches() {
    OrderQuery range;
    range.from = QDate(2026, 10, 1);
    range.to = QDate(2026, 10, 31);
    OrderQuery byCustomerName;
    byCustomerName.sortBy = OrderSort::Customer;
    byCustomerName.descending = false;
    // Rounds up to whole pages: 200,000 orders give page 10,000, and one more order would give
    // page 10,001. The last page is timed beside the first because skipping many rows can cost far
    // more than reading the first ones.
    const int lastPage = (CountOrders(byCustomerName) + 19) / 20;
    return {
        {"customer search, page and count",
         [] {
             // In the enlarged copy the added customers 7770 to 7779 carry this text too, so there
             // the search has more to find.
             FindCustomers(QStringLiteral("客户公司777"), 1, 20);
             CountCustomers(QStringLiteral("客户公司777"));
         },
         30},
        {"product search (dye-lot), page and count",
         [] {
             const ProductQuery q{QStringLiteral("G012345"), ProductSort::Number, true};
             FindProducts(q, 1, 20);
             CountProducts(q);
         },
         30},
        {"order search by contract number, page and count",
         [] {
             FindOrders(orders(QStringLiteral("HT-7777")), 1, 20);
             CountOrders(orders(QStringLiteral("HT-7777")));
         },
         30},
        {"order search by customer name, page and count",
         [] {
             // Goes on past the number, so that customers 7770 to 7779 of the enlarged copy don't
             // match.
             FindOrders(orders(QStringLiteral("客户公司777纺织")), 1, 20);
             CountOrders(orders(QStringLiteral("客户公司777纺织")));
         },
         30},
        {"orders of one month, page and count",
         [range] {
             // range is captured by value, as are the other queries: the lambdas run after this
             // function has returned.
             FindOrders(range, 1, 20);
             CountOrders(range);
         },
         30},
        {"orders by customer name, first page",
         [byCustomerName] { FindOrders(byCustomerName, 1, 20); }, 50},
        {"orders by customer name, last page",
         [byCustomerName, lastPage] { FindOrders(byCustomerName, lastPage, 20); }, 50},
        // Saving an item asks whether its contract went to the customer in another lot.
        {"dye-lot guard of an item's save", [] { FindEarlierDyeLot(199000, 0, 77777); }, 5},
        // A customer's statement of five years (its data, before the report).
        {"statement of one customer, five years",
         [] { GetStatement(7, QDate(2021, 1, 1), QDate(2026, 12, 31)); }, 1000},
        // Month end: every customer who received anything in November.
        {"statements of a month, every customer",
         [] {
             // One timed run is the whole month end, the search for the customers and a statement
             // for each in turn. The goal of 60,000 ms is for all of them together.
             const QDate from(2026, 11, 1);
             const QDate to(2026, 11, 30);
             for (const int cid : CustomersWithDeliveriesBetween(from, to)) {
                 GetStatement(cid, from, to);
             }
         },
         60000},
    };
}

void exportAll(const QString &dir) {
    QElapsedTimer timer;
    timer.start();
    // As the orders tab exports: the rows written while they are read.
    Spreadsheet::Sheet sheet;
    sheet.titles = {QStringLiteral("单号"), QStringLiteral("出库时间"), QStringLiteral("客户公司"),
                    QStringLiteral("米数"), QStringLiteral("公斤数"),   QStringLiteral("匹数")};
    // The number of rows is given beforehand, as the rows themselves come only while the file is
    // written. They are counted again as they pass, and that count is the one printed.
    sheet.moreRows = CountOrders({});
    qint64 rows = 0;
    sheet.more = [&rows](const Spreadsheet::RowWriter &write) {
        ForEachOrder({}, [&write, &rows](const TOrderRow &row) {
            ++rows;
            // The six values follow the order of the titles above; a column added to one must be
            // added to the other. The writer's result is handed back to ForEachOrder.
            return write({qint64(row.order.owid), DateOfUnix(row.order.create_time),
                          row.order.customer.cname_full, row.metres, row.kilograms,
                          qint64(row.rolls)});
        });
    };
    QString error;
    const bool ok =
        Spreadsheet::Write(sheet, QDir(dir).filePath(QStringLiteral("orders.xlsx")), &error);
    struct rusage usage {};
    // On Linux ru_maxrss is in kilobytes, hence the division by 1024. It is the peak of the whole
    // process so far and never falls, so after the searches it includes their memory;
    // --export-only measures the export without them.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("\nexport of %lld orders to .xlsx: %.2f s, peak memory %ld MB%s%s\n", rows,
                timer.elapsed() / 1000.0, usage.ru_maxrss / 1024,
                ok ? "" : " failed: ", qPrintable(error));
}

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const BenchArgs args(argc, argv, 30);
    const int runs = args.runs;
    const QString dir = args.folder();
    if (!EnsureBenchDatabase(dir, args.scale)) {
        std::fprintf(stderr, "bench_datastore could not make the database\n");
        return 2;
    }
    const ScopedDataDirectory home(dir);
    SetInitialPasswordProvider([] { return std::optional<QString>(QStringLiteral("bench")); });
    OpenDatabase();
    if (QCoreApplication::arguments().contains(QStringLiteral("--export-only"))) {
        for (int run = 0; run < runs; ++run) {
            // Each run writes the same orders.xlsx again.
            exportAll(dir);
        }
        CloseDatabase();
        return 0;
    }
    const QByteArray title =
        args.scale == 1
            ? QByteArray("1,000 customers, 100,000 products, 200,000 orders, 1,000,000 items")
            : QStringLiteral("scale %1: %2 customers, %3 products, %4 orders, %5 items")
                  .arg(args.scale)
                  .arg(1000 * args.scale)
                  .arg(100000 * args.scale)
                  .arg(200000 * args.scale)
                  .arg(1000000 * args.scale)
                  .toUtf8();
    table(title.constData(), searches(), runs);
    exportAll(dir);
    if (args.scale > 1) {
        CloseDatabase();  // the scaled database has its many customers already
        return 0;
    }

    // Ten times the customers, the orders spread over all of them: on a copy, so that a
    // kept database stays at the benchmark's size for the next run.
    CloseDatabase();
    const QString more = QDir(dir).filePath(QStringLiteral("ten-times-the-customers"));
    // Clears what an interrupted run may have left, since QFile::copy doesn't overwrite an
    // existing file.
    QDir(more).removeRecursively();
    QDir().mkpath(more);
    if (!QFile::copy(QDir(dir).filePath(QStringLiteral("database")),
                     QDir(more).filePath(QStringLiteral("database")))) {
        std::fprintf(stderr, "bench_search could not copy the database\n");
        return 2;
    }
    // From here GetDatabasePath leads to the copy, so the changes below can't touch the kept
    // database.
    const ScopedDataDirectory moreHome(more);
    {
        // The block ends the lives of the query and the connection before removeDatabase, which Qt
        // requires.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("more"));
        db.setDatabaseName(GetDatabasePath());
        db.open();
        QSqlQuery q(db);
        // One transaction for 9,000 inserts and the update of every order, which SQLite would
        // otherwise commit statement by statement.
        q.exec(QStringLiteral("begin"));
        // Counts from 1001 to 10000, going on from the 1,000 customers already there.
        q.exec(QStringLiteral(
            "with recursive n(i) as (select 1001 union all select i + 1 from n where i < 10000) "
            "insert into customers (cname_full, cname_short, contact, phone, email, create_time) "
            "select '客户公司' || i || '纺织品有限公司', '客户' || i, '张三', '13800000000', "
            "'sales@example.com', i from n"));
        // 7919 shares no factor with 10,000, so any 10,000 consecutive order numbers reach each
        // customer once, and 200,000 orders give 20 to each. Order 1 goes to customer 7920, order
        // 2 to 5839.
        q.exec(QStringLiteral("update outwarehouses set cid = 1 + (owid * 7919) % 10000"));
        q.exec(QStringLiteral("commit"));
        // Renews SQLite's planner statistics, which still described the old spread of orders over
        // customers.
        q.exec(QStringLiteral("analyze"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("more"));
    OpenDatabase();
    table("10,000 customers, the same products, orders and items", searches(), runs);
    CloseDatabase();
    QDir(more).removeRecursively();
    return 0;
}
