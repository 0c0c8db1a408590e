// The engine seam's fragments and the SQL both engines run, on the engine the tests run
// on (the file, or a server in the _pg run), and the choice of the database without a
// server: the reading of a connection string and of lanting.ini.
#include "AppPaths.h"
#include "Connection.h"
#include "DatabaseConfig.h"
#include "DatabaseEngine.h"
#include "SqlDialect.h"
#include "SqlStatement.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "umdlMain.h"

#include <QLockFile>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>

#include <QTest>
#include <limits>

class TestDialect : public QObject {
    Q_OBJECT
private slots:
    void fragments_data();
    void fragments();
    void conflictsAreIgnored();
    void aKeptStatementIsBoundAnew();
    void theSameStatementTwiceAtOnce();
    void aSchemaChangeIsSeenByKeptStatements();
    void aReopenedConnectionPreparesAnew();
    void aServerMadeByAnEarlierVersionIsMadeWhole();
    void connectionStrings_data();
    void connectionStrings();
    void iniSection();
    void configurationProblems_data();
    void configurationProblems();
    void oneProgramPerDatabaseFile();
    void aPlaceThatCannotHoldTheFileIsSaid_data();
    void aPlaceThatCannotHoldTheFileIsSaid();
    void serverFailuresInChinese_data();
    void serverFailuresInChinese();
    void aServerNeverShowsItsStatement();
};

namespace {

QString firstValue(const QString &sql) {
    SqlStatement s(sql);
    s.open();
    return s.next() ? s.text(QStringLiteral("v")) : QStringLiteral("(no row)");
}

}  // namespace

// Each statement is built as the data store builds its own, and gives the same value on
// both engines.
void TestDialect::fragments_data() {
    // The statement: a fragment's name and its argument, or a whole statement ("sql").
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::newRow("two decimals of a sum") << "two"
                                           << "12.5 + 0.25"
                                           << "12.75";
    QTest::newRow("two decimals of 0") << "two"
                                       << "0"
                                       << "0.00";
    QTest::newRow("two decimals of a large value") << "two"
                                                   << "99999.99"
                                                   << "99999.99";
    QTest::newRow("two decimals of nothing summed")
        << "two"
        << "coalesce((select sum(addrow1_m) from outwarehouses_items), 0)"
        << "0.00";
    QTest::newRow("contains, ASCII case folded") << "like"
                                                 << "'%COMPANY%'"
                                                 << "1";
    QTest::newRow("the roll columns, summed") << "rolls"
                                              << ""
                                              << "0";
    QTest::newRow("a roll counts when either value is above 0")
        << "sql"
        << "select cast((0 > 0 or 2.5 > 0) as integer) + cast((0 > 0 or 0 > 0) as integer) as v"
        << "1";
    QTest::newRow("limit and offset")
        << "sql"
        << "select \"key\" as v from settings order by \"key\" limit 1 offset 1"
        << "auto_backup";
    QTest::newRow("where true")
        << "sql"
        << "select count(*) as v from settings where true and \"key\" = 'admin_pwd'"
        << "1";
}

void TestDialect::fragments() {
    QFETCH(QString, fragment);
    QFETCH(QString, text);
    QFETCH(QString, value);
    TestDatabase db;  // the fragments are the engine's this opens
    QString sql = text;
    if (fragment == u"two") {
        sql = QStringLiteral("select ") + SqlDialect::TwoDecimals(text) + QStringLiteral(" as v");
    } else if (fragment == u"like") {
        sql = QStringLiteral("select count(*) as v from settings where \"key\" ") +
              SqlDialect::Like() + u' ' + text;
    } else if (fragment == u"rolls") {
        sql = QStringLiteral("select count(*) as v from outwarehouses_items I where ") +
              RollSql::Sum(true, QStringLiteral("I.")) + QStringLiteral(" > 0");
    }
    QCOMPARE(firstValue(sql), value);
}

// The same roll checked twice at once keeps the first check, on either engine.
void TestDialect::conflictsAreIgnored() {
    TestDatabase db;
    for (const char *time : {"100", "200"}) {
        SqlStatement insert(QStringLiteral(
            "insert into roll_checks (owid, owi_id, roll, check_time) values (1, 1, 1, :t) "
            "on conflict do nothing"));
        insert.bindInt(QStringLiteral(":t"), QByteArray(time).toLongLong());
        insert.execWrite();
    }
    QCOMPARE(db.raw("select check_time from roll_checks"), QStringList{"100"});
}

// A statement the connection kept from an earlier call takes this call's values, and a
// value this call leaves unbound is NULL, never the earlier call's.
void TestDialect::aKeptStatementIsBoundAnew() {
    TestDatabase db;
    const QString sql = QStringLiteral("select coalesce(:a, 'none') as v");
    for (const char *value : {"first", "second"}) {
        SqlStatement s(sql);
        s.bindText(QStringLiteral(":a"), QString::fromLatin1(value));
        s.open();
        QVERIFY(s.next());
        QCOMPARE(s.text(QStringLiteral("v")), QString::fromLatin1(value));
    }
    SqlStatement unbound(sql);
    unbound.open();
    QVERIFY(unbound.next());
    QCOMPARE(unbound.text(QStringLiteral("v")), QStringLiteral("none"));
}

// The same SQL run again while its first statement is still alive (a server's
// connection reads one result at a time, so the first has read its rows): each has a
// query and rows of its own.
void TestDialect::theSameStatementTwiceAtOnce() {
    TestDatabase db;
    for (const char *name : {"甲", "乙", "丙"}) {
        AddCustomer(QString::fromUtf8(name), QString(), QString(), QString(), QString());
    }
    const QString sql =
        QStringLiteral("select cname_full from customers where cid >= :from order by cid");
    SqlStatement outer(sql);
    outer.bindInt(QStringLiteral(":from"), 1);
    outer.open();
    QStringList outerRows;
    while (outer.next()) {
        outerRows << outer.text(QStringLiteral("cname_full"));
    }
    SqlStatement inner(sql);
    inner.bindInt(QStringLiteral(":from"), 3);
    inner.open();
    QVERIFY(inner.next());
    QCOMPARE(inner.text(QStringLiteral("cname_full")), QStringLiteral("丙"));
    QVERIFY(!inner.next());
    QCOMPARE(outerRows, QStringList({"甲", "乙", "丙"}));
}

// A table changed after a statement over it was kept: the statement reads the table as
// it is now (a server refuses a kept plan whose columns changed).
void TestDialect::aSchemaChangeIsSeenByKeptStatements() {
    TestDatabase db;
    SqlStatement::runScript(QStringLiteral("create table probe_kept (a integer)"));
    const QString sql = QStringLiteral("select * from probe_kept");
    {
        SqlStatement s(sql);
        s.open();
        QVERIFY(!s.next());
    }
    SqlStatement::runScript(QStringLiteral("alter table probe_kept add column b integer"));
    SqlStatement::runScript(QStringLiteral("insert into probe_kept (a, b) values (1, 2)"));
    SqlStatement s(sql);
    s.open();
    QVERIFY(s.next());
    QCOMPARE(s.int32(QStringLiteral("b")), 2);
}

// The database closed and opened again (a restore, a reconnect): the statements kept
// for the old connection are not used on the new one.
void TestDialect::aReopenedConnectionPreparesAnew() {
    TestDatabase db;
    AddCustomer(QStringLiteral("甲"), QString(), QString(), QString(), QString());
    QCOMPARE(GetCustomers(1, 10).size(), size_t(1));
    CloseDatabase();
    OpenDatabase();
    AddCustomer(QStringLiteral("乙"), QString(), QString(), QString(), QString());
    QCOMPARE(GetCustomers(1, 10).size(), size_t(2));
}

// A server whose schema an earlier version made (not marked as this version's) gets
// what this version adds at the next start, here the notices of a table; a server made
// by this version is only checked.
void TestDialect::aServerMadeByAnEarlierVersionIsMadeWhole() {
    if (!TestDatabase::onServer()) {
        QSKIP("the file's schema is checked at every start");
    }
    TestDatabase db;
    const QString triggers = QStringLiteral(
        "select count(*) from pg_trigger where tgname = 'lanting_changes' and tgrelid = "
        "'customers'::regclass");
    QCOMPARE(db.rawInt(triggers), 1);
    CloseDatabase();
    db.raw(QStringLiteral("drop trigger lanting_changes on customers"));
    OpenDatabase();
    QCOMPARE(db.rawInt(triggers), 0);  // marked as made: not made again
    CloseDatabase();
    db.raw(QStringLiteral("comment on table change_log is null"));
    OpenDatabase();
    QCOMPARE(db.rawInt(triggers), 1);
}

void TestDialect::connectionStrings_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("name");     // serverName()
    QTest::addColumn<QString>("options");  // connectOptions()
    QTest::newRow("empty: the file") << "" << false << "localhost/"
                                     << "";
    QTest::newRow("key=value") << "host=10.0.0.5 port=5433 dbname=lanting user=office" << true
                               << "10.0.0.5/lanting"
                               << "";
    QTest::newRow("quoted values, extra options")
        << "host='/tmp/my socket' dbname='a\\'b' sslmode=require" << true << "/tmp/my socket/a'b"
        << "sslmode='require'";
    QTest::newRow("service") << "service=lanting" << true << "service=lanting"
                             << "service='lanting'";
    QTest::newRow("URI") << "postgresql://office@db.example.com:5433/lanting?sslmode=verify-full"
                         << true << "db.example.com/lanting"
                         << "sslmode='verify-full'";
    // Words that are no connection string are a problem, never the file (see below).
    QTest::newRow("not a connection string") << "just words" << true << "localhost/"
                                             << "";
}

void TestDialect::connectionStrings() {
    QFETCH(QString, text);
    QFETCH(bool, server);
    QFETCH(QString, name);
    QFETCH(QString, options);
    const DatabaseConfig config = DatabaseConfig::fromConnectionString(text);
    QCOMPARE(config.isServer(), server);
    QCOMPARE(config.serverName(), name);
    QCOMPARE(config.connectOptions(), options);
}

void TestDialect::iniSection() {
    QTemporaryDir dir;
    const ScopedDataDirectory home(dir.path());
    qunsetenv("LANTING_DATABASE_URL");
    QCOMPARE(DatabaseConfig::load().isServer(), false);  // no lanting.ini: the file
    QFile ini(dir.filePath("lanting.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(
        "[install]\ninitial_admin_password=x\n[database]\nengine=PostgreSQL\n"
        "host=192.168.1.10\nport=5432\ndbname=lanting\nuser=lanting\n"
        "password=never-read\n");
    ini.close();
    const DatabaseConfig config = DatabaseConfig::load();
    QVERIFY(config.isServer());
    QCOMPARE(config.serverName(), "192.168.1.10/lanting");
    QCOMPARE(config.port, 5432);
    QCOMPARE(config.user, "lanting");
    QVERIFY(!config.connectOptions().contains("never-read"));  // a password is never taken
    // The environment overrides the file.
    qputenv("LANTING_DATABASE_URL", "host=other dbname=elsewhere");
    QCOMPARE(DatabaseConfig::load().serverName(), "other/elsewhere");
    qunsetenv("LANTING_DATABASE_URL");
}

// A [database] section or a URL that cannot be understood is a problem that names where
// it lies and what is wrong: the start ends there, it never falls back to a local file.
void TestDialect::configurationProblems_data() {
    QTest::addColumn<QByteArray>("ini");    // lanting.ini's bytes
    QTest::addColumn<QString>("url");       // LANTING_DATABASE_URL
    QTest::addColumn<QStringList>("says");  // the problem names these; empty: no problem
    const QByteArray head = "[install]\ninitial_admin_password=x\n[database]\n";
    QTest::newRow("a typo of the engine") << head + "engine=postgres\nhost=h\ndbname=d\n"
                                          << "" << QStringList{"lanting.ini", "engine", "postgres"};
    QTest::newRow("a key misspelt") << head + "engine=postgresql\nhots=h\ndbname=d\n"
                                    << "" << QStringList{"lanting.ini", "hots"};
    QTest::newRow("a port that is no number")
        << head + "engine=postgresql\nhost=h\nport=54a\ndbname=d\n"
        << "" << QStringList{"lanting.ini", "port", "54a"};
    QTest::newRow("no database named") << head + "engine=postgresql\nhost=h\n"
                                       << "" << QStringList{"lanting.ini", "dbname"};
    QByteArray utf16("\xFF\xFE");
    for (const char c : QByteArray(head + "engine=postgresql\nhost=h\ndbname=d\n")) {
        utf16.append(c).append('\0');
    }
    QTest::newRow("saved as UTF-16") << utf16 << "" << QStringList{"lanting.ini", "UTF-16"};
    QTest::newRow("a URL without equals")
        << QByteArray() << "garbage without equals" << QStringList{"LANTING_DATABASE_URL"};
    QTest::newRow("a URL with a broken host")
        << QByteArray() << "postgresql://lanting@%2Fnonexistent:54329/x"
        << QStringList{"LANTING_DATABASE_URL"};
    // Typos that would start the program on a new, empty local file without a word.
    const QByteArray install = "[install]\ninitial_admin_password=x\n";
    QTest::newRow("engin") << head + "engin=postgresql\nhost=h\ndbname=d\n"
                           << "" << QStringList{"lanting.ini", "engin", "engine"};
    QTest::newRow("Engine") << head + "Engine=postgresql\nhost=h\ndbname=d\n"
                            << "" << QStringList{"lanting.ini", "Engine", "engine"};
    QTest::newRow("[databse]") << install + "[databse]\nengine=postgresql\nhost=h\ndbname=d\n"
                               << "" << QStringList{"lanting.ini", "[databse]", "[database]"};
    QTest::newRow("[Database]") << install + "[Database]\nengine=postgresql\nhost=h\ndbname=d\n"
                                << "" << QStringList{"lanting.ini", "[Database]", "[database]"};
    QTest::newRow("a server without engine")
        << head + "host=h\ndbname=d\n"
        << "" << QStringList{"lanting.ini", "engine=postgresql"};
    QTest::newRow("another section stays unread") << install + "[window]\nwidth=800\n"
                                                  << "" << QStringList{};
    QTest::newRow("the file, said so") << head + "engine=SQLite\n"
                                       << "" << QStringList{};
    QTest::newRow("a sound server section")
        << head + "engine=PostgreSQL\nhost=h\nport=5432\ndbname=d\nuser=u\npassword=x\n"
        << "" << QStringList{};
}

void TestDialect::configurationProblems() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, url);
    QFETCH(QStringList, says);
    QTemporaryDir dir;
    const ScopedDataDirectory home(dir.path());
    const QByteArray before = qgetenv("LANTING_DATABASE_URL");
    qputenv("LANTING_DATABASE_URL", url.toUtf8());
    if (!ini.isEmpty()) {
        QFile file(dir.filePath("lanting.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }
    const DatabaseConfig config = DatabaseConfig::load();
    qputenv("LANTING_DATABASE_URL", before);
    if (says.isEmpty()) {
        QVERIFY2(config.problem.isEmpty(), qPrintable(config.problem));
        return;
    }
    for (const QString &word : says) {
        QVERIFY2(config.problem.contains(word), qPrintable(config.problem));
    }
}

// A second program on the same file is refused with the operator's words; a lock left by
// a program that died is taken over; a server takes any number.
void TestDialect::oneProgramPerDatabaseFile() {
    TestDatabase db;
    QString why;
    if (TestDatabase::onServer()) {
        QVERIFY(!CurrentEngine().claim(&why));
        QVERIFY(why.isEmpty());
        return;
    }
    std::unique_ptr<QLockFile> first = CurrentEngine().claim(&why);
    QVERIFY2(first, qPrintable(why));
    QVERIFY(!CurrentEngine().claim(&why));
    QCOMPARE(why, "数据库已在本机的另一个窗口中打开。");
    first.reset();
    why.clear();
    QVERIFY(CurrentEngine().claim(&why));
    // A lock whose program is gone (no process has this number).
    QFile stale(GetDatabasePath() + ".lock");
    QVERIFY(stale.open(QIODevice::WriteOnly));
    // The host as the lock names it: Windows' computer name there.
#ifdef Q_OS_WIN
    const QByteArray host = qgetenv("COMPUTERNAME");
#else
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
#endif
    stale.write(QByteArray::number(std::numeric_limits<int>::max()) + "\nlanting\n" + host + "\n");
    stale.close();
    QVERIFY(CurrentEngine().claim(&why));
}

// A file whose folder is gone (a drive or a share not connected) or whose place cannot be
// written (a read-only file, a write-protected drive) is refused before anything is
// written, and the operator reads why in Chinese.
void TestDialect::aPlaceThatCannotHoldTheFileIsSaid_data() {
    QTest::addColumn<QString>("folder");  // inside a temporary folder, or a whole path
    QTest::addColumn<bool>("readOnlyFile");
    QTest::addColumn<QString>("words");
    QTest::newRow("missing folder") << "不在了/数据" << false << "文件夹不存在";
#ifdef Q_OS_WIN
    QTest::newRow("missing drive") << "Q:/岚汀数据" << false << "文件夹不存在";
#endif
    QTest::newRow("read-only file") << "只读数据" << true << "只读";
}

void TestDialect::aPlaceThatCannotHoldTheFileIsSaid() {
    if (TestDatabase::onServer()) {
        QSKIP("a property of the file, not of a server");
    }
    QFETCH(QString, folder);
    QFETCH(bool, readOnlyFile);
    QFETCH(QString, words);
    QTemporaryDir temp;
    const QString dir = QDir::isAbsolutePath(folder) ? folder : temp.filePath(folder);
    if (readOnlyFile) {
        QVERIFY(QDir().mkpath(dir));
        QFile file(QDir(dir).filePath("database"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::ReadUser | QFile::ReadOther));
        if (QFileInfo(file.fileName()).isWritable()) {
            QSKIP("this account writes a read-only file anyway (root on Linux)");
        }
    }
    const auto writable = qScopeGuard([&] {
        QFile(QDir(dir).filePath("database")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    });
    ScopedDataDirectory scoped(dir);
    QString why;
    if (!CurrentEngine().claim(&why)) {
        QVERIFY2(why.contains(words), qPrintable(why));
    }
    try {
        CurrentEngine().open();
        QFAIL("the file was opened");
    } catch (const DatabaseError &e) {
        const QString said = CurrentEngine().openFailure(e.message());
        QVERIFY2(said.contains(words) && said.contains(QDir::toNativeSeparators(dir)),
                 qPrintable(said));
    }
    QVERIFY(!Connection::isOpen());
}

// The common failures of a server in the operator's words, the server's own after them.
void TestDialect::serverFailuresInChinese_data() {
    QTest::addColumn<QString>("libpq");
    QTest::addColumn<QString>("words");
    QTest::newRow("unreachable") << "connection to server at \"10.0.0.5\", port 5432 failed: "
                                    "Connection refused"
                                 << "连接不上服务器";
    QTest::newRow("password refused")
        << "FATAL:  password authentication failed for user \"lanting\""
        << "服务器拒绝了密码";
    QTest::newRow("database missing") << "FATAL:  database \"lanting\" does not exist"
                                      << "服务器上没有这个数据库";
    QTest::newRow("connection lost")
        << "server closed the connection unexpectedly\n\tThis probably means the server "
           "terminated abnormally"
        << "与服务器的连接断开了";
    QTest::newRow("no permission") << "ERROR:  permission denied for table customers"
                                   << "没有权限";
    QTest::newRow("anything else") << "ERROR:  out of shared memory"
                                   << "数据库服务器出错";
}

void TestDialect::serverFailuresInChinese() {
    QFETCH(QString, libpq);
    QFETCH(QString, words);
    const QString text = ExplainServerFailure(QStringLiteral("10.0.0.5/lanting"), libpq);
    QVERIFY2(text.startsWith(QStringLiteral("10.0.0.5/lanting：") + words), qPrintable(text));
    QVERIFY2(text.contains(libpq.simplified()), qPrintable(text));  // the server's own words
}

// A failure the server explains by quoting the statement is said without the quote.
void TestDialect::aServerNeverShowsItsStatement() {
    const QString text = ExplainServerFailure(
        QStringLiteral("10.0.0.5/lanting"),
        QStringLiteral("ERROR:  unterminated quoted string at or near \"'mid\"\nLINE 1: "
                       "EXECUTE qpsqlpstmt_12 ('mid\n                              ^\n(42601) "
                       "QPSQL: Unable to create query"));
    QVERIFY2(text.contains(QStringLiteral("unterminated quoted string")), qPrintable(text));
    for (const char *quoted : {"EXECUTE", "qpsqlpstmt", "LINE", "^"}) {
        QVERIFY2(!text.contains(QLatin1String(quoted)), qPrintable(text));
    }
}

LANTING_TEST_MAIN(TestDialect)
#include "tst_dialect.moc"
