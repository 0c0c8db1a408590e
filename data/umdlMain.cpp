// Connection, schema and settings of the data store.
#include "umdlMain.h"

#include "AppPaths.h"
#include "Connection.h"
#include "RecordRows.h"
#include "InstallConfig.h"
#include "Md5Text.h"
#include "Statement.h"
#include "TextIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QScopeGuard>

#include <array>

namespace {

Q_LOGGING_CATEGORY(lcDataStore, "lanting.datastore")

InitialPasswordProvider &passwordProvider() {
    static InitialPasswordProvider provider;
    return provider;
}

std::optional<QString> configuredPassword() {
    const QString password = InstallConfig::load().initialAdminPassword;
    return password.isEmpty() ? std::nullopt : std::optional<QString>(password);
}

const std::array<const char *, 6> kCreateStatements = {
    "CREATE TABLE IF NOT EXISTS customers ( cid         INTEGER PRIMARY KEY "
    "AUTOINCREMENT,cname_full  VARCHAR,cname_short VARCHAR,contact VARCHAR,phone "
    "VARCHAR,email VARCHAR,create_time INTEGER DEFAULT (0),delete_time INTEGER DEFAULT (0));",
    "CREATE TABLE IF NOT EXISTS products ( pid         INTEGER PRIMARY KEY AUTOINCREMENT,pname  "
    "     VARCHAR,pspec       VARCHAR,pcolor_type VARCHAR,pcolor_no   VARCHAR,proll_no    "
    "VARCHAR,plot_no     VARCHAR,ppro_no     VARCHAR,create_time INTEGER DEFAULT "
    "(0),delete_time INTEGER DEFAULT (0));",
    "CREATE TABLE IF NOT EXISTS outwarehouses ( owid        INTEGER PRIMARY KEY "
    "AUTOINCREMENT,create_time INTEGER DEFAULT (0),delete_time INTEGER DEFAULT (0),cid         "
    "INTEGER);",
    "CREATE TABLE IF NOT EXISTS outwarehouses_items ( owi_id     INTEGER PRIMARY KEY "
    "AUTOINCREMENT,owid       INTEGER,pid        INTEGER,addrow1_m  DECIMAL,addrow1_w  "
    "DECIMAL,addrow2_m  DECIMAL,addrow2_w  DECIMAL,addrow3_m  DECIMAL,addrow3_w  "
    "DECIMAL,addrow4_m  DECIMAL,addrow4_w  DECIMAL,addrow5_m  DECIMAL,addrow5_w  "
    "DECIMAL,addrow6_m  DECIMAL,addrow6_w  DECIMAL,addrow7_m  DECIMAL,addrow7_w  "
    "DECIMAL,addrow8_m  DECIMAL,addrow8_w  DECIMAL,addrow9_m  DECIMAL,addrow9_w  "
    "DECIMAL,addrow10_m DECIMAL,addrow10_w DECIMAL,create_time INTEGER DEFAULT (0));",
    "CREATE TABLE IF NOT EXISTS settings ( [key] VARCHAR,value TEXT, label VARCHAR);",
    // The rolls found on the truck; a row for each, removed when the roll changes.
    "CREATE TABLE IF NOT EXISTS roll_checks ( owid INTEGER NOT NULL, owi_id INTEGER NOT NULL, "
    "roll INTEGER NOT NULL, check_time INTEGER NOT NULL, PRIMARY KEY (owid, owi_id, roll));",
};

// Indexes for the lists, fetches and statistics of a large database. They change no
// table and no result; they only spare full scans (orders by date, an order's items,
// the dashboard's time windows).
const std::array<const char *, 9> kIndexStatements = {
    "CREATE INDEX IF NOT EXISTS idx_outwarehouses_live_date ON outwarehouses (delete_time, "
    "create_time, owid, cid);",
    "CREATE INDEX IF NOT EXISTS idx_outwarehouses_items_owid ON outwarehouses_items (owid);",
    "CREATE INDEX IF NOT EXISTS idx_outwarehouses_items_create_time ON outwarehouses_items "
    "(create_time);",
    "CREATE INDEX IF NOT EXISTS idx_products_live_date ON products (delete_time, create_time);",
    "CREATE INDEX IF NOT EXISTS idx_customers_live_date ON customers (delete_time, create_time);",
    // The order search: from a matching product to the orders that hold it, and a
    // customer's orders.
    "CREATE INDEX IF NOT EXISTS idx_outwarehouses_items_pid ON outwarehouses_items (pid, owid);",
    "CREATE INDEX IF NOT EXISTS idx_outwarehouses_cid ON outwarehouses (cid, delete_time);",
    // Orders by customer name: the customers walked in name order, each one's orders by
    // number, with no sort of every order.
    "CREATE INDEX IF NOT EXISTS idx_customers_name ON customers (cname_full, cid);",
    // The dye-lot guard: the products of one contract number.
    "CREATE INDEX IF NOT EXISTS idx_products_contract ON products (ppro_no, plot_no);",
};

struct Seed {
    const char *key;
    const char *value;  // nullptr: the digest of the initial password
    const char *label;
};

const std::array<Seed, 8> kSeeds = {{
    {"company_name", "岚汀软件", "公司名称"},
    {"admin_pwd", nullptr, "管理密码"},
    {"contact", "岚汀技术", "联系人"},
    {"email", "", "E-Mail"},
    {"phone", "", "联系电话"},
    {"backup_to", "", "数据库备份目录"},
    {"auto_backup", "0", "自动备份"},
    {"backup_at", "0", "最近备份时间"},
}};

TSetting readSetting(const Statement &s) {
    return TSetting{s.text(QStringLiteral("key")), s.text(QStringLiteral("value")),
                    s.text(QStringLiteral("label"))};
}

}  // namespace

void SetInitialPasswordProvider(InitialPasswordProvider provider) {
    passwordProvider() = std::move(provider);
}

QString GetDatabasePath() {
    return QDir(ProgramDirectory()).filePath(QStringLiteral("database"));
}

void EnsureDatabaseOpen() {
    if (!Connection::isOpen()) {
        OpenDatabase();
    }
}

bool IsDatabaseOpen() {
    return Connection::isOpen();
}

bool OpenDatabase() {
    Connection::open(GetDatabasePath());
    // Nothing half-made stays behind: the schema and the seeds are one transaction, and
    // a failure closes the file without committing it.
    auto closeOnFailure = qScopeGuard([] { Connection::close(); });
    CreateTables();
    closeOnFailure.dismiss();
    return true;
}

void CloseDatabase() {
    Connection::close();
}

void CreateTables() {
    Connection::beginWrite();
    for (const char *sql : kCreateStatements) {
        Statement(QString::fromUtf8(sql)).exec();
    }
    QStringList indexes;
    for (const char *sql : kIndexStatements) {
        indexes << QString::fromUtf8(sql);
    }
    // Where there is no trigram index, the product search reads this one: it holds the
    // very expression the search matches, so no product's five texts are joined anew.
    indexes << QStringLiteral(
                   "CREATE INDEX IF NOT EXISTS idx_products_item_name ON products (delete_time, "
                   "pid, ") +
                   TextIndex::ProductTexts(QString()) + QStringLiteral(");");
    for (const QString &sql : indexes) {
        // An index only speeds things up: a table of an older layout that lacks one of
        // its columns must still open, just without that index.
        try {
            Statement(sql).exec();
        } catch (const DatabaseError &e) {
            qCWarning(lcDataStore) << "index not created:" << e.message();
        }
    }
    TextIndex::Prepare();
    if (GetSettings().empty()) {
        const InitialPasswordProvider &provider = passwordProvider();
        const std::optional<QString> password = provider ? provider() : configuredPassword();
        if (!password || password->isEmpty()) {
            throw MissingInitialPassword(QCoreApplication::translate(
                "umdlMain", "没有设置管理员初始密码，数据库未能初始化。"));
        }
        Statement insert(QStringLiteral(
            "INSERT INTO settings ( [key], value, label ) VALUES ( :key, :value, :label );"));
        for (const Seed &seed : kSeeds) {
            insert.bindText(QStringLiteral(":key"), QString::fromUtf8(seed.key))
                .bindText(QStringLiteral(":value"),
                          seed.value ? QString::fromUtf8(seed.value) : Md5Text(*password))
                .bindText(QStringLiteral(":label"), QString::fromUtf8(seed.label));
            insert.exec();
        }
    }
    Connection::commitWrite();
}

std::vector<TSetting> GetSettings() {
    if (!Connection::isOpen()) {
        OpenDatabase();
    }
    Statement s(QStringLiteral("select * from settings"));
    s.open();
    std::vector<TSetting> list;
    while (s.next()) {
        list.push_back(readSetting(s));
    }
    return list;
}

TSetting GetSetting(const QString &key) {
    Statement s(QStringLiteral("select * from settings where [key] = :key"));
    s.bindText(QStringLiteral(":key"), key);
    s.open();
    s.next();
    return readSetting(s);
}

TSetting UpdateSetting(const QString &key, const QString &value) {
    Statement s(QStringLiteral("UPDATE settings SET value = :value WHERE \"key\" = :key"));
    s.bindText(QStringLiteral(":value"), value).bindText(QStringLiteral(":key"), key);
    s.execWrite();
    return GetSetting(key);
}

TSetting StoreSetting(const QString &key, const QString &value, const QString &label) {
    Statement add(QStringLiteral(
        "INSERT INTO settings ( [key], value, label ) SELECT :key, :value, :label WHERE NOT "
        "EXISTS (SELECT 1 FROM settings WHERE [key] = :existing)"));
    add.bindText(QStringLiteral(":key"), key)
        .bindText(QStringLiteral(":value"), value)
        .bindText(QStringLiteral(":label"), label)
        .bindText(QStringLiteral(":existing"), key);
    add.execWrite();
    return UpdateSetting(key, value);
}

int BackupsToKeep() {
    bool ok = false;
    const int keep = GetSetting(QStringLiteral("backup_keep")).value.trimmed().toInt(&ok);
    return ok && keep >= 0 ? keep : 30;
}

bool IsAdminPassword(const QString &typed) {
    return !typed.isEmpty() && Md5Text(typed) == GetSetting(QStringLiteral("admin_pwd")).value;
}

void SetAdminPassword(const QString &password) {
    UpdateSetting(QStringLiteral("admin_pwd"), Md5Text(password));
}
