#include "InstallConfig.h"

#include "AppPaths.h"

#include <QSettings>
#include <QStringList>

namespace {

// QSettings reads an unquoted value with a comma as a list; a password may hold commas.
QString readText(const QSettings &ini, const QString &key) {
    const QVariant v = ini.value(key);
    return v.userType() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString();
}

}  // namespace

InstallConfig InstallConfig::load(const QString &path) {
    const QSettings ini(path, QSettings::IniFormat);
    InstallConfig config;
    config.initialAdminPassword = readText(ini, QStringLiteral("install/initial_admin_password"));
    config.downloadUrl = readText(ini, QStringLiteral("install/download_url")).trimmed();
    if (config.downloadUrl.isEmpty()) {
        config.downloadUrl = QString::fromLatin1(DefaultDownloadUrl);
    }
    return config;
}

InstallConfig InstallConfig::load() {
    return load(InstallConfigPath());
}
