#pragma once

#include <QDate>
#include <QDateTime>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// "database-YYYY-MM-DD.backup": the first backup of a calendar day.
QString BackupFileName(QDate day);
// The folder joined with that day's file name by the platform's path rules.
QString BackupTargetPath(const QString &folder, QDate day);
// Where a new backup made at now goes, so that every backup of a day is kept: the day's
// file when the day has none yet, else "database-YYYY-MM-DD-HHMMSS.backup"; a note
// ("导入前", "恢复前": why it was made) always gives the time and the note in the name.
QString NewBackupPath(const QString &folder, const QDateTime &now, const QString &note = {});

// Why a read or write of file failed, in the operator's words where the cause is a usual
// one (a full disk, no permission, a read-only or failing disk); else the system's text.
QString FileErrorText(const QFileDevice &file);

// Copies the database file to target without ever destroying an earlier good copy: the
// bytes go to a temporary file in the target's folder, which then takes the target's
// place; the copy keeps the source's modification time. The folder is not created.
// On failure, error tells why (in Chinese, for the operator's log). progress is told the
// bytes copied after every block; false cancels, and the earlier copy stays as it was.
// It touches no database connection: it may run on a worker thread.
using CopyProgress = std::function<bool(qint64 copied, qint64 total)>;
bool CopyDatabaseFile(const QString &source, const QString &target, QString *error,
                      const CopyProgress &progress = {});

// The backups proper. Each opens connections of its own on the calling thread, so they
// may run on a worker while the GUI thread keeps its connection; none shows anything.

// A snapshot of the database into target, made and checked before it counts: SQLite's
// VACUUM INTO writes a consistent copy into a temporary file beside target while other
// writers are held off; the copy must pass PRAGMA integrity_check and hold as many rows
// in every table as the database did at that moment. Only then does it replace target;
// a copy that fails is removed and an earlier target stays. The folder is not created.
enum class BackupResult { Made, NotWritten, NotVerified };
BackupResult MakeVerifiedBackup(const QString &database, const QString &target, QString *error);

// Whether path is a sound database of this program: integrity_check says "ok" and it has
// the program's tables with an administrator password. error tells why not.
bool VerifyDatabaseFile(const QString &path, QString *error);

// A file of the backup folder that matches "database-YYYY-MM-DD[-HHMMSS[-note]].backup".
struct BackupFile {
    QString path;
    QDate day;
    QTime time;    // invalid for the day's first file
    QString note;  // why it was made, where the name says
    qint64 size = 0;
    bool verified = false;  // made and checked by MakeVerifiedBackup
};
// Newest first; files of other names are not listed.
std::vector<BackupFile> ListBackups(const QString &folder);
// The newest backup in folder that passes VerifyDatabaseFile (integrity, the program's
// tables, an administrator password), whether this program marked it verified or an
// earlier version made it as a plain copy; none when none passes. progress hears how
// many were looked at (false: stop looking).
std::optional<BackupFile> NewestSoundBackup(
    const QString &folder, const std::function<bool(int looked, int total)> &progress = {});
// Removes the daily backups beyond the newest keep ones (0 keeps all); files of other
// names are never touched. The number removed.
int PruneBackups(const QString &folder, int keep);

// What an interrupted backup, dump or restore left behind in these folders (a killed
// program, a power cut): unfinished snapshots and dumps (".part") and unfinished copies
// (a copy's temporary file beside its target). Removed once they are older than a few
// minutes, so another workstation's backup into a shared folder is left alone; a
// finished file, the database and its journal are never touched. The temporary copies
// of a restore in databaseFolder (the database's own, "database.XXXXXX" with any journal
// SQLite left beside one) go at once: the database is this program's while it runs, so
// no other restore can be writing them. The number removed.
int RemoveInterruptedLeftovers(const QStringList &folders, const QString &databaseFolder = {});

// The backup folder a database file names in its settings, read without writing (a
// damaged file may still tell it); empty when even that cannot be read.
QString BackupFolderRecordedIn(const QString &database);

// Puts backup in the place of database (closed meanwhile): the current file (with a
// journal SQLite left beside it) is first copied to
// "database-before-restore-YYYYMMDD-HHMMSS" beside it, whose path is returned; empty,
// with error, when anything failed, and database is then as it was.
QString RestoreDatabaseFile(const QString &backup, const QString &database, QString *error);
// Puts the copy kept by RestoreDatabaseFile back in database's place (a restore whose
// result could not be opened).
bool UndoRestore(const QString &kept, const QString &database, QString *error);

// PRAGMA quick_check on a read-only connection of its own: writes nothing (unless a
// journal of a write that was cut off must first be played back, as SQLite always does).
struct FileCheck {
    bool exists = false;
    bool sound = true;
    QString detail;              // SQLite's first complaint
    bool schemaCurrent = false;  // LookAtDatabaseFile: opening it will write nothing
};
FileCheck CheckDatabaseFile(const QString &path);
// The cheap look before the login, in milliseconds whatever the size: the file begins as
// an SQLite database does and its schema can be read. schemaCurrent tells whether it
// already holds everything the program makes (else opening it upgrades it, a write that
// must wait for the full check).
FileCheck LookAtDatabaseFile(const QString &path);
// Brings the file's tables, indexes and text index up to date in one transaction on a
// connection of this thread's own (a worker's: building the indexes of a large file takes
// a while); progress hears the steps. A DatabaseError, with nothing changed, on failure.
void UpgradeDatabaseFile(const QString &path,
                         const std::function<void(int done, int total)> &progress);
