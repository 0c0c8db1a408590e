#pragma once

#include <QString>
#include <QStringList>

// Where the program keeps its files.
//
// The data folder holds the database, lanting.log and backups made beside it. A portable
// copy (its directory writable, or already holding a database) keeps them beside the
// program, as every earlier installation did. An installed copy (under /usr or
// C:\Program Files, which a user cannot write) keeps them in the user's own data place:
// ~/.local/share/lanting on Linux, %LOCALAPPDATA%\lanting on Windows. $LANTING_HOME
// overrides both. Tests point it at a temporary folder with ScopedDataDirectory.
QString DataDirectory();
// The user's own data place (made when missing), whatever the kind of copy.
QString PerUserDataDirectory();
// The lanting.ini files read, in order, a later one's values winning: beside the program
// (an installation's settings), then the data folder when that is another one.
QStringList InstallConfigPaths();
// True when the program runs from an installed layout: its files under ../share/lanting,
// or (Windows) the setup's uninstall.exe beside it.
bool IsInstalledLayout();

// A program of the installation's own (the spreadsheet reader) by its name: beside the
// program (Windows, a portable copy), in the installation's private folder
// (lib/<arch>/lanting on Linux), or in the build's bin folder (for the tests). Its path
// beside the program where it is nowhere.
QString HelperProgramPath(const QString &name);

// A report template by its relative path ("templates/label/normal.lrf"): looked up in
// the working directory first, then beside the program, then in the installation's shared
// files, so an installed program started from a menu still finds its templates. Tests
// point it at a folder of their own with ScopedTemplateDirectory.
QString TemplatePath(const QString &relative);

// For the length of a scope the program's files (or its templates) are looked for in
// the given folder; the end of the scope puts back what was there before, so one test
// cannot leave its folder to the next. An empty folder means the normal lookup.
class ScopedFolderOverride {
public:
    ~ScopedFolderOverride();
    ScopedFolderOverride(const ScopedFolderOverride &) = delete;
    ScopedFolderOverride &operator=(const ScopedFolderOverride &) = delete;

protected:
    ScopedFolderOverride(QString &slot, const QString &directory);

private:
    QString &m_slot;
    QString m_previous;
};

class ScopedDataDirectory : public ScopedFolderOverride {
public:
    explicit ScopedDataDirectory(const QString &directory);
};

class ScopedTemplateDirectory : public ScopedFolderOverride {
public:
    explicit ScopedTemplateDirectory(const QString &directory);
};

// The program's own files and folders are the operator's alone: on Linux every file it
// makes from now on is 0600 and every folder 0700, whatever the umask (the database, its
// journal, the log, backups, the copy kept before a restore, a server's dump). Made so
// too, when they exist: the per-user data folder, the database, its journal and the
// log. Called once at start, before any file is made. Nothing on Windows, where the
// per-user data place is private already.
void MakeOwnFilesPrivate();
// A document the operator chose to write (an export): the permissions it would have had
// without MakeOwnFilesPrivate.
void GiveUsualPermissions(const QString &path);
