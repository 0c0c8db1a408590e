#pragma once

#include "AppPaths.h"
#include "umdlMain.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// A fresh database in a temporary program directory, seeded with a known password.
// Tests reach the raw file through a second connection (raw()) to check what was stored.
class TestDatabase {
public:
    static constexpr char Password[] = "Secret 1";

    explicit TestDatabase(bool open = true) {
        SetInitialPasswordProvider(
            [] { return std::optional<QString>(QString::fromLatin1(Password)); });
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

    // Runs SQL on a separate connection to the same file; returns the first column of
    // every row as text.
    QStringList raw(const QString &sql) const {
        QSqlDatabase db =
            QSqlDatabase::contains(QStringLiteral("raw"))
                ? QSqlDatabase::database(QStringLiteral("raw"))
                : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(GetDatabasePath());
        if (!db.isOpen() && !db.open()) {
            qFatal("raw connection failed");
        }
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            QTest::qFail(
                qPrintable(QStringLiteral("raw SQL failed: %1: %2").arg(sql, q.lastError().text())),
                __FILE__, __LINE__);
            return {};
        }
        QStringList rows;
        while (q.next()) {
            rows << q.value(0).toString();
        }
        return rows;
    }
    qint64 rawInt(const QString &sql) const { return raw(sql).value(0).toLongLong(); }

private:
    QTemporaryDir m_dir;
    ScopedProgramDirectory m_home{m_dir.path()};  // after m_dir: restored before it goes
};
