#pragma once

#include "DatabaseBackup.h"

#include <QFuture>
#include <QString>

class Prompter;
class QWidget;

// Nothing is written to the database file before it is known to be sound. Made at
// start, the gate runs PRAGMA quick_check on a worker thread with a read-only connection
// (a large file takes about a second) while the login window waits for the password;
// the database is opened (schema, indexes, seeds) only once the check has answered.
// A damaged file is said plainly, with the offer to restore the newest verified backup;
// declined (or with none), the file stays untouched and the operator is told where it
// and the backups are.
class DatabaseGate {
public:
    DatabaseGate();
    ~DatabaseGate();
    DatabaseGate(const DatabaseGate &) = delete;
    DatabaseGate &operator=(const DatabaseGate &) = delete;

    // Whether the check still has to answer before the database may be opened (false
    // for a file that does not exist yet: it is created at once, as on a first start).
    bool pending() const { return m_pending; }
    // Waits for the check (the window stays responsive), then opens the database, or
    // deals with the damage as above. True once the database is open; false when the
    // program must end (the operator has been told). A DatabaseError of the opening
    // itself escapes as from OpenDatabase.
    bool open(Prompter &prompter, QWidget *owner);
    // Whether open found the file damaged and the program must end.
    bool ended() const { return m_ended; }

private:
    bool dealWithDamage(Prompter &prompter, QWidget *owner, const FileCheck &check);

    QFuture<FileCheck> m_check;
    bool m_pending = false;
    bool m_ended = false;
};
