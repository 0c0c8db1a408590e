#include "DatabaseConfig.h"

#include "AppPaths.h"

#include <QFileInfo>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>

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
    return where + u'/' + (dbname.isEmpty() ? user : dbname);
}

QString DatabaseConfig::connectOptions() const {
    QString result;
    if (!service.isEmpty()) {
        result = QStringLiteral("service=") + quoted(service);
    }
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
    if (trimmed.startsWith(u"postgresql://") || trimmed.startsWith(u"postgres://")) {
        const QUrl url(trimmed);
        if (!url.isValid()) {
            return config;
        }
        config.engine = Engine::PostgreSQL;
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
        return config;
    }
    config.engine = Engine::PostgreSQL;
    for (const auto &[key, value] : pairs) {
        take(config, key, value);
    }
    return config;
}

DatabaseConfig DatabaseConfig::load() {
    const QString url = qEnvironmentVariable("LANTING_DATABASE_URL");
    if (!url.trimmed().isEmpty()) {
        return fromConnectionString(url);
    }
    DatabaseConfig config;
    for (const QString &path : InstallConfigPaths()) {
        if (!QFileInfo::exists(path)) {
            continue;
        }
        const QSettings ini(path, QSettings::IniFormat);
        const QString engine = ini.value(QStringLiteral("database/engine")).toString().trimmed();
        if (engine.isEmpty()) {
            continue;
        }
        // A later file's section replaces an earlier one as a whole.
        config = DatabaseConfig{};
        if (engine.compare(u"postgresql", Qt::CaseInsensitive) != 0) {
            continue;
        }
        config.engine = Engine::PostgreSQL;
        config.service = ini.value(QStringLiteral("database/service")).toString().trimmed();
        config.host = ini.value(QStringLiteral("database/host")).toString().trimmed();
        config.port = ini.value(QStringLiteral("database/port")).toInt();
        config.dbname = ini.value(QStringLiteral("database/dbname")).toString().trimmed();
        config.user = ini.value(QStringLiteral("database/user")).toString().trimmed();
    }
    return config;
}
