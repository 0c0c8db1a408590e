#pragma once

#include <QString>

class Prompter;
class QWidget;

// Putting a backup in the database's place, from the settings tab or at start when the
// file is damaged. Confirmation is the caller's; this verifies the backup, keeps the
// current file beside it, replaces it, and (when asked) reopens the database; a failure
// at any step leaves the database as it was and is told to the operator.
namespace BackupRestore {

// The question asked before a restore, naming the backup and what happens to the
// current data and the administrator password.
QString confirmationText(const QString &backup);

// True once the backup is in place (and open, with reopen). The database is closed for
// the replacement either way.
bool restore(QWidget *owner, Prompter &prompter, const QString &backup, bool reopen);

}  // namespace BackupRestore
