/*
 * Runs PostgreSQL's command-line tools to make one dump file per day, and thins out old ones.
 * MakeServerDump finds pg_dump, gives it the configured server through environment variables and
 * lets it write target.part; pg_restore then lists that file, and only afterwards does it take the
 * target's name. Once pg_dump has been tried, every failure removes the part file and fills error.
 * PruneServerDumps goes by file names alone and needs no server.
 */
#include "ServerBackup.h"

#include "DatabaseConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

Q_LOGGING_CATEGORY(lcServerBackup, "lanting.backup.server")

// pg_dump on PATH, else the newest of Debian's versioned folders.
QString tool(const QString &name) {
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty()) {
        return found;
    }
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList entries = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Compared as numbers, 16 comes before 9; as text, 9 would count as the newest. A folder name
    // that is not a whole number counts as 0 and comes last.
    std::sort(entries.begin(), entries.end(),
              [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &version : entries) {
        const QString path = versions.filePath(version + QStringLiteral("/bin/") + name);
        if (QFileInfo(path).isExecutable()) {
            return path;
        }
    }
    return {};
}

// The server named the libpq way, through the environment: nothing about it on the
// command line, where other users of the machine could read it.
QProcessEnvironment serverEnvironment(const DatabaseConfig &config) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An empty setting inserts nothing, so a variable the program itself was started with stays in
    // force; port 0 leaves PGPORT alone in the same way.
    const auto set = [&env](const char *name, const QString &value) {
        if (!value.isEmpty()) {
            env.insert(QString::fromLatin1(name), value);
        }
    };
    set("PGHOST", config.host);
    set("PGPORT", config.port > 0 ? QString::number(config.port) : QString());
    set("PGDATABASE", config.dbname);
    set("PGUSER", config.user);
    set("PGSERVICE", config.service);
    return env;
}

bool run(const QString &program, const QStringList &args, const QProcessEnvironment &env,
         QString *error) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    // Blocks the calling thread for up to thirty minutes. Failing to start, running past that,
    // crashing and a nonzero exit code all count as failure; destroying process kills one that is
    // still running.
    if (!process.waitForFinished(30 * 60 * 1000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        *error = said.isEmpty() ? process.errorString() : said;
        return false;
    }
    return true;
}

}  // namespace

QString ServerDumpFileName(QDate day) {
    return QStringLiteral("database-%1.dump").arg(day.toString(QStringLiteral("yyyy-MM-dd")));
}

ServerDumpResult MakeServerDump(const QString &target, QString *error) {
    QString why;
    const QString dump = tool(QStringLiteral("pg_dump"));
    if (dump.isEmpty()) {
        *error = QStringLiteral("本机没有安装 pg_dump");
        return ServerDumpResult::NoTool;
    }
    const DatabaseConfig config = DatabaseConfig::load();
    const QProcessEnvironment env = serverEnvironment(config);
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    // --no-password makes pg_dump fail at once instead of waiting for a password that nobody is
    // there to type.
    if (!run(dump,
             {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
              QStringLiteral("--file=") + part},
             env, &why)) {
        QFile::remove(part);
        *error = QStringLiteral("pg_dump 失败：") + why;
        qCWarning(lcServerBackup).noquote() << *error;
        return ServerDumpResult::Failed;
    }
    // A dump that pg_restore cannot list is no backup.
    const QString restore = tool(QStringLiteral("pg_restore"));
    // Listing reads the dump's table of contents and touches no database. Where pg_restore is not
    // found, pg_dump's exit code alone decides.
    if (!restore.isEmpty() && !run(restore, {QStringLiteral("--list"), part}, env, &why)) {
        QFile::remove(part);
        *error = QStringLiteral("备份文件校验失败：") + why;
        return ServerDumpResult::Failed;
    }
    // QFile::rename refuses to overwrite, so a dump already made that day has to go first.
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        *error = QStringLiteral("无法写入备份文件 %1").arg(QDir::toNativeSeparators(target));
        return ServerDumpResult::Failed;
    }
    return ServerDumpResult::Made;
}

int PruneServerDumps(const QString &folder, int keep) {
    if (keep <= 0) {
        return 0;
    }
    static const QRegularExpression daily(QStringLiteral("^database-\\d{4}-\\d{2}-\\d{2}\\.dump$"));
    QStringList dumps;
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        if (daily.match(name).hasMatch()) {
            dumps << name;
        }
    }
    // The names sort by their day: the newest last.
    int removed = 0;
    // With 10 dumps and keep 7, i takes 0, 1 and 2, the three oldest; with 7 or fewer nothing is
    // removed.
    for (qsizetype i = 0; i + keep < dumps.size(); ++i) {
        if (QFile::remove(QDir(folder).filePath(dumps[i]))) {
            ++removed;
        }
    }
    return removed;
}
