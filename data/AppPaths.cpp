#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

QString &templateDirectory() {
    static QString dir;
    return dir;
}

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

ScopedFolderOverride::ScopedFolderOverride(QString &slot, const QString &directory)
    : m_slot(slot), m_previous(std::exchange(slot, directory)) {}

ScopedFolderOverride::~ScopedFolderOverride() {
    m_slot = m_previous;
}

ScopedProgramDirectory::ScopedProgramDirectory(const QString &directory)
    : ScopedFolderOverride(overrideDirectory(), directory) {}

QString InstallConfigPath() {
    return QDir(ProgramDirectory()).filePath(QStringLiteral("lanting.ini"));
}

ScopedTemplateDirectory::ScopedTemplateDirectory(const QString &directory)
    : ScopedFolderOverride(templateDirectory(), directory) {}

QString TemplatePath(const QString &relative) {
    if (!templateDirectory().isEmpty()) {
        return QDir(templateDirectory()).filePath(relative);
    }
    const QString inWorkingDirectory = QDir::current().filePath(relative);
    if (QFileInfo::exists(inWorkingDirectory)) {
        return inWorkingDirectory;
    }
    return QDir(QCoreApplication::applicationDirPath()).filePath(relative);
}
