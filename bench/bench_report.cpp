// Times the report engine on the real templates: a 40-item order sheet and 2,000 roll
// labels, prepared and written as PDF.
//   bench_report [--keep DIR]     (DIR keeps the PDFs for a look)
#include "AppPaths.h"
#include "AppWindows.h"
#include "BenchTiming.h"
#include "ChineseEverywhere.h"
#include "PrintService.h"
#include "Prompter.h"
#include "ReportOutput.h"
#include "umdlMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Answers each prompt at once without showing anything: no to questions, -1 for a choice, an empty
// path for a file or folder. Nothing can then stop the benchmark to wait for a user.
class SilentPrompter : public Prompter {
public:
    void notify(const QString &, const QString &, Icon) override {}
    void success(QWidget *, const QString &) override {}
    void successWithAction(QWidget *, const QString &, const QString &,
                           std::function<void()>) override {}
    bool confirm(const QString &, const QString &, Icon) override { return false; }
    bool question(const QString &, const QString &) override { return false; }
    int choose(const QString &, const QString &, const QStringList &, int) override { return -1; }
    int showModal(QDialog &) override { return 0; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    bool openUrl(const QString &) override { return false; }
    QString chooseSaveFile(const QString &, const QString &, const QString &) override {
        return {};
    }
    QString chooseOpenFile(const QString &, const QString &, const QString &) override {
        return {};
    }
};

}  // namespace

int main(int argc, char *argv[]) {
    // Must come before the QApplication, which picks its platform when it is constructed. With
    // offscreen the windows need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UseChineseEverywhere();
    // Removed with its contents when main returns, so the PDFs last only when --keep names another
    // folder.
    QTemporaryDir temp;
    QString out = temp.path();
    if (argc > 2 && QString::fromLatin1(argv[1]) == u"--keep") {
        out = QString::fromLocal8Bit(argv[2]);
        QDir().mkpath(out);
    }
    // A new, empty folder for each run, so the database starts empty and its numbers start at 1.
    // The fixed numbers used below (customer 1, orders 1 and 2, products 1 to 40) rest on that. It
    // is declared before homeDirectory and so outlives it.
    QTemporaryDir home;
    const ScopedDataDirectory homeDirectory(home.path());
    SetInitialPasswordProvider([] { return std::optional<QString>(QStringLiteral("bench")); });
    OpenDatabase();
    AddCustomer("杭州锦绣纺织品有限公司", "锦绣纺织", "", "", "");
    AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 15)));  // the 40-item sheet
    AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 15)));  // 2,000 labels
    // The numbers are padded with zeros to a fixed width: product 7 gets G2407 and HT-2026-007.
    for (int p = 1; p <= 40; ++p) {
        AddProduct(QStringLiteral("全棉府绸"), QStringLiteral("40x40 133x72"),
                   QStringLiteral("藏青"), QStringLiteral("G24%1").arg(p, 2, 10, QLatin1Char('0')),
                   QStringLiteral("HT-2026-%1").arg(p, 3, 10, QLatin1Char('0')));
    }
    // Ten rolls, all different: 100.5 to 109.5 metres and 20.25 to 29.25 kilograms. parse() can be
    // dereferenced unchecked because each text built here is a plain number.
    RollValues ten;
    for (int r = 0; r < 10; ++r) {
        ten.metres[r] = *Quantity::parse(QStringLiteral("10%1.5").arg(r));
        ten.kilograms[r] = *Quantity::parse(QStringLiteral("2%1.25").arg(r));
    }
    for (int i = 0; i < 40; ++i) {
        AddOutwarehouseItem(1, 1 + i, ten);
    }
    // 200 items of ten rolls make the 2,000 labels. The remainder goes through the 40 products
    // five times.
    for (int i = 0; i < 200; ++i) {
        AddOutwarehouseItem(2, 1 + i % 40, ten);
    }

    // The windows are given the prompter and the printer, so both are declared first and destroyed
    // after them.
    SilentPrompter prompter;
    QtPrintService printer;
    AppWindows windows(prompter, printer);
    TfrmOwPrint &sheet = windows.frmOwPrint;
    TfrmLabelPrint &labels = windows.frmLabelPrint;
    // Loading stays outside the timings: below, only prepare() is run again on reports that
    // already have their data.
    sheet.LoadReport(1);
    labels.LoadReport(2);
    // Without this check a run from the wrong folder would time empty reports and call the goals
    // met.
    if (sheet.frptMain().pageCount() == 0 || labels.frptMain().pageCount() == 0) {
        std::fprintf(stderr, "templates not found: run from the repository root\n");
        return 2;
    }
    const double sheetPrepare = TimeRuns([&] { sheet.frptMain().prepare(); }, 15).median;
    const double labelsPrepare = TimeRuns([&] { labels.frptMain().prepare(); }, 5).median;
    // Writes what the last prepare() left, so the figure holds the export alone. Each run writes
    // over the same file.
    const double sheetPdf = TimeRuns(
                                [&] {
                                    report::ExportPdf(sheet.frptMain().prepared(),
                                                      QDir(out).filePath("sheet.pdf"), nullptr);
                                },
                                5)
                                .median;
    const double labelsPdf = TimeRuns(
                                 [&] {
                                     report::ExportPdf(labels.frptMain().prepared(),
                                                       QDir(out).filePath("labels.pdf"), nullptr);
                                 },
                                 3)
                                 .median;

    // The widths 42, 8 and 10 are repeated in the rows below and have to change together.
    std::printf("%-42s %8s %10s  %s\n", "operation", "pages", "median ms", "goal");
    std::printf("%-42s %8d %10.1f  %s\n", "order sheet, 40 items: prepare",
                sheet.frptMain().pageCount(), sheetPrepare,
                sheetPrepare < 50 ? "met (< 50 ms)" : "missed (< 50 ms)");
    std::printf("%-42s %8d %10.1f  %s\n", "labels, 2000: prepare", labels.frptMain().pageCount(),
                labelsPrepare, labelsPrepare < 1000 ? "met (< 1 s)" : "missed (< 1 s)");
    // The PDF rows have no goal and do not affect the exit code.
    std::printf("%-42s %8d %10.1f\n", "order sheet: write PDF", sheet.frptMain().pageCount(),
                sheetPdf);
    std::printf("%-42s %8d %10.1f\n", "labels: write PDF", labels.frptMain().pageCount(),
                labelsPdf);
    CloseDatabase();
    // Exits with 0 when both goals are met and 1 when either is missed, by the same limits as the
    // rows above: a median of exactly 50 ms is a miss. 2 is kept for missing templates.
    return sheetPrepare < 50 && labelsPrepare < 1000 ? 0 : 1;
}
