#pragma once

#include <QString>

// Where the program keeps its files: the database and lanting.ini lie in the
// program's own directory (or in $LANTING_HOME when set). Tests point it at a
// temporary folder.
QString ProgramDirectory();
void SetProgramDirectory(const QString &directory);  // empty: the executable's folder
QString InstallConfigPath();                         // lanting.ini beside the program
