#include "DatabaseEngine.h"

#include "Clock.h"

#include "AppPaths.h"
#include "Connection.h"
#include "DatabaseBackup.h"
#include "DatabaseConfig.h"
#include "DatabaseError.h"
#include "Schema.h"
#include "ServerBackup.h"
#include "UnixTime.h"
#include "umdlMain.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryFile>

namespace {

// What keeps the file's place from holding a database the program can write, said for
// the operator; empty when nothing does. A missing folder is a drive or a share not
// connected; a read-only place is tried, not read from attributes, since a
// write-protected drive or a read-only share says so only when written to (and SQLite
// writes its journal beside the file).
QString fileLocationProblem(const QString &path) {
    const QFileInfo file(path);
    if (!QFileInfo(file.absolutePath()).isDir()) {
        return QStringLiteral("数据库所在的文件夹不存在，它所在的驱动器或网络位置可能没有连接。");
    }
    QTemporaryFile probe(QDir(file.absolutePath()).filePath(QStringLiteral(".lanting-XXXXXX")));
    if (!probe.open() || (file.exists() && !file.isWritable())) {
        return QStringLiteral(
            "数据库所在的位置是只读的，程序无法保存数据。请把数据库放到可以写入的文件夹，"
            "或去掉文件的只读属性。");
    }
    return {};
}

// The SQLite file beside the program (or in the user's data place).
class FileEngine : public DatabaseEngine {
public:
    QString description() const override { return QStringLiteral("本机文件"); }
    QString location() const override { return QDir::toNativeSeparators(GetDatabasePath()); }
    bool hasLocalFolder() const override { return true; }
    bool offersCopyOfLocalFile() const override { return false; }
    void open() const override {
        if (const QString problem = fileLocationProblem(GetDatabasePath()); !problem.isEmpty()) {
            throw DatabaseError(problem);
        }
        Connection::open(GetDatabasePath());
    }
    void createSchema() const override { Schema::CreateOnFile(); }
    bool schemaIsCurrent() const override { return false; }
    bool checkedAtStart() const override { return true; }
    Backup backup(const QString &folder, int keep, const QString &note) const override {
        Backup made;
        made.path = NewBackupPath(folder, Clock::now(), note);
        switch (MakeVerifiedBackup(GetDatabasePath(), made.path, &made.why)) {
            case BackupResult::Made:
                made.result = Backup::Result::Made;
                PruneBackups(folder, keep);
                break;
            case BackupResult::NotVerified:
                made.result = Backup::Result::NotVerified;
                break;
            case BackupResult::NotWritten:
                made.result = Backup::Result::NotWritten;
                break;
        }
        return made;
    }
    QString backupTitle() const override { return QStringLiteral("正在备份并校验数据库…"); }
    QString restoreRefusal() const override { return {}; }
    QString openFailure(const QString &reason) const override {
        return QStringLiteral("无法打开数据库文件：\n%1\n\n原因：%2").arg(location(), reason);
    }
    std::unique_ptr<QLockFile> claim(QString *why) const override {
        auto lock = std::make_unique<QLockFile>(GetDatabasePath() + QStringLiteral(".lock"));
        // Never stale by age while its program runs; a lock left by a program that died
        // is taken over (its process is gone).
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            return lock;
        }
        if (why) {
            const QString problem = fileLocationProblem(GetDatabasePath());
            *why = lock->error() == QLockFile::LockFailedError
                       ? QStringLiteral("数据库已在本机的另一个窗口中打开。")
                   : !problem.isEmpty()
                       ? openFailure(problem)
                       : QStringLiteral("无法锁定数据库文件（%1），请检查文件夹的权限。")
                             .arg(QDir::toNativeSeparators(GetDatabasePath()));
        }
        return nullptr;
    }
};

// A PostgreSQL server that several workstations share.
class ServerEngine : public DatabaseEngine {
public:
    QString description() const override {
        return QStringLiteral("服务器 ") + DatabaseConfig::load().serverName();
    }
    QString location() const override { return description(); }
    bool hasLocalFolder() const override { return false; }
    bool offersCopyOfLocalFile() const override { return QFileInfo::exists(GetDatabasePath()); }
    void open() const override { Connection::openServer(DatabaseConfig::load()); }
    void createSchema() const override { Schema::CreateOnServer(); }
    bool schemaIsCurrent() const override { return Schema::ServerIsCurrent(); }
    bool checkedAtStart() const override { return false; }
    Backup backup(const QString &folder, int keep, const QString & /*note*/) const override {
        Backup made;
        // The server's dumps stay one a day, as its administrator's tools expect them.
        made.path = QDir(folder).filePath(ServerDumpFileName(DateOfUnix(UnixNow())));
        switch (MakeServerDump(made.path, &made.why)) {
            case ServerDumpResult::Made:
                made.result = Backup::Result::Made;
                PruneServerDumps(folder, keep);
                break;
            case ServerDumpResult::NoTool:
                made.result = Backup::Result::NoTool;
                made.why = QStringLiteral(
                    "数据库在服务器上，本机没有 pg_dump，无法在这里备份；"
                    "服务器自身的备份照常有效，请联系管理员。");
                break;
            case ServerDumpResult::Failed:
                made.result = Backup::Result::NotWritten;
                break;
        }
        return made;
    }
    QString backupTitle() const override { return QStringLiteral("正在备份服务器上的数据库…"); }
    QString restoreRefusal() const override {
        return QStringLiteral(
            "数据库在服务器上：从备份恢复由管理员在服务器上用 pg_restore 完成（见说明书），"
            "这里不能恢复。");
    }
    QString openFailure(const QString &reason) const override {
        // The reason names the server and libpq's words.
        return reason + QStringLiteral("\n\n请检查网络连接和服务器是否开启，或联系管理员。");
    }
    std::unique_ptr<QLockFile> claim(QString *) const override { return nullptr; }
};

}  // namespace

const DatabaseEngine &CurrentEngine() {
    static const FileEngine file;
    static const ServerEngine server;
    const bool onServer =
        Connection::isOpen() ? Connection::isServer() : DatabaseConfig::load().isServer();
    return onServer ? static_cast<const DatabaseEngine &>(server) : file;
}
