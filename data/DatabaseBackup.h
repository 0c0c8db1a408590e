#pragma once

#include <QDate>
#include <QString>

#include <functional>

// "database-YYYY-MM-DD.backup": one backup file per calendar day.
QString BackupFileName(QDate day);
// The folder joined with that day's file name by the platform's path rules.
QString BackupTargetPath(const QString &folder, QDate day);

// Copies the database file to target without ever destroying an earlier good copy: the
// bytes go to a temporary file in the target's folder, which then takes the target's
// place; the copy keeps the source's modification time. The folder is not created.
// On failure, error tells why (in Chinese, for the operator's log). progress is told the
// bytes copied after every block; false cancels, and the earlier copy stays as it was.
// It touches no database connection: it may run on a worker thread.
using CopyProgress = std::function<bool(qint64 copied, qint64 total)>;
bool CopyDatabaseFile(const QString &source, const QString &target, QString *error,
                      const CopyProgress &progress = {});
