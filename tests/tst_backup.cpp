#include "AppFixture.h"
#include "AppPaths.h"
#include "Clock.h"
#include "DatabaseBackup.h"
#include "DatabaseGate.h"
#include "ListQueries.h"
#include "RecycleBinWindow.h"
#include "TestMain.h"
#include "uResourcelessLoginForm.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <cerrno>
#include <future>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#include <chrono>
#include <memory>
#include <thread>

namespace {

const QDateTime kNow(QDate(2026, 12, 15), QTime(12, 0));

QByteArray digestOf(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5);
}

// Garbage over a few pages in the middle of the file (the schema on page 1 stays).
void damage(const QString &path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QByteArray header = file.read(100);
    const int pageSize = (quint8(header[16]) << 8) | quint8(header[17]);
    const qint64 pages = file.size() / pageSize;
    QVERIFY(pages > 8);
    // Pages of the rows written last (the customers the tests add), not of the schema
    // the login reads.
    for (qint64 page = pages - 6; page < pages - 2; ++page) {
        file.seek(page * pageSize);
        file.write(QByteArray(pageSize, '\xA5'));
    }
}

// Many customers at once, through a connection of the test's own.
void addCustomers(const TestDatabase &db, int count) {
    db.raw(QStringLiteral(
               "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
               "insert into customers (cname_full, cname_short, contact, phone, email, "
               "create_time) select '客户' || i || '纺织印染有限公司，地址在很远的地方', '简称', "
               "'联系人', '13800000000', 'a@example.com', i from n")
               .arg(count));
}

QStringList backupNames(const QString &folder) {
    QStringList names;
    for (const BackupFile &file : ListBackups(folder)) {
        names << QFileInfo(file.path).fileName();
    }
    return names;
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The gate's full check, held back until the test releases it.
class HeldCheck {
public:
    DatabaseGate::Check check() const {
        return [released = m_released](const QString &path) {
            released.wait();
            return CheckDatabaseFile(path);
        };
    }
    void release() { m_release.set_value(); }

private:
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
};

// Types the password into the login window over the gate and presses the button.
bool logInThrough(DatabaseGate &gate, ScriptedPrompter &prompter) {
    TResourcelessLoginForm login(&prompter, nullptr, &gate);
    child<QLineEdit>(&login, "edtPassword")->setText(TestDatabase::Password);
    QTest::mouseClick(child<QPushButton>(&login, "btnLogin"), Qt::LeftButton);
    return login.result() == QDialog::Accepted;
}

}  // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void fileErrorsInTheOperatorsWords_data();
    void fileErrorsInTheOperatorsWords();
    void snapshotWhileWritesGoOn();
    void damagedSourceKeepsTheEarlierBackup();
    void retentionKeepsExactlyN();
    void restoreReplacesAndReloads();
    void failedRestoreChangesNothing();
    void damagedFileCaughtAtStart_data();
    void damagedFileCaughtAtStart();
    void theLoginDoesNotWaitForTheFullCheck();
    void damageFoundAfterTheLogin();
    void notADatabaseIsSaidAtOnce();
    void anOlderFileIsUpgradedAtTheLogin();
    void recycleBinBringsRecordsBack();
    void ownFilesArePrivate();
    void leftoversOfAnInterruptedBackupGo();
};

// The system's own code of a failed write (Windows' on Windows, the C library's elsewhere)
// as Qt gives it.
class FailedFile : public QFile {
public:
    explicit FailedFile(int systemCode) { setErrorString(qt_error_string(systemCode)); }
};

void TestBackup::fileErrorsInTheOperatorsWords_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("said");
#ifdef Q_OS_WIN
    QTest::newRow("disk full") << 112 << QStringLiteral("磁盘空间不足");
    QTest::newRow("disk full on write") << 39 << QStringLiteral("磁盘空间不足");
    QTest::newRow("access denied") << 5 << QStringLiteral("没有写入权限");
    QTest::newRow("write-protected") << 19 << QStringLiteral("磁盘为只读");
    QTest::newRow("failing disk") << 23 << QStringLiteral("磁盘读写出错");
#else
    QTest::newRow("disk full") << ENOSPC << QStringLiteral("磁盘空间不足");
    QTest::newRow("no permission") << EACCES << QStringLiteral("没有写入权限");
    QTest::newRow("read-only") << EROFS << QStringLiteral("磁盘为只读");
    QTest::newRow("failing disk") << EIO << QStringLiteral("磁盘读写出错");
#endif
}

void TestBackup::fileErrorsInTheOperatorsWords() {
    QFETCH(int, code);
    QFETCH(QString, said);
    QCOMPARE(FileErrorText(FailedFile(code)), said);
    // Any other cause is said as the system says it.
    QFile other;
    QCOMPARE(FileErrorText(other), other.errorString());
}

// Backups taken while another connection keeps writing are each complete, checked
// snapshots; the writer only waits a moment.
void TestBackup::snapshotWhileWritesGoOn() {
    TestDatabase db;
    addCustomers(db, 200);
    const QString database = GetDatabasePath();
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    // A QThread, as the program's own threads are: Qt finishes it when it ends, rather
    // than adopting a foreign thread and watching for its end.
    const std::unique_ptr<QThread> writer(QThread::create([&] {
        {
            QSqlDatabase w = QSqlDatabase::addDatabase("QSQLITE", "writer");
            w.setDatabaseName(database);
            w.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
            QVERIFY(w.open());
            QSqlQuery q(w);
            while (!stop) {
                q.prepare("insert into customers (cname_full, create_time) values (:n, 1)");
                q.bindValue(":n", QStringLiteral("写入%1").arg(written.load()));
                if (q.exec()) {
                    ++written;
                }
                // A busy writer, not one that never lets go of the lock.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        QSqlDatabase::removeDatabase("writer");
    }));
    writer->start();
    QTemporaryDir folder;
    for (int day = 1; day <= 5; ++day) {
        QString error;
        const BackupResult result = MakeVerifiedBackup(
            database, BackupTargetPath(folder.path(), QDate(2026, 12, day)), &error);
        if (result != BackupResult::Made) {
            stop = true;
            writer->wait();
            QFAIL(qPrintable(error));
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    stop = true;
    writer->wait();
    QVERIFY(written > 0);
    const std::vector<BackupFile> list = ListBackups(folder.path());
    QCOMPARE(int(list.size()), 5);
    QCOMPARE(list.front().day, QDate(2026, 12, 5));
    for (const BackupFile &file : list) {
        QVERIFY(file.verified);
        QString error;
        QVERIFY2(VerifyDatabaseFile(file.path, &error), qPrintable(error));
    }
    // No temporary file is left, and a plain copy is listed as not verified.
    QFile::copy(database, QDir(folder.path()).filePath("database-2026-11-30.backup"));
    QCOMPARE(int(QDir(folder.path()).entryList(QDir::Files).size()), 6);
    QVERIFY(!ListBackups(folder.path()).back().verified);
}

void TestBackup::damagedSourceKeepsTheEarlierBackup() {
    TestDatabase db;
    addCustomers(db, 3000);
    CloseDatabase();
    damage(GetDatabasePath());
    QTemporaryDir folder;
    const QString target = BackupTargetPath(folder.path(), kNow.date());
    writeFile(target, "an earlier good backup");
    QString error;
    QVERIFY(MakeVerifiedBackup(GetDatabasePath(), target, &error) != BackupResult::Made);
    QVERIFY(!error.isEmpty());
    QFile earlier(target);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("an earlier good backup"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{BackupFileName(kNow.date())});
    // The damaged file itself is refused as the source of a restore.
    QVERIFY(!VerifyDatabaseFile(GetDatabasePath(), &error));
    QVERIFY2(error.startsWith("文件已损坏") || error.startsWith("无法读取文件"), qPrintable(error));
}

void TestBackup::retentionKeepsExactlyN() {
    QTemporaryDir folder;
    for (int day = 0; day < 35; ++day) {
        writeFile(BackupTargetPath(folder.path(), QDate(2026, 1, 1).addDays(day)), "x");
    }
    const QStringList others{"notes.txt", "database-2025-01-01.backup.old", "database",
                             "database-20250101.backup"};
    for (const QString &name : others) {
        writeFile(QDir(folder.path()).filePath(name), "keep me");
    }
    QCOMPARE(PruneBackups(folder.path(), 0), 0);
    QCOMPARE(PruneBackups(folder.path(), 30), 5);
    const QStringList kept = backupNames(folder.path());
    QCOMPARE(kept.size(), 30);
    QCOMPARE(kept.front(), BackupFileName(QDate(2026, 2, 4)));
    QCOMPARE(kept.back(), BackupFileName(QDate(2026, 1, 6)));
    for (const QString &name : others) {
        QVERIFY2(QFile::exists(QDir(folder.path()).filePath(name)), qPrintable(name));
    }

    // From the settings tab: the number kept is a setting, applied after each backup.
    ScopedClock clock(kNow);
    App app;
    app.find<QLineEdit>("dedtDBTo")->setText(folder.path());
    app.find<QSpinBox>("sbBackupKeep")->setValue(3);
    QCOMPARE(GetSetting("backup_keep").value, "3");
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("btnDBExportClick from:"));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("btnDBExportClick to:"));
    QTest::mouseClick(app.find<QPushButton>("btnDBExport"), Qt::LeftButton);
    QCOMPARE(backupNames(folder.path()),
             (QStringList{BackupFileName(kNow.date()), BackupFileName(QDate(2026, 2, 4)),
                          BackupFileName(QDate(2026, 2, 3))}));
    QCOMPARE(app.find<QTreeWidget>("lvBackups")->topLevelItemCount(), 3);
    QCOMPARE(app.find<QTreeWidget>("lvBackups")->topLevelItem(0)->text(2), "已校验");
    QCOMPARE(app.find<QTreeWidget>("lvBackups")->topLevelItem(1)->text(2), "未校验");
}

void TestBackup::restoreReplacesAndReloads() {
    QTemporaryDir folder;
    ScopedClock clock(kNow);
    App app([] { AddCustomer("甲公司", "甲", "", "", ""); });
    app.find<QLineEdit>("dedtDBTo")->setText(folder.path());
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("btnDBExportClick from:"));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("btnDBExportClick to:"));
    QTest::mouseClick(app.find<QPushButton>("btnDBExport"), Qt::LeftButton);
    // Work after the backup, and a new password.
    AddCustomer("乙公司", "乙", "", "", "");
    SetAdminPassword("新密码");
    app.main().reloadAll();
    QCOMPARE(app.find<QListWidget>("lvCustomers")->count(), 2);

    auto *backups = app.find<QTreeWidget>("lvBackups");
    QCOMPARE(backups->topLevelItemCount(), 1);
    backups->setCurrentItem(backups->topLevelItem(0));
    app.prompter.clear();
    app.prompter.answers = {true};
    QTest::mouseClick(app.find<QPushButton>("btnRestoreBackup"), Qt::LeftButton);
    QCOMPARE(app.prompter.confirmations.size(), 1);
    QVERIFY(app.prompter.confirmations.front().contains("恢复后，当前数据将被备份文件替换"));
    QVERIFY(app.prompter.confirmations.front().contains("管理员密码是备份中保存的密码"));
    QVERIFY2(app.prompter.messages.last().startsWith("已从备份恢复数据库"),
             qPrintable(app.prompter.messages.last()));

    QVERIFY(IsDatabaseOpen());
    QCOMPARE(CountCustomers(QString()), 1);
    QCOMPARE(app.find<QListWidget>("lvCustomers")->count(), 1);  // the tab reloaded
    QVERIFY(IsAdminPassword(TestDatabase::Password));            // the backup's password
    const QStringList kept =
        QDir(app.db.dir()).entryList({"database-before-restore-*"}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    {
        QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "kept");
        old.setDatabaseName(QDir(app.db.dir()).filePath(kept.front()));
        QVERIFY(old.open());
        QSqlQuery q(old);
        QVERIFY(q.exec("select count(*) from customers") && q.next());
        QCOMPARE(q.value(0).toInt(), 2);  // the data before the restore, kept whole
    }
    QSqlDatabase::removeDatabase("kept");
}

void TestBackup::failedRestoreChangesNothing() {
    QTemporaryDir folder;
    App app([] { AddCustomer("甲公司", "甲", "", "", ""); });
    // A backup damaged after it was made, and a file of another program.
    QVERIFY(QFile::copy(GetDatabasePath(), BackupTargetPath(folder.path(), QDate(2026, 12, 1))));
    writeFile(BackupTargetPath(folder.path(), QDate(2026, 12, 2)), QByteArray(8192, 'x'));
    UpdateSetting("backup_to", folder.path());
    app.main().reloadAll();
    const QByteArray before = digestOf(GetDatabasePath());
    auto *backups = app.find<QTreeWidget>("lvBackups");
    QCOMPARE(backups->topLevelItemCount(), 2);
    backups->setCurrentItem(backups->topLevelItem(0));  // the newest: not a database
    app.prompter.answers = {true};
    QTest::mouseClick(app.find<QPushButton>("btnRestoreBackup"), Qt::LeftButton);
    QVERIFY2(app.prompter.messages.last().startsWith("恢复数据库失败"),
             qPrintable(app.prompter.messages.last()));
    QVERIFY(app.prompter.messages.last().contains("当前数据库没有改变"));
    QCOMPARE(digestOf(GetDatabasePath()), before);
    QVERIFY(QDir(app.db.dir()).entryList({"database-before-restore-*"}, QDir::Files).isEmpty());
    QVERIFY(IsDatabaseOpen());
    QCOMPARE(CountCustomers(QString()), 1);
}

void TestBackup::damagedFileCaughtAtStart_data() {
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("restore");
    QTest::newRow("sound file") << false << false;
    QTest::newRow("damaged, restore declined") << true << false;
    QTest::newRow("damaged, newest sound backup restored") << true << true;
}

// The check of a damaged file answers while the login window waits: the damage is said
// at once, before any password is typed, with the offer of the newest backup that passes
// its check, whether marked as verified or a plain copy of an earlier version.
void TestBackup::damagedFileCaughtAtStart() {
    QFETCH(bool, damaged);
    QFETCH(bool, restore);
    QTemporaryDir folder;
    TestDatabase db;
    UpdateSetting("backup_to", folder.path());
    addCustomers(db, 1000);
    QCOMPARE(MakeVerifiedBackup(GetDatabasePath(),
                                BackupTargetPath(folder.path(), QDate(2026, 12, 1)), nullptr),
             BackupResult::Made);
    addCustomers(db, 500);
    CloseDatabase();
    // An earlier version's daily backup: a plain copy, newer, sound; and a newest one that
    // is damaged.
    QVERIFY(QFile::copy(GetDatabasePath(), BackupTargetPath(folder.path(), QDate(2026, 12, 10))));
    writeFile(BackupTargetPath(folder.path(), QDate(2026, 12, 12)), QByteArray(8192, 'x'));
    addCustomers(db, 2000);
    if (damaged) {
        damage(GetDatabasePath());
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("database file is damaged"));
    }
    db.closeRaw();  // the program starts with the file closed
    const QByteArray before = digestOf(GetDatabasePath());

    // "Now" is the program's clock's, for the backup's age and the kept file's name alike.
    const ScopedClock clock(QDateTime(QDate(2026, 12, 15), QTime(9, 30)));
    ScriptedPrompter prompter;
    prompter.answers = {restore};
    DatabaseGate gate;
    QVERIFY(gate.pending());
    TResourcelessLoginForm login(&prompter, nullptr, &gate);
    QVERIFY(!IsDatabaseOpen());  // nothing opened (or written) before the check answered
    if (!damaged) {
        child<QLineEdit>(&login, "edtPassword")->setText(TestDatabase::Password);
        QTest::mouseClick(child<QPushButton>(&login, "btnLogin"), Qt::LeftButton);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QVERIFY(prompter.questions.isEmpty());
        QCOMPARE(CountCustomers(QString()), 3500);
        prompter.answers.clear();
        return;
    }
    QTRY_COMPARE(prompter.questions.size(), 1);  // nothing typed, nothing pressed
    const QString question = prompter.questions.front();
    QVERIFY(question.contains("数据库文件已损坏"));
    QVERIFY(question.contains(QDir::toNativeSeparators(folder.path())));
    QVERIFY2(question.contains("最新的可用备份是 2026-12-10 的备份"), qPrintable(question));
    QVERIFY2(question.contains("5 天前"), qPrintable(question));
    if (!restore) {
        QCOMPARE(login.result(), int(QDialog::Rejected));
        QVERIFY(gate.ended());
        QVERIFY(!IsDatabaseOpen());
        QCOMPARE(digestOf(GetDatabasePath()), before);  // not a byte written
        QVERIFY(prompter.notices.last().contains("程序将退出"));
        QVERIFY(prompter.notices.last().contains(QDir::toNativeSeparators(GetDatabasePath())));
        return;
    }
    QVERIFY2(!gate.ended(), qUtf8Printable(prompter.notices.join(u" | ")));
    QVERIFY(IsDatabaseOpen());
    QCOMPARE(CountCustomers(QString()), 1500);  // the plain copy, as it was
    child<QLineEdit>(&login, "edtPassword")->setText(TestDatabase::Password);
    QTest::mouseClick(child<QPushButton>(&login, "btnLogin"), Qt::LeftButton);
    QCOMPARE(login.result(), int(QDialog::Accepted));
    const QStringList kept = QDir(db.dir()).entryList({"database-before-restore-*"}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QVERIFY2(kept.front().startsWith("database-before-restore-20261215-0930"),
             qPrintable(kept.front()));
    QCOMPARE(digestOf(QDir(db.dir()).filePath(kept.front())),
             before);  // the damaged file, as it was
}

// A large file's full check takes seconds: the login does not wait for it, reading goes
// on, and the first write waits until the check has passed.
void TestBackup::theLoginDoesNotWaitForTheFullCheck() {
    TestDatabase db;
    addCustomers(db, 100);
    CloseDatabase();
    HeldCheck held;
    DatabaseGate gate(held.check());
    ScriptedPrompter prompter;
    QVERIFY(logInThrough(gate, prompter));
    QVERIFY(!gate.fullCheck().isFinished());
    QCOMPARE(CountCustomers(QString()), 100);  // reading never waits
    // The write waits for the check, which answers while it waits.
    QTimer::singleShot(0, [&held] { held.release(); });
    AddCustomer("乙公司", "乙", "", "", "");
    QVERIFY(gate.fullCheck().isFinished());
    QCOMPARE(CountCustomers(QString()), 101);
}

// The full check finds damage after the login: nothing more is written, and the operator
// is told and offered the newest sound backup; declined, the program ends.
void TestBackup::damageFoundAfterTheLogin() {
    TestDatabase db;
    addCustomers(db, 1000);
    CloseDatabase();
    damage(GetDatabasePath());
    HeldCheck held;
    DatabaseGate gate(held.check());
    ScriptedPrompter prompter;
    QVERIFY(logInThrough(gate, prompter));
    bool replaced = false;
    gate.watchAfterLogin(prompter, nullptr, [&replaced] { replaced = true; });
    const QByteArray before = digestOf(GetDatabasePath());
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("database file is damaged"));
    held.release();
    QTRY_VERIFY(gate.ended());
    QVERIFY(prompter.notices.last().contains("数据库文件已损坏"));
    QVERIFY(prompter.notices.last().contains("程序将退出"));
    QVERIFY(!replaced);
    QVERIFY_THROWS_EXCEPTION(FileDamaged, AddCustomer("乙公司", "乙", "", "", ""));
    QCOMPARE(digestOf(GetDatabasePath()), before);
}

// A file that is no database at all: said before anything is typed, and the file is
// left as it was.
void TestBackup::notADatabaseIsSaidAtOnce() {
    TestDatabase db;
    CloseDatabase();
    writeFile(GetDatabasePath(), QByteArray(8192, 'x'));
    ScriptedPrompter prompter;
    DatabaseGate gate;
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("database file is damaged"));
    TResourcelessLoginForm login(&prompter, nullptr, &gate);
    QTRY_VERIFY(gate.ended());
    QCOMPARE(login.result(), int(QDialog::Rejected));
    QVERIFY(prompter.notices.last().contains("数据库文件已损坏"));
    QVERIFY(!IsDatabaseOpen());
    QCOMPARE(digestOf(GetDatabasePath()),
             QCryptographicHash::hash(QByteArray(8192, 'x'), QCryptographicHash::Md5));
}

// A file of an older version lacks indexes the program makes: they are made at the login,
// after the full check has passed, in one transaction on a worker.
void TestBackup::anOlderFileIsUpgradedAtTheLogin() {
    TestDatabase db;
    AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
    CloseDatabase();
    db.raw("drop index idx_products_item_name");
    db.raw("drop index idx_outwarehouses_items_owid");
    QVERIFY(!LookAtDatabaseFile(GetDatabasePath()).schemaCurrent);
    ScriptedPrompter prompter;
    DatabaseGate gate;
    TResourcelessLoginForm login(&prompter, nullptr, &gate);
    child<QLineEdit>(&login, "edtPassword")->setText(TestDatabase::Password);
    QTest::mouseClick(child<QPushButton>(&login, "btnLogin"), Qt::LeftButton);
    QCOMPARE(login.result(), int(QDialog::Accepted));
    QVERIFY(gate.fullCheck().isFinished());  // the upgrade waited for it
    QCOMPARE(db.rawInt("select count(*) from sqlite_master where name in "
                       "('idx_products_item_name', 'idx_outwarehouses_items_owid')"),
             2);
    CloseDatabase();
    QVERIFY(LookAtDatabaseFile(GetDatabasePath()).schemaCurrent);
}

// A deleted customer, product and order come back with their numbers, from the window
// the settings tab opens; the lists show them again.
void TestBackup::recycleBinBringsRecordsBack() {
    App app([] {
        AddCustomer("杭州锦绣纺织品有限公司", "锦绣", "", "", "");
        AddCustomer("绍兴恒丰布业", "恒丰", "", "", "");
        AddProduct("全棉府绸", "40x40", "藏青", "G2401", "HT-2026-001");
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 1)));
        ScopedClock clock(kNow);
        DeleteCustomer(1);
        clock.set(kNow.addSecs(60));
        DeleteProduct(1);
        clock.set(kNow.addSecs(120));
        DeleteOutwarehouse(1);
    });
    QCOMPARE(CountCustomers(QString()), 1);
    app.prompter.onShowModal = [](QDialog &window) {
        auto *list = child<QTreeWidget>(&window, "lvDeleted");
        // Newest deletion first.
        [&] {
            QCOMPARE(list->topLevelItemCount(), 3);
            QCOMPARE(list->topLevelItem(0)->text(0), "出库单");
            QCOMPARE(list->topLevelItem(0)->text(2), "NO.1 杭州锦绣纺织品有限公司");
            QCOMPARE(list->topLevelItem(1)->text(0), "产品");
            QCOMPARE(list->topLevelItem(2)->text(0), "客户");
            QCOMPARE(list->topLevelItem(2)->text(3), "2026-12-15 12:00");
        }();
        // The search narrows the list (and "%" is a letter).
        auto *search = child<QLineEdit>(&window, "edtRecycleSearch");
        search->setText("锦绣");
        QTest::keyClick(search, Qt::Key_Return);
        [&] { QCOMPARE(list->topLevelItemCount(), 2); }();
        search->setText("%");
        QTest::keyClick(search, Qt::Key_Return);
        [&] { QCOMPARE(list->topLevelItemCount(), 0); }();
        search->clear();
        QTest::keyClick(search, Qt::Key_Return);
        list->selectAll();
        QTest::mouseClick(child<QPushButton>(&window, "btnRestore"), Qt::LeftButton);
        [&] { QCOMPARE(list->topLevelItemCount(), 0); }();
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(app.find<QPushButton>("btnRecycleBin"), Qt::LeftButton);
    QCOMPARE(app.prompter.messages.last(), "已恢复 3 条记录");
    QCOMPARE(CountCustomers(QString()), 2);
    QCOMPARE(app.find<QListWidget>("lvCustomers")->count(), 2);
    QCOMPARE(GetProduct(1).pname, "全棉府绸");
    QCOMPARE(CountProducts({}), 1);
    QCOMPARE(CountOrders({}), 1);
    QCOMPARE(FindOrders({}, 1, 20).front().order.customer.cname_short, "锦绣");
    QVERIFY(!RestoreDeletedRecord(DeletedKind::Customer, 1));  // no longer deleted
}

// With a umask that lets everyone read (022), the program's own files and folders are
// still the operator's alone; an exported document keeps the usual permissions.
void TestBackup::ownFilesArePrivate() {
#ifndef Q_OS_UNIX
    QSKIP("owner-only permissions are a Linux matter");
#else
    ::umask(022);
    TestDatabase db(false);
    const auto mode = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    {
        QFile earlier(GetDatabasePath());  // left by an earlier version, readable by all
        QVERIFY(earlier.open(QIODevice::WriteOnly));
    }
    QCOMPARE(mode(GetDatabasePath()), 0644);
    MakeOwnFilesPrivate();
    QCOMPARE(mode(GetDatabasePath()), 0600);
    QFile::remove(GetDatabasePath());  // a new database from now on
    QVERIFY(OpenDatabase());
    AddCustomer("甲公司", "甲", "", "", "");
    QCOMPARE(mode(GetDatabasePath()), 0600);
    const QString folder = db.dir() + "/备份";
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(mode(folder), 0700);
    const QString backup = BackupTargetPath(folder, QDate(2026, 12, 16));
    QString error;
    QCOMPARE(MakeVerifiedBackup(GetDatabasePath(), backup, &error), BackupResult::Made);
    QCOMPARE(mode(backup), 0600);
    CloseDatabase();
    const QString kept = RestoreDatabaseFile(backup, GetDatabasePath(), &error);
    QVERIFY2(!kept.isEmpty(), qPrintable(error));
    QCOMPARE(mode(kept), 0600);
    QCOMPARE(mode(GetDatabasePath()), 0600);
    const QString exported = db.dir() + "/客户列表.xlsx";
    QFile(exported).open(QIODevice::WriteOnly);
    QCOMPARE(mode(exported), 0600);
    GiveUsualPermissions(exported);
    QCOMPARE(mode(exported), 0644);
#endif
}

// A backup or restore killed halfway leaves files behind: the next start removes them,
// and only them; a file still being written (by another workstation, into a shared
// folder) stays.
void TestBackup::leftoversOfAnInterruptedBackupGo() {
    QTemporaryDir folder;
    const QStringList leftovers{"database-2026-12-15.backup.part",
                                "database-2026-12-15.dump.part",
                                "database.Ab12Cd",
                                "database.Ab12Cd-journal",
                                "database-before-restore-20261215-093000.xY9zQ1",
                                "database-2026-12-14.backup.Qw3rTy"};
    const QStringList kept{"database",
                           "database-journal",
                           "database.lock",
                           "database-2026-12-15.backup",
                           "database-2026-12-15.dump",
                           "database-before-restore-20261215-093000",
                           "lanting.log",
                           "notes.part"};
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString &name : leftovers + kept) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush();
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    {
        QFile fresh(folder.filePath("database-2026-12-16.backup.part"));  // being written
        QVERIFY(fresh.open(QIODevice::WriteOnly));
    }
    QCOMPARE(RemoveInterruptedLeftovers({folder.path(), QString()}), int(leftovers.size()));
    QStringList left = QDir(folder.path()).entryList(QDir::Files);
    QStringList expected = kept + QStringList{"database-2026-12-16.backup.part"};
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
    // A restore killed a moment ago: its copy of the database and that copy's journal go
    // at the next start, young as they are, from the database's own folder alone.
    QTemporaryDir shared;
    for (QTemporaryDir *dir : {&folder, &shared}) {
        for (const char *name : {"database.Zx81Kq", "database.Zx81Kq-journal"}) {
            QFile file(dir->filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    QCOMPARE(RemoveInterruptedLeftovers({folder.path(), shared.path()}, folder.path()), 2);
    QVERIFY(!QFile::exists(folder.filePath("database.Zx81Kq-journal")));
    QVERIFY(QFile::exists(shared.filePath("database.Zx81Kq")));
    // Never listed as a backup, whether removed yet or not.
    for (const BackupFile &backup : ListBackups(folder.path())) {
        QVERIFY(backup.path.endsWith(".backup"));
    }
}

LANTING_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
