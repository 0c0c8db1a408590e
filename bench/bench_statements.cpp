// Times customers' statements with their report: the statement of a customer with 2,000
// orders and 10,000 items, every one priced, and 200 payments, prepared for the preview, and the
// month-end batch of PDF files for every customer of the benchmark's database who received anything
// in November.
//
//   bench_statements [--keep DIR] [--runs N] [--scale N]
// The benchmark's database is made by bench_datastore (beside this program) in DIR, or in
// a temporary folder.
#include "AppPaths.h"
#include "BenchTiming.h"
#include "ChineseEverywhere.h"
#include "Payments.h"
#include "Prices.h"
#include "ReportOutput.h"
#include "StatementBatch.h"
#include "StatementReport.h"
#include "umdlMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The year of the statement; its orders and payments are spread over the same days, so all of them
// fall inside it.
const QDate kFrom(2026, 1, 1);
const QDate kTo(2026, 12, 31);

// One customer, ten fabrics with a price each, 2,000 orders of five items each over the
// year, and a payment for every ten orders.
void fillBigCustomer() {
    // Needs a new, empty database: the orders and payments below name customer 1 and products 1 to
    // 10 by number.
    AddCustomer("杭州锦绣纺织品有限公司", "锦绣纺织", "", "", "");
    for (int p = 1; p <= 10; ++p) {
        AddProduct(QStringLiteral("全棉府绸%1").arg(p), QStringLiteral("40x40 133x72"),
                   QStringLiteral("藏青"), QStringLiteral("G24%1").arg(p),
                   QStringLiteral("HT-2026-%1").arg(p));
        TPrice price;
        price.pname = QStringLiteral("全棉府绸%1").arg(p);
        // Odd products are priced by the metre and even ones by the kilogram, so the statement has
        // to add up both kinds.
        price.unit = p % 2 ? QStringLiteral("米") : QStringLiteral("公斤");
        price.price = Price::fromUnits(32500 + 125 * p);
        // In force a year before the first order, so that no item is left without a price.
        price.from_time = UnixTimeOfDate(kFrom.addYears(-1));
        AddPrice(price);
    }
    RollValues values;
    // Six of the ten rolls are filled; the others keep their default values.
    for (int r = 0; r < 6; ++r) {
        values.metres[size_t(r)] = *Quantity::parse(u"49.85");
        values.kilograms[size_t(r)] = *Quantity::parse(u"12.3");
    }
    for (int o = 0; o < 2000; ++o) {
        // o % 365 goes through 2026 from 1 January to 31 December. 2,000 orders are five rounds
        // and 175 more, so the first 175 days get six orders each and the rest five.
        const int owid = CreateOutwarehouse(1, UnixTimeOfDate(kFrom.addDays(o % 365)));
        for (int i = 0; i < 5; ++i) {
            // Five different products side by side, wrapping at ten: order o = 8 gets products 9,
            // 10, 1, 2 and 3.
            AddOutwarehouseItem(owid, 1 + (o + i) % 10, values);
        }
        // True for o = 9, 19 up to 1999, which makes 200 payments, each on the day of its order.
        // 800,000 fen are 8,000 yuan.
        if (o % 10 == 9) {
            TPayment payment;
            payment.cid = 1;
            payment.pay_time = UnixTimeOfDate(kFrom.addDays(o % 365));
            payment.amount = Money::fromFen(800000);
            payment.method = QStringLiteral("转账");
            AddPayment(payment);
        }
    }
}

// Covers the whole way to the preview: reading the data, building the statement and laying out its
// pages. A failure is printed, and the time is returned all the same.
double preparedForPreview() {
    QElapsedTimer timer;
    timer.start();
    StatementReport statement(GetStatement(1, kFrom, kTo), QStringLiteral("岚汀纺织印染有限公司"),
                              kTo);
    report::Report report;
    QString error;
    if (!PrepareStatement(statement, report, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
    }
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UseChineseEverywhere();
    const BenchArgs args(argc, argv, 10);
    SetInitialPasswordProvider([] { return std::optional<QString>(QStringLiteral("bench")); });
    {
        // This part has a temporary database of its own. The block ends before the batch starts,
        // so the folder is gone and the data directory is free for the benchmark's database.
        QTemporaryDir home;
        const ScopedDataDirectory homeDirectory(home.path());
        OpenDatabase();
        QElapsedTimer filling;
        filling.start();
        fillBigCustomer();
        std::printf("a customer with 2,000 orders and 10,000 items made in %.1f s\n",
                    filling.elapsed() / 1000.0);
        // Timed alone as well, so that the share of the data can be told from that of the report.
        const Stats data = TimeRuns([] { GetStatement(1, kFrom, kTo); }, args.runs);
        const Stats s = TimeRuns([] { preparedForPreview(); }, args.runs);
        StatementReport statement(GetStatement(1, kFrom, kTo), QString(), kTo);
        report::Report report;
        // Prepared once more outside the timings, because ExportPdf needs finished pages. The PDF
        // is written a single time, hence no p95 for it in the table.
        PrepareStatement(statement, report, nullptr);
        QElapsedTimer pdf;
        pdf.start();
        report::ExportPdf(report.prepared(), QDir(home.path()).filePath(QStringLiteral("big.pdf")),
                          nullptr);
        std::printf(
            "\n| operation | median ms | p95 ms | goal ms |\n| --- | ---: | ---: | ---: |\n"
            "| statement of 2,000 orders, 10,000 items, prepared for the preview "
            "(%d pages) | %.1f | %.1f | 1000%s |\n"
            "| of which its data (GetStatement) | %.1f | %.1f | |\n"
            "| the same written as PDF | %lld | | |\n",
            report.pageCount(), s.median, s.p95, s.p95 <= 1000 ? "" : " (missed)", data.median,
            data.p95, pdf.elapsed());
        CloseDatabase();
    }

    if (QCoreApplication::arguments().contains(QStringLiteral("--no-batch"))) {
        return 0;
    }
    const QString dir = args.folder();
    if (!EnsureBenchDatabase(dir, args.scale)) {
        std::fprintf(stderr, "bench_datastore could not make the database\n");
        return 2;
    }
    const ScopedDataDirectory home(dir);
    OpenDatabase();
    QTemporaryDir out;
    QElapsedTimer timer;
    timer.start();
    StatementBatchJob job{{},
                          QDate(2026, 11, 1),
                          QDate(2026, 11, 30),
                          QStringLiteral("岚汀纺织印染有限公司"),
                          QDate(2026, 12, 1)};
    // Finding and loading the customers counts towards the batch's time, as the timer already
    // runs. They are chosen by the job's own dates, so the list and the statements cover the same
    // days.
    for (const int cid : CustomersWithDeliveriesBetween(job.from, job.to)) {
        job.customers.push_back(GetCustomer(cid));
    }
    const StatementBatchOutcome outcome = WriteStatementPdfs(job, out.path(), {});
    const double seconds = timer.elapsed() / 1000.0;
    qint64 bytes = 0;
    // Summed after the time was taken, so reading the folder doesn't count.
    for (const QFileInfo &file : QDir(out.path()).entryInfoList(QDir::Files)) {
        bytes += file.size();
    }
    // The goal is for 1,000 customers; a larger database's batch is held to the same pace.
    const double perThousand = outcome.done > 0 ? seconds * 1000.0 / outcome.done : 0;
    // 500 statements in 20 s would be shown as 40 s per 1,000 customers, within the goal of 60 s.
    // With no statement done the pace is given as 0. Megabytes are cut to whole ones.
    std::printf(
        "| month-end batch: %d statements of November as PDF (%lld MB) | %.1f s | | |\n"
        "| the same, per 1,000 customers | %.1f s | | 60 s%s |\n",
        outcome.done, bytes / (1024 * 1024), seconds, perThousand,
        perThousand <= 60 ? "" : " (missed)");
    CloseDatabase();
    // Only an error of the batch changes the exit code here; a missed goal is just printed in the
    // table.
    return outcome.error.isEmpty() ? 0 : 1;
}
