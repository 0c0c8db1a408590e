#include "Workstation.h"

#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

QString ThisWorkstation() {
    static const QString name = [] {
#ifdef Q_OS_WIN
        // The name Windows shows as the computer's, without a name lookup.
        QString host = qEnvironmentVariable("COMPUTERNAME");
        if (host.isEmpty()) {
            host = QSysInfo::machineHostName();
        }
#else
        const QString host = QSysInfo::machineHostName();
#endif
        return host.isEmpty() ? QStringLiteral("未知电脑") : host;
    }();
    return name;
}

QString ThisOsUser() {
    static const QString name = [] {
#ifdef Q_OS_WIN
        // Windows names the account in USERNAME; a USER there comes from elsewhere (a
        // Unix-like shell).
        QString user = qEnvironmentVariable("USERNAME");
#else
        QString user = qEnvironmentVariable("USER");
#endif
#ifdef Q_OS_UNIX
        if (user.isEmpty()) {
            if (const passwd *account = getpwuid(getuid())) {
                user = QString::fromLocal8Bit(account->pw_name);
            }
        }
#endif
        return user;
    }();
    return name;
}
