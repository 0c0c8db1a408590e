#pragma once

#include <QString>

// Where the program keeps its files: the database and lanting.ini lie in the
// program's own directory (or in $LANTING_HOME when set). Tests point it at a
// temporary folder with ScopedProgramDirectory.
QString ProgramDirectory();
QString InstallConfigPath();  // lanting.ini beside the program

// A report template by its relative path ("templates/label/normal.lrf"): looked up in
// the working directory first, then beside the program, so an installed program started
// from a menu still finds its templates. Tests point it at a folder of their own with
// ScopedTemplateDirectory.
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

class ScopedProgramDirectory : public ScopedFolderOverride {
public:
    explicit ScopedProgramDirectory(const QString &directory);
};

class ScopedTemplateDirectory : public ScopedFolderOverride {
public:
    explicit ScopedTemplateDirectory(const QString &directory);
};
