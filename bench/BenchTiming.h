#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// Milliseconds of repeated runs of one operation, after one warm-up run.
struct Stats {
    double median = 0;
    double p95 = 0;
};

inline Stats TimeRuns(const std::function<void()> &fn, int runs) {
    fn();  // warm the page cache
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(ms.size() * 0.95))]};
}

// One line of figures against a goal, marked ok or MISSED by its p95.
inline void ReportGoal(const char *name, const Stats &s, double goalMs) {
    std::printf("%-46s median %8.2f ms   p95 %8.2f ms   goal %6.0f ms  %s\n", name, s.median, s.p95,
                goalMs, s.p95 <= goalMs ? "ok" : "MISSED");
}

// The benchmarks' command line: [--keep DIR] [--runs N] [--scale N]. folder() is DIR
// (made when missing) or a temporary folder removed at the end; scale multiplies the
// database's size (1: the benchmark's, 10: ten years of a busy company).
class BenchArgs {
public:
    BenchArgs(int argc, char *argv[], int defaultRuns) : runs(defaultRuns) {
        for (int i = 1; i < argc; ++i) {
            const QString a = QString::fromLocal8Bit(argv[i]);
            if (a == u"--keep" && i + 1 < argc) {
                m_keep = QString::fromLocal8Bit(argv[++i]);
            } else if (a == u"--runs" && i + 1 < argc) {
                runs = std::max(3, QString::fromLocal8Bit(argv[++i]).toInt());
            } else if (a == u"--scale" && i + 1 < argc) {
                scale = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
            }
        }
        if (!m_keep.isEmpty()) {
            QDir().mkpath(m_keep);
        }
    }
    QString folder() const { return m_keep.isEmpty() ? m_temp.path() : m_keep; }
    bool keeping() const { return !m_keep.isEmpty(); }

    int runs;
    int scale = 1;

private:
    QString m_keep;
    QTemporaryDir m_temp;
};

// The benchmark's database in dir: made by bench_datastore (beside this program) when it
// is not there yet. Whether it is there now.
inline bool EnsureBenchDatabase(const QString &dir, int scale = 1) {
    const QString database = QDir(dir).filePath(QStringLiteral("database"));
    if (!QFile::exists(database)) {
        const QString maker = QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral("bench_datastore"));
        // Its own timings may miss a goal (a non-zero exit); the database is what counts.
        QProcess::execute(
            maker, {QStringLiteral("--keep"), dir, QStringLiteral("--runs"), QStringLiteral("3"),
                    QStringLiteral("--scale"), QString::number(scale)});
    }
    return QFile::exists(database);
}
