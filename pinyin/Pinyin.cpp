#include "Pinyin.h"

#include "PinyinTable.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace {

// The longest name a search key is made of: a name of ten thousand characters written by
// another tool is still found by its beginning, and its key stays small.
constexpr int kSearchCharacters = 500;

const PinyinTable::Entry *entryOf(char32_t c) {
    const PinyinTable::Entry *begin = PinyinTable::kEntries;
    const PinyinTable::Entry *end = begin + PinyinTable::kEntryCount;
    const auto *found = std::lower_bound(
        begin, end, c, [](const PinyinTable::Entry &e, char32_t cp) { return e.cp < cp; });
    return found != end && found->cp == c ? found : nullptr;
}

QLatin1StringView syllable(int index) {
    return QLatin1StringView(PinyinTable::kSyllables[index]);
}

// The name's code points as a list reads them: compatibility forms folded (全角 Ａ as A,
// ０ as 0, a compatibility ideograph as its unified character).
std::vector<char32_t> codePoints(QStringView name) {
    const QList<uint> units = name.toString().normalized(QString::NormalizationForm_KC).toUcs4();
    return {units.begin(), units.end()};
}

bool isAsciiLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool isAsciiDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

bool isSpace(char32_t c) {
    return QChar::isSpace(c) || QChar::category(c) == QChar::Other_Control;
}

QString hex6(char32_t c) {
    return QStringLiteral("%1").arg(quint32(c), 6, 16, QLatin1Char('0')).toUpper();
}

// A run of digits as one segment: its value's length and digits, then how many zeros led,
// so 2 < 10 and 2 < 02.
QString numberSegment(const QString &digits) {
    qsizetype zeros = 0;
    while (zeros < digits.size() && digits.at(zeros) == u'0') {
        ++zeros;
    }
    const QString value = digits.mid(zeros);
    return u'0' + QStringLiteral("%1").arg(value.size(), 2, 10, QLatin1Char('0')) + value +
           QStringLiteral(" 0") + QStringLiteral("%1").arg(zeros, 2, 10, QLatin1Char('0'));
}

// One character's segment of a sort key. Each is what decides the order first (a
// syllable, a letter, a number, a marker) and a space, then what breaks ties in a fixed
// width: no segment begins another, so keys compare segment by segment.
QString characterSegment(char32_t c) {
    if (isAsciiLetter(c)) {
        const auto letter = QChar(char16_t(c));
        return letter.toLower() + QStringLiteral(" 1") + letter;
    }
    if (const PinyinTable::Entry *e = entryOf(c)) {
        return syllable(e->syllable) + QStringLiteral(" 2") + QString::number(e->tone) + hex6(c);
    }
    const QChar::Category category = QChar::category(c);
    const bool mark =
        (category >= QChar::Punctuation_Connector && category <= QChar::Punctuation_Other) ||
        (category >= QChar::Symbol_Math && category <= QChar::Symbol_Other) ||
        category == QChar::Mark_NonSpacing;
    return (mark ? u'!' : u'~') + hex6(c) + u' ';
}

}  // namespace

namespace Pinyin {

QStringList ReadingsOf(char32_t c) {
    QStringList readings;
    if (const PinyinTable::Entry *e = entryOf(c)) {
        for (unsigned i = 0; i < e->count; ++i) {
            readings << syllable(PinyinTable::kReadings[e->first + i]);
        }
    }
    return readings;
}

QString SortKey(QStringView name) {
    QString key;
    QString digits;
    int characters = 0;
    for (const char32_t c : codePoints(name)) {
        if (characters >= KeyCharacters) {
            break;
        }
        if (isSpace(c)) {
            continue;
        }
        ++characters;
        if (isAsciiDigit(c) && digits.size() < 99) {
            digits += QChar(char16_t(c));
            continue;
        }
        if (!digits.isEmpty()) {
            key += numberSegment(digits);
            digits.clear();
        }
        if (isAsciiDigit(c)) {
            digits += QChar(char16_t(c));
        } else {
            key += characterSegment(c);
        }
    }
    if (!digits.isEmpty()) {
        key += numberSegment(digits);
    }
    return key;
}

QString SearchKey(QStringView name) {
    QString key(u';');
    int characters = 0;
    for (const char32_t c : codePoints(name)) {
        if (characters >= kSearchCharacters) {
            break;
        }
        if (isSpace(c) || c == U',' || c == U';') {
            continue;
        }
        ++characters;
        key += QString::fromUcs4(&c, 1).toLower();
        for (const QString &reading : ReadingsOf(c)) {
            key += u',' + reading;
        }
        key += u';';
    }
    return key;
}

QString SearchPattern(QStringView typed) {
    QStringList parts;
    bool letter = false;
    for (const char32_t c : codePoints(typed.toString().toLower())) {
        if (isSpace(c) || c == U',' || c == U';') {
            continue;
        }
        if (c >= U'a' && c <= U'z') {
            letter = true;
        }
        const QString text = QString::fromUcs4(&c, 1);
        // Only ASCII is special to either engine's expressions; a backslash before a
        // character that is neither a letter nor a digit makes it plain in both.
        parts << (c < 0x80 && !isAsciiLetter(c) && !isAsciiDigit(c) ? u'\\' + text : text);
        if (parts.size() >= kSearchCharacters) {
            break;
        }
    }
    if (!letter) {
        return {};
    }
    // The first part begins an alternative of a character (every one follows a ";" or a
    // ","); each next part goes on in the same alternative, or begins one of a following
    // character's.
    return QStringLiteral("[;,]") + parts.join(QStringLiteral("(?:[^;]*;(?:[^;,]*,)*)?"));
}

qint64 KeyLetters(QStringView searchKey) {
    qint64 bits = 0;
    for (const QChar c : searchKey) {
        if (c >= u'a' && c <= u'z') {
            bits |= qint64(1) << (c.unicode() - u'a');
        } else if (c >= u'0' && c <= u'9') {
            bits |= qint64(1) << (26 + c.unicode() - u'0');
        }
    }
    return bits;
}

qint64 TypedLetters(QStringView typed) {
    return KeyLetters(typed.toString().normalized(QString::NormalizationForm_KC).toLower());
}

Matcher::Matcher(QStringView typed)
    : m_expression(SearchPattern(typed), QRegularExpression::DontCaptureOption) {}

bool Matcher::matchesKey(QStringView searchKey) const {
    return active() && m_expression.match(searchKey).hasMatch();
}

}  // namespace Pinyin
