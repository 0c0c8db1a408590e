/*
 * Turns a typed name into a file name in fixed steps: replace forbidden characters, cut the tail,
 * then handle an empty result and reserved device names.
 */
#include "FileNames.h"

#include <QRegularExpression>

namespace {

bool isForbidden(QChar c) {
    return QStringView(u"\\/:*?\"<>|").contains(c) || c.category() == QChar::Other_Control ||
           c.category() == QChar::Other_Format;
}

// Windows compares the part before the first dot, trailing spaces dropped.
bool isReservedDevice(const QString &name) {
    static const QRegularExpression reserved(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"),
        QRegularExpression::CaseInsensitiveOption);
    // "nul .txt" gives the stem "nul " and then "nul", so it is caught although an extension
    // follows.
    QString stem = name.section(u'.', 0, 0);
    while (stem.endsWith(u' ')) {
        stem.chop(1);
    }
    return reserved.match(stem).hasMatch();
}

}  // namespace

QString SafeFileName(const QString &name) {
    QString safe = name;
    for (QChar &c : safe) {
        if (isForbidden(c)) {
            c = u'_';
        }
    }
    // One loop cuts mixed endings such as "a. ."; a name of only dots ends up empty.
    while (safe.endsWith(u'.') || safe.endsWith(u' ')) {
        safe.chop(1);
    }
    if (safe.isEmpty()) {
        return QStringLiteral("_");
    }
    if (isReservedDevice(safe)) {
        safe.prepend(u'_');
    }
    return safe;
}
