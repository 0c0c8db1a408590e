#pragma once

#include <QString>

// The program's name and version, each said once. The version comes from the build
// (the project() line of CMake), so a release changes it in one place.
QString ProgramTitle();                          // "岚汀纺织印染公司管理系统"
QString ProgramVersion();                        // "2.0"
QString ProgramTitleWithVersion();               // "岚汀纺织印染公司管理系统 v2.0"
QString WindowTitle(const QString &windowName);  // "出库单编辑 - 岚汀纺织印染公司管理系统"
