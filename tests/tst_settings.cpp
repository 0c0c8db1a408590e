/*
 * Drives the settings page and the dashboard through their real widgets, then checks what is left
 * behind: stored settings, the texts the prompter collected, backup files and label texts. Most
 * tests build an App, whose optional lambda puts rows and settings in the database before start-up
 * uses them. Where the date matters, a ScopedClock is created ahead of the App, because the
 * automatic backup and the dashboard figures are worked out during start-up. The file copy under
 * the backup is also tested directly, without an App, for its modification time, cancelling, a
 * failing read and a full disk.
 */
#include "AppFixture.h"
#include "Clock.h"
#include "DatabaseBackup.h"
#include "IndexPage.h"
#include "Md5Text.h"
#include "SettingPage.h"
#include "TestMain.h"
#include "uResourcelessLoginForm.h"

#include <QAccessible>
#include <QCategoryAxis>
#include <QChart>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>

#include <QProcess>
#include <QScopeGuard>
#include <QUrl>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace {

// Noon leaves room to move the clock an hour either way without changing the day, which the second
// manual backup and the rows added "today" both rely on.
const QDateTime kNow(QDate(2026, 12, 15), QTime(12, 0));

// Gives the name of the day's first backup. A second one on the same day has the time in its name
// and is not found through this.
QString backupFile(const QString &folder, QDate day) {
    return QDir(folder).filePath(BackupFileName(day));
}

// Counts customers in a backup over a connection of its own, so the application's open database is
// not touched. Returns -1 when the file cannot be opened or has no customers table. SQLite creates
// a missing file on opening, so check that the file exists first where that matters.
int customersIn(const QString &file) {
    int count = -1;
    {
        // The inner scope destroys the query and the connection object before removeDatabase(). Qt
        // warns that the connection is still in use, and its queries stop working, if either is
        // alive at that point.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "backup-check");
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec("select count(*) from customers");
            count = q.next() ? q.value(0).toInt() : -1;
        }
    }
    QSqlDatabase::removeDatabase("backup-check");
    return count;
}

// Goes through the button, so the folder typed in dedtDBTo is what the backup uses, and the result
// is read from the prompter.
void clickBackup(App &app) {
    QTest::mouseClick(app.find<QPushButton>("btnDBExport"), Qt::LeftButton);
}

}  // namespace

// Qt Test fills a table from each slot named with _data and runs the slot of the same name once
// per row; the other slots run once. Each test makes its own App or temporary folder, so none
// depends on what an earlier one left.
class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void loadAndSaveBasics();
    void password_data();
    void password();
    void newPasswordAtNextLogin();
    void manualBackup();
    void backupRefusals();
    void failedCopyKeepsTheEarlierFile();
    void copyKeepsTheModificationTime_data();
    void copyKeepsTheModificationTime();
    void fullDiskSaysSo();
    void automaticBackup_data();
    void automaticBackup();
    void autoBackupBox();
    void changeOf_data();
    void changeOf();
    void dashboardOrders_data();
    void dashboardOrders();
    void dashboardOtherFigures();
    void dashboardChart();
};

// Start-up values are checked first, then a save. The button must store the edited fields,
// including when the e-mail is emptied, and report one success.
void TestSettings::loadAndSaveBasics() {
    App app;
    QCOMPARE(app.find<QLineEdit>("edtSetCompanyName")->text(), "岚汀软件");
    QCOMPARE(app.find<QLineEdit>("edtSetContact")->text(), "岚汀技术");
    QCOMPARE(app.find<QLineEdit>("edtDBSrc")->text(), QDir::toNativeSeparators(GetDatabasePath()));
    QVERIFY(app.find<QLineEdit>("edtDBSrc")->isReadOnly());
    QTest::mouseClick(app.find<QPushButton>("btnOpenDatabaseFolder"), Qt::LeftButton);
    // The prompter records the address instead of a file manager opening. What is opened is the
    // folder that holds the database, not the database file.
    QCOMPARE(app.prompter.openedUrls, QStringList{QUrl::fromLocalFile(app.db.dir()).toString()});
    QCOMPARE(app.main().indexPage()->chtIndex()->title(), "岚汀软件数据统计");
    app.find<QLineEdit>("edtSetCompanyName")->setText("岚汀纺织");
    app.find<QLineEdit>("edtSetEmail")->setText("");
    app.find<QLineEdit>("edtSetPhone")->setText("0571-1234");
    QTest::mouseClick(app.find<QPushButton>("btnBaseSave"), Qt::LeftButton);
    QCOMPARE(app.prompter.successes, QStringList{"成功保存基本设置"});
    QCOMPARE(GetSetting("company_name").value, "岚汀纺织");
    QCOMPARE(GetSetting("phone").value, "0571-1234");
    // The chart keeps the name read at start-up.
    QCOMPARE(app.main().indexPage()->chtIndex()->title(), "岚汀软件数据统计");
}

// The rows fix the order of the checks: the old password first, then an empty new one, then the
// repetition. So a row with several mistakes expects only the message of the first.
void TestSettings::password_data() {
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("message");
    const QString right = QString::fromLatin1(TestDatabase::Password);
    QTest::newRow("wrong old, two different new") << "wrong"
                                                  << "a"
                                                  << "b"
                                                  << "原密码错误,无法继续修改";
    // Old and new are both empty here. The expected message is the one for the old password, which
    // shows that the empty new one is not looked at yet.
    QTest::newRow("wrong old, empty new") << ""
                                          << ""
                                          << ""
                                          << "原密码错误,无法继续修改";
    // Relies on TestDatabase::Password having an upper-case letter. With an all lower-case
    // password toLower() would change nothing and the row would be accepted.
    QTest::newRow("old in other case") << right.toLower() << "a"
                                       << "a"
                                       << "原密码错误,无法继续修改";
    // Both new fields are empty and therefore equal, so the comparison of the two cannot be what
    // refuses this row.
    QTest::newRow("empty new") << right << ""
                               << ""
                               << "新密码为空";
    QTest::newRow("different new") << right << "新密码"
                                   << "新密吗"
                                   << "两次密码不一致";
    QTest::newRow("different case") << right << "abc"
                                    << "ABC"
                                    << "两次密码不一致";
    QTest::newRow("changed") << right << "新密码 1"
                             << "新密码 1"
                             << "成功设置管理密码";
}

void TestSettings::password() {
    QFETCH(QString, old);
    QFETCH(QString, fresh);
    QFETCH(QString, again);
    QFETCH(QString, message);
    App app;
    app.find<QLineEdit>("edtSetOldPwd")->setText(old);
    app.find<QLineEdit>("edtSetNewPwd")->setText(fresh);
    app.find<QLineEdit>("edtSetRePwd")->setText(again);
    QCOMPARE(app.find<QLineEdit>("edtSetNewPwd")->echoMode(), QLineEdit::Password);
    QTest::mouseClick(app.find<QPushButton>("btnPwdSave"), Qt::LeftButton);
    // The expected message decides the outcome: only the success text means that the stored
    // password changes. Every other row must leave the old hash in place.
    const bool changed = message == "成功设置管理密码";
    // A success is a notice; a refusal stays a message box.
    QCOMPARE(changed ? app.prompter.successes : app.prompter.messages, QStringList{message});
    // The setting holds the MD5 text of the password, not the password, so the expected value is
    // hashed as well.
    QCOMPARE(GetSetting("admin_pwd").value,
             Md5Text(changed ? fresh : QString::fromLatin1(TestDatabase::Password)));
    QCOMPARE(app.find<QLineEdit>("edtSetOldPwd")->text(), old);  // the fields keep their text
}

// Follows the new password from the settings page to a login form created afterwards in the same
// process: the form must accept it without the application being started again.
void TestSettings::newPasswordAtNextLogin() {
    App app;
    app.find<QLineEdit>("edtSetOldPwd")->setText(TestDatabase::Password);
    app.find<QLineEdit>("edtSetNewPwd")->setText("织布");
    app.find<QLineEdit>("edtSetRePwd")->setText("织布");
    QTest::mouseClick(app.find<QPushButton>("btnPwdSave"), Qt::LeftButton);
    TResourcelessLoginForm login;
    login.show();
    child<QLineEdit>(&login, "edtPassword")->setText("织布");
    QTest::mouseClick(child<QPushButton>(&login, "btnLogin"), Qt::LeftButton);
    QCOMPARE(login.result(), int(QDialog::Accepted));
}

// Makes three backups in one folder, at 12:00, at 13:00 and on the next day, adding a customer
// before the second and the third. The counts 1, 2 and 3 then tell which state of the database
// each file holds.
void TestSettings::manualBackup() {
    QTemporaryDir folder;
    ScopedClock clock(kNow);
    App app([] { AddCustomer("甲", "", "", "", ""); });
    app.find<QLineEdit>("dedtDBTo")->setText(folder.path());
    // Read before the click, because a successful backup writes backup_at and backup_to to the
    // database and that can move the file's time.
    const QDateTime modified = QFileInfo(GetDatabasePath()).lastModified();
    // ignoreMessage() is also a check: Qt Test fails the test if an announced message never comes.
    // Each call takes one message, and a backup logs two, the source and the target.
    QTest::ignoreMessage(QtInfoMsg, qUtf8Printable("TfrmMain.btnDBExportClick from:" +
                                                   QDir::toNativeSeparators(GetDatabasePath())));
    QTest::ignoreMessage(QtInfoMsg, qUtf8Printable("TfrmMain.btnDBExportClick to:" +
                                                   BackupTargetPath(folder.path(), kNow.date())));
    clickBackup(app);
    // The message names the file written.
    QCOMPARE(app.prompter.messages, QStringList{"成功备份数据库\n备份文件：" +
                                                BackupTargetPath(folder.path(), kNow.date())});
    const QString today = backupFile(folder.path(), kNow.date());
    QVERIFY(QFile::exists(today));
    QCOMPARE(customersIn(today), 1);
    QCOMPARE(QFileInfo(today).lastModified(), modified);
    QCOMPARE(GetSetting("backup_at").value, QString::number(UnixTimeOf(kNow)));
    QCOMPARE(GetSetting("backup_to").value, folder.path());
    // The database was reopened and still answers.
    QVERIFY(IsDatabaseOpen());
    AddCustomer("乙", "", "", "", "");
    QCOMPARE(GetCustomers(1, 999).size(), size_t(2));

    // The same day, an hour later: the morning's file stays, the new one has the time in
    // its name. The next day: a new day's file beside them.
    clock.set(kNow.addSecs(3600));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("btnDBExportClick"));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("btnDBExportClick"));
    clickBackup(app);
    // Still 1: had the second backup replaced the first, this file would hold both customers.
    QCOMPARE(customersIn(today), 1);
    // One hour after noon gives 130000 as the last part, so the name is
    // database-2026-12-15-130000.backup.
    const QString later =
        QDir(folder.path())
            .filePath("database-" + kNow.addSecs(3600).toString("yyyy-MM-dd-HHmmss") + ".backup");
    QCOMPARE(customersIn(later), 2);
    clock.set(kNow.addDays(1));
    AddCustomer("丙", "", "", "", "");
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("btnDBExportClick"));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("btnDBExportClick"));
    clickBackup(app);
    QCOMPARE(customersIn(backupFile(folder.path(), kNow.date().addDays(1))), 3);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 3);  // no temporary left
    // Listed newest first, each of them.
    const std::vector<BackupFile> listed = ListBackups(folder.path());
    // Index 0 is the next day's file, 1 the one from 13:00 and 2 the first one. The entry in the
    // middle is checked because its place depends on the time within the day as well as on the
    // date.
    QCOMPARE(listed.size(), size_t(3));
    QCOMPARE(listed[1].path, later);
    QCOMPARE(listed[1].time, kNow.addSecs(3600).time());
}

// Two refusals in one App: no folder chosen, then a folder that does not exist. Neither may record
// a backup or leave the database closed.
void TestSettings::backupRefusals() {
    App app;
    clickBackup(app);
    QCOMPARE(app.prompter.messages, QStringList{"请选择要备份到的目录"});
    const QString missing = app.db.dir() + "/no/such/folder";
    app.find<QLineEdit>("dedtDBTo")->setText(missing);
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("from:"));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("to:"));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^TfrmMain.btnDBExportClick Error:目录不存在"));
    clickBackup(app);
    // last() is needed because the message of the first refusal is still in the list. Only the
    // start is compared, as more text may follow it.
    QVERIFY2(app.prompter.messages.last().startsWith("备份数据库失败：目录不存在"),
             qPrintable(app.prompter.messages.last()));
    // The missing path is not created on the user's behalf, not even its first level.
    QVERIFY(!QDir(app.db.dir() + "/no").exists());
    // Both settings keep their initial values. A backup_at written here would make the automatic
    // backup believe that a copy exists.
    QCOMPARE(GetSetting("backup_at").value, "0");
    QCOMPARE(GetSetting("backup_to").value, "");
    QVERIFY(IsDatabaseOpen());
    QCOMPARE(GetSetting("company_name").value, "岚汀软件");
}

void TestSettings::failedCopyKeepsTheEarlierFile() {
#ifndef Q_OS_LINUX
    QSKIP("needs /proc/self/mem, a file that opens but cannot be read");
#endif
    QTemporaryDir folder;
    const QString target = backupFile(folder.path(), kNow.date());
    QFile earlier(target);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier good backup");
    earlier.close();
    // Reading starts at address 0 of the process, which is not mapped, so the open succeeds and
    // the first read fails.
    QString error;
    // A source that opens but cannot be read: the copy fails half-way.
    QVERIFY(!CopyDatabaseFile("/proc/self/mem", target, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("an earlier good backup"));
    // Only the earlier backup is listed, so the failed copy left no partial file beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 1);
}

// Sizes lie on and next to multiples of 16384 and 65536, where a copy made in blocks may end on a
// full, a short or a one-byte block. For example, block 5 with extra 16385 gives 5 * 65536 + 16385
// = 344065 bytes. Size 0 is left out, which makes 23 rows.
void TestSettings::copyKeepsTheModificationTime_data() {
    QTest::addColumn<qint64>("size");
    for (const qint64 block : {0, 1, 5}) {
        for (const qint64 extra : {0, 1, 4096, 16383, 16384, 16385, 32768, 65535}) {
            const qint64 size = block * 65536 + extra;
            if (size > 0) {
                QTest::addRow("%lld bytes", size) << size;
            }
        }
    }
}

// Whatever the size, the copy's time is the database's, never the time of the copy.
void TestSettings::copyKeepsTheModificationTime() {
    QFETCH(qint64, size);
    QTemporaryDir dir;
    const QString source = dir.filePath("database");
    QFile in(source);
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write(QByteArray(size, 'd'));
    // The bytes must reach the file before its time is set. Left in QFile's buffer, they would be
    // written by close(), and that write would set the time to now.
    QVERIFY(in.flush());
    const QDateTime old(QDate(2024, 3, 5), QTime(8, 30, 15));
    QVERIFY(in.setFileTime(old, QFileDevice::FileModificationTime));
    in.close();
    const QString target = dir.filePath("copy.backup");
    QString error;
    // Starts at -1, a value no progress report gives, so the comparisons below also prove that the
    // callback was called.
    qint64 lastTold = -1;
    qint64 toldTotal = -1;
    QVERIFY2(CopyDatabaseFile(source, target, &error,
                              [&](qint64 copied, qint64 total) {
                                  toldTotal = total;
                                  lastTold = copied;
                                  return true;
                              }),
             qPrintable(error));
    QCOMPARE(toldTotal, size);
    QCOMPARE(QFileInfo(target).size(), size);
    QCOMPARE(QFileInfo(target).lastModified(), old);
    // The last report must equal the full size, otherwise a progress display would stop short of
    // its end.
    QCOMPARE(lastTold, size);

    // Cancelled half-way: the copy made before stays as it was.
    if (size > (1 << 16)) {
        // Returning false cancels the copy, here as soon as 65536 bytes are reported. The size
        // must be larger than that, or the copy could be complete before the callback refuses. The
        // target then still has the size and time of the first copy.
        QVERIFY(!CopyDatabaseFile(source, target, &error,
                                  [](qint64 copied, qint64) { return copied < (1 << 16); }));
        QCOMPARE(error, "已取消备份");
        QCOMPARE(QFileInfo(target).size(), size);
        QCOMPARE(QFileInfo(target).lastModified(), old);
    }
}

// A full disk is named as such, and the earlier backup survives.
void TestSettings::fullDiskSaysSo() {
#ifdef Q_OS_LINUX
    // Every condition this machine does not meet skips the test instead of failing it, since it
    // says nothing about the copy.
    if (geteuid() != 0) {
        QSKIP("mounting a small file system for a full disk needs root");
    }
    QTemporaryDir dir;
    const QString small = dir.filePath("small");
    QVERIFY(QDir().mkpath(small));
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", small}) != 0) {
        QSKIP("this machine does not let us mount a small file system");
    }
    // Locals are destroyed in reverse order, and the unmounting depends on it: the files declared
    // below are closed first, then this guard unmounts, and only then does the QTemporaryDir
    // delete its folder. An open file would keep the mount busy.
    const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {small}); });
    const QString source = dir.filePath("database");
    QFile in(source);
    QVERIFY(in.open(QIODevice::WriteOnly));
    // 200 KB cannot fit in the 64 KB mount. The source lies outside the mount, so only the target
    // runs out of space.
    in.write(QByteArray(200 * 1024, 'd'));
    in.close();
    const QString target = small + "/database-2024-03-05.backup";
    QFile earlier(target);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    QString error;
    QVERIFY(!CopyDatabaseFile(source, target, &error));
    QCOMPARE(error, "磁盘空间不足");
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
#else
    QSKIP("a full disk is simulated with a small Linux file system");
#endif
}

// A backup is due when more than a day has passed since backup_at: a difference of 86400 seconds
// is not enough, 86401 is. A text that is no number counts as long overdue, and without a folder
// nothing is made.
void TestSettings::automaticBackup_data() {
    QTest::addColumn<QString>("backupAt");
    QTest::addColumn<QString>("autoBackup");
    QTest::addColumn<bool>("folderSet");
    QTest::addColumn<bool>("made");
    const qint64 now = UnixTimeOf(kNow);
    QTest::newRow("never backed up") << "0"
                                     << "1" << true << true;
    QTest::newRow("exactly a day ago")
        << QString::number(now - SecondsPerDay) << "1" << true << false;
    QTest::newRow("a day and a second ago") << QString::number(now - 86401) << "1" << true << true;
    QTest::newRow("not a number") << "abc"
                                  << "1" << true << true;
    QTest::newRow("switched off") << "0"
                                  << "0" << true << false;
    QTest::newRow("any value but 0 is on") << "0"
                                           << "yes" << true << true;
    QTest::newRow("no folder yet") << "0"
                                   << "1" << false << false;
}

// Nothing is clicked: building the App is the start-up that makes the backup or leaves it. The
// settings must therefore be written in the lambda.
void TestSettings::automaticBackup() {
    QFETCH(QString, backupAt);
    QFETCH(QString, autoBackup);
    QFETCH(bool, folderSet);
    QFETCH(bool, made);
    QTemporaryDir folder;
    ScopedClock clock(kNow);
    App app([&] {
        UpdateSetting("backup_at", backupAt);
        UpdateSetting("auto_backup", autoBackup);
        UpdateSetting("backup_to", folderSet ? folder.path() : QString());
    });
    QCOMPARE(QFile::exists(backupFile(folder.path(), kNow.date())), made);
    QVERIFY(app.prompter.messages.isEmpty());  // silent either way
    // The clock stands still, so the recorded time can be compared to the second. Without a backup
    // the setting keeps exactly the text it had.
    QCOMPARE(GetSetting("backup_at").value, made ? QString::number(UnixTimeOf(kNow)) : backupAt);
    QVERIFY(IsDatabaseOpen());
}

// Each click must be stored at once; no save button is pressed between the click and the check.
void TestSettings::autoBackupBox() {
    App app([] { UpdateSetting("auto_backup", "1"); });
    auto *box = app.find<QCheckBox>("cbAutoBackup");
    QVERIFY(box->isChecked());
    QCOMPARE(GetSetting("auto_backup").value, "1");
    box->click();
    QCOMPARE(GetSetting("auto_backup").value, "0");
    box->click();
    QCOMPARE(GetSetting("auto_backup").value, "1");
}

// Percentages are cut, not rounded: 7 against 6 is 100 / 6 = 16.67 and shows 16. An earlier value
// of 0 has no percentage, so the text is "新增", or "持平" when both are 0.
void TestSettings::changeOf_data() {
    QTest::addColumn<qint64>("current");
    QTest::addColumn<qint64>("earlier");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rose");
    QTest::newRow("7 against 6") << qint64(7) << qint64(6) << "↑16%" << true;
    QTest::newRow("13 against 10, no rounding error") << qint64(13) << qint64(10) << "↑30%" << true;
    // rose is false for a fall and for no change alike, so a caller that tells these two apart
    // needs more than this flag.
    QTest::newRow("0 against 4") << qint64(0) << qint64(4) << "↓100%" << false;
    QTest::newRow("5 against 0: new") << qint64(5) << qint64(0) << "新增" << true;
    QTest::newRow("equal") << qint64(3) << qint64(3) << "持平" << false;
    QTest::newRow("both 0") << qint64(0) << qint64(0) << "持平" << false;
    // The amounts are whole numbers of ten-thousandths: 1300 * 100 / 10000 is exactly 13. In
    // floating point 1.13 - 1 comes out slightly below 0.13, and cutting it would show 12.
    QTest::newRow("decimal 1.13 against 1.00") << qint64(11300) << qint64(10000) << "↑13%" << true;
}

void TestSettings::changeOf() {
    QFETCH(qint64, current);
    QFETCH(qint64, earlier);
    QFETCH(QString, text);
    QFETCH(bool, rose);
    const FigureChange change = ChangeOf(current, earlier);
    QCOMPARE(change.text, text);
    QCOMPARE(change.rose, rose);
}

// A rise and a new figure are red, a fall is green and no change is grey.
void TestSettings::dashboardOrders_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("earlier");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("empty") << 0 << 0 << "持平" << QColor(128, 128, 128);
    QTest::newRow("7 vs 6") << 7 << 6 << "↑16%" << QColor(255, 0, 0);
    QTest::newRow("13 vs 10") << 13 << 10 << "↑30%" << QColor(255, 0, 0);
    QTest::newRow("0 vs 4") << 0 << 4 << "↓100%" << QColor(0, 128, 0);
    QTest::newRow("5 vs 0") << 5 << 0 << "新增" << QColor(255, 0, 0);
    QTest::newRow("equal") << 4 << 4 << "持平" << QColor(128, 128, 128);
    // Seven orders in each week put one on every day. If either week were a day too long or too
    // short, the counts would differ and the text would not be "持平".
    QTest::newRow("the same every day") << 7 << 7 << "持平" << QColor(128, 128, 128);
}

void TestSettings::dashboardOrders() {
    QFETCH(int, current);
    QFETCH(int, earlier);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    ScopedClock clock(kNow);
    App app([&] {
        AddCustomer("甲公司", "甲", "", "", "");
        // Today is 12-15. The current week: 12-09 .. 12-15, today first; the week before:
        // 12-02 .. 12-08, seven days too.
        for (int i = 0; i < current; ++i) {
            // i % 7 goes round the week: i = 0 is 12-15, i = 6 is 12-09 and i = 7 is 12-15 again.
            // So 13 orders stay within the seven days and both ends of the week are used.
            AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 15).addDays(-(i % 7))));
        }
        for (int i = 0; i < earlier; ++i) {
            AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 8).addDays(-(i % 7))));
        }
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 1)));   // a fifteenth day: not compared
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 16)));  // tomorrow: not yet counted
    });
    auto *percent = app.find<QLabel>("lblOhiPercent");
    QCOMPARE(app.find<QLabel>("lblOhiValue")->text(), QString::number(current));
    QCOMPARE(percent->text(), text);
    QCOMPARE(percent->palette().color(QPalette::WindowText), colour);
    // A screen reader reads the figure, not its caption.
    for (QLabel *label : {app.find<QLabel>("lblOhiValue"), percent}) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), label->text());
    }
}

void TestSettings::dashboardOtherFigures() {
    ScopedClock clock(kNow);
    App app([&] {
        // Moves the clock back so that the records added next count as created on that day. It
        // stays there until the next call.
        auto at = [&](int daysAgo, int hour = 9) {
            clock.set(QDateTime(kNow.date().addDays(-daysAgo), QTime(hour, 0)));
        };
        // The order's customer and the items' product, two months old: in neither half
        // month below.
        at(60);
        AddCustomer("老客户", "", "", "", "");
        AddProduct("老产品", "", "", "", "");
        // Items recorded yesterday for an order dated three weeks earlier: they count as
        // current metres and kilograms, the order does not count as a current order.
        AddOutwarehouse(1, UnixTimeOfDate(kNow.date().addDays(-21)));
        // Yesterday is in the current week and ten days ago in the week before, so the metres
        // compare 90.5 with 100 and the kilograms 30 with 20.
        at(1);
        RollValues current;
        current.metres[0] = *Quantity::parse(u"90.5");
        current.kilograms[0] = *Quantity::parse(u"30");
        AddOutwarehouseItem(1, 1, current);
        at(10);
        RollValues before;
        before.metres[0] = *Quantity::parse(u"100");
        before.kilograms[0] = *Quantity::parse(u"20");
        AddOutwarehouseItem(1, 1, before);
        // Customers 3 against 2, products 2 against 3, one of each added today and
        // counted; the earlier half month is days 15 to 29 before today.
        for (int d : {2, 5, 15}) {
            at(d);
            AddCustomer("新", "", "", "", "");
        }
        // Day 17 counts as earlier; day 30 is one day too old. With day 15 from above that makes 2
        // earlier customers, against 3 current ones including today's.
        for (int d : {17, 30}) {
            at(d);
            AddCustomer("旧", "", "", "", "");
        }
        at(3);
        AddProduct("新", "", "", "", "");
        // Days 17, 20 and 25 give the 3 earlier products and day 30 is again too old. The current
        // ones are day 3 and today.
        for (int d : {17, 20, 25, 30}) {
            at(d);
            AddProduct("旧", "", "", "", "");
        }
        clock.set(kNow.addSecs(-3600));
        AddCustomer("今天", "", "", "", "");
        AddProduct("今天", "", "", "", "");
        // The figures are worked out after this lambda, against whatever time the clock then
        // shows, so it has to be back at kNow.
        clock.set(kNow);
    });
    // The label numbers do not follow the order of the checks: no number is orders, 2 metres, 1
    // kilograms, 3 customers and 4 products.
    QCOMPARE(app.find<QLabel>("lblOhiValue")->text(), "0");
    QCOMPARE(app.find<QLabel>("lblOhiValue2")->text(), "90.5");
    // 9.5 / 100 is a fall of 9.5%, cut to 9 as for a rise.
    QCOMPARE(app.find<QLabel>("lblOhiPercent2")->text(), "↓9%");  // metres fell
    QCOMPARE(app.find<QLabel>("lblOhiValue1")->text(), "30");
    QCOMPARE(app.find<QLabel>("lblOhiPercent1")->text(), "↑50%");  // kilograms rose
    QCOMPARE(app.find<QLabel>("lblOhiPercent1")->palette().color(QPalette::WindowText),
             QColor(255, 0, 0));
    QCOMPARE(app.find<QLabel>("lblOhiValue3")->text(), "3");
    QCOMPARE(app.find<QLabel>("lblOhiPercent3")->text(), "↑50%");
    QCOMPARE(app.find<QLabel>("lblOhiValue4")->text(), "2");
    // One product fewer than 3 is 33.3%, cut to 33.
    QCOMPARE(app.find<QLabel>("lblOhiPercent4")->text(), "↓33%");
    QVERIFY(app.find<QLabel>("lblOhiValue")->font().pixelSize() == 29);
}

// The chart covers 16 days, 11-30 to 12-15, with one point a day. Orders are placed on both ends
// and one day before the start, so a shifted or longer range shows in the first or last value.
void TestSettings::dashboardChart() {
    ScopedClock clock(kNow);
    App app([] {
        AddCustomer("甲公司", "甲", "", "", "");
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 15)));  // today: the last point
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 15)));
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 11, 30)));  // the first point
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 11, 29)));  // before the chart
    });
    QLineSeries *series = app.main().indexPage()->chtILSOw();
    QCOMPARE(series->name(), "订单增长");
    const QList<QPointF> points = series->points();
    QCOMPARE(points.size(), 16);
    for (int i = 0; i < 16; ++i) {
        QCOMPARE(points[i].x(), 10.0 * i);
    }
    // 1, not 2: the order of 11-29 is dropped and not added to the first day.
    QCOMPARE(points.first().y(), 1.0);
    QCOMPARE(points.last().y(), 2.0);
    // Index 5 is 12-05. A day without orders still has its point, at 0.
    QCOMPARE(points[5].y(), 0.0);
    QChart *chart = app.main().indexPage()->chtIndex();
    auto *axis = qobject_cast<QCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
    QCOMPARE(axis->titleText(), "日期");
    QCOMPARE(chart->axes(Qt::Vertical).value(0)->titleText(), "数量");
    const QStringList labels = axis->categoriesLabels();
    QCOMPARE(labels.size(), 16);
    QCOMPARE(labels.first(), "11-30");
    QCOMPARE(labels.last(), "12-15");
    // A category ends at its point's x, so the last label sits at 15 * 10 = 150, under the last
    // point.
    QCOMPARE(axis->endValue("12-15"), 150.0);
    QVERIFY(chart->legend()->isVisible());
    // Only today's two orders fall in the current week; the one from 11-30 is on the chart but not
    // in this figure.
    QCOMPARE(app.find<QLabel>("lblOhiValue")->text(), "2");
}

// These tests create widgets, which Qt permits only while a QApplication exists, so a main without
// a GUI would not do here.
LANTING_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
