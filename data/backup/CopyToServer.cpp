#include "CopyToServer.h"

#include "ChangeLog.h"
#include "Connection.h"
#include "DatabaseError.h"
#include "StatementTexts.h"
#include "TOutwareHouseItem.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcCopy, "lanting.copytoserver")

struct Table {
    const char *name;
    const char *order;     // rows in this order, so the copy is the same every time
    const char *identity;  // the id column, set past its highest value afterwards
    bool derived = false;  // made from the others: the server's triggers add to it
};

// The names' pinyin keys first: the server's triggers then find every copied name made
// (a name the file has no keys of gets its row from them, its keys at the next start).
const Table kTables[] = {
    {"name_keys", "name", nullptr, true},
    {"customers", "cid", "cid"},
    {"products", "pid", "pid"},
    {"outwarehouses", "owid", "owid"},
    {"outwarehouses_items", "owi_id", "owi_id"},
    {"settings", "rowid", nullptr},
    {"roll_checks", "owid, owi_id, roll", nullptr},
    {"receipts", "rid", "rid"},
    {"receipt_lines", "rl_id", "rl_id"},
    {"losses", "lid", "lid"},
    {"prices", "prid", "prid"},
    {"item_prices", "owi_id", nullptr},
    {"payments", "payid", "payid"},
    {"imports", "iid", "iid"},
    {"import_records", "iid, record_id", nullptr},
    {"change_log", "id", "id"},
};

constexpr int kBatch = 250;  // rows per insert statement

class Failure : public std::runtime_error {
public:
    explicit Failure(const QString &why) : std::runtime_error(why.toStdString()), text(why) {}
    QString text;
};

QSqlQuery run(QSqlDatabase &db, const QString &sql) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        throw Failure(q.lastError().text());
    }
    return q;
}

// A file of an older version may lack a table beside the five (the change history):
// it counts as empty.
qint64 count(QSqlDatabase &db, const QString &table) {
    if (!db.tables().contains(table)) {
        return 0;
    }
    QSqlQuery q = run(db, QStringLiteral("select count(*) from ") + table);
    return q.next() ? q.value(0).toLongLong() : 0;
}

bool tableExists(QSqlDatabase &server, const QString &table) {
    QSqlQuery q(server);
    q.prepare(
        QStringLiteral("select count(*) from information_schema.tables where "
                       "table_schema = current_schema() and table_name = ?"));
    q.addBindValue(table);
    if (!q.exec() || !q.next()) {
        throw Failure(q.lastError().text());
    }
    return q.value(0).toInt() > 0;
}

// The columns of a source table that the server's table has too, in the source's order.
QStringList sharedColumns(QSqlDatabase &file, QSqlDatabase &server, const QString &table) {
    const QSqlRecord source = file.record(table);
    const QSqlRecord target = server.record(table);
    QStringList columns;
    for (int i = 0; i < source.count(); ++i) {
        if (target.indexOf(source.fieldName(i)) >= 0) {
            columns << source.fieldName(i);
        }
    }
    return columns;
}

QString quotedList(const QStringList &columns) {
    QStringList quoted;
    for (const QString &c : columns) {
        quoted << u'"' + c + u'"';
    }
    return quoted.join(u',');
}

void insertBatch(QSqlDatabase &server, const QString &table, const QStringList &columns,
                 const QList<QVariantList> &rows) {
    const QString one = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    QSqlQuery insert(server);
    if (!insert.prepare(QStringLiteral("insert into ") + table + QStringLiteral(" (") +
                        quotedList(columns) + QStringLiteral(") values ") +
                        QStringList(rows.size(), one).join(u','))) {
        throw Failure(insert.lastError().text());
    }
    for (const QVariantList &row : rows) {
        for (const QVariant &value : row) {
            insert.addBindValue(value);
        }
    }
    if (!insert.exec()) {
        throw Failure(insert.lastError().text());
    }
}

// Compares what the file and the server hold: the rows of every table, and the sum of
// every roll column to the cent (the file keeps floating-point numbers, the server exact
// ones, so a sum may differ far below a cent, never by one).
void verify(QSqlDatabase &file, QSqlDatabase &server) {
    for (const Table &t : kTables) {
        if (t.derived) {
            continue;
        }
        const QString table = QString::fromLatin1(t.name);
        const qint64 source = count(file, table);
        const qint64 target = count(server, table);
        if (source != target) {
            throw Failure(QStringLiteral("表 %1 的行数不一致：文件 %2 行，服务器 %3 行")
                              .arg(table)
                              .arg(source)
                              .arg(target));
        }
    }
    for (int roll = 1; roll <= TOutwareHouseItem::RollCount; ++roll) {
        for (const char *unit : {"m", "w"}) {
            const QString column = QStringLiteral("addrow%1_%2").arg(roll).arg(QLatin1String(unit));
            const QString sql = QStringLiteral("select coalesce(sum(") + column +
                                QStringLiteral("), 0) from outwarehouses_items");
            QSqlQuery a = run(file, sql);
            QSqlQuery b = run(server, sql);
            const double source = a.next() ? a.value(0).toDouble() : 0;
            const double target = b.next() ? b.value(0).toDouble() : 0;
            if (std::abs(source - target) >= 0.005) {
                throw Failure(QStringLiteral("%1 的合计不一致：文件 %2，服务器 %3")
                                  .arg(column)
                                  .arg(source, 0, 'f', 2)
                                  .arg(target, 0, 'f', 2));
            }
        }
    }
}

}  // namespace

namespace {

QSqlDatabase openSource(const QString &path, const QString &name) {
    QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    file.setDatabaseName(path);
    file.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!file.open()) {
        throw Failure(QStringLiteral("无法打开数据库文件：") + file.lastError().text());
    }
    return file;
}

// A server the program has only connected to holds nothing but the seeded settings (and
// the history of their changes): those give way to the file's. Any record refuses the
// copy.
void refuseFilledServer(QSqlDatabase &server) {
    for (const Table &t : kTables) {
        // The settings, and the history of their seeding, give way to the file's.
        if (!t.derived && qstrcmp(t.name, "settings") != 0 && qstrcmp(t.name, "change_log") != 0 &&
            tableExists(server, QString::fromLatin1(t.name)) &&
            count(server, QString::fromLatin1(t.name)) > 0) {
            throw Failure(QStringLiteral("服务器上的数据库不是空的（表 %1 已有数据），"
                                         "为免覆盖，没有复制。")
                              .arg(QLatin1String(t.name)));
        }
    }
}

// Past every number the file ever gave, deleted rows' included: an id is never handed
// out twice (SQLite's AUTOINCREMENT keeps the highest).
void continueIdentity(QSqlDatabase &file, QSqlDatabase &server, const Table &t) {
    const QString table = QString::fromLatin1(t.name);
    const QString id = QString::fromLatin1(t.identity);
    QSqlQuery highest =
        run(file, QStringLiteral("select max(coalesce((select seq from sqlite_sequence "
                                 "where name = '") +
                      table + QStringLiteral("'), 0), coalesce((select max(") + id +
                      QStringLiteral(") from ") + table + QStringLiteral("), 0))"));
    const qint64 next = (highest.next() ? highest.value(0).toLongLong() : 0) + 1;
    run(server, QStringLiteral("select setval(pg_get_serial_sequence('") + table +
                    QStringLiteral("', '") + id + QStringLiteral("'), ") + QString::number(next) +
                    QStringLiteral(", false)"));
}

// The rows of one table in batches; copied counts on, and progress may cancel.
void copyTable(QSqlDatabase &file, QSqlDatabase &server, const Table &t, qint64 &copied,
               qint64 total, const std::function<bool(qint64, qint64)> &progress) {
    const QString table = QString::fromLatin1(t.name);
    if (!file.tables().contains(table)) {
        return;
    }
    const QStringList columns = sharedColumns(file, server, table);
    QSqlQuery rows =
        run(file, QStringLiteral("select ") + quotedList(columns) + QStringLiteral(" from ") +
                      table + QStringLiteral(" order by ") + QString::fromLatin1(t.order));
    QList<QVariantList> batch;
    const auto flush = [&] {
        if (batch.isEmpty()) {
            return;
        }
        insertBatch(server, table, columns, batch);
        copied += batch.size();
        batch.clear();
        if (progress && !progress(copied, total)) {
            throw Failure(QStringLiteral("已取消复制，服务器上没有留下任何数据。"));
        }
    };
    while (rows.next()) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i) {
            row << rows.value(i);
        }
        batch << row;
        if (batch.size() >= kBatch) {
            flush();
        }
    }
    flush();
    if (t.identity) {
        continueIdentity(file, server, t);
    }
}

// The copy is one entry of the server's history, in the copy's own transaction.
void logCopy(QSqlDatabase &server, const QString &path) {
    const ChangeRow row = MakeChangeRow(HistoryKind::Database, 0, 0, HistoryAction::CopyToServer,
                                        {{QStringLiteral("文件"), QString(), path}});
    QString error;
    if (!WriteChangeRow(server, row, &error)) {
        throw Failure(error);
    }
}

}  // namespace

CopyToServerResult CopyFileToServer(const QString &path, const DatabaseConfig &config,
                                    const std::function<bool(qint64, qint64)> &progress) {
    CopyToServerResult result;
    const QString fileName = QStringLiteral("lanting-copy-source");
    const QString serverName = QStringLiteral("lanting-copy-target");
    try {
        QSqlDatabase file = openSource(path, fileName);
        QSqlDatabase server;
        try {
            server = Connection::openServerSession(serverName, config);
        } catch (const DatabaseError &e) {
            throw Failure(e.message());
        }
        // A snapshot of the file for the whole copy: a program still writing to it would
        // otherwise leave the copy half of one moment and half of another.
        run(file, QStringLiteral("begin"));
        qint64 total = 0;
        for (const Table &t : kTables) {
            total += count(file, QString::fromLatin1(t.name));
        }
        run(server, QStringLiteral("begin"));
        bool done = false;
        const auto rollback = qScopeGuard([&] {
            if (!done) {
                QSqlQuery(server).exec(QStringLiteral("rollback"));
            }
        });
        for (const QString &sql : StatementTexts::ServerSchema()) {
            run(server, sql);
        }
        refuseFilledServer(server);
        run(server, QStringLiteral("delete from settings"));
        run(server, QStringLiteral("delete from change_log"));
        qint64 copied = 0;
        for (const Table &t : kTables) {
            copyTable(file, server, t, copied, total, progress);
        }
        verify(file, server);
        logCopy(server, path);
        run(server, QStringLiteral("commit"));
        done = true;
        // Fresh statistics and visibility for the planner: counts and pages are fast from
        // the first list on, not only after the server's autovacuum came by.
        QSqlQuery(server).exec(QStringLiteral("vacuum analyze"));
        run(file, QStringLiteral("rollback"));
        result.copied = true;
        result.rows = copied;
    } catch (const Failure &f) {
        result.error = f.text;
        qCWarning(lcCopy).noquote() << "copy to the server failed:" << f.text;
    }
    QSqlDatabase::removeDatabase(fileName);
    QSqlDatabase::removeDatabase(serverName);
    return result;
}
