// Connection, schema and settings of the data store.
#include "umdlMain.h"

#include "ChangeLog.h"

#include "AppPaths.h"
#include "Connection.h"
#include "DatabaseEngine.h"
#include "InstallConfig.h"
#include "Md5Text.h"
#include "RecordRows.h"
#include "SqlStatement.h"
#include "StatementTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>

#include <algorithm>
#include <array>

namespace {

// Whether the last opening created the database (seeded its settings).
bool &databaseCreated() {
    static bool created = false;
    return created;
}

// Empty until SetInitialPasswordProvider gives one. An empty std::function tests as false, and
// CreateTables then uses configuredPassword.
InitialPasswordProvider &passwordProvider() {
    static InitialPasswordProvider provider;
    return provider;
}

// An empty entry counts as none, so seeding is refused instead of storing the digest of an empty
// text.
std::optional<QString> configuredPassword() {
    const QString password = InstallConfig::load().initialAdminPassword;
    return password.isEmpty() ? std::nullopt : std::optional<QString>(password);
}

struct Seed {
    const char *key;
    const char *value;  // nullptr: the digest of the initial password
    const char *label;
};

// Written only while the settings table is empty. A key added here later does not reach a database
// already seeded; StoreSetting adds such a row when it is first stored.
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

TSetting readSetting(const SqlStatement &s) {
    return TSetting{s.text(QStringLiteral("key")), s.text(QStringLiteral("value")),
                    s.text(QStringLiteral("label"))};
}

}  // namespace

void SetInitialPasswordProvider(InitialPasswordProvider provider) {
    passwordProvider() = std::move(provider);
}

QString GetDatabasePath() {
    return QDir(DataDirectory()).filePath(QStringLiteral("database"));
}

bool IsStatementWaiting() {
    return Connection::statementWaiting();
}

StatementUnderWay::StatementUnderWay() {
    Connection::setStatementUnderWay(true);
}

StatementUnderWay::~StatementUnderWay() {
    Connection::setStatementUnderWay(false);
}

void EnsureDatabaseOpen() {
    if (!Connection::isOpen()) {
        OpenDatabase();
    }
}

bool IsDatabaseOpen() {
    return Connection::isOpen();
}

bool DatabaseWasCreated() {
    return databaseCreated();
}

bool OpenDatabase() {
    // Cleared before the engine opens, so an opening that fails or finds a seeded database does
    // not keep the answer of an earlier one.
    databaseCreated() = false;
    CurrentEngine().open();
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
    // A server that every workstation opens is made once: at a later start it is only
    // asked whether it is whole.
    if (CurrentEngine().schemaIsCurrent() && !GetSettings().empty()) {
        return;
    }
    // Begun by hand, without a WriteTransaction: when something throws before commitWrite, it is
    // OpenDatabase's guard that ends the write, by closing the connection.
    Connection::beginWrite();
    CurrentEngine().createSchema();
    // Asked again because the first test also fails when only the schema is out of date; settings
    // already there must then stay as they are.
    if (GetSettings().empty()) {
        const InitialPasswordProvider &provider = passwordProvider();
        const std::optional<QString> password = provider ? provider() : configuredPassword();
        if (!password || password->isEmpty()) {
            throw MissingInitialPassword(QCoreApplication::translate(
                "umdlMain", "没有设置管理员初始密码，数据库未能初始化。"));
        }
        SqlStatement insert(QStringLiteral(
            "INSERT INTO settings ( \"key\", value, label ) VALUES ( :key, :value, :label );"));
        databaseCreated() = true;
        // One statement serves every seed, its three parameters bound anew on each pass. Only a
        // nullptr value turns into the password's digest; "" is stored as empty text.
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
    // OpenDatabase reaches this function through CreateTables, but with the connection already
    // open, so the two do not call each other without end.
    if (!Connection::isOpen()) {
        OpenDatabase();
    }
    SqlStatement s(QStringLiteral("select * from settings"));
    s.open();
    std::vector<TSetting> list;
    while (s.next()) {
        list.push_back(readSetting(s));
    }
    return list;
}

TSetting GetSetting(const QString &key) {
    SqlStatement s(QStringLiteral("select * from settings where \"key\" = :key"));
    s.bindText(QStringLiteral(":key"), key);
    s.open();
    // The result is not needed: without a row every column reads as empty text, which gives the
    // empty record promised for a missing key.
    s.next();
    return readSetting(s);
}

namespace {

// A setting's change and its history entry, in the write begun by the caller. The daily
// backup's day is the program's own business; the password's value is never written.
void logSetting(const TSetting &before, const QString &key, const QString &value) {
    if (key == u"backup_at" || before.value == value) {
        return;
    }
    if (key == u"admin_pwd") {
        LogChange(HistoryKind::Setting, 0, 0, HistoryAction::Password);
        return;
    }
    // Read after the write, so the label of a row StoreSetting has just added is found. With no
    // label the key stands in for it.
    const TSetting after = GetSetting(key);
    const QString label = after.label.isEmpty() ? key : after.label;
    LogChange(HistoryKind::Setting, 0, 0, HistoryAction::Update, {{label, before.value, value}});
}

void writeSetting(const QString &key, const QString &value) {
    SqlStatement s(QStringLiteral("UPDATE settings SET value = :value WHERE \"key\" = :key"));
    s.bindText(QStringLiteral(":value"), value).bindText(QStringLiteral(":key"), key);
    s.exec();
}

}  // namespace

TSetting UpdateSetting(const QString &key, const QString &value) {
    EnsureDatabaseOpen();
    {
        WriteTransaction write;
        // The old value has to be read before writeSetting replaces it; logSetting compares the
        // two and names both in the history.
        const TSetting before = GetSetting(key);
        writeSetting(key, value);
        logSetting(before, key, value);
        write.commit();
    }
    // Read back after the commit, so the caller gets the text as the database holds it, which can
    // differ from the one passed in (see StorableText).
    return GetSetting(key);
}

void UpdateSettings(const std::vector<std::pair<QString, QString>> &values) {
    EnsureDatabaseOpen();
    WriteTransaction write;
    // A key listed twice is written twice, the last value staying; each pass reads the value the
    // pass before it left.
    for (const auto &[key, value] : values) {
        const TSetting before = GetSetting(key);
        writeSetting(key, value);
        logSetting(before, key, value);
    }
    write.commit();
}

TSetting StoreSetting(const QString &key, const QString &value, const QString &label) {
    // Adds the row only when the key is missing; the UPDATE that follows sets the value in both
    // cases. A row already there keeps its own label, and :existing carries the key a second time
    // for the test.
    SqlStatement add(QStringLiteral(
        "INSERT INTO settings ( \"key\", value, label ) SELECT :key, :value, :label WHERE NOT "
        "EXISTS (SELECT 1 FROM settings WHERE \"key\" = :existing)"));
    add.bindText(QStringLiteral(":key"), key)
        .bindText(QStringLiteral(":value"), value)
        .bindText(QStringLiteral(":label"), label)
        .bindText(QStringLiteral(":existing"), key);
    EnsureDatabaseOpen();
    {
        WriteTransaction write;
        const TSetting before = GetSetting(key);  // empty when the row is missing
        add.exec();
        writeSetting(key, value);
        // For a new row the old value is empty, so storing "1" is logged as a change from empty
        // text to "1", while storing empty text logs nothing.
        logSetting(before, key, value);
        write.commit();
    }
    return GetSetting(key);
}

int BackupsToKeep() {
    return BackupsToKeep(GetSetting(QStringLiteral("backup_keep")).value);
}

int BackupsToKeep(const QString &stored) {
    bool ok = false;
    const int keep = stored.trimmed().toInt(&ok);
    // " 7 " gives 7 and "0" gives 0 (keep all); empty text, "abc" and "-1" give 30.
    return ok && keep >= 0 ? keep : 30;
}

QHash<QString, QString> GetSettingValues() {
    QHash<QString, QString> values;
    for (const TSetting &setting : GetSettings()) {
        values.insert(setting.key, setting.value);
    }
    return values;
}

namespace {

// Equal texts, compared in a time that tells nothing about where they first differ.
bool sameInConstantTime(const QByteArray &a, const QByteArray &b) {
    // Differences are gathered with OR and the loop has no early exit: 'b' against 'c' leaves 1 in
    // differ, and later equal bytes cannot clear it. Unequal lengths start it at 1, so a text that
    // is merely the beginning of the other does not match.
    unsigned char differ = a.size() == b.size() ? 0 : 1;
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return differ == 0;
}

}  // namespace

bool IsAdminPassword(const QString &typed) {
    // The typed text is digested and compared with the stored digest. When admin_pwd is missing
    // its value reads as empty, which no digest equals.
    return !typed.isEmpty() &&
           sameInConstantTime(Md5Text(typed).toLatin1(),
                              GetSetting(QStringLiteral("admin_pwd")).value.toLatin1());
}

void SetAdminPassword(const QString &password) {
    // Goes through UpdateSetting, so the change is logged as a password change without its value.
    // Setting the same password again gives the same digest and no history entry.
    UpdateSetting(QStringLiteral("admin_pwd"), Md5Text(password));
}
