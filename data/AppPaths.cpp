#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString &overrideDirectory() {
    static QString dir;
    return dir;
}

}  // namespace

QString ProgramDirectory() {
    const QString &dir = overrideDirectory();
    if (!dir.isEmpty()) {
        return dir;
    }
    // LANTING_HOME keeps the database and lanting.ini elsewhere, for a second
    // installation on one machine or a demonstration.
    const QString home = qEnvironmentVariable("LANTING_HOME");
    return home.isEmpty() ? QCoreApplication::applicationDirPath() : home;
}

void SetProgramDirectory(const QString &directory) {
    overrideDirectory() = directory;
}

QString InstallConfigPath() {
    return QDir(ProgramDirectory()).filePath(QStringLiteral("lanting.ini"));
}
