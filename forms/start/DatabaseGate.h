#pragma once

#include "DatabaseBackup.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>

class Prompter;
class QObject;
class QWidget;

// Nothing is written to the database file before it is known to be sound, and the start
// does not wait on the file's size. Made at start, the gate looks at the file at once (its
// header and schema: milliseconds) and runs the full check (PRAGMA quick_check, seconds
// on a large file) on worker threads. The login opens the database as soon as the look
// has answered; reading and browsing never wait. The first write waits for the full
// check if it is still running (a busy cursor). An older file whose schema must be
// brought up to date waits for the full check before the upgrade, which shows
// "正在升级数据库…". A damaged file is said as soon as a check finds it, typed password or
// not, with the offer to restore the newest backup that passes its check; declined (or
// with none), the file stays untouched and the program ends.
class DatabaseGate {
public:
    using Check = std::function<FileCheck(const QString &path)>;
    // fullCheck replaces CheckDatabaseFile (a test holds it back to see what waits).
    explicit DatabaseGate(Check fullCheck = {});
    ~DatabaseGate();
    DatabaseGate(const DatabaseGate &) = delete;
    DatabaseGate &operator=(const DatabaseGate &) = delete;

    // Whether the checks still have to be dealt with before the database may be opened
    // (false for a file that does not exist yet: it is created at once, as on a first
    // start).
    bool pending() const { return m_pending; }
    // Runs then (on the GUI thread, with context alive) as soon as a check finds the file
    // damaged: the login window deals with it at once.
    void onDamage(QObject *context, const std::function<void()> &then);
    // Waits for the look (the window stays responsive), then opens the database, or
    // deals with the damage as above. True once the database is open; false when the
    // program must end (the operator has been told). A DatabaseError of the opening
    // itself escapes as from OpenDatabase.
    bool open(Prompter &prompter, QWidget *owner);
    // Whether the file was found damaged and the program must end.
    bool ended() const { return m_ended; }
    // After the login, while the full check still runs: when it finds damage, nothing
    // more is written, the operator is offered the newest sound backup (replaced runs
    // once it is restored and open), and without one the program ends (exit code 1).
    void watchAfterLogin(Prompter &prompter, QWidget *owner, std::function<void()> replaced);

    // The full check, for tests and the log.
    const QFuture<FileCheck> &fullCheck() const { return m_full; }

private:
    bool waitFor(const QFuture<FileCheck> &check) const;
    bool dealWithDamage(Prompter &prompter, QWidget *owner, const FileCheck &check, bool reopen);
    void upgrade(QWidget *owner);
    void waitForFullCheckBeforeWriting();
    void damagedAfterLogin();

    QFuture<FileCheck> m_look;
    QFuture<FileCheck> m_full;
    bool m_pending = false;
    bool m_ended = false;
    bool m_damageHandled = false;
    bool m_replacedFile = false;     // a backup took the checked file's place
    Prompter *m_prompter = nullptr;  // after the login
    QWidget *m_owner = nullptr;
    std::function<void()> m_replaced;
    std::unique_ptr<QObject> m_watch;  // hears the full check after the login
};
