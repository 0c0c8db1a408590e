/*
 * Names the daily backup files and copies a database file to one. The copy goes block by block
 * into a QSaveFile, which takes the target's place at commit, so a failure before that leaves an
 * earlier backup as it was.
 */
#include "DatabaseBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString BackupFileName(QDate day) {
    // Year, month and day in this order make the names sort by date.
    return QStringLiteral("database-") + day.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".backup");
}

QString BackupTargetPath(const QString &folder, QDate day) {
    return QDir::toNativeSeparators(QDir(folder).filePath(BackupFileName(day)));
}

bool CopyDatabaseFile(const QString &source, const QString &target, QString *error) {
    // error may be null; the lambda returns false so that each failure is a single return.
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
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        return fail(QStringLiteral("无法写入备份文件：%1").arg(out.errorString()));
    }
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return fail(QStringLiteral("读取数据库文件出错：%1").arg(in.errorString()));
        }
        if (n == 0) {
            break;
        }
        // A short write, as on a full disk, counts as a failure.
        if (out.write(buffer, n) != n) {
            out.cancelWriting();
            return fail(QStringLiteral("写入备份文件出错：%1").arg(out.errorString()));
        }
    }
    // Set before commit, because the file must still be open for its time to be changed.
    out.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    if (!out.commit()) {
        return fail(QStringLiteral("无法保存备份文件：%1").arg(out.errorString()));
    }
    return true;
}
