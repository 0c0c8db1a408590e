/*
 * Replaces the database file with a backup and puts the old file back if the restored one cannot
 * be opened. The connection is closed first, the file work runs under a progress window, and
 * opening the result serves as the test of it. The path of the saved old file, kept, carries the
 * state: empty means nothing was replaced, otherwise it is what the undo needs.
 */
#include "BackupRestore.h"

#include "DatabaseBackup.h"
#include "LongWork.h"
#include "Prompter.h"
#include "umdlMain.h"

#include <QDir>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcRestore, "lanting.restore")

}  // namespace

namespace BackupRestore {

QString confirmationText(const QString &backup) {
    return QStringLiteral(
               "恢复后，当前数据将被备份文件替换，备份之后录入的数据都不在恢复后的数据库中。\n\n"
               "备份文件：%1\n\n"
               "当前数据库会先另存为“database-before-restore-日期-时间”，放在数据库文件旁边。\n"
               "恢复后，管理员密码是备份中保存的密码。\n\n确定要从这个备份恢复吗？")
        .arg(QDir::toNativeSeparators(backup));
}

// With reopen false the database stays closed on every path, and the restored file is not tried by
// opening it here. Returns true only when the backup is in place.
bool restore(QWidget *owner, Prompter &prompter, const QString &backup, bool reopen) {
    const QString database = GetDatabasePath();
    const auto reopenAsBefore = [&] {
        if (reopen) {
            OpenDatabase();
        }
    };
    // The file must not be in use while it is replaced.
    CloseDatabase();
    QString why;
    QString kept;
    LongWork::run(owner, QStringLiteral("正在恢复数据库…"), false, [&](const LongWork::Report &) {
        // The work reports through kept and why, captured by reference and read after run returns.
        kept = RestoreDatabaseFile(backup, database, &why);
        return !kept.isEmpty();
    });
    if (kept.isEmpty()) {
        qCWarning(lcRestore).noquote() << "restore refused:" << backup << why;
        reopenAsBefore();
        prompter.message(QStringLiteral("恢复数据库失败：%1\n当前数据库没有改变。").arg(why));
        return false;
    }
    if (reopen) {
        try {
            OpenDatabase();
        } catch (const DatabaseError &e) {
            qCWarning(lcRestore).noquote() << "restored file does not open:" << e.message();
            QString undoWhy;
            bool undone = false;
            LongWork::run(owner, QStringLiteral("正在还原当前数据库…"), false,
                          [&](const LongWork::Report &) {
                              undone = UndoRestore(kept, database, &undoWhy);
                              return undone;
                          });
            if (!undone) {
                qCCritical(lcRestore).noquote() << "undo of the restore failed:" << undoWhy;
                // Here the database stays closed, so the message gives the path of the saved old
                // file.
                prompter.message(QStringLiteral("恢复数据库失败：%1\n原来的数据库保存在：%2")
                                     .arg(e.message(), QDir::toNativeSeparators(kept)));
                return false;
            }
            // The undo has put the old file back, so this opens the data from before the restore.
            OpenDatabase();
            prompter.message(
                QStringLiteral("恢复数据库失败：%1\n当前数据库没有改变。").arg(e.message()));
            return false;
        }
    }
    qCInfo(lcRestore).noquote() << "restored from" << backup << "kept the old file as" << kept;
    prompter.message(QStringLiteral("已从备份恢复数据库。\n原来的数据库已另存为：%1")
                         .arg(QDir::toNativeSeparators(kept)));
    return true;
}

}  // namespace BackupRestore
