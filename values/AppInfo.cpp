/*
 * Keeps the title literal in ProgramTitle, from which the longer forms are joined.
 */
#include "AppInfo.h"

QString ProgramTitle() {
    return QStringLiteral("岚汀纺织印染公司管理系统");
}

QString ProgramVersion() {
    // QStringLiteral needs the macro to expand to a quoted string literal.
    return QStringLiteral(LANTING_VERSION);
}

QString ProgramTitleWithVersion() {
    return ProgramTitle() + QStringLiteral(" v") + ProgramVersion();
}

QString WindowTitle(const QString &windowName) {
    return windowName + QStringLiteral(" - ") + ProgramTitle();
}
