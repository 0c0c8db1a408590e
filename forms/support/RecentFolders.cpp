#include "RecentFolders.h"

#include "WindowPlacement.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace RecentFolders {

namespace {

// Every export (a workbook, a PDF, a template) shares one folder: the next save dialog
// opens where the last export went, whichever kind it was.
bool isExport(const QString &kind) {
    return kind == u"excel" || kind == u"pdf";
}

QString key(const QString &kind) {
    return QStringLiteral("folders/") + (isExport(kind) ? QStringLiteral("export") : kind);
}

}  // namespace

QString folderFor(const QString &kind) {
    QString remembered = WindowPlacement::userSettings().value(key(kind)).toString();
    if (remembered.isEmpty() && isExport(kind)) {
        // As an earlier version kept it, per kind.
        remembered =
            WindowPlacement::userSettings().value(QStringLiteral("folders/") + kind).toString();
    }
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
