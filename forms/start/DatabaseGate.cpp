/*
 * Checks the local database file on worker threads while the program starts, and decides from the
 * answers when it may be opened and written. The constructor starts a short look and a full check,
 * whose futures the other methods share. open waits for the look, upgrades the schema or deals
 * with damage, opens the database and, if the full check still runs, installs a write gate that
 * makes the first write wait. watchAfterLogin, called after open, then lifts that gate or goes on
 * to the damage handling. The handling itself is the same before and after the login, except that
 * afterwards the restore must also reopen the database.
 */
#include "DatabaseGate.h"

#include "Clock.h"

#include "BackupRestore.h"
#include "DatabaseEngine.h"
#include "DatabaseError.h"
#include "LongWork.h"
#include "Prompter.h"
#include "umdlMain.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QtConcurrent>

namespace {

Q_LOGGING_CATEGORY(lcGate, "lanting.startcheck")

FileCheck timedCheck(const QString &path) {
    QElapsedTimer timer;
    timer.start();
    FileCheck check = CheckDatabaseFile(path);
    qCInfo(lcGate).noquote() << "quick_check of" << path << "took" << timer.elapsed()
                             << "ms:" << (check.sound ? QStringLiteral("ok") : check.detail);
    return check;
}

// "今天", "昨天", "3 天前": how old a backup of that day is.
QString ageOf(QDate day) {
    // Counts from the backup's day to today: yesterday gives 1, three days back gives 3. A day in
    // the future, as after the clock was set back, gives a negative number and reads as today.
    const qint64 days = day.daysTo(Clock::now().date());
    if (days <= 0) {
        return QStringLiteral("今天");
    }
    return days == 1 ? QStringLiteral("昨天") : QStringLiteral("%1 天前").arg(days);
}

FileCheck timedLook(const QString &path) {
    QElapsedTimer timer;
    timer.start();
    FileCheck look = LookAtDatabaseFile(path);
    qCInfo(lcGate).noquote() << "look at" << path << "took" << timer.elapsed()
                             << "ms:" << (look.sound ? QStringLiteral("ok") : look.detail)
                             << (look.schemaCurrent ? "schema current" : "schema to upgrade");
    return look;
}

}  // namespace

// When there is nothing to check, both futures stay default-constructed; later methods recognise
// that case by m_full.isValid() being false.
DatabaseGate::DatabaseGate(Check fullCheck) {
    const QString path = GetDatabasePath();
    // A server checks its own files; only the local file is looked at here.
    m_pending = CurrentEngine().checkedAtStart() && QFileInfo(path).isFile();
    if (m_pending) {
        m_look = QtConcurrent::run(timedLook, path);
        // A check passed in replaces only the full one; the look is the built-in one either way.
        m_full = QtConcurrent::run(fullCheck ? std::move(fullCheck) : Check(timedCheck), path);
    }
}

// The write gate may hold a lambda that captures this, so it is removed first. Work started with
// QtConcurrent::run can't be cancelled, so destruction then blocks until both checks have ended.
DatabaseGate::~DatabaseGate() {
    SetWriteGate({});
    m_look.waitForFinished();
    m_full.waitForFinished();
}

// Each check gets its own watcher, so then can run twice when both find damage; the caller has to
// tolerate the second call. The watchers are children of context and go with it.
void DatabaseGate::onDamage(QObject *context, const std::function<void()> &then) {
    if (!m_pending) {
        return;
    }
    for (const QFuture<FileCheck> &check : {m_look, m_full}) {
        auto *watcher = new QFutureWatcher<FileCheck>(context);
        QObject::connect(watcher, &QFutureWatcher<FileCheck>::finished, context, [watcher, then] {
            // Deferred, because the watcher is still emitting the signal that runs this lambda.
            watcher->deleteLater();
            if (!watcher->result().sound) {
                then();
            }
        });
        // Set after the connection: a check that has already finished still reports through the
        // event loop and isn't missed.
        watcher->setFuture(check);
    }
}

// Blocks the caller but not the event loop: repaints, timers and watchers go on, while clicks and
// keys are held back. Other handlers can therefore run inside this call, and callers must allow
// for that.
bool DatabaseGate::waitFor(const QFuture<FileCheck> &check) const {
    if (!check.isFinished()) {
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        QEventLoop loop;
        QFutureWatcher<FileCheck> watcher;
        QObject::connect(&watcher, &QFutureWatcher<FileCheck>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(check);
        // The future may have finished since the first test. If it finishes after this one, the
        // watcher's signal is still delivered inside the loop and ends it.
        if (!check.isFinished()) {
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        QGuiApplication::restoreOverrideCursor();
    }
    return check.result().sound;
}

bool DatabaseGate::open(Prompter &prompter, QWidget *owner) {
    if (m_pending) {
        const bool lookSound = waitFor(m_look);
        const FileCheck look = m_look.result();
        // Taken into account only if it has already answered; a running full check doesn't hold up
        // the start here.
        const bool fullFailed = m_full.isFinished() && !m_full.result().sound;
        if (!lookSound || fullFailed) {
            // Passes on the check that failed: the full one when the look was sound, otherwise the
            // look. No reopening is asked for, because OpenDatabase follows below.
            if (!dealWithDamage(prompter, owner, lookSound ? m_full.result() : look, false)) {
                m_ended = true;
                return false;
            }
            m_replacedFile = true;
        } else if (!look.schemaCurrent) {
            // An upgrade writes: only into a file the full check has passed.
            if (waitFor(m_full)) {
                upgrade(owner);
            } else if (dealWithDamage(prompter, owner, m_full.result(), false)) {
                m_replacedFile = true;
            } else {
                m_ended = true;
                return false;
            }
        }
        // Reached only when the file may be opened. If the upgrade throws, the gate stays pending
        // and a later open goes through the same results again.
        m_pending = false;
    }
    OpenDatabase();
    // After a restore the running check concerns the file that was replaced, so its answer must
    // not hold up writes to the new one.
    if (!m_replacedFile && m_full.isValid() && !m_full.isFinished()) {
        SetWriteGate([this] { waitForFullCheckBeforeWriting(); });
    }
    return true;
}

// A DatabaseError is caught inside the work, carried out as text in error, and thrown again once
// LongWork::run has returned false.
void DatabaseGate::upgrade(QWidget *owner) {
    QString error;
    const bool done = LongWork::run(
        owner, QStringLiteral("正在升级数据库…"), false, [&error](const LongWork::Report &report) {
            try {
                UpgradeDatabaseFile(GetDatabasePath(),
                                    [&report](int step, int steps) { report(step, steps); });
                return true;
            } catch (const DatabaseError &e) {
                error = e.message();
                return false;
            }
        });
    if (!done) {
        // Nothing was changed: the upgrade is one transaction.
        qCCritical(lcGate).noquote() << "upgrade failed:" << error;
        throw DatabaseError(QStringLiteral("数据库升级失败，数据库文件没有改动：%1").arg(error));
    }
}

void DatabaseGate::watchAfterLogin(Prompter &prompter, QWidget *owner,
                                   std::function<void()> replaced) {
    if (!m_full.isValid() || m_replacedFile) {
        return;  // no check, or one of a file a backup has replaced
    }
    // Stored before the watcher starts, since damagedAfterLogin reads them. Prompter and owner are
    // plain pointers and must outlive the watch.
    m_prompter = &prompter;
    m_owner = owner;
    m_replaced = std::move(replaced);
    auto watcher = std::make_unique<QFutureWatcher<FileCheck>>();
    QObject::connect(watcher.get(), &QFutureWatcher<FileCheck>::finished, watcher.get(), [this] {
        if (!m_full.result().sound) {
            damagedAfterLogin();
        } else {
            SetWriteGate({});
        }
    });
    // A check that finished between open and this call still triggers the signal, so damage found
    // in that gap is dealt with too.
    watcher->setFuture(m_full);
    m_watch = std::move(watcher);
}

// Runs as the write gate, inside the first write. On damage it throws even when a backup has been
// restored, so the write that was waiting is given up and doesn't land in the restored data.
void DatabaseGate::waitForFullCheckBeforeWriting() {
    if (waitFor(m_full)) {
        SetWriteGate({});
        return;
    }
    damagedAfterLogin();
    throw FileDamaged();
}

void DatabaseGate::damagedAfterLogin() {
    // The watcher can get here while waitForFullCheckBeforeWriting is still in its event loop,
    // which then calls this a second time. The flag is set before any dialog opens, so the
    // operator is asked once.
    if (m_damageHandled) {
        return;
    }
    m_damageHandled = true;
    // Nothing more is written to the damaged file, whatever the operator does next.
    SetWriteGate([] { throw FileDamaged(); });
    // Before watchAfterLogin there is no prompter; damage then goes straight to ending the
    // program.
    if (m_prompter && dealWithDamage(*m_prompter, m_owner, m_full.result(), true)) {
        // Lifted before the callback, so that what it runs can write to the restored database.
        SetWriteGate({});
        if (m_replaced) {
            m_replaced();
        }
        return;
    }
    m_ended = true;
    // Only asks the event loop to end and then returns; m_ended tells the callers that the program
    // is on its way out.
    QCoreApplication::exit(1);
}

// Returns true only if a sound backup exists, the operator agrees and the restore succeeds. In
// every other case, a failed restore included, the closing message is shown and the result is
// false.
bool DatabaseGate::dealWithDamage(Prompter &prompter, QWidget *owner, const FileCheck &check,
                                  bool reopen) {
    const QString database = GetDatabasePath();
    qCCritical(lcGate).noquote() << "the database file is damaged:" << database << check.detail;
    // The backup folder is looked up through the damaged file itself, so it can come back empty;
    // the messages then say it isn't set.
    const QString folder = BackupFolderRecordedIn(database);
    std::optional<BackupFile> newest;
    // The work fills newest by reference; it stays empty when no backup passes, and the question
    // below is skipped.
    LongWork::run(owner, QStringLiteral("正在查找可用的备份…"), true,
                  [&folder, &newest](const LongWork::Report &report) {
                      newest = NewestSoundBackup(folder, [&report](int looked, int total) {
                          return report(looked, total);
                      });
                      return true;
                  });
    // Both paths go into one arg call, which fills the places in a single pass; a "%1" inside a
    // path is left as it is.
    const QString where = QStringLiteral("数据库文件：%1\n备份目录：%2")
                              .arg(QDir::toNativeSeparators(database),
                                   folder.isEmpty() ? QStringLiteral("（未设置）")
                                                    : QDir::toNativeSeparators(folder));
    // Only the first line of the detail is shown; the log entry above has all of it.
    const QString damaged =
        QStringLiteral("数据库文件已损坏，继续使用可能丢失数据。\n\n%1\n\n损坏情况：%2")
            .arg(where, check.detail.section(u'\n', 0, 0));
    if (newest &&
        prompter.question(
            QStringLiteral("数据库文件已损坏"),
            damaged +
                QStringLiteral(
                    "\n\n最新的可用备份是 %1 的备份（%2），已通过检查。是否从它恢复？\n\n")
                    .arg(newest->day.toString(QStringLiteral("yyyy-MM-dd")), ageOf(newest->day)) +
                BackupRestore::confirmationText(newest->path)) &&
        BackupRestore::restore(owner, prompter, newest->path, reopen)) {
        return true;
    }
    prompter.notify(
        QStringLiteral("数据库文件已损坏"),
        damaged + QStringLiteral("\n\n程序将退出，数据库文件没有被改动。\n请联系技术支持，"
                                 "或从备份恢复后再启动程序。"),
        Prompter::Icon::Critical);
    return false;
}
