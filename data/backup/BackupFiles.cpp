// Verified snapshots, the backup folder's files, restore and the start-up check.
#include "ChangeLog.h"
#include "Connection.h"
#include "DatabaseBackup.h"

#include "Clock.h"
#include "DatabaseError.h"
#include "Schema.h"
#include "SqlStatement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <filesystem>

namespace {

Q_LOGGING_CATEGORY(lcBackupFiles, "lanting.backup")

// PRAGMA application_id of a snapshot that passed its checks ("LTBK"): the backup list
// tells verified files from plain copies by the file's header alone.
constexpr qint32 kVerifiedBackupId = 0x4C54424B;
// Where SQLite keeps application_id in the file's header (big-endian).
constexpr int kApplicationIdOffset = 68;

bool fail(QString *error, const QString &why) {
    if (error) {
        *error = why;
    }
    return false;
}

QString native(const QString &path) {
    return QDir::toNativeSeparators(path);
}

QString quotedName(const QString &name) {
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Rows of every ordinary table of the connection's file (the search index's own tables
// included; the virtual table itself is read through them).
QMap<QString, qint64> tableCounts() {
    QStringList names;
    {
        SqlStatement s(QStringLiteral(
            "select name from sqlite_master where type = 'table' and name not like 'sqlite_%' "
            "and sql not like 'create virtual%' order by name"));
        s.open();
        while (s.next()) {
            names << s.text(QStringLiteral("name"));
        }
    }
    QMap<QString, qint64> counts;
    for (const QString &name : names) {
        // The names come from the file's own schema, never from anything typed; a name
        // cannot be a bound parameter.
        SqlStatement s(QStringLiteral("select count(*) as n from ") + quotedName(name));
        s.open();
        s.next();
        counts.insert(name, s.integer(QStringLiteral("n")));
    }
    return counts;
}

// integrity_check or quick_check: empty when "ok", else SQLite's first complaint.
QString checkOf(const char *pragma) {
    SqlStatement s(QStringLiteral("pragma ") + QString::fromLatin1(pragma));
    s.open();
    QStringList complaints;
    while (s.next() && complaints.size() < 3) {
        const QString line = s.text(QString::fromLatin1(pragma));
        if (line != u"ok") {
            complaints << line;
        }
    }
    return complaints.join(u'\n');
}

qint32 applicationId(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(kApplicationIdOffset)) {
        return 0;
    }
    const QByteArray bytes = file.read(4);
    if (bytes.size() != 4) {
        return 0;
    }
    return qint32((quint32(quint8(bytes[0])) << 24) | (quint32(quint8(bytes[1])) << 16) |
                  (quint32(quint8(bytes[2])) << 8) | quint32(quint8(bytes[3])));
}

bool replaceFile(const QString &from, const QString &to, QString *error) {
    std::error_code failed;
    std::filesystem::rename(from.toStdU16String(), to.toStdU16String(), failed);
    if (failed) {
        return fail(error, QStringLiteral("无法替换文件：%1（%2）")
                               .arg(native(to), QString::fromLocal8Bit(failed.message())));
    }
    return true;
}

const QRegularExpression &backupName() {
    static const QRegularExpression pattern(QStringLiteral(
        "^database-(\\d{4}-\\d{2}-\\d{2})(?:-(\\d{6})(?:-([^.\\\\/]+))?)?\\.backup$"));
    return pattern;
}

// The files SQLite may keep beside a database for an unfinished transaction.
const QStringList kSideFiles{QStringLiteral("-journal"), QStringLiteral("-wal"),
                             QStringLiteral("-shm")};

}  // namespace

namespace {

// The snapshot of database written to part, the rows of every table counted under the
// same lock; throws DatabaseError.
QMap<QString, qint64> writeSnapshot(const QString &database, const QString &part) {
    // Writers are held off (a reserved lock) from the counting until the snapshot is
    // written, so the snapshot holds exactly the rows counted.
    FileConnection writerLock(database, FileConnection::Mode::ReadWrite);
    SqlStatement::runScript(QStringLiteral("begin immediate"));
    const QMap<QString, qint64> counts = tableCounts();
    {
        FileConnection reader(database, FileConnection::Mode::ReadOnly);
        SqlStatement vacuum(QStringLiteral("vacuum into :path"));
        vacuum.bindText(QStringLiteral(":path"), part);
        vacuum.exec();
    }
    SqlStatement::runScript(QStringLiteral("rollback"));
    return counts;
}

// Marks the snapshot as verified and checks it: integrity and every table's rows. Empty
// when sound, else the complaint; throws DatabaseError.
QString checkSnapshot(const QString &part, const QMap<QString, qint64> &counts) {
    {
        FileConnection snapshot(part, FileConnection::Mode::ReadWrite);
        SqlStatement::runScript(
            QStringLiteral("pragma application_id = %1").arg(kVerifiedBackupId));
    }
    FileConnection snapshot(part, FileConnection::Mode::ReadOnly);
    const QString complaint = checkOf("integrity_check");
    if (!complaint.isEmpty()) {
        return complaint;
    }
    const QMap<QString, qint64> copied = tableCounts();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (copied.value(it.key(), -1) != it.value()) {
            return QStringLiteral("表 %1 应有 %2 行，备份中有 %3 行")
                .arg(it.key())
                .arg(it.value())
                .arg(copied.value(it.key(), 0));
        }
    }
    return {};
}

// Like a copy of the file, the backup carries the database's modification time: the
// time of the data it holds, not of the copying.
void keepModificationTime(const QString &database, const QString &part) {
    QFile stamped(part);
    if (!stamped.open(QIODevice::ReadWrite) ||
        !stamped.setFileTime(QFileInfo(database).lastModified(),
                             QFileDevice::FileModificationTime)) {
        qCWarning(lcBackupFiles).noquote()
            << "backup made, its modification time not kept:" << stamped.errorString();
    }
}

}  // namespace

BackupResult MakeVerifiedBackup(const QString &database, const QString &target, QString *error) {
    const QFileInfo folder(QFileInfo(target).absolutePath());
    if (!folder.isDir()) {
        fail(error, QStringLiteral("目录不存在：%1").arg(native(folder.filePath())));
        return BackupResult::NotWritten;
    }
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);  // a snapshot left unfinished by an earlier attempt
    const auto discard = [&](const QString &why, BackupResult result) {
        QFile::remove(part);
        qCWarning(lcBackupFiles).noquote() << "backup discarded:" << why;
        fail(error, why);
        return result;
    };
    QMap<QString, qint64> counts;
    try {
        counts = writeSnapshot(database, part);
    } catch (const DatabaseError &e) {
        return discard(
            QStringLiteral("无法写入备份文件：%1（%2）").arg(native(target), e.message()),
            BackupResult::NotWritten);
    }
    try {
        if (const QString complaint = checkSnapshot(part, counts); !complaint.isEmpty()) {
            return discard(QStringLiteral("备份文件校验失败：%1").arg(complaint),
                           BackupResult::NotVerified);
        }
    } catch (const DatabaseError &e) {
        return discard(QStringLiteral("备份文件校验失败：%1").arg(e.message()),
                       BackupResult::NotVerified);
    }
    keepModificationTime(database, part);
    if (!replaceFile(part, target, error)) {
        QFile::remove(part);
        return BackupResult::NotWritten;
    }
    return BackupResult::Made;
}

bool VerifyDatabaseFile(const QString &path, QString *error) {
    if (!QFileInfo(path).isFile()) {
        return fail(error, QStringLiteral("文件不存在：%1").arg(native(path)));
    }
    try {
        FileConnection file(path, FileConnection::Mode::ReadOnly);
        const QString complaint = checkOf("integrity_check");
        if (!complaint.isEmpty()) {
            return fail(error, QStringLiteral("文件已损坏：%1").arg(complaint));
        }
        const QMap<QString, qint64> counts = tableCounts();
        for (const char *table :
             {"customers", "products", "outwarehouses", "outwarehouses_items", "settings"}) {
            if (!counts.contains(QString::fromLatin1(table))) {
                return fail(error, QStringLiteral("不是本系统的数据库文件（缺少表 %1）")
                                       .arg(QString::fromLatin1(table)));
            }
        }
        SqlStatement password(
            QStringLiteral("select count(*) as n from settings where [key] = 'admin_pwd'"));
        password.open();
        password.next();
        if (password.integer(QStringLiteral("n")) == 0) {
            return fail(error, QStringLiteral("文件中没有管理员密码"));
        }
    } catch (const DatabaseError &e) {
        return fail(error, QStringLiteral("无法读取文件：%1").arg(e.message()));
    }
    return true;
}

std::vector<BackupFile> ListBackups(const QString &folder) {
    std::vector<BackupFile> list;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) {
        return list;
    }
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files)) {
        const QRegularExpressionMatch match = backupName().match(info.fileName());
        if (!match.hasMatch()) {
            continue;
        }
        const QDate day = QDate::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid()) {
            continue;
        }
        const QTime time = QTime::fromString(match.captured(2), QStringLiteral("HHmmss"));
        list.push_back({info.absoluteFilePath(), day, time, match.captured(3), info.size(),
                        applicationId(info.absoluteFilePath()) == kVerifiedBackupId});
    }
    // The newest first: by day, then by the time in the name (the day's first file, of
    // no time, is its earliest).
    std::sort(list.begin(), list.end(), [](const BackupFile &a, const BackupFile &b) {
        const QTime ta = a.time.isValid() ? a.time : QTime(0, 0);
        const QTime tb = b.time.isValid() ? b.time : QTime(0, 0);
        return a.day != b.day ? a.day > b.day : ta != tb ? ta > tb : a.time.isValid();
    });
    return list;
}

std::optional<BackupFile> NewestSoundBackup(
    const QString &folder, const std::function<bool(int looked, int total)> &progress) {
    const std::vector<BackupFile> backups = ListBackups(folder);
    int looked = 0;
    for (const BackupFile &backup : backups) {
        QString why;
        if (VerifyDatabaseFile(backup.path, &why)) {
            return backup;
        }
        qCWarning(lcBackupFiles).noquote() << "backup not usable:" << backup.path << why;
        if (progress && !progress(++looked, int(backups.size()))) {
            break;
        }
    }
    return std::nullopt;
}

int PruneBackups(const QString &folder, int keep) {
    if (keep <= 0) {
        return 0;
    }
    const std::vector<BackupFile> list = ListBackups(folder);
    int removed = 0;
    for (size_t i = size_t(keep); i < list.size(); ++i) {
        if (QFile::remove(list[i].path)) {
            ++removed;
        } else {
            qCWarning(lcBackupFiles).noquote() << "old backup not removed:" << list[i].path;
        }
    }
    return removed;
}

int RemoveInterruptedLeftovers(const QStringList &folders, const QString &databaseFolder) {
    // ".part" of a snapshot or a dump; the temporary file of a copy (its target's name and
    // six letters) of the database, a daily backup or the copy kept before a restore,
    // with the journal SQLite may have left beside it when the program was killed while
    // it wrote there.
    static const QRegularExpression leftover(QStringLiteral(
        "^database(-\\d{4}-\\d{2}-\\d{2}(-\\d{6}(-[^.\\\\/]+)?)?\\.(backup|dump)\\.part|"
        "(-before-restore-\\d{8}-\\d{6}|-\\d{4}-\\d{2}-\\d{2}(-\\d{6}(-[^.\\\\/]+)?)?\\.backup)?"
        "\\.[A-Za-z0-9]{6}(-journal|-wal|-shm)?)$"));
    static const QRegularExpression restoreCopy(
        QStringLiteral("^database\\.[A-Za-z0-9]{6}(-journal|-wal|-shm)?$"));
    // Compared with the files' own times, which the file system keeps by its clock.
    const QDateTime settled = QDateTime::currentDateTime().addSecs(-600);
    const QString ownFolder =
        databaseFolder.isEmpty() ? QString() : QFileInfo(databaseFolder).absoluteFilePath();
    int removed = 0;
    for (const QString &folder : folders) {
        if (folder.isEmpty()) {
            continue;
        }
        const bool own = !ownFolder.isEmpty() && QFileInfo(folder).absoluteFilePath() == ownFolder;
        for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
            const QString name = info.fileName();
            const bool atOnce = own && restoreCopy.match(name).hasMatch();
            if (!leftover.match(name).hasMatch() || (!atOnce && info.lastModified() > settled)) {
                continue;
            }
            if (QFile::remove(info.absoluteFilePath())) {
                ++removed;
                qCInfo(lcBackupFiles).noquote()
                    << "removed what an interrupted backup or restore left:"
                    << info.absoluteFilePath();
            }
        }
    }
    return removed;
}

namespace {

// The restore is one entry of the restored file's own history, written before any
// connection of the program opens it. A failure to write it is logged: the restore
// itself stands.
void logRestore(const QString &database, const QString &backup) {
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("lanting-restore-log-%1").arg(++counter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(database);
        QSqlQuery create(db);
        const ChangeRow row =
            MakeChangeRow(HistoryKind::Database, 0, 0, HistoryAction::RestoreBackup,
                          {{QStringLiteral("备份文件"), QString(), QFileInfo(backup).fileName()}});
        QString error;
        if (!db.open() || !create.exec(Schema::FileChangeLogTable()) ||
            !WriteChangeRow(db, row, &error)) {
            qCWarning(lcBackupFiles)
                << "the restore is not in the history:" << db.lastError().text()
                << create.lastError().text() << error;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

}  // namespace

QString RestoreDatabaseFile(const QString &backup, const QString &database, QString *error) {
    QString why;
    if (!VerifyDatabaseFile(backup, &why)) {
        fail(error, QStringLiteral("备份文件不能用于恢复：%1").arg(why));
        return {};
    }
    const QString kept = database + QStringLiteral("-before-restore-") +
                         Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Plain copies: no connection is open, so the bytes are the whole state (a damaged
    // file is kept exactly as it was, for whoever can still rescue something from it).
    if (QFileInfo::exists(database) && !CopyDatabaseFile(database, kept, &why)) {
        fail(error, QStringLiteral("无法保留当前数据库：%1").arg(why));
        return {};
    }
    for (const QString &side : kSideFiles) {
        if (QFileInfo::exists(database + side) &&
            !CopyDatabaseFile(database + side, kept + side, &why)) {
            fail(error, QStringLiteral("无法保留当前数据库：%1").arg(why));
            return {};
        }
    }
    // The restore's history entry is written into a copy of the backup beside the
    // database, which then takes the database's place in one step: the restored file and
    // its entry land together, and until then nothing changed. A copy left by a killed
    // program ("database" and six letters) is removed as an interrupted copy's leftover.
    QString staging;
    {
        QTemporaryFile name(database + QStringLiteral(".XXXXXX"));
        if (!name.open()) {
            fail(error, QStringLiteral("无法替换数据库文件：%1").arg(name.errorString()));
            return {};
        }
        staging = name.fileName();  // removed again when name goes; the copy makes it anew
    }
    const auto removeStaging = qScopeGuard([&staging] { QFile::remove(staging); });
    if (!CopyDatabaseFile(backup, staging, &why)) {
        fail(error, QStringLiteral("无法替换数据库文件：%1").arg(why));
        return {};
    }
    logRestore(staging, backup);
    if (!CopyDatabaseFile(staging, database, &why)) {
        fail(error, QStringLiteral("无法替换数据库文件：%1").arg(why));
        return {};
    }
    // A journal of the old file must not be played into the restored one.
    for (const QString &side : kSideFiles) {
        QFile::remove(database + side);
    }
    return kept;
}

bool UndoRestore(const QString &kept, const QString &database, QString *error) {
    QString why;
    if (!CopyDatabaseFile(kept, database, &why)) {
        return fail(error, why);
    }
    for (const QString &side : kSideFiles) {
        QFile::remove(database + side);
        if (QFileInfo::exists(kept + side) &&
            !CopyDatabaseFile(kept + side, database + side, &why)) {
            return fail(error, why);
        }
    }
    return true;
}

QString BackupFolderRecordedIn(const QString &database) {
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

FileCheck CheckDatabaseFile(const QString &path) {
    FileCheck check;
    check.exists = QFileInfo(path).isFile();
    if (!check.exists) {
        return check;
    }
    // A journal left by a program that stopped mid-write is played back by SQLite on the
    // first read of a connection that may write; a read-only one cannot, and would call a
    // sound file unreadable. Only then is the check's connection allowed to write.
    const QFileInfo journal(path + QStringLiteral("-journal"));
    const bool hotJournal = journal.isFile() && journal.size() > 0;
    try {
        FileConnection file(
            path, hotJournal ? FileConnection::Mode::ReadWrite : FileConnection::Mode::ReadOnly);
        check.detail = checkOf("quick_check");
        check.sound = check.detail.isEmpty();
    } catch (const DatabaseError &e) {
        // Only SQLite's words for a damaged file count: a file that is locked or cannot
        // be opened for another reason is left to the opening, which says why.
        check.detail = e.message();
        check.sound = !e.message().contains(QStringLiteral("malformed")) &&
                      !e.message().contains(QStringLiteral("not a database"));
    }
    return check;
}

FileCheck LookAtDatabaseFile(const QString &path) {
    FileCheck check;
    check.exists = QFileInfo(path).isFile();
    if (!check.exists) {
        return check;
    }
    QFile file(path);
    const QByteArray header =
        file.open(QIODevice::ReadOnly) ? file.read(16) : QByteArray("unreadable");
    // An empty file is a database SQLite has not written yet.
    if (!header.isEmpty() && header != QByteArray("SQLite format 3\0", 16)) {
        check.sound = false;
        check.detail = QStringLiteral("file is not a database");
        return check;
    }
    const QFileInfo journal(path + QStringLiteral("-journal"));
    const bool hotJournal = journal.isFile() && journal.size() > 0;
    try {
        FileConnection connection(
            path, hotJournal ? FileConnection::Mode::ReadWrite : FileConnection::Mode::ReadOnly);
        check.schemaCurrent = Schema::FileIsCurrent();
    } catch (const DatabaseError &e) {
        check.detail = e.message();
        check.sound = !e.message().contains(QStringLiteral("malformed")) &&
                      !e.message().contains(QStringLiteral("not a database"));
    }
    return check;
}

void UpgradeDatabaseFile(const QString &path,
                         const std::function<void(int done, int total)> &progress) {
    FileConnection connection(path, FileConnection::Mode::ReadWrite);
    SqlStatement::runScript(QStringLiteral("begin immediate"));
    try {
        Schema::CreateOnFile(progress);
        SqlStatement::runScript(QStringLiteral("commit"));
    } catch (...) {
        try {
            SqlStatement::runScript(QStringLiteral("rollback"));
        } catch (const DatabaseError &e) {
            qCWarning(lcBackupFiles) << "upgrade not rolled back:" << e.message();
        }
        throw;
    }
}
