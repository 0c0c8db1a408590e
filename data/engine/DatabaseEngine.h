#pragma once

#include <QString>

#include <memory>

class QLockFile;

// What differs between the two places the data can live, behind one interface: the
// SQLite file beside the program (the default) and a PostgreSQL server shared by several
// workstations. The pages, the start-up gate and main ask the engine, never which engine
// it is; only this room knows. The statements themselves are shared (SqlDialect).
class DatabaseEngine {
public:
    virtual ~DatabaseEngine() = default;

    // "本机文件" or "服务器 host/dbname", as the settings tab shows it.
    virtual QString description() const = 0;
    // Where the data lies: the file's path, or the server as described.
    virtual QString location() const = 0;
    // The data lies in a folder of this PC, which the settings tab can open.
    virtual bool hasLocalFolder() const = 0;
    // A file of this PC could be copied into the engine ("把本机文件复制到服务器").
    virtual bool offersCopyOfLocalFile() const = 0;

    // Opens the data store's connection (a DatabaseError names the reason).
    virtual void open() const = 0;
    // The tables, indexes and text index, in the write already begun.
    virtual void createSchema() const = 0;
    // True when the schema is already whole and nothing need be written at the start (a
    // server marked by this version); the engine's searches and counts are then made
    // ready to read it, as createSchema makes them. The file is checked by createSchema.
    virtual bool schemaIsCurrent() const = 0;
    // The file is checked on a worker before anything writes to it (a server checks its
    // own files).
    virtual bool checkedAtStart() const = 0;

    // A backup into folder: the file's verified snapshot, or the server's dump. Runs on a
    // worker; keep is how many backups stay (0: all); note says why it was made ("导入前",
    // "恢复前"; empty for the daily and the operator's own), in the file's name. Every
    // backup of a day is kept: a second one that day has the time in its name.
    struct Backup {
        enum class Result { Made, NotWritten, NotVerified, NoTool };
        Result result = Result::NotWritten;
        QString path;  // the backup written
        QString why;   // in the operator's words, when not made
    };
    virtual Backup backup(const QString &folder, int keep, const QString &note) const = 0;
    // The title of the progress window while a backup runs.
    virtual QString backupTitle() const = 0;
    // Empty when a backup can be restored from the settings tab; otherwise why not.
    virtual QString restoreRefusal() const = 0;
    // What the operator reads when the start fails to open the data.
    virtual QString openFailure(const QString &reason) const = 0;

    // The data, claimed for this program while the lock lives: one program on one
    // database file of this PC (a second start was once taken by a scanner's keys).
    // Empty with why set when another program holds it; empty without why where many
    // may work at once (a server).
    virtual std::unique_ptr<QLockFile> claim(QString *why) const = 0;
};

// The engine of the open connection, or, before it opens, the one the configuration
// (lanting.ini, LANTING_DATABASE_URL) names.
const DatabaseEngine &CurrentEngine();
