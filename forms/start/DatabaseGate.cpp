#include "DatabaseGate.h"

#include "BackupRestore.h"
#include "DatabaseEngine.h"
#include "Prompter.h"
#include "umdlMain.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtConcurrent>

namespace {

Q_LOGGING_CATEGORY(lcGate, "lanting.startcheck")

FileCheck timedCheck(const QString &path) {
    QElapsedTimer timer;
    timer.start();
    FileCheck check = CheckDatabaseFile(path);
    qCInfo(lcGate).noquote() << "quick_check of" << path << "took" << timer.elapsed()
                             << "ms:" << (check.sound ? QStringLiteral("ok") : check.detail);
    return check;
}

// The backup folder as the damaged file still tells it, read without writing; empty
// when even that cannot be read.
QString backupFolderOf(const QString &database) {
    const QString name = QStringLiteral("lanting-damaged-file");
    QString folder;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(database);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("select value from settings where [key] = :key"));
            q.bindValue(QStringLiteral(":key"), QStringLiteral("backup_to"));
            if (q.exec() && q.next()) {
                folder = q.value(0).toString();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return folder;
}

}  // namespace

DatabaseGate::DatabaseGate() {
    const QString path = GetDatabasePath();
    // A server checks its own files; only the local file is looked at here.
    m_pending = CurrentEngine().checkedAtStart() && QFileInfo(path).isFile();
    if (m_pending) {
        m_check = QtConcurrent::run(timedCheck, path);
    }
}

DatabaseGate::~DatabaseGate() {
    m_check.waitForFinished();
}

bool DatabaseGate::open(Prompter &prompter, QWidget *owner) {
    if (m_pending) {
        if (!m_check.isFinished()) {
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
            QEventLoop loop;
            QFutureWatcher<FileCheck> watcher;
            QObject::connect(&watcher, &QFutureWatcher<FileCheck>::finished, &loop,
                             &QEventLoop::quit);
            watcher.setFuture(m_check);
            if (!m_check.isFinished()) {
                loop.exec(QEventLoop::ExcludeUserInputEvents);
            }
            QGuiApplication::restoreOverrideCursor();
        }
        const FileCheck check = m_check.result();
        if (!check.sound && !dealWithDamage(prompter, owner, check)) {
            m_ended = true;
            return false;
        }
        m_pending = false;
    }
    OpenDatabase();
    return true;
}

bool DatabaseGate::dealWithDamage(Prompter &prompter, QWidget *owner, const FileCheck &check) {
    const QString database = GetDatabasePath();
    qCCritical(lcGate).noquote() << "the database file is damaged:" << database << check.detail;
    const QString folder = backupFolderOf(database);
    QString newest;
    for (const BackupFile &file : ListBackups(folder)) {
        if (file.verified) {
            newest = file.path;
            break;
        }
    }
    const QString where = QStringLiteral("数据库文件：%1\n备份目录：%2")
                              .arg(QDir::toNativeSeparators(database),
                                   folder.isEmpty() ? QStringLiteral("（未设置）")
                                                    : QDir::toNativeSeparators(folder));
    const QString damaged =
        QStringLiteral("数据库文件已损坏，继续使用可能丢失数据。\n\n%1\n\n损坏情况：%2")
            .arg(where, check.detail.section(u'\n', 0, 0));
    if (!newest.isEmpty() &&
        prompter.question(QStringLiteral("数据库文件已损坏"),
                          damaged + QStringLiteral("\n\n是否从最新的已校验备份恢复？\n\n") +
                              BackupRestore::confirmationText(newest)) &&
        BackupRestore::restore(owner, prompter, newest, false)) {
        return true;
    }
    prompter.notify(
        QStringLiteral("数据库文件已损坏"),
        damaged + QStringLiteral("\n\n程序将退出，数据库文件没有被改动。\n请联系技术支持，"
                                 "或从备份恢复后再启动程序。"),
        Prompter::Icon::Critical);
    return false;
}
