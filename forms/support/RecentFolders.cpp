#include "RecentFolders.h"

#include "WindowPlacement.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace RecentFolders {

namespace {

QString key(const QString &kind) {
    return QStringLiteral("folders/") + kind;
}

}  // namespace

QString folderFor(const QString &kind) {
    const QString remembered = WindowPlacement::userSettings().value(key(kind)).toString();
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) {
        return remembered;
    }
    // A folder that is gone (a USB stick taken out) gives way to the documents folder,
    // and where there is none, to the home folder: a dialog asked for a folder that does
    // not exist would open in the working folder instead.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString pathFor(const QString &kind, const QString &fileName) {
    return QDir(folderFor(kind)).filePath(fileName);
}

void rememberFile(const QString &kind, const QString &filePath) {
    rememberFolder(kind, QFileInfo(filePath).absolutePath());
}

void rememberFolder(const QString &kind, const QString &folder) {
    if (!folder.isEmpty()) {
        WindowPlacement::userSettings().setValue(key(kind), QDir::cleanPath(folder));
    }
}

}  // namespace RecentFolders
