// The statements for a PostgreSQL server and the choice of the database, without a
// server: the rules of the translation and the reading of a connection string.
#include "AppPaths.h"
#include "DatabaseConfig.h"
#include "SqlDialect.h"

#include <QTemporaryDir>
#include <QTest>

class TestDialect : public QObject {
    Q_OBJECT
private slots:
    void translation_data();
    void translation();
    void connectionStrings_data();
    void connectionStrings();
    void iniSection();
};

void TestDialect::translation_data() {
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("postgres");
    QTest::newRow("two decimals, nested")
        << "select printf('%.2f', coalesce(sum(a+b), 0)) as m from t"
        << "select to_char(round(cast(coalesce(sum(a+b), 0) as numeric), 2), "
           "'FM999999999999999990.00') as m from t";
    QTest::newRow("other printf formats stay") << "select printf('%d', x)"
                                               << "select printf('%d', x)";
    QTest::newRow("paging") << "select * from c order by cid desc limit :start,:pagesize"
                            << "select * from c order by cid desc limit :pagesize offset :start";
    QTest::newRow("bracketed name, semicolon")
        << "INSERT INTO settings ( [key], value ) VALUES ( :key, :value );"
        << "INSERT INTO settings ( \"key\", value ) VALUES ( :key, :value )";
    QTest::newRow("like, any case") << "where a LIKE :t escape '\\' or b like :u"
                                    << "where a ilike :t escape '\\' or b ilike :u";
    QTest::newRow("a word holding like stays") << "select likely, unlike from t"
                                               << "select likely, unlike from t";
    QTest::newRow("max of two, max of one")
        << "select sum(cast(max(a, b) > 0 as integer)), max(owid) from t"
        << "select sum(cast(greatest(a, b) > 0 as integer)), max(owid) from t";
    QTest::newRow("insert or ignore")
        << "insert or ignore into roll_checks (owid) values (:owid)"
        << "insert into roll_checks (owid) values (:owid) on conflict do nothing";
    QTest::newRow("where 1") << "select * from products where 1 AND delete_time=0"
                             << "select * from products where true and delete_time=0";
    QTest::newRow("quoted parenthesis") << "select printf('%.2f', x) || ')(' from t"
                                        << "select to_char(round(cast(x as numeric), 2), "
                                           "'FM999999999999999990.00') || ')(' from t";
}

void TestDialect::translation() {
    QFETCH(QString, sqlite);
    QFETCH(QString, postgres);
    QCOMPARE(SqlDialect::ToPostgres(sqlite), postgres);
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
    QTest::newRow("not a connection string") << "just words" << false << "localhost/"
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
    const ScopedProgramDirectory home(dir.path());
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

QTEST_MAIN(TestDialect)
#include "tst_dialect.moc"
