// A company's old lists brought in, at the size the issue names: 10,000 customers and
// 100,000 products, each from an .xlsx workbook as Excel would hold them, read by the
// readers' own program, previewed and written, into a fresh database; the time of each
// part, and the most memory the program and the reader took.
//
//   bench_import [--keep DIR] [--runs N]
#include "AppPaths.h"
#include "BenchTiming.h"
#include "Imports.h"
#include "ListQueries.h"
#include "SheetReaderProgram.h"
#include "Spreadsheet.h"
#include "umdlMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <cstdio>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

namespace {

// The largest resident size so far, in MB: of this process, and of the largest program it
// ran (the reader).
double peakMegabytes(bool children) {
#if defined(Q_OS_UNIX)
    rusage usage{};
    getrusage(children ? RUSAGE_CHILDREN : RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
#else
    (void)children;
    return 0;
#endif
}

// The largest resident size of this process, in MB (VmHWM).
double residentPeak() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0;
}

QString pick(QRandomGenerator &random, const QStringList &from) {
    return from.at(qsizetype(random.bounded(quint32(from.size()))));
}

void writeCustomers(const QString &path, int count) {
    QRandomGenerator random(1);
    const QStringList places{"杭州", "绍兴", "苏州", "重庆", "长沙", "厦门", "宁波", "温州"};
    const QStringList words{"恒", "丰", "华", "美", "锦", "绣", "天", "虹", "金", "鑫"};
    Spreadsheet::Sheet sheet;
    sheet.name = "客户";
    sheet.titles = {"客户名称", "简称", "联系人", "手机", "邮箱"};
    for (int i = 1; i <= count; ++i) {
        const QString words2 = pick(random, words) + pick(random, words);
        sheet.rows.push_back(
            {pick(random, places) + words2 + QStringLiteral("纺织%1有限公司").arg(i),
             words2 + QString::number(i), QStringLiteral("联系人%1").arg(i),
             QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0')),
             QStringLiteral("c%1@example.com").arg(i)});
    }
    QString error;
    if (!Spreadsheet::Write(sheet, path, &error)) {
        qFatal("workbook not written: %s", qPrintable(error));
    }
}

void writeProducts(const QString &path, int count) {
    const QStringList fibres{"全棉", "涤棉", "涤纶", "锦纶", "人棉", "天丝", "真丝", "麻棉"};
    const QStringList weaves{"府绸", "平布", "贡缎", "斜纹", "帆布", "雪纺", "汗布", "罗纹"};
    const QStringList colours{"藏青", "大红", "米白", "墨绿", "浅灰", "天蓝"};
    Spreadsheet::Sheet sheet;
    sheet.name = "产品";
    sheet.titles = {"品名", "规格", "颜色", "缸号", "合同编号"};
    for (int i = 1; i <= count; ++i) {
        sheet.rows.push_back({fibres.at(i % 8) + weaves.at((i / 8) % 8),
                              QStringLiteral("%1x%2").arg(20 + i % 40).arg(30 + i % 50),
                              colours.at(i % 6),
                              QStringLiteral("G%1").arg(i, 7, 10, QLatin1Char('0')),
                              QStringLiteral("HT-%1").arg(i / 10)});
    }
    QString error;
    if (!Spreadsheet::Write(sheet, path, &error)) {
        qFatal("workbook not written: %s", qPrintable(error));
    }
}

struct Figures {
    double read = 0;
    double preview = 0;
    double write = 0;
};

Figures importOnce(ImportKind kind, const QString &path) {
    Figures f;
    QElapsedTimer t;
    t.start();
    const SheetRead read =
        ReadSheetWithProgram(HelperProgramPath(QStringLiteral("lanting_sheet_reader")), path);
    if (!read.sheet) {
        qFatal("not read: %s", qPrintable(read.problem));
    }
    f.read = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    const ImportPreview preview =
        PreviewImport(kind, *read.sheet, MatchColumns(kind, read.sheet->rows.front().cells));
    f.preview = double(t.nsecsElapsed()) / 1e6;
    std::printf("  %d to add, %d to update, %d the same\n", preview.count(ImportVerdict::Add),
                preview.count(ImportVerdict::Update), preview.count(ImportVerdict::Skip));
    if (preview.count(ImportVerdict::Add) + preview.count(ImportVerdict::Update) > 0) {
        t.restart();
        RunImport(preview, QFileInfo(path).fileName(), false);
        f.write = double(t.nsecsElapsed()) / 1e6;
    }
    return f;
}

void report(const char *what, const Figures &f) {
    const double total = f.read + f.preview + f.write;
    std::printf(
        "%-36s read %7.0f ms  preview %7.0f ms  write %7.0f ms  total %7.0f ms  "
        "goal 10000 ms  %s\n",
        what, f.read, f.preview, f.write, total, total <= 10000 ? "ok" : "MISSED");
}

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc == 4 && QByteArrayView(argv[1]) == "--make") {
        // Asked by the benchmark itself: the workbooks, made in a process of their own so
        // the memory they take is not counted as the import's.
        writeCustomers(QString::fromLocal8Bit(argv[2]), 10000);
        writeProducts(QString::fromLocal8Bit(argv[3]), 100000);
        return 0;
    }
    const BenchArgs args(argc, argv, 1);
    const QString customers = QDir(args.folder()).filePath("客户.xlsx");
    const QString products = QDir(args.folder()).filePath("产品.xlsx");
    QProcess::execute(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--make"), customers, products});
    std::printf("workbooks: %lld and %lld bytes\n", QFileInfo(customers).size(),
                QFileInfo(products).size());
    // The reader's own peak, started from a small process: a child counts what it shares
    // with its parent at the fork.
    {
        QProcess reader;
        reader.start(HelperProgramPath(QStringLiteral("lanting_sheet_reader")),
                     {products, QDir(args.folder()).filePath(QStringLiteral("rows.bin"))});
        reader.waitForFinished(120000);
    }
    const double readerPeak = peakMegabytes(true);
    for (int run = 0; run < args.runs; ++run) {
        const QString home = QDir(args.folder()).filePath(QStringLiteral("db%1").arg(run));
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        const ScopedDataDirectory data(home);
        SetInitialPasswordProvider([] { return std::optional<QString>(QStringLiteral("bench")); });
        OpenDatabase();
        report("10,000 customers into a new file", importOnce(ImportKind::Customers, customers));
        report("100,000 products into a new file", importOnce(ImportKind::Products, products));
        // The same again: every row found there already (跳过), nothing written.
        report("the 100,000 products once more", importOnce(ImportKind::Products, products));
        CloseDatabase();
    }
    const double programPeak = residentPeak();
    std::printf("peak memory: the program %.0f MB, the reader %.0f MB (goal 300 MB) %s\n",
                programPeak, readerPeak,
                std::max(programPeak, readerPeak) <= 300 ? "ok" : "MISSED");
    return 0;
}
