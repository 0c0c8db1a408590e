#pragma once

#include <QString>

// Where the program keeps its files: the database and lanting.ini lie in the
// program's own directory (or in $LANTING_HOME when set). Tests point it at a
// temporary folder.
QString ProgramDirectory();
void SetProgramDirectory(const QString &directory);  // empty: the executable's folder
QString InstallConfigPath();                         // lanting.ini beside the program

// A report template by its relative path ("templates/label/normal.lrf"): looked up in
// the working directory first, then beside the program, so an installed program started
// from a menu still finds its templates. Tests point it at a folder of their own.
QString TemplatePath(const QString &relative);
void SetTemplateDirectory(const QString &directory);  // empty: the lookup above
