// A writer killed at random moments never leaves a damaged file, and never loses a row
// it reported as written, nor the row's history entry. LANTING_CRASH_KILLS sets the
// number of kills (a few dozen by default; hundreds for a longer run by hand).
#include "TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

class TestCrash : public QObject {
    Q_OBJECT
private slots:
    void killedWriterLosesNothing();
};

void TestCrash::killedWriterLosesNothing() {
    const int kills = qEnvironmentVariableIsSet("LANTING_CRASH_KILLS")
                          ? qEnvironmentVariableIntValue("LANTING_CRASH_KILLS")
                          : 30;
    const QString writer =
        QDir(QCoreApplication::applicationDirPath()).filePath("lanting_crash_writer");
    QTemporaryDir dir;
    QRandomGenerator random(20261216);
    QStringList reported;
    for (int kill = 0; kill < kills; ++kill) {
        QProcess process;
        process.start(writer, {dir.path()});
        QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
        // Killed only after it has reported a row, at a random moment after that: on a
        // machine of any pace every kill interrupts a writer at work.
        QByteArray out;
        while (!out.contains("\nC ") && !out.contains("\nP ")) {
            QVERIFY2(process.waitForReadyRead(30000), process.readAllStandardError().constData());
            out += process.readAllStandardOutput();
        }
        QThread::msleep(random.bounded(1, 40));
        process.kill();  // SIGKILL: no handler, no flush, no rollback
        process.waitForFinished();
        out += process.readAllStandardOutput();
        // Windows writes a standard output line ending as "\r\n".
        for (const QByteArray &raw : out.split('\n')) {
            const QByteArray line = raw.trimmed();
            if (line.startsWith("C ") || line.startsWith("P ")) {
                reported << QString::fromUtf8(line);
            }
        }

        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(QDir(dir.path()).filePath("database"));
        QVERIFY(db.open());
        {
            QSqlQuery q(db);
            QVERIFY(q.exec("pragma integrity_check") && q.next());
            QCOMPARE(q.value(0).toString(), "ok");
            QVERIFY(
                q.exec("select 'C ' || substr(cname_full, 3) from customers where contact = "
                       "'联系人' union all select 'P ' || substr(pname, 3) from products "
                       "where pspec = '40x40' and plot_no = 'G' || substr(pname, 3)"));
            QSet<QString> stored;
            while (q.next()) {
                stored.insert(q.value(0).toString());
            }
            for (const QString &line : reported) {
                QVERIFY2(stored.contains(line), qPrintable("lost: " + line));
            }
            // Each record and its history entry landed together, or neither did.
            QVERIFY(q.exec(
                "select 'C ' || substr(C.cname_full, 3) from change_log L join customers C on "
                "C.cid = L.record_id where L.kind = 'customer' and L.action = 'insert' union all "
                "select 'P ' || substr(P.pname, 3) from change_log L join products P on P.pid = "
                "L.record_id where L.kind = 'product' and L.action = 'insert'"));
            QSet<QString> logged;
            while (q.next()) {
                logged.insert(q.value(0).toString());
            }
            for (const QString &line : reported) {
                QVERIFY2(logged.contains(line), qPrintable("no history entry: " + line));
            }
            QVERIFY(q.exec("select (select count(*) from customers) + (select count(*) from "
                           "products) - (select count(*) from change_log)") &&
                    q.next());
            QCOMPARE(q.value(0).toInt(), 0);
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("check");
    }
    QVERIFY(reported.size() >= kills);  // every kill came after a reported row
    qInfo("%d kills, %lld rows reported and found", kills, qint64(reported.size()));
}

LANTING_TEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
