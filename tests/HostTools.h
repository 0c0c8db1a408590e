#pragma once

// The tools of the machine that checks the program's output (pdftotext, pdftoppm, unzip,
// zbarimg). On Linux they are on PATH. The Windows tests run under Wine on Debian: there
// the Debian machine's own tools are started (Wine runs a Linux program by its path, on
// its own), and the files handed to them are named as Linux names them. Where a tool is
// missing, the test that needs it skips, saying which.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <QLibrary>

namespace HostTools {

// The tool's program, or empty when this machine has none.
inline QString program(const QString &name) {
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty()) {
        return found;
    }
#ifdef Q_OS_WIN
    for (const QString &dir : {QStringLiteral("Z:/usr/bin"), QStringLiteral("Z:/bin")}) {
        const QString candidate = QDir(dir).filePath(name);
        if (QFileInfo(candidate).isFile()) {
            return candidate;
        }
    }
#endif
    return {};
}

// A file's name as the tool reads it: under Wine, the Linux path Wine keeps it at.
inline QString hostPath(const QString &path) {
#ifdef Q_OS_WIN
    // Wine's own kernel32 function; its answer lies on the process heap.
    using ToUnix = char *(*)(const wchar_t *);
    using ProcessHeap = void *(*)();
    using Free = int (*)(void *, unsigned long, void *);
    const QString kernel = QStringLiteral("kernel32");
    const auto toUnix =
        reinterpret_cast<ToUnix>(QLibrary::resolve(kernel, "wine_get_unix_file_name"));
    const auto heap = reinterpret_cast<ProcessHeap>(QLibrary::resolve(kernel, "GetProcessHeap"));
    const auto release = reinterpret_cast<Free>(QLibrary::resolve(kernel, "HeapFree"));
    if (toUnix != nullptr && heap != nullptr && release != nullptr) {
        const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
        if (char *unix = toUnix(native.c_str())) {
            const QString result = QString::fromUtf8(unix);
            release(heap(), 0, unix);
            return result;
        }
    }
#endif
    return path;
}

#ifdef Q_OS_WIN
inline QString shellQuoted(QString text) {
    return u'\'' + text.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

// Wine starts a Linux program on its own, without a handle to wait on: it runs a small
// shell script that writes the tool's output, then a mark that it has ended, which is
// awaited.
inline QString runUnderWine(const QString &tool, const QStringList &args, int timeoutMs) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString done = dir.filePath(QStringLiteral("done"));
    QString command = shellQuoted(hostPath(tool));
    for (const QString &arg : args) {
        command += u' ' + shellQuoted(arg);
    }
    command += QStringLiteral(" > %1 2>/dev/null; echo end > %2.part && mv %2.part %2\n")
                   .arg(shellQuoted(hostPath(out)), shellQuoted(hostPath(done)));
    QFile script(dir.filePath(QStringLiteral("run.sh")));
    if (!script.open(QIODevice::WriteOnly)) {
        return {};
    }
    script.write(command.toUtf8());
    script.close();
    if (!QProcess::startDetached(QStringLiteral("Z:/bin/sh"), {hostPath(script.fileName())})) {
        return {};
    }
    QDeadlineTimer deadline(timeoutMs);
    while (!QFileInfo::exists(done) && !deadline.hasExpired()) {
        QThread::msleep(20);
    }
    QFile output(out);
    return output.open(QIODevice::ReadOnly) ? QString::fromUtf8(output.readAll()) : QString();
}
#endif

// Runs the tool; every argument that is an absolute path ("C:/…") is handed over as the
// tool reads it. Returns what it printed.
inline QString run(const QString &name, const QStringList &args, int timeoutMs = 60000) {
    QStringList hostArgs;
    for (const QString &arg : args) {
        const bool path = arg.size() > 2 && arg.at(0).isLetter() && arg.at(1) == u':';
        hostArgs << (path ? hostPath(arg) : arg);
    }
    const QString tool = program(name);
#ifdef Q_OS_WIN
    if (tool.startsWith(QStringLiteral("Z:"))) {
        return runUnderWine(tool, hostArgs, timeoutMs);
    }
#endif
    QProcess process;
    process.start(tool, hostArgs);
    process.waitForFinished(timeoutMs);
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace HostTools

// In a test function: skips it, naming the tool, when this machine lacks the tool.
#define REQUIRE_HOST_TOOL(name)                                                      \
    do {                                                                             \
        if (HostTools::program(QStringLiteral(name)).isEmpty()) {                    \
            QSKIP(qPrintable(QStringLiteral("%1 is not installed here").arg(name))); \
        }                                                                            \
    } while (false)
