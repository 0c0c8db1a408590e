// Times the start-up check of the file (PRAGMA quick_check), a verified backup (VACUUM
// INTO, integrity_check and row counts of the copy) and the check of a backup before a
// restore, on the benchmark's database (1,000 customers, 100,000 products, 200,000
// orders, 1,000,000 items).
//
//   bench_backup [--keep DIR] [--runs N]
// The database is made by bench_datastore (run beside this program) in DIR, or in a
// temporary folder.
#include "AppPaths.h"
#include "BenchTiming.h"
#include "DatabaseBackup.h"
#include "umdlMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const BenchArgs args(argc, argv, 3);
    const QString dir = args.folder();
    if (!EnsureBenchDatabase(dir, args.scale)) {
        std::fprintf(stderr, "bench_datastore could not make the database\n");
        return 2;
    }
    const ScopedDataDirectory home(dir);
    const QString database = GetDatabasePath();
    SetInitialPasswordProvider([] { return std::optional<QString>(QStringLiteral("bench")); });
    OpenDatabase();  // as the program is, with its connection open
    const QString folder = QDir(dir).filePath(QStringLiteral("backups"));
    QDir().mkpath(folder);
    const QString target = BackupTargetPath(folder, QDate(2026, 12, 16));
    bool ok = true;
    std::printf(
        "database file: %.1f MB\n\n| operation | median ms | p95 ms |\n| --- | ---: | ---: |\n",
        QFileInfo(database).size() / 1e6);
    const auto row = [&](const char *name, const std::function<void()> &run) {
        const Stats s = TimeRuns(run, args.runs);
        std::printf("| %s | %.0f | %.0f |\n", name, s.median, s.p95);
        std::fflush(stdout);
    };
    row("quick_check at start (read-only connection)",
        [&] { ok = CheckDatabaseFile(database).sound && ok; });
    row("verified backup (VACUUM INTO, integrity_check, row counts)", [&] {
        QString error;
        ok = MakeVerifiedBackup(database, target, &error) == BackupResult::Made && ok;
    });
    row("check of a backup before a restore (integrity_check)",
        [&] { ok = VerifyDatabaseFile(target, nullptr) && ok; });
    CloseDatabase();
    std::printf("\n%s\n", ok ? "all checks passed" : "a check FAILED");
    return ok ? 0 : 1;
}
