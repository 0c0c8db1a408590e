#pragma once

#include <QDate>
#include <QString>

// The backup of a database on a PostgreSQL server: the server's own consistent snapshot,
// written by pg_dump in its custom format as "database-YYYY-MM-DD.dump" in the backup
// folder. Restoring one is the administrator's command (README), not a button.
QString ServerDumpFileName(QDate day);

enum class ServerDumpResult { Made, NoTool, Failed };
// Dumps the open server's database into target (through target.part, checked with
// pg_restore --list before it replaces an earlier file). NoTool when pg_dump is not
// installed; error says why it failed.
ServerDumpResult MakeServerDump(const QString &target, QString *error);
// Removes the daily dumps beyond the newest keep ones (0 keeps all), like the file's
// backups; files of other names are never touched. The number removed.
int PruneServerDumps(const QString &folder, int keep);
