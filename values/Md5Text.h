#pragma once

#include <QString>

// The MD5 digest of the text's UTF-8 bytes as 32 lowercase hexadecimal digits: the
// stored form of the administrator password.
QString Md5Text(const QString &text);
