/*
 * Starts the reader as a child process and gets its answer through a file in a temporary folder.
 * ReadSheetWithProgram launches it under a time limit, asks the system to cap its memory, waits
 * for it, and lets readResult decode the file only after an exit with code 0. WriteSheetRead is
 * the other end, encoding a SheetRead as a header followed by either the problem or the rows. The
 * two must agree field by field, in order and integer width, as the stream carries no names.
 */
#include "SheetReaderProgram.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#include <unistd.h>
#if defined(Q_OS_LINUX)
#include <signal.h>
#include <sys/prctl.h>
#endif
#elif defined(Q_OS_WIN)
#include <windows.h>
#include <QDebug>
#endif

namespace {

constexpr quint32 kMagic = 0x4C545348;  // "LTSH"
// readResult accepts exactly this number, so it has to change with any change to the fields
// written.
constexpr quint32 kVersion = 1;
// What the reader may take of memory: far more than a list of 200,000 rows needs.
constexpr quint64 kMemoryBytes = quint64(3) * 1024 * 1024 * 1024;

#if defined(Q_OS_WIN)
// Windows has no limit a child inherits: the started reader is put into a job that
// holds its memory to the limit and ends it should this program end first. Without the
// job (refused by the system) it still runs, limited in time only.
class ReaderJob {
public:
    explicit ReaderJob(const QProcess &reader) : m_job(CreateJobObjectW(nullptr, nullptr)) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags =
            JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        limits.ProcessMemoryLimit = SIZE_T(kMemoryBytes);
        const HANDLE process =
            OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(reader.processId()));
        if (!m_job || !process ||
            !SetInformationJobObject(m_job, JobObjectExtendedLimitInformation, &limits,
                                     sizeof limits) ||
            !AssignProcessToJobObject(m_job, process)) {
            qWarning() << "the sheet reader runs without a memory limit: error" << GetLastError();
        }
        if (process) {
            CloseHandle(process);
        }
    }
    ~ReaderJob() {
        // Closing the only handle to the job also ends a reader still in it, through the
        // kill-on-close flag.
        if (m_job) {
            CloseHandle(m_job);
        }
    }
    // A copy would close the same handle twice.
    ReaderJob(const ReaderJob &) = delete;
    ReaderJob &operator=(const ReaderJob &) = delete;

private:
    HANDLE m_job;
};
#endif

QString tr(const char *text) {
    return QCoreApplication::translate("SheetFile", text);
}

SheetRead readResult(const QString &resultPath) {
    QFile file(resultPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return {std::nullopt, tr("读取文件的程序没有给出结果。")};
    }
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint32 version = 0;
    bool read = false;
    in >> magic >> version >> read;
    // A file too short for the header leaves a zero here and is turned away as well.
    if (magic != kMagic || version != kVersion) {
        return {std::nullopt, tr("读取文件的程序给出的结果无法识别。")};
    }
    SheetRead result;
    if (!read) {
        in >> result.problem;
        return result;
    }
    SheetData data;
    quint32 rows = 0;
    in >> data.encoding >> rows;
    // The count comes from the file, so it reserves a million rows at most: a count of
    // 4,000,000,000 allocates no more up front, and the loop stops at the first row that fails to
    // read.
    data.rows.reserve(std::min<quint32>(rows, 1'000'000));
    for (quint32 i = 0; i < rows && in.status() == QDataStream::Ok; ++i) {
        SheetRow row;
        in >> row.number >> row.cells;
        data.rows.push_back(std::move(row));
    }
    if (in.status() != QDataStream::Ok) {
        return {std::nullopt, tr("读取文件的程序给出的结果不完整。")};
    }
    result.sheet = std::move(data);
    return result;
}

}  // namespace

SheetRead ReadSheetWithProgram(const QString &program, const QString &path, int timeoutMs) {
    if (!QFileInfo(program).isExecutable()) {
        return {std::nullopt, tr("找不到读取表格的程序（%1），请重新安装本程序。")
                                  .arg(QFileInfo(program).fileName())};
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        return {std::nullopt, tr("无法建立临时文件夹，文件没有读取。")};
    }
    const QString result = dir.filePath(QStringLiteral("sheet.bin"));
    QProcess reader;
#if defined(Q_OS_UNIX)
    // The reader ends with this program, killed or not: its time limit goes with it (on
    // Windows the job below does the same).
    const pid_t parent = getpid();
    reader.setChildProcessModifier([parent] {
#if defined(Q_OS_LINUX)
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(1);  // ended before the signal could be asked for
        }
#else
        (void)parent;
#endif
#if !defined(__SANITIZE_ADDRESS__)
        // Set between fork and exec, the limit carries over into the reader. AddressSanitizer
        // reserves far more address space than this, so such builds go without it.
        const rlimit limit{rlim_t(kMemoryBytes), rlim_t(kMemoryBytes)};
        setrlimit(RLIMIT_AS, &limit);
#endif
    });
#endif
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.start(program, {path, result});
    if (!reader.waitForStarted(10000)) {
        return {std::nullopt, tr("无法启动读取表格的程序：%1").arg(reader.errorString())};
    }
#if defined(Q_OS_WIN)
    const ReaderJob job(reader);
#endif
    if (!reader.waitForFinished(timeoutMs)) {
        // The wait after the kill lets the process go before the temporary folder is removed on
        // return.
        reader.kill();
        reader.waitForFinished(5000);
        return {std::nullopt, tr("读取这个文件用了太长时间，已停止。文件可能已损坏。")};
    }
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        return {std::nullopt, tr("读取这个文件时出错，文件可能已损坏（读取程序意外结束）。")};
    }
    return readResult(result);
}

bool WriteSheetRead(const SheetRead &read, const QString &resultPath) {
    QSaveFile file(resultPath);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << kVersion << bool(read.sheet);
    if (!read.sheet) {
        out << read.problem;
    } else {
        out << read.sheet->encoding << quint32(read.sheet->rows.size());
        for (const SheetRow &row : read.sheet->rows) {
            out << qint32(row.number) << row.cells;
        }
    }
    // Until commit succeeds nothing appears under resultPath, so a failed write cannot leave half
    // a result there.
    return out.status() == QDataStream::Ok && file.commit();
}
