// What a search takes from the text typed or pasted into a search field.
#include "ListQueries.h"

#include <algorithm>

QString SearchText(const QString &typed) {
    QString text;
    text.reserve(std::min<qsizetype>(typed.size(), SearchTextLimit));
    for (qsizetype i = 0; i < typed.size() && text.size() < SearchTextLimit; ++i) {
        const QChar c = typed.at(i);
        if (c.isHighSurrogate() && i + 1 < typed.size() && typed.at(i + 1).isLowSurrogate()) {
            if (text.size() + 2 > SearchTextLimit) {
                break;  // a character is never cut in half
            }
            text += c;
            text += typed.at(++i);
        } else if (!c.isSurrogate() && c.category() != QChar::Other_Control) {
            text += c;  // half a pair is no character: left out, as control characters are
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
