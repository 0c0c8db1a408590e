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
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir;
}

void SetProgramDirectory(const QString &directory) {
    overrideDirectory() = directory;
}

QString InstallConfigPath() {
    return QDir(ProgramDirectory()).filePath(QStringLiteral("lanting.ini"));
}
