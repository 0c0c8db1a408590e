#include "InstallConfig.h"

#include "AppPaths.h"

#include <QFileInfo>

#include <QFile>
#include <QSettings>
#include <QStringList>

namespace {

// QSettings reads an unquoted value with a comma as a list; a password may hold commas.
QString readText(const QSettings &ini, const QString &key) {
    const QVariant v = ini.value(key);
    return v.userType() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString();
}

// The password exactly as the installer wrote it: every character after the first "="
// to the end of its line, spaces, ";", "#", "\\" and quotes included. INI parsing would
// cut it at ";", drop quotes and spaces and read escapes, and the installer's password
// would be refused.
QString literalValue(const QString &path, QStringView section, QStringView key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QString current;
    QString value;
    const QString text = QString::fromUtf8(file.readAll());
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        const QStringView trimmed = line.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            current = trimmed.mid(1, trimmed.size() - 2).trimmed().toString();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || current.compare(section, Qt::CaseInsensitive) != 0) {
            continue;
        }
        if (line.left(equals).trimmed() == key) {
            value = line.mid(equals + 1).toString();  // the last one wins, as in INI files
        }
    }
    return value;
}

}  // namespace

InstallConfig InstallConfig::load(const QString &path) {
    const QSettings ini(path, QSettings::IniFormat);
    InstallConfig config;
    config.initialAdminPassword = literalValue(path, u"install", u"initial_admin_password");
    config.downloadUrl = readText(ini, QStringLiteral("install/download_url")).trimmed();
    if (config.downloadUrl.isEmpty()) {
        config.downloadUrl = QString::fromLatin1(DefaultDownloadUrl);
    }
    return config;
}

InstallConfig InstallConfig::load() {
    // The installation's file first, then the user's: a value set in a later file wins.
    InstallConfig config;
    config.downloadUrl = QString::fromLatin1(DefaultDownloadUrl);
    for (const QString &path : InstallConfigPaths()) {
        if (!QFileInfo::exists(path)) {
            continue;
        }
        const InstallConfig next = load(path);
        if (!next.initialAdminPassword.isEmpty()) {
            config.initialAdminPassword = next.initialAdminPassword;
        }
        if (next.downloadUrl != QString::fromLatin1(DefaultDownloadUrl)) {
            config.downloadUrl = next.downloadUrl;
        }
    }
    return config;
}
