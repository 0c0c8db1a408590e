/*
 * Encodes to UTF-8, hashes to 16 bytes, then widens their hex form to a QString.
 */
#include "Md5Text.h"

#include <QCryptographicHash>

QString Md5Text(const QString &text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}
