// What a search takes from the text typed or pasted into a search field.
#include "ListQueries.h"

#include <algorithm>

QString SearchText(const QString &typed) {
    QString text;
    text.reserve(std::min<qsizetype>(typed.size(), SearchTextLimit));
    for (const QChar c : typed) {
        if (text.size() == SearchTextLimit) {
            break;
        }
        if (c.category() != QChar::Other_Control) {
            text += c;
        }
    }
    return text;
}

QString LiteralContainsPattern(const QString &text) {
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_') {
            escaped += u'\\';
        }
        escaped += c;
    }
    return u'%' + escaped + u'%';
}
