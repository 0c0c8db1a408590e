#pragma once

#include <QString>

// Where a file dialog opens: the first time in the user's documents folder, after that
// in the folder last used for that kind of file ("backup", "import"; every export,
// "excel" and "pdf" alike, shares one), remembered per user like the window sizes.
namespace RecentFolders {

QString folderFor(const QString &kind);
// A proposed file name in that folder.
QString pathFor(const QString &kind, const QString &fileName);
// Remembers the folder of a chosen file, or a chosen folder itself.
void rememberFile(const QString &kind, const QString &filePath);
void rememberFolder(const QString &kind, const QString &folder);

}  // namespace RecentFolders
