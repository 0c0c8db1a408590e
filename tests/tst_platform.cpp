// Where Windows differs from Linux, checked on both (the Windows build runs this under
// Wine): file names made from the operator's words, Chinese characters in paths, the
// backup's target, who made a change, and the fonts asked for.
#include "ChangeLog.h"
#include "DatabaseBackup.h"
#include "FileNames.h"
#include "Fonts.h"
#include "TestMain.h"
#include "Workstation.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void safeFileNames_data();
    void safeFileNames();
    void chineseFolders();
    void backupTargetUsesThePlatformsSeparator_data();
    void backupTargetUsesThePlatformsSeparator();
    void whoMadeAChange();
    void chineseFontsAskedFirst_data();
    void chineseFontsAskedFirst();
};

void TestPlatform::safeFileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << "对账单-1-锦绣-20261101-20261130"
                           << "对账单-1-锦绣-20261101-20261130";
    QTest::newRow("forbidden characters") << "a/b\\c:d*e?f\"g<h>i|j"
                                          << "a_b_c_d_e_f_g_h_i_j";
    QTest::newRow("a control character") << "宏达\t嘉兴"
                                         << "宏达_嘉兴";
    QTest::newRow("device") << "CON"
                            << "_CON";
    QTest::newRow("device in lower case with an extension") << "con.pdf"
                                                            << "_con.pdf";
    QTest::newRow("device with spaces before the extension") << "Nul .txt"
                                                             << "_Nul .txt";
    QTest::newRow("numbered device") << "COM1"
                                     << "_COM1";
    QTest::newRow("numbered device, two extensions") << "lpt9.tar.gz"
                                                     << "_lpt9.tar.gz";
    QTest::newRow("device after its trailing dot is cut") << "AUX."
                                                          << "_AUX";
    QTest::newRow("no device: COM10") << "COM10"
                                      << "COM10";
    QTest::newRow("no device: CONSOLE") << "CONSOLE"
                                        << "CONSOLE";
    QTest::newRow("no device: inside the name") << "对账单-CON"
                                                << "对账单-CON";
    QTest::newRow("trailing dots and spaces") << "名字. . "
                                              << "名字";
    QTest::newRow("only dots") << "..."
                               << "_";
    QTest::newRow("empty") << ""
                           << "_";
}

// The safe name is what SafeFileName gives, and this system stores a file under exactly
// that name (Windows would have opened a device or dropped the trailing dot).
void TestPlatform::safeFileNames() {
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(SafeFileName(name), safe);
    QTemporaryDir dir;
    QFile file(dir.filePath(safe + ".pdf"));
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write("%PDF"), 4);
    file.close();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{safe + ".pdf"});
}

// Folders and files named in Chinese are made, listed, copied and read back under the
// same names.
void TestPlatform::chineseFolders() {
    QTemporaryDir temp;
    const QString folder = temp.filePath("岚汀数据/备份 2026年12月");
    QVERIFY(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath("对账单-恒丰纺织.pdf");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("恒丰");
    out.close();
    QVERIFY(QFile::copy(file, QDir(folder).filePath("副本.pdf")));
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             (QStringList{"副本.pdf", "对账单-恒丰纺织.pdf"}));
    QFile in(QDir(folder).filePath("副本.pdf"));
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(in.readAll()), "恒丰");
}

void TestPlatform::backupTargetUsesThePlatformsSeparator_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "/备份";
    QTest::newRow("trailing separator") << "/备份/";
#ifdef Q_OS_WIN
    QTest::newRow("Windows separators") << "C:\\备份\\";
    QTest::newRow("drive") << "D:/";
#endif
}

// The folder joined with the file name by the platform's rules: a backslash on Windows,
// a slash elsewhere, never a doubled one.
void TestPlatform::backupTargetUsesThePlatformsSeparator() {
    QFETCH(QString, folder);
    const QString target = BackupTargetPath(folder, QDate(2026, 12, 16));
    QVERIFY2(target.endsWith(QDir::separator() + QStringLiteral("database-2026-12-16.backup")),
             qPrintable(target));
    const QChar other = QDir::separator() == u'/' ? u'\\' : u'/';
    QVERIFY2(!target.contains(other), qPrintable(target));
    const QString doubled = QString(2, QDir::separator());
    QVERIFY2(!target.mid(1).contains(doubled), qPrintable(target));
}

// A change names the PC and its account as the system names them: on Windows the
// computer's name is COMPUTERNAME and the account USERNAME.
void TestPlatform::whoMadeAChange() {
#ifdef Q_OS_WIN
    QCOMPARE(ThisWorkstation(), qEnvironmentVariable("COMPUTERNAME"));
    QCOMPARE(ThisOsUser(), qEnvironmentVariable("USERNAME"));
#else
    QCOMPARE(ThisWorkstation(), QSysInfo::machineHostName());
    QVERIFY(!ThisOsUser().isEmpty());
#endif
}

void TestPlatform::chineseFontsAskedFirst_data() {
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("first");
    QTest::newRow("黑体") << Fonts::heiTi(16) << "黑体";
    QTest::newRow("宋体") << Fonts::songTi(16) << "宋体";
}

// "宋体" and "黑体" are asked for first; where the PC has neither, the font it is given
// still draws Chinese.
void TestPlatform::chineseFontsAskedFirst() {
    QFETCH(QFont, font);
    QFETCH(QString, first);
    QCOMPARE(font.families().value(0), first);
    const QString given = QFontInfo(font).family();
    const QFontMetrics metrics(font);
    for (const QChar c : QStringLiteral("岚汀纺织印染出库单")) {
        QVERIFY2(metrics.inFont(c), qPrintable(given + QStringLiteral(" lacks ") + c));
    }
}

LANTING_TEST_MAIN(TestPlatform)
#include "tst_platform.moc"
