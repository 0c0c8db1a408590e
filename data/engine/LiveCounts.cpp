/*
 * Keeps a running number of live rows per table in the SQLite file and hands it out on request.
 * Prepare seeds one row per table and installs triggers that adjust it, then raises a process-wide
 * flag. Of reads the number only while that flag is up and the open database is a file; otherwise
 * its empty answer leaves the caller to count.
 */
#include "LiveCounts.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "Statement.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcLiveCounts, "lanting.livecounts")

const char *const kTables[] = {"customers", "products", "outwarehouses"};

bool &kept() {
    static bool value = false;
    return value;
}

// "live" of a row, as 1 or 0: a deletion stamps delete_time.
QString live(const char *row) {
    return QStringLiteral("(coalesce(%1.delete_time, 0) = 0)").arg(QLatin1String(row));
}

void createTriggers(const QString &table) {
    // The tail is filled apart from the trigger's head because both use %1: here it is the change
    // to n, there the table.
    const QString count =
        QStringLiteral(" begin update live_counts set n = n %1 where name = '%2'; end");
    Statement::runScript(QStringLiteral("create trigger if not exists live_counts_%1_insert after "
                                        "insert on %1")
                             .arg(table) +
                         count.arg(u"+ " + live("new"), table));
    // Removing a row already stamped as deleted subtracts 0, since the stamping took it off.
    Statement::runScript(QStringLiteral("create trigger if not exists live_counts_%1_delete after "
                                        "delete on %1")
                             .arg(table) +
                         count.arg(u"- " + live("old"), table));
    // New minus old: stamping a live row gives 0 - 1, restoring it 1 - 0, restamping a deleted one
    // 0 - 0.
    Statement::runScript(QStringLiteral("create trigger if not exists live_counts_%1_update after "
                                        "update of delete_time on %1")
                             .arg(table) +
                         count.arg(u"+ " + live("new") + u" - " + live("old"), table));
}

}  // namespace

namespace LiveCounts {

// These names must match the ones createTriggers builds: one table and three triggers for each of
// three tables, ten in all.
QStringList FileObjects() {
    QStringList names{QStringLiteral("live_counts")};
    for (const char *table : kTables) {
        for (const char *when : {"insert", "delete", "update"}) {
            names << QStringLiteral("live_counts_%1_%2")
                         .arg(QLatin1String(table), QLatin1String(when));
        }
    }
    return names;
}

void Prepare() {
    // Lowered first, so an early return or a failure leaves Of answering nothing.
    kept() = false;
    if (Connection::isServer()) {
        return;
    }
    try {
        Statement::runScript(QStringLiteral(
            "create table if not exists live_counts (name text primary key, n integer not null)"));
        for (const char *name : kTables) {
            const QString table = QString::fromLatin1(name);
            // Counted once, in the transaction that makes the triggers: from then on the
            // triggers keep the number, so it never misses a row.
            Statement::runScript(
                QStringLiteral("insert or ignore into live_counts (name, n) select '%1', count(*) "
                               "from %1 where delete_time = 0")
                    .arg(table));
            createTriggers(table);
        }
    } catch (const DatabaseError &e) {
        qCWarning(lcLiveCounts) << "live counts not kept, lists count their rows:" << e.message();
        return;
    }
    kept() = true;
}

std::optional<int> Of(const QString &table) {
    if (!kept() || Connection::isServer()) {
        return std::nullopt;
    }
    Statement s(QStringLiteral("select n from live_counts where name = :name"));
    s.bindText(QStringLiteral(":name"), table);
    s.open();
    // A table without a row here yields no number, which differs from a count of 0.
    if (!s.next()) {
        return std::nullopt;
    }
    return s.int32(QStringLiteral("n"));
}

}  // namespace LiveCounts
