#include "AppPaths.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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

QString programFolder() {
    return QCoreApplication::applicationDirPath();
}

// The installation's shared files: <prefix>/share/lanting beside <prefix>/bin.
QString sharedFolder() {
    return QDir::cleanPath(programFolder() + QStringLiteral("/../share/lanting"));
}

}  // namespace

QString HelperProgramPath(const QString &name) {
#ifdef Q_OS_WIN
    const QString file = name + QStringLiteral(".exe");
#else
    const QString &file = name;
#endif
    const QStringList candidates{
        QDir(programFolder()).filePath(file),
        QDir::cleanPath(programFolder() + QStringLiteral("/../") +
                        QStringLiteral(LANTING_PRIVATE_LIBDIR) + u'/' + file),
        QDir::cleanPath(programFolder() + QStringLiteral("/../bin/") + file),
    };
    for (const QString &path : candidates) {
        if (QFileInfo(path).isExecutable()) {
            return path;
        }
    }
    return candidates.front();
}

bool IsInstalledLayout() {
    // On Windows the setup leaves its uninstaller beside the program (a per-user
    // installation's folder is writable, yet it is no portable copy); the portable ZIP
    // has none.
    return QFileInfo(sharedFolder()).isDir() ||
           QFileInfo::exists(QDir(programFolder()).filePath(QStringLiteral("uninstall.exe")));
}

QString PerUserDataDirectory() {
    // GenericDataLocation is ~/.local/share on Linux and %LOCALAPPDATA% on Windows: a
    // database must not roam with a Windows profile, and the folder name stays ASCII
    // whatever the program's title is.
    const QString dir = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                            .filePath(QStringLiteral("lanting"));
    QDir().mkpath(dir);
    return dir;
}

QString DataDirectory() {
    const QString &dir = overrideDirectory();
    if (!dir.isEmpty()) {
        return dir;
    }
    // LANTING_HOME keeps the database and lanting.ini elsewhere, for a second
    // installation on one machine or a demonstration.
    const QString home = qEnvironmentVariable("LANTING_HOME");
    if (!home.isEmpty()) {
        return home;
    }
    // A copy that already has its database beside it keeps it there. An installed copy
    // never writes into its installation, even when run by an administrator who could.
    const QString program = programFolder();
    if (QFileInfo::exists(QDir(program).filePath(QStringLiteral("database")))) {
        return program;
    }
    if (!IsInstalledLayout() && QFileInfo(program).isWritable()) {
        return program;
    }
    return PerUserDataDirectory();
}

QStringList InstallConfigPaths() {
    const QString data = QDir(DataDirectory()).filePath(QStringLiteral("lanting.ini"));
    // Set by a test or by LANTING_HOME: that folder's file alone.
    if (!overrideDirectory().isEmpty() || !qEnvironmentVariable("LANTING_HOME").isEmpty()) {
        return {data};
    }
    const QString beside = QDir(programFolder()).filePath(QStringLiteral("lanting.ini"));
    if (QFileInfo(beside).absoluteFilePath() == QFileInfo(data).absoluteFilePath()) {
        return {beside};
    }
    return {beside, data};
}

ScopedFolderOverride::ScopedFolderOverride(QString &slot, const QString &directory)
    : m_slot(slot), m_previous(std::exchange(slot, directory)) {}

ScopedFolderOverride::~ScopedFolderOverride() {
    m_slot = m_previous;
}

ScopedDataDirectory::ScopedDataDirectory(const QString &directory)
    : ScopedFolderOverride(overrideDirectory(), directory) {}

ScopedTemplateDirectory::ScopedTemplateDirectory(const QString &directory)
    : ScopedFolderOverride(templateDirectory(), directory) {}

QString TemplatePath(const QString &relative) {
    if (!templateDirectory().isEmpty()) {
        return QDir(templateDirectory()).filePath(relative);
    }
    for (const QString &folder : {QDir::currentPath(), programFolder(), sharedFolder()}) {
        const QString path = QDir(folder).filePath(relative);
        if (QFileInfo::exists(path)) {
            return path;
        }
    }
    // Not found anywhere: the path beside the program, named in the message that follows.
    return QDir(programFolder()).filePath(relative);
}

namespace {

#ifdef Q_OS_UNIX
mode_t &usualUmask() {
    static mode_t mask = 022;
    return mask;
}
#endif

}  // namespace

void MakeOwnFilesPrivate() {
#ifdef Q_OS_UNIX
    static const mode_t before = ::umask(077);
    usualUmask() = before;
    const QDir data(DataDirectory());
    const auto ownerOnly = [](const QString &path, QFileDevice::Permissions permissions) {
        if (QFileInfo::exists(path) && !QFile::setPermissions(path, permissions)) {
            qWarning("could not make %s private", qPrintable(path));
        }
    };
    const QFileDevice::Permissions file = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (data.absolutePath() == QDir(PerUserDataDirectory()).absolutePath()) {
        ownerOnly(data.absolutePath(), file | QFileDevice::ExeOwner);
    }
    for (const char *name : {"database", "database-journal", "database-wal", "lanting.log"}) {
        ownerOnly(data.filePath(QString::fromLatin1(name)), file);
    }
#endif
}

void GiveUsualPermissions(const QString &path) {
#ifdef Q_OS_UNIX
    const mode_t mode = 0666 & ~usualUmask();
    if (::chmod(QFile::encodeName(path).constData(), mode) != 0) {
        qWarning("could not set the usual permissions of %s", qPrintable(path));
    }
#else
    Q_UNUSED(path);
#endif
}
