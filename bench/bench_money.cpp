// What each customer owes, at size: the receivables window at a day over every customer,
// the dashboard's two figures, and an item's save with its price looked up against one of
// no price. Runs on a database made by bench_datastore (--keep DIR, --scale N), to which
// it adds once a price for every product name (every customer's), each item's price as
// the item's save would have kept it, and a payment for every ten orders.
//
//   bench_datastore --keep DIR --scale 10 --runs 3   (once)
//   bench_money --keep DIR [--runs N]
#include "Accounts.h"
#include "AppPaths.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "Connection.h"
#include "SqlStatement.h"
#include "umdlMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

namespace {

const QDate kToday(2026, 12, 15);

qint64 scalar(const char *sql) {
    SqlStatement s{QString::fromLatin1(sql)};
    s.open();
    return s.next() ? s.integer(QStringLiteral("n")) : 0;
}

void run(const QString &sql) {
    SqlStatement(sql).exec();
}

// The prices and the items' kept prices, written before the file keeps its amounts (its
// triggers would sum ten million rows one by one): they are summed at the next open.
void addPrices() {
    QElapsedTimer timer;
    timer.start();
    WriteTransaction write;
    for (const char *trigger :
         {"items_insert", "items_delete", "items_update", "prices_insert", "prices_delete",
          "prices_update", "orders_update", "orders_delete", "orders_insert", "orders_renumber"}) {
        run(QStringLiteral("drop trigger if exists order_amounts_") + QLatin1String(trigger));
    }
    run(QStringLiteral("drop table if exists order_amounts"));
    run(QStringLiteral(
        "insert into prices (cid, pname, pspec, unit, price, from_time, note, create_time, "
        "delete_time) select 0, pname, '', case when length(pname) % 2 = 0 then '米' else '公斤' "
        "end, 20000 + length(pname) * 1250, 0, '', 0, 0 from products group by pname"));
    run(QStringLiteral(
        "insert into item_prices (owi_id, price, unit, manual) select I.owi_id, R.price, R.unit, "
        "0 from outwarehouses_items I join products P on P.pid = I.pid join prices R on R.pname "
        "= P.pname"));
    write.commit();
    std::printf("priced %lld items in %.1f s\n", scalar("select count(*) as n from item_prices"),
                timer.elapsed() / 1000.0);
}

// A payment for every ten orders, five days after it: nine tenths of ten such orders.
void addPayments() {
    WriteTransaction write;
    run(QStringLiteral(
        "insert into payments (cid, pay_time, amount, method, note, create_time, delete_time) "
        "select O.cid, O.create_time + 5 * 86400, 9 * A.fen, '转账', '', O.create_time, 0 from "
        "outwarehouses O join order_amounts A on A.owid = O.owid where O.owid % 10 = 0"));
    write.commit();
    std::printf("%lld payments\n", scalar("select count(*) as n from payments"));
}

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const BenchArgs args(argc, argv, 20);
    if (!args.keeping() || !QFile::exists(QDir(args.folder()).filePath("database"))) {
        std::fprintf(stderr,
                     "bench_money needs --keep DIR with a database made by "
                     "bench_datastore --keep DIR\n");
        return 2;
    }
    const ScopedDataDirectory home(args.folder());
    SetInitialPasswordProvider([] { return std::optional<QString>(QStringLiteral("bench")); });
    OpenDatabase();
    if (scalar("select count(*) as n from prices") == 0) {
        addPrices();
        CloseDatabase();
        QElapsedTimer opening;
        opening.start();
        OpenDatabase();  // sums every order's amount
        std::printf("amounts summed at the open in %.1f s\n", opening.elapsed() / 1000.0);
        addPayments();
    }
    const ScopedClock clock(QDateTime(kToday, QTime(12, 0)));
    std::printf("%lld customers, %lld orders, %lld priced items, %lld payments\n",
                scalar("select count(*) as n from customers"),
                scalar("select count(*) as n from outwarehouses"),
                scalar("select count(*) as n from item_prices"),
                scalar("select count(*) as n from payments"));
    size_t owing = 0;
    ReportGoal("receivables at today (every customer)",
               TimeRuns([&] { owing = GetReceivables(kToday).size(); }, args.runs), 500);
    std::printf("  (%zu customers owe or are owed)\n", owing);
    ReportGoal("receivables a year back",
               TimeRuns([&] { GetReceivables(kToday.addYears(-1)); }, args.runs), 500);
    ReportGoal("the dashboard's receivable figures",
               TimeRuns([&] { GetReceivableFigures(kToday); }, args.runs), 500);

    // An item's save with the price list's price looked up and kept, against one whose
    // product has no price: the price's part of the save.
    RollValues rolls;
    for (int r = 0; r < 3; ++r) {
        rolls.metres[size_t(r)] = Quantity::fromInteger(100 + r);
        rolls.kilograms[size_t(r)] = Quantity::fromInteger(20 + r);
    }
    const int owid = int(scalar("select max(owid) / 2 as n from outwarehouses"));
    AddProduct("无单价的布", "", "", "", "");
    const int unpriced = int(scalar("select max(pid) as n from products"));
    const Stats plain = TimeRuns([&] { AddOutwarehouseItem(owid, unpriced, rolls); }, args.runs);
    const Stats priced = TimeRuns([&] { AddOutwarehouseItem(owid, 1, rolls); }, args.runs);
    ReportGoal("an item's save, no price found", plain, 1e9);
    ReportGoal("an item's save with its price", priced, plain.p95 * 1.2);
    std::printf("with price ÷ without (p95): %.2f (goal ≤ 1.20)\n", priced.p95 / plain.p95);
    CloseDatabase();
    return 0;
}
