#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>

// Chinese names in pinyin: the order a Chinese list is read in, and the search by pinyin
// initials or whole syllables, mixed with characters. The readings are Unicode's own
// (Unihan, turned into a table at build time), the same on every platform and engine: no
// platform collation is asked.
namespace Pinyin {

// The toneless readings of a character, the one it sorts by first (ü written v, and also
// u); none for a character that is no Han character with a Mandarin reading.
QStringList ReadingsOf(char32_t c);

// Only the first this many characters of a name make its sort key.
constexpr int KeyCharacters = 64;

// A key whose plain byte order (SQLite's BINARY, PostgreSQL's "C") is the order of names
// in a Chinese list. Character by character: Han characters by the pinyin syllable they
// sort by, then its tone, then the character; a Latin letter before the Han characters
// whose syllable begins with it (A 阿 B 北 长), capitals first; numbers by their value
// (2 before 10) before letters; punctuation before numbers; other scripts and Han
// characters without a reading last. Spaces count for nothing. ASCII only.
QString SortKey(QStringView name);

// The text a search pattern is matched against: ";", then each character's alternatives
// (itself in lower case, then each toneless reading of a Han character), "," between them
// and ";" after each character. Spaces, "," and ";" leave no trace.
QString SearchKey(QStringView name);

// The ASCII letters and digits a search key holds, a bit each (a–z, then 0–9): what the
// database compares first, so the expression runs only on names that hold every letter
// and digit of what was typed.
qint64 KeyLetters(QStringView searchKey);
// Those of what the operator typed (0 when it holds none).
qint64 TypedLetters(QStringView typed);

// The regular expression that finds what the operator typed in a SearchKey: a Han
// character may be typed as itself or as the beginning of one of its readings ("h",
// "heng"), characters one after another; a Latin letter or a digit as itself; spaces are
// left out. Empty when the text holds no Latin letter: it is then found by its characters
// alone. Written for both PostgreSQL's ~ and Qt's REGEXP of SQLite (PCRE2).
QString SearchPattern(QStringView typed);

// What the operator typed, matched in memory as the database matches it (a list that
// holds every customer filters its offers so).
class Matcher {
public:
    explicit Matcher(QStringView typed);
    // False when the text holds no Latin letter: nothing is found by pinyin then.
    bool active() const { return m_expression.isValid() && !m_expression.pattern().isEmpty(); }
    // Whether a name, given by its SearchKey, is found.
    bool matchesKey(QStringView searchKey) const;
    bool matches(QStringView name) const { return matchesKey(SearchKey(name)); }

private:
    QRegularExpression m_expression;
};

}  // namespace Pinyin
