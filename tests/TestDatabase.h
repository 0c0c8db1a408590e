#pragma once

#include "AppPaths.h"
#include "DatabaseConfig.h"
#include "umdlMain.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// For a test of the file itself (its pages, its schema text, SQLite's own tables).
#define SKIP_ON_SERVER()                                                               \
    do {                                                                               \
        if (TestDatabase::onServer()) {                                                \
            QSKIP("a property of the SQLite file, not of the data store on a server"); \
        }                                                                              \
    } while (false)

// A fresh database in a temporary program directory, seeded with a known password.
// Tests reach the raw file through a second connection (raw()) to check what was stored.
//
// With LANTING_TEST_SERVER set to a running throwaway server's folder (tests/pg_server.sh,
// the "_pg" CTest entries), the same tests run on PostgreSQL instead: the program is
// pointed at the server through LANTING_DATABASE_URL, and every TestDatabase starts
// from an empty schema there.
class TestDatabase {
public:
    static constexpr char Password[] = "Secret 1";

    // The server's connection string, or empty when the tests run on the file.
    static QString serverUrl() {
        const QString dir = qEnvironmentVariable("LANTING_TEST_SERVER");
        if (dir.isEmpty()) {
            return {};
        }
        QFile url(dir + QStringLiteral("/url"));
        return url.open(QIODevice::ReadOnly) ? QString::fromUtf8(url.readAll()).trimmed()
                                             : QString();
    }
    static bool onServer() { return !serverUrl().isEmpty(); }

    explicit TestDatabase(bool open = true) {
        SetInitialPasswordProvider(
            [] { return std::optional<QString>(QString::fromLatin1(Password)); });
        if (onServer()) {
            qputenv("LANTING_DATABASE_URL", serverUrl().toUtf8());
            emptyServer();
        }
        if (open) {
            OpenDatabase();
        }
    }
    ~TestDatabase() {
        CloseDatabase();
        if (QSqlDatabase::contains(QStringLiteral("raw"))) {
            QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        }
        SetInitialPasswordProvider({});
    }
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    QString dir() const { return m_dir.path(); }

    // Closes raw()'s connection: Windows replaces no file that is open.
    void closeRaw() const {
        if (QSqlDatabase::contains(QStringLiteral("raw"))) {
            QSqlDatabase::database(QStringLiteral("raw"), false).close();
        }
    }

    // Runs SQL on a separate connection to the same file; returns the first column of
    // every row as text.
    QStringList raw(const QString &sql) const {
        QSqlDatabase db = QSqlDatabase::contains(QStringLiteral("raw"))
                              ? QSqlDatabase::database(QStringLiteral("raw"))
                              : rawConnection();
        if (!db.isOpen() && !db.open()) {
            qFatal("raw connection failed");
        }
        QSqlQuery q(db);
        // Written in SQLite's SQL, like the data store's own statements.
        if (!q.exec(sql)) {
            QTest::qFail(
                qPrintable(QStringLiteral("raw SQL failed: %1: %2").arg(sql, q.lastError().text())),
                __FILE__, __LINE__);
            return {};
        }
        QStringList rows;
        while (q.next()) {
            // A server's truth values read like SQLite's: 1 and 0.
            const QVariant v = q.value(0);
            rows << (v.typeId() == QMetaType::Bool ? QString::number(int(v.toBool()))
                                                   : v.toString());
        }
        return rows;
    }
    qint64 rawInt(const QString &sql) const { return raw(sql).value(0).toLongLong(); }

private:
    static QSqlDatabase serverConnection(const QString &name) {
        const DatabaseConfig server = DatabaseConfig::fromConnectionString(serverUrl());
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setDatabaseName(server.dbname);
        db.setUserName(server.user);
        return db;
    }
    QSqlDatabase rawConnection() const {
        if (onServer()) {
            return serverConnection(QStringLiteral("raw"));
        }
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(GetDatabasePath());
        return db;
    }
    // Every table of the last test gone: the next one starts as on a new server.
    static void emptyServer() {
        {
            QSqlDatabase db = serverConnection(QStringLiteral("empty"));
            if (!db.open()) {
                qFatal("test server: %s", qPrintable(db.lastError().text()));
            }
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("drop schema public cascade")) ||
                !q.exec(QStringLiteral("create schema public"))) {
                qFatal("test server: %s", qPrintable(q.lastError().text()));
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("empty"));
    }

    QTemporaryDir m_dir;
    ScopedDataDirectory m_home{m_dir.path()};  // after m_dir: restored before it goes
};
