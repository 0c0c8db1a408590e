#pragma once

#include <QDate>
#include <QString>

// "database-YYYY-MM-DD.backup": one backup file per calendar day.
QString BackupFileName(QDate day);
// The folder joined with that day's file name by the platform's path rules.
QString BackupTargetPath(const QString &folder, QDate day);

// Copies the database file to target without ever destroying an earlier good copy: the
// bytes go to a temporary file in the target's folder, which then takes the target's
// place; the copy keeps the source's modification time. The folder is not created.
// On failure, error tells why (in Chinese, for the operator's log).
bool CopyDatabaseFile(const QString &source, const QString &target, QString *error);
