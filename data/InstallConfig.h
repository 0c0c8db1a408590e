#pragma once

#include <QString>

// The installation's own settings from lanting.ini, section [install]. The file is
// only read, never written.
struct InstallConfig {
    QString initialAdminPassword;  // empty: not configured
    QString downloadUrl;           // never empty: the maker's page when not configured

    static InstallConfig load(const QString &path);
    // Every lanting.ini of InstallConfigPaths(), a later file's values winning.
    static InstallConfig load();
};

inline constexpr auto DefaultDownloadUrl = "https://www.lanting-soft.com/download";
