// The customer's fabric at size: one customer's balance, every customer's fabric on hand,
// the guard before an item's save, and a receipt's save against an item's. Runs on a
// database made by bench_datastore (--keep DIR, --scale N), to which it adds a receipt for
// every five orders (the order's customer, the contract of its first item's product)
// once.
//
//   bench_datastore --keep DIR --scale 10 --runs 3   (once)
//   bench_fabric --keep DIR [--runs N]
#include "AppPaths.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "Connection.h"
#include "FabricBalance.h"
#include "Receipts.h"
#include "SqlStatement.h"
#include "umdlMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>
#include <vector>

namespace {

const QDate kToday(2026, 12, 15);

int scalar(const char *sql) {
    SqlStatement s{QString::fromLatin1(sql)};
    s.open();
    return s.next() ? int(s.integer(QStringLiteral("n"))) : 0;
}

// A receipt for every fifth order, three days before it, of some 1,000 to 1,500 metres:
// the receipts of ten years of a busy company.
void addReceipts() {
    QElapsedTimer timer;
    timer.start();
    WriteTransaction write;
    for (
        const QString &sql :
        QStringLiteral(
            "insert into receipts (cid, receive_time, contract_no, their_no, note, create_time, "
            "delete_time) select O.cid, O.create_time - 3 * 86400, (select P.ppro_no from "
            "outwarehouses_items I join products P on P.pid = I.pid where I.owid = O.owid order by "
            "I.owi_id limit 1), 'SH-' || O.owid, '', O.create_time, 0 from outwarehouses O where "
            "O.owid % 5 = 0;"
            "insert into receipt_lines (rid, pname, pspec, addrow1_m, addrow1_w, addrow2_m, "
            "addrow2_w, addrow3_m, addrow3_w, addrow4_m, addrow4_w, addrow5_m, addrow5_w, "
            "addrow6_m, addrow6_w, addrow7_m, addrow7_w, addrow8_m, addrow8_w, addrow9_m, "
            "addrow9_w, addrow10_m, addrow10_w, total_rolls, total_m, total_w, create_time) select "
            "rid, '全棉府绸', '40x40', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
            "12, 1000 + rid % 500, 250 + rid % 100, create_time from receipts")
            .split(u';')) {
        SqlStatement(sql).exec();
    }
    write.commit();
    std::printf("added %d receipts in %.1f s\n", scalar("select count(*) as n from receipts"),
                timer.elapsed() / 1000.0);
}

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is measured
    const BenchArgs args(argc, argv, 20);
    if (!args.keeping() || !QFile::exists(QDir(args.folder()).filePath("database"))) {
        std::fprintf(stderr,
                     "bench_fabric needs --keep DIR with a database made by "
                     "bench_datastore --keep DIR\n");
        return 2;
    }
    const ScopedDataDirectory home(args.folder());
    SetInitialPasswordProvider([] { return std::optional<QString>(QStringLiteral("bench")); });
    QElapsedTimer openTimer;
    openTimer.start();
    OpenDatabase();
    // The first open after an upgrade sums what the file keeps.
    std::printf("opened in %.1f s\n", openTimer.elapsed() / 1000.0);
    if (scalar("select count(*) as n from receipts") == 0) {
        addReceipts();
    }
    const ScopedClock clock(QDateTime(kToday, QTime(12, 0)));
    const int customers = scalar("select max(cid) as n from customers");
    const int orders = scalar("select max(owid) as n from outwarehouses");
    const int products = scalar("select max(pid) as n from products");
    std::printf("%d customers, %d orders, %d receipts\n", customers, orders,
                scalar("select count(*) as n from receipts"));
    QRandomGenerator rng(20261217);
    const QDate monthStart(kToday.year(), kToday.month(), 1);

    ReportGoal(
        "one customer's balance (this month)",
        TimeRuns([&] { GetFabricBalance(1 + int(rng.bounded(customers)), monthStart, kToday); },
                 args.runs),
        100);
    ReportGoal(
        "one customer's balance (this year)",
        TimeRuns(
            [&] { GetFabricBalance(1 + int(rng.bounded(customers)), QDate(2026, 1, 1), kToday); },
            args.runs),
        100);
    ReportGoal("the guard before an item's save",
               TimeRuns(
                   [&] {
                       ItemContractOnHand(1 + int(rng.bounded(orders)),
                                          1 + int(rng.bounded(products)));
                   },
                   args.runs * 5),
               5);

    // A receipt of one line of three rolls against an item of three rolls.
    RollValues rolls;
    TReceipt receipt;
    receipt.cid = 1;
    receipt.contract_no = QStringLiteral("HT-BENCH");
    receipt.receive_time = UnixTimeOfDate(kToday);
    TReceiptLine line;
    line.pname = QStringLiteral("全棉府绸");
    for (int r = 0; r < 3; ++r) {
        rolls.metres[size_t(r)] = line.metres[size_t(r)] = Quantity::fromInteger(100 + r);
        rolls.kilograms[size_t(r)] = line.kilograms[size_t(r)] = Quantity::fromInteger(20 + r);
    }
    receipt.lines = {line};
    const int owid = orders / 2;
    const Stats item = TimeRuns([&] { AddOutwarehouseItem(owid, 1, rolls); }, args.runs);
    const Stats saved = TimeRuns([&] { AddReceipt(receipt); }, args.runs);
    ReportGoal("an item's save (three rolls)", item, 1e9);
    ReportGoal("a receipt's save (one line of three rolls)", saved, item.p95 * 1.2);
    std::printf("receipt ÷ item (p95): %.2f (goal ≤ 1.20)\n", saved.p95 / item.p95);
    // 全部结存: the window's first page (the oldest 200 contracts, with the count and
    // totals of all), the dashboard's figures, and the whole list once, for the workbook.
    std::optional<FabricOnHandPage> page;
    ReportGoal("every customer's fabric on hand, first page",
               TimeRuns([&] { page = GetFabricOnHandPage(kToday, 0, 200); }, args.runs), 200);
    ReportGoal("the dashboard's fabric on hand",
               TimeRuns([&] { GetFabricOnHandFigures(kToday); }, args.runs), 200);
    QElapsedTimer allTimer;
    allTimer.start();
    const size_t contracts = GetFabricOnHand(kToday).size();
    std::printf("every line of it (%zu contracts of %zu on the page's count): %.2f s\n", contracts,
                page ? page->count : 0, allTimer.elapsed() / 1000.0);
    CloseDatabase();
    return 0;
}
