/*
 * Checks the small value helpers: exact decimal quantities, Unix time, MD5 text, the install
 * settings and the window captions. Slots with a _data partner run once for each row it adds, and
 * the names and types in QFETCH must match the columns declared there. Quantities are compared as
 * whole units of one ten-thousandth, so no floating-point tolerance is needed. The slots share no
 * state, and the settings tests write their ini file into a temporary directory of their own.
 */
#include "AppInfo.h"
#include "InstallConfig.h"
#include "Md5Text.h"
#include "Quantity.h"
#include "TestMain.h"
#include "UnixTime.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The class stands in a .cpp file, so the moc output has to be included at the end of this same
// file; without it the Q_OBJECT members have no definition and the link fails.
class TestValues : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void toText_data();
    void toText();
    void sumsAreExact();
    void unixTime_data();
    void unixTime();
    void unixTimeRoundTripsAfter2038();
    void md5();
    void installConfig();
    void installPasswordIsLiteral_data();
    void installPasswordIsLiteral();
    void programTitle();
};

// Units are the number times 10000: "12.50" gives 125000. Refused texts carry 0 units, the value
// fromText() is expected to give for them.
void TestValues::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("units");
    QTest::newRow("two decimals") << "12.50" << true << qint64(125000);
    QTest::newRow("integer") << "12" << true << qint64(120000);
    QTest::newRow("leading dot") << ".5" << true << qint64(5000);
    QTest::newRow("trailing dot") << "7." << true << qint64(70000);
    QTest::newRow("spaces") << "  3.25 " << true << qint64(32500);
    QTest::newRow("negative") << "-0.01" << true << qint64(-100);
    QTest::newRow("plus") << "+1" << true << qint64(10000);
    QTest::newRow("four decimals exact") << "0.1234" << true << qint64(1234);
    // Halves round away from zero: 0.12345 is 1234.5 units and becomes 1235, and -0.00005 is -0.5
    // units and becomes -1, not 0.
    QTest::newRow("fifth digit rounds up") << "0.12345" << true << qint64(1235);
    QTest::newRow("fifth digit rounds down") << "0.12344" << true << qint64(1234);
    QTest::newRow("negative rounds away") << "-0.00005" << true << qint64(-1);
    QTest::newRow("not float: 0.1+0.2 style") << "0.3" << true << qint64(3000);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("letters") << "abc" << false << qint64(0);
    QTest::newRow("comma separator") << "1,5" << false << qint64(0);
    QTest::newRow("sign only") << "-" << false << qint64(0);
    QTest::newRow("dot only") << "." << false << qint64(0);
    QTest::newRow("two dots") << "1.2.3" << false << qint64(0);
    // About 1e20, while a qint64 ends near 9.22e18: the parser must refuse it, not wrap round to
    // some other number.
    QTest::newRow("overflow") << "99999999999999999999" << false << qint64(0);
    // Unicode counts these characters as digits, so a check such as QChar::isDigit() would let
    // them in; only ASCII digits are accepted.
    QTest::newRow("full-width digits") << QStringLiteral("１２") << false << qint64(0);
}

void TestValues::parse() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, units);
    const auto q = Quantity::parse(text);
    QCOMPARE(q.has_value(), valid);
    // Reading units() through an empty optional is undefined, so refused texts skip this
    // comparison.
    if (valid) {
        QCOMPARE(q->units(), units);
    }
    // fromText() has no way to report a failure: a refused text simply becomes zero.
    QCOMPARE(Quantity::fromText(text).units(), valid ? units : 0);
}

// Trailing zeros and a bare dot are dropped, so 125000 units print as "12.5" even if "12.50" was
// typed.
void TestValues::toText_data() {
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("text");
    QTest::newRow("12.50") << qint64(125000) << "12.5";
    QTest::newRow("12.00") << qint64(120000) << "12";
    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("0.0001") << qint64(1) << "0.0001";
    QTest::newRow("30.25") << qint64(302500) << "30.25";
    QTest::newRow("negative") << qint64(-2500) << "-0.25";
    QTest::newRow("large") << qint64(12345678900001) << "1234567890.0001";
}

void TestValues::toText() {
    QFETCH(qint64, units);
    QFETCH(QString, text);
    QCOMPARE(QuantityToText(Quantity::fromUnits(units)), text);
}

void TestValues::sumsAreExact() {
    // Ten times 0.1 is exactly 1, which a double would not give.
    Quantity sum;
    for (int i = 0; i < 10; ++i) {
        sum += *Quantity::parse(u"0.1");
    }
    QCOMPARE(sum, Quantity::fromInteger(1));
    QCOMPARE(QuantityToText(*Quantity::parse(u"125.5") - *Quantity::parse(u"0.5")), "125");
}

// The expected numbers count the wall clock's seconds with no zone offset: 15 December 2026 is day
// 20802, and 20802 * 86400 + 43200 = 1797336000 at noon.
void TestValues::unixTime_data() {
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("epoch") << QDateTime(QDate(1970, 1, 1), QTime(0, 0)) << qint64(0);
    QTest::newRow("12:00:00.6 rounds up")
        << QDateTime(QDate(2026, 12, 15), QTime(12, 0, 0, 600)) << qint64(1797336001);
    QTest::newRow("12:00:00.4 rounds down")
        << QDateTime(QDate(2026, 12, 15), QTime(12, 0, 0, 400)) << qint64(1797336000);
    QTest::newRow("after January 2038")
        << QDateTime(QDate(2040, 6, 1), QTime(8, 30)) << qint64(2222152200);
    QTest::newRow("before 1970") << QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59)) << qint64(-1);
}

void TestValues::unixTime() {
    QFETCH(QDateTime, local);
    QFETCH(qint64, expected);
    QCOMPARE(UnixTimeOf(local), expected);
}

void TestValues::unixTimeRoundTripsAfter2038() {
    const QDate day(2045, 3, 9);
    const UnixTime t = UnixTimeOfDate(day);
    // A signed 32-bit count ends in January 2038, so a value above its maximum shows that nothing
    // on the way narrows the time.
    QVERIFY(t > std::numeric_limits<std::int32_t>::max());
    QCOMPARE(DateOfUnix(t), day);
    // The last second of a day still belongs to that day.
    QCOMPARE(DateOfUnix(t + SecondsPerDay - 1), day);
    // 3661 seconds are 3600 + 60 + 1, hence 01:01:01.
    QCOMPARE(DateTimeOfUnix(t + 3661), QDateTime(day, QTime(1, 1, 1)));
    // Negative times must round down to the day before; plain integer division would give day 0, 1
    // January 1970.
    QCOMPARE(DateOfUnix(-1), QDate(1969, 12, 31));
}

void TestValues::md5() {
    QCOMPARE(Md5Text(QString()), "d41d8cd98f00b204e9800998ecf8427e");
    QCOMPARE(Md5Text(QStringLiteral("admin")), "21232f297a57a5a743894a0e4a801fc3");
    // UTF-8 bytes, not Latin-1 or UTF-16.
    QCOMPARE(Md5Text(QStringLiteral("密码")),
             QString::fromLatin1(
                 QCryptographicHash::hash(QStringLiteral("密码").toUtf8(), QCryptographicHash::Md5)
                     .toHex()));
}

void TestValues::installConfig() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lanting.ini"));
    // The file does not exist yet: loading gives the defaults and does not fail.
    QCOMPARE(InstallConfig::load(path).initialAdminPassword, QString());
    QCOMPARE(InstallConfig::load(path).downloadUrl, QString::fromLatin1(DefaultDownloadUrl));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The comma matters: QSettings would read "a,b c" in an ini file as a list of two texts.
    f.write("[install]\ninitial_admin_password=a,b c\ndownload_url=https://example.org/dl\n");
    // Closing flushes the buffered bytes, which load() then reads through the path.
    f.close();
    const InstallConfig config = InstallConfig::load(path);
    QCOMPARE(config.initialAdminPassword, "a,b c");
    QCOMPARE(config.downloadUrl, "https://example.org/dl");
}

void TestValues::installPasswordIsLiteral_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("password");
    QTest::newRow("semicolon") << QByteArray("initial_admin_password=ab;cd") << "ab;cd";
    QTest::newRow("hash") << QByteArray("initial_admin_password=#1 pass") << "#1 pass";
    // In the file this is a\b\n with real backslashes, five characters that must not be taken as
    // escapes.
    QTest::newRow("backslash") << QByteArray("initial_admin_password=a\\b\\n") << "a\\b\\n";
    QTest::newRow("double quotes")
        << QByteArray("initial_admin_password=\"quoted\"") << "\"quoted\"";
    QTest::newRow("single quotes") << QByteArray("initial_admin_password='x'") << "'x'";
    QTest::newRow("comma") << QByteArray("initial_admin_password=a,b,c") << "a,b,c";
    QTest::newRow("spaces around")
        << QByteArray("initial_admin_password=  pass word  ") << "  pass word  ";
    QTest::newRow("equals inside") << QByteArray("initial_admin_password=a=b") << "a=b";
    // With the newline added by the test the line ends in CRLF; the carriage return is dropped,
    // and the bytes are read as UTF-8.
    QTest::newRow("Chinese, CRLF") << QByteArray("initial_admin_password=密码 1\r") << "密码 1";
    QTest::newRow("spaces before the key") << QByteArray("  initial_admin_password =x") << "x";
}

void TestValues::installPasswordIsLiteral() {
    QFETCH(QByteArray, line);
    QFETCH(QString, password);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lanting.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The same key stands first under another section, so a reader that ignores sections would
    // return "wrong". The address after the tested line shows that an odd password does not
    // swallow the next line.
    f.write("[other]\ninitial_admin_password=wrong\n[install]\n" + line +
            "\ndownload_url=https://example.org/dl\n");
    f.close();
    const InstallConfig config = InstallConfig::load(path);
    QCOMPARE(config.initialAdminPassword, password);
    QCOMPARE(config.downloadUrl, "https://example.org/dl");
}

// The captions every window builds from: said once, here and nowhere else in the tests.
void TestValues::programTitle() {
    QCOMPARE(ProgramTitle(), "岚汀纺织印染公司管理系统");
    // At least two dotted numbers: "1.2" passes, "1" and "1.2-beta" do not.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9]+(\\.[0-9]+)+$"))
                .match(ProgramVersion())
                .hasMatch());
    QCOMPARE(ProgramTitleWithVersion(), "岚汀纺织印染公司管理系统 v" + ProgramVersion());
    QCOMPARE(WindowTitle("出库单编辑"), "出库单编辑 - 岚汀纺织印染公司管理系统");
}

LANTING_TEST_GUILESS_MAIN(TestValues)
#include "tst_quantity.moc"
