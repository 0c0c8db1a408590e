#include "DatabaseBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <utility>

QString BackupFileName(QDate day) {
    return QStringLiteral("database-") + day.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".backup");
}

QString BackupTargetPath(const QString &folder, QDate day) {
    return QDir::toNativeSeparators(QDir(folder).filePath(BackupFileName(day)));
}

QString NewBackupPath(const QString &folder, const QDateTime &now, const QString &note) {
    const QString day = BackupTargetPath(folder, now.date());
    if (note.isEmpty() && !QFileInfo::exists(day)) {
        return day;
    }
    // A second backup within the same second takes the next second's name.
    for (int later = 0;; ++later) {
        const QDateTime at = now.addSecs(later);
        const QString name = QStringLiteral("database-") +
                             at.toString(QStringLiteral("yyyy-MM-dd-HHmmss")) +
                             (note.isEmpty() ? QString() : u'-' + note) + QStringLiteral(".backup");
        const QString path = QDir::toNativeSeparators(QDir(folder).filePath(name));
        if (!QFileInfo::exists(path)) {
            return path;
        }
    }
}

// The cause of a failed read or write in the operator's words; the system's own text
// when it is none of the usual ones.
QString FileErrorText(const QFileDevice &file) {
    const QString system = file.errorString();
    // The system's codes, whose text Qt gives as the file's error: Windows' own on
    // Windows, the C library's elsewhere.
    static const std::pair<int, const char *> known[] = {
#ifdef Q_OS_WIN
        // ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL, ERROR_ACCESS_DENIED, ERROR_WRITE_PROTECT,
        // ERROR_CRC, ERROR_READ_FAULT, ERROR_WRITE_FAULT (winerror.h)
        {112, "磁盘空间不足"}, {39, "磁盘空间不足"}, {5, "没有写入权限"},  {19, "磁盘为只读"},
        {23, "磁盘读写出错"},  {30, "磁盘读写出错"}, {29, "磁盘读写出错"},
#else
        {ENOSPC, "磁盘空间不足"},
#ifdef EDQUOT
        {EDQUOT, "超出磁盘配额"},
#endif
        {EACCES, "没有写入权限"}, {EPERM, "没有写入权限"},
        {EROFS, "磁盘为只读"},    {EIO, "磁盘读写出错"},
#endif
    };
    for (const auto &[code, text] : known) {
        if (system == qt_error_string(code)) {
            return QString::fromUtf8(text);
        }
    }
    return system;
}

bool CopyDatabaseFile(const QString &source, const QString &target, QString *error,
                      const CopyProgress &progress) {
    auto fail = [error](const QString &why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    const QFileInfo folder(QFileInfo(target).absolutePath());
    if (!folder.isDir()) {
        return fail(
            QStringLiteral("目录不存在：%1").arg(QDir::toNativeSeparators(folder.filePath())));
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("无法读取数据库文件：%1").arg(in.errorString()));
    }
    // Unbuffered: a write that fails (a full disk) fails at once with its real cause,
    // instead of later inside the final flush where only "unknown error" is left.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return fail(FileErrorText(out));
    }
    char buffer[1 << 16];
    const qint64 total = in.size();
    qint64 copied = 0;
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return fail(QStringLiteral("读取数据库文件出错：%1").arg(in.errorString()));
        }
        if (n == 0) {
            break;
        }
        // A short write says nothing of its cause; the next write of the rest fails with
        // it (a full disk).
        for (qint64 done = 0; done < n;) {
            const qint64 written = out.write(buffer + done, n - done);
            if (written <= 0) {
                const QString why = FileErrorText(out);  // before cancelling replaces it
                out.cancelWriting();
                return fail(why);
            }
            done += written;
        }
        copied += n;
        if (progress && !progress(copied, total)) {
            out.cancelWriting();
            return fail(QStringLiteral("已取消备份"));
        }
    }
    if (!out.commit()) {
        return fail(FileErrorText(out));
    }
    // The time is set on the finished file, after every byte has reached it: a write
    // after setting it would stamp the copy with the time of the copy.
    QFile done(target);
    if (!done.open(QIODevice::ReadWrite) ||
        !done.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime)) {
        qWarning("backup copy made, its modification time not kept: %s",
                 qPrintable(done.errorString()));
    }
    return true;
}
