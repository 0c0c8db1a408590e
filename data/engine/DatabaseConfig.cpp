/*
 * Works out which database to open, and says why when the settings make no sense. load() takes the
 * environment variable first and otherwise goes through the configuration files in order, checking
 * each for its encoding and for typos before readSection() turns its section into a
 * DatabaseConfig. Connection strings go through fromConnectionString(), where take() sorts the
 * parameters into fields and gathers the rest in options; connectOptions() later parses that text
 * again, so quoted() and keyValues() must agree on the escapes. Errors are not thrown: they travel
 * in problem, and the first one found ends the search.
 */
#include "DatabaseConfig.h"

#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// key=value pairs of a libpq connection string; a value may be single-quoted with
// backslash escapes, as libpq reads it.
QList<std::pair<QString, QString>> keyValues(const QString &text) {
    QList<std::pair<QString, QString>> pairs;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace()) {
            ++i;
        }
        const qsizetype keyStart = i;
        while (i < n && text[i] != u'=' && !text[i].isSpace()) {
            ++i;
        }
        const QString key = text.mid(keyStart, i - keyStart);
        while (i < n && text[i].isSpace()) {
            ++i;
        }
        // One malformed pair voids the whole text, the pairs before it too; fromConnectionString()
        // takes the empty list as unrecognisable.
        if (key.isEmpty() || i >= n || text[i] != u'=') {
            return {};
        }
        ++i;
        while (i < n && text[i].isSpace()) {
            ++i;
        }
        QString value;
        if (i < n && text[i] == u'\'') {
            ++i;
            while (i < n && text[i] != u'\'') {
                // The backslash is dropped and the character after it taken as it is, so an
                // escaped quote does not end the value: 'a\'b' reads as a'b.
                if (text[i] == u'\\' && i + 1 < n) {
                    ++i;
                }
                value += text[i++];
            }
            ++i;
        } else {
            while (i < n && !text[i].isSpace()) {
                value += text[i++];
            }
        }
        pairs.append({key, value});
    }
    return pairs;
}

QString quoted(const QString &value) {
    QString escaped = value;
    // Backslashes are doubled first; the other way round, those just added before quotes would be
    // doubled as well, and the quote would end the value.
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + escaped + u'\'';
}

void take(DatabaseConfig &config, const QString &key, const QString &value) {
    if (key == u"host" || key == u"hostaddr") {
        config.host = value;
    } else if (key == u"port") {
        config.port = value.toInt();
    } else if (key == u"dbname") {
        config.dbname = value;
    } else if (key == u"user") {
        config.user = value;
    } else if (key == u"service") {
        config.service = value;
    } else {
        // Passed on to libpq as given (a password here too, when a connection string
        // carries one; lanting.ini never does, and no message shows the options).
        config.options += u' ' + key + u'=' + quoted(value);
    }
}

}  // namespace

QString DatabaseConfig::serverName() const {
    if (!service.isEmpty() && host.isEmpty()) {
        return QStringLiteral("service=") + service;
    }
    const QString where = host.isEmpty() ? QStringLiteral("localhost") : host;
    // Without a database name libpq uses the user's name, so that is what is shown: host db and
    // user shop give db/shop.
    return where + u'/' + (dbname.isEmpty() ? user : dbname);
}

QString DatabaseConfig::connectOptions() const {
    QString result;
    if (!service.isEmpty()) {
        result = QStringLiteral("service=") + quoted(service);
    }
    // With service lan and options sslmode='require' the result is
    // service='lan';sslmode='require'. Each value is quoted anew because keyValues() has taken the
    // quotes off.
    for (const auto &[key, value] : keyValues(options)) {
        if (!result.isEmpty()) {
            result += u';';
        }
        result += key + u'=' + quoted(value);
    }
    return result;
}

DatabaseConfig DatabaseConfig::fromConnectionString(const QString &text) {
    DatabaseConfig config;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return config;
    }
    // A server was meant: whatever goes wrong below is a problem, never the file.
    config.engine = Engine::PostgreSQL;
    if (trimmed.startsWith(u"postgresql://") || trimmed.startsWith(u"postgres://")) {
        const QUrl url(trimmed, QUrl::StrictMode);
        if (!url.isValid() || (url.host().isEmpty() && url.path().size() <= 1)) {
            config.problem =
                QStringLiteral("无法识别的数据库地址（%1）")
                    .arg(url.isValid() ? QStringLiteral("缺少服务器和数据库") : url.errorString());
            return config;
        }
        config.host = url.host();
        config.port = url.port(0);
        config.user = url.userName();
        config.dbname = url.path().mid(1);
        for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
            take(config, key, value);
        }
        if (!url.password().isEmpty()) {
            take(config, QStringLiteral("password"), url.password());
        }
        return config;
    }
    const auto pairs = keyValues(trimmed);
    if (pairs.isEmpty()) {
        config.problem = QStringLiteral(
            "无法识别的数据库地址：应写成 host=… dbname=… 或 "
            "postgresql://…");
        return config;
    }
    for (const auto &[key, value] : pairs) {
        take(config, key, value);
    }
    return config;
}

namespace {

// UTF-16 (as Windows' Notepad may save it) reads as nothing at all through QSettings.
bool looksLikeUtf16(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = file.read(4096);
    // UTF-16 saved without a byte order mark still shows itself by the zero byte in each plain
    // Latin letter, which ordinary UTF-8 text does not have.
    return head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") || head.contains('\0');
}

const QStringList &knownKeys() {
    static const QStringList known{QStringLiteral("engine"),  QStringLiteral("service"),
                                   QStringLiteral("host"),    QStringLiteral("port"),
                                   QStringLiteral("dbname"),  QStringLiteral("user"),
                                   QStringLiteral("password")};
    return known;
}

// Letters to add, drop or change to make one word the other, case aside.
int distance(const QString &a, const QString &b) {
    const QString x = a.toLower();
    const QString y = b.toLower();
    std::vector<int> row(size_t(y.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j) {
        row[j] = int(j);
    }
    for (qsizetype i = 1; i <= x.size(); ++i) {
        // row holds the costs for the previous letter of x until it is overwritten from the left;
        // diagonal keeps the old value one column back, which changing a letter builds on. Turning
        // prot into port costs 2, one change for each of the two swapped letters.
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= y.size(); ++j) {
            const int above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j) - 1] + 1,
                                       diagonal + (x.at(i - 1) == y.at(j - 1) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

// A word written almost as a known one (its case, or a letter or two, off): a typo that
// would otherwise be passed over and leave the program on a new, empty local file.
std::optional<QString> misspelt(const QString &written, const QStringList &known) {
    if (known.contains(written)) {
        return std::nullopt;
    }
    for (const QString &word : known) {
        // The allowance grows with the word: 1 for port, host and user, 2 for the longer ones. So
        // hst is taken for host, while prot, 2 away from port, is not, and is left for
        // readSection() to refuse as unknown. A word off only in its case has distance 0 and
        // counts as misspelt too.
        if (distance(written, word) <= std::min<qsizetype>(2, word.size() / 3)) {
            return word;
        }
    }
    return std::nullopt;
}

// The typos in one file that would leave a server's settings unread: a section or key
// written almost right, or server settings without the engine that uses them.
QString typoIn(const QString &path, QSettings &ini) {
    const QString file = QDir::toNativeSeparators(path);
    for (const QString &group : ini.childGroups()) {
        if (const std::optional<QString> meant = misspelt(group, {QStringLiteral("database")})) {
            return QStringLiteral("文件 %1 的 [%2] 写错了：应写作 [%3]").arg(file, group, *meant);
        }
    }
    ini.beginGroup(QStringLiteral("database"));
    const QStringList keys = ini.childKeys();
    // load() opens the same group on this object afterwards, and groups nest, so it has to be
    // closed here.
    ini.endGroup();
    bool serverKeys = false;
    for (const QString &key : keys) {
        if (const std::optional<QString> meant = misspelt(key, knownKeys())) {
            return QStringLiteral("文件 %1 的 [database] %2 写错了：应写作 %3")
                .arg(file, key, *meant);
        }
        serverKeys = serverKeys || (knownKeys().contains(key) && key != u"engine");
    }
    // load() passes over a file whose section has no engine, so without this check host and dbname
    // would be ignored without a word.
    if (serverKeys && !keys.contains(QStringLiteral("engine"))) {
        return QStringLiteral(
                   "文件 %1 的 [database] 写了服务器的设置，却没有 engine：请加上一行 "
                   "engine=postgresql（或 engine=sqlite，用本机文件）")
            .arg(file);
    }
    return {};
}

// The [database] section of one file (ini, inside that group), when it names a server; a
// problem names the file and the key.
DatabaseConfig readSection(const QString &path, const QSettings &ini, const QString &engine) {
    DatabaseConfig config;
    // Set before any check, so that a configuration refused below still counts as a server's.
    config.engine = DatabaseConfig::Engine::PostgreSQL;
    const auto where = [&path](const QString &key) {
        return QStringLiteral("文件 %1 的 [database] %2").arg(QDir::toNativeSeparators(path), key);
    };
    if (engine.compare(u"postgresql", Qt::CaseInsensitive) != 0) {
        config.problem = QStringLiteral(
                             "%1 的值“%2”无法识别：请写 sqlite（本机文件）或 "
                             "postgresql（数据库服务器）")
                             .arg(where(QStringLiteral("engine")), engine);
        return config;
    }
    for (const QString &key : ini.childKeys()) {
        // password counts as known and is let through, though its value is not read below.
        if (!knownKeys().contains(key.toLower())) {
            config.problem = QStringLiteral("%1：不认识的设置项").arg(where(key));
            return config;
        }
    }
    const QString port = ini.value(QStringLiteral("port")).toString().trimmed();
    // A blank port gives 0, libpq's default; 5432x and 70000 are refused.
    bool portOk = port.isEmpty();
    config.port = portOk ? 0 : port.toInt(&portOk);
    if (!portOk || config.port < 0 || config.port > 65535) {
        config.problem =
            QStringLiteral("%1 的值“%2”不是端口号").arg(where(QStringLiteral("port")), port);
        return config;
    }
    config.service = ini.value(QStringLiteral("service")).toString().trimmed();
    config.host = ini.value(QStringLiteral("host")).toString().trimmed();
    config.dbname = ini.value(QStringLiteral("dbname")).toString().trimmed();
    config.user = ini.value(QStringLiteral("user")).toString().trimmed();
    // A service can supply the database name itself, so either of the two will do. A missing host
    // is no problem here, since libpq has a default for it.
    if (config.service.isEmpty() && config.dbname.isEmpty()) {
        config.problem =
            QStringLiteral("%1：缺少数据库名（或 service）").arg(where(QStringLiteral("dbname")));
    }
    return config;
}

}  // namespace

DatabaseConfig DatabaseConfig::load() {
    const QString url = qEnvironmentVariable("LANTING_DATABASE_URL");
    if (!url.trimmed().isEmpty()) {
        DatabaseConfig config = fromConnectionString(url);
        if (!config.problem.isEmpty()) {
            config.problem = QStringLiteral("环境变量 LANTING_DATABASE_URL：") + config.problem;
        }
        return config;
    }
    DatabaseConfig config;
    for (const QString &path : InstallConfigPaths()) {
        if (!QFileInfo::exists(path)) {
            continue;
        }
        // This must come before QSettings reads the file: it would find no section in UTF-16 text,
        // and the file would be passed over.
        if (looksLikeUtf16(path)) {
            config = DatabaseConfig{};
            config.problem = QStringLiteral(
                                 "文件 %1 不是 UTF-8 文本（可能保存成了 UTF-16）："
                                 "请用记事本“另存为”UTF-8 编码")
                                 .arg(QDir::toNativeSeparators(path));
            return config;
        }
        QSettings ini(path, QSettings::IniFormat);
        const QString typo = typoIn(path, ini);
        if (!typo.isEmpty()) {
            config = DatabaseConfig{};
            config.problem = typo;
            return config;
        }
        ini.beginGroup(QStringLiteral("database"));
        const QString engine = ini.value(QStringLiteral("engine")).toString().trimmed();
        // A file without an engine leaves in force what an earlier one said; engine=sqlite, by
        // contrast, undoes an earlier file's server.
        if (engine.isEmpty()) {
            continue;
        }
        // A later file's section replaces an earlier one as a whole.
        config = engine.compare(u"sqlite", Qt::CaseInsensitive) == 0
                     ? DatabaseConfig{}
                     : readSection(path, ini, engine);
        if (!config.problem.isEmpty()) {
            return config;
        }
    }
    return config;
}
