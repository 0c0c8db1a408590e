// Turns Unicode's Unihan readings into the program's compact pinyin table. Run by the
// build:
//   lanting_pinyin_table <Unihan_Readings.txt[.bz2]> <PinyinTable.cpp>
// For every Han character with a Mandarin reading it writes the reading it sorts by
// (syllable and tone) and every toneless reading it is found by. Nothing is downloaded:
// the file is the one Debian's unicode-data installs (a .bz2 is read through bzip2).
//
// Which readings count: the customary one (kMandarin), the modern dictionaries'
// (kXHC1983, kTGHZ2013) and the frequency list's (kHanyuPinlu); the great dictionary's
// (kHanyuPinyin) only for a character none of those know, as it lists readings long out
// of use (重 as tóng).
#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace {

struct Reading {
    QString syllable;  // toneless, ASCII; ü written v
    int tone = 5;      // 1 to 4, 5 for the neutral tone
};

// The reading a few characters sort by where the customary one is not the one company and
// place names use: 长城, 重庆, 厦门 stand under C, C and X in a Chinese list.
const std::map<char32_t, Reading> kSortOverrides = {
    {U'长', {QStringLiteral("chang"), 2}},
    {U'重', {QStringLiteral("chong"), 2}},
    {U'厦', {QStringLiteral("xia"), 4}},
};

// "zhòng" → zhong, tone 4; "lǜ" → lv, tone 4; "ê̄" → e. An empty syllable when the text
// holds anything but Latin letters and their marks.
Reading parseReading(const QString &text) {
    Reading r;
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed.at(i);
        switch (c.unicode()) {
            case 0x0304:
                r.tone = 1;
                continue;
            case 0x0301:
                r.tone = 2;
                continue;
            case 0x030C:
                r.tone = 3;
                continue;
            case 0x0300:
                r.tone = 4;
                continue;
            case 0x0302:
                continue;  // ê
            case 0x0308:   // ü
                if (!r.syllable.endsWith(u'u')) {
                    return {};
                }
                r.syllable.back() = u'v';
                continue;
            default:
                break;
        }
        if (c >= u'a' && c <= u'z') {
            r.syllable += c;
        } else if (c >= u'A' && c <= u'Z') {
            r.syllable += c.toLower();
        } else {
            return {};
        }
    }
    return r;
}

// The readings of one field's value, in their order.
std::vector<Reading> readingsOf(const QString &field, const QString &value) {
    QStringList texts;
    if (field == u"kMandarin") {
        texts = value.split(u' ', Qt::SkipEmptyParts);
    } else if (field == u"kHanyuPinlu") {
        static const QRegularExpression count(QStringLiteral("\\(\\d+\\)"));
        texts = QString(value).remove(count).split(u' ', Qt::SkipEmptyParts);
    } else {
        // "0149.100:chóng 1502.040:zhòng", "10240.080:zhòng,chóng,tóng"
        for (const QString &item : value.split(u' ', Qt::SkipEmptyParts)) {
            const qsizetype colon = item.lastIndexOf(u':');
            texts += item.mid(colon + 1).split(u',', Qt::SkipEmptyParts);
        }
    }
    std::vector<Reading> readings;
    for (const QString &text : texts) {
        Reading r = parseReading(text);
        if (!r.syllable.isEmpty()) {
            readings.push_back(std::move(r));
        }
    }
    return readings;
}

struct Character {
    std::map<QString, std::vector<Reading>> fields;
};

QByteArray readInput(const QString &path) {
    if (path.endsWith(QStringLiteral(".bz2"))) {
        QProcess bzip2;
        bzip2.start(QStringLiteral("bzip2"), {QStringLiteral("-dc"), path});
        if (!bzip2.waitForFinished(120000) || bzip2.exitStatus() != QProcess::NormalExit ||
            bzip2.exitCode() != 0) {
            std::fprintf(stderr, "lanting_pinyin_table: bzip2 could not read %s\n",
                         qPrintable(path));
            return {};
        }
        return bzip2.readAllStandardOutput();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "lanting_pinyin_table: cannot read %s\n", qPrintable(path));
        return {};
    }
    return file.readAll();
}

std::map<char32_t, Character> parse(const QByteArray &data) {
    std::map<char32_t, Character> characters;
    static const QStringList wanted{QStringLiteral("kMandarin"), QStringLiteral("kHanyuPinlu"),
                                    QStringLiteral("kXHC1983"), QStringLiteral("kTGHZ2013"),
                                    QStringLiteral("kHanyuPinyin")};
    for (const QByteArray &raw : data.split('\n')) {
        if (raw.isEmpty() || raw.startsWith('#')) {
            continue;
        }
        const QStringList parts = QString::fromUtf8(raw).trimmed().split(u'\t');
        if (parts.size() != 3 || !parts[0].startsWith(QStringLiteral("U+")) ||
            !wanted.contains(parts[1])) {
            continue;
        }
        bool ok = false;
        const auto cp = char32_t(parts[0].mid(2).toUInt(&ok, 16));
        if (ok) {
            characters[cp].fields[parts[1]] = readingsOf(parts[1], parts[2]);
        }
    }
    return characters;
}

struct Entry {
    char32_t cp = 0;
    Reading sortBy;
    std::vector<QString> found;  // toneless syllables, the sort's first
};

Entry entryOf(char32_t cp, const Character &c) {
    const auto field = [&c](const char *name) {
        const auto it = c.fields.find(QString::fromLatin1(name));
        return it == c.fields.end() ? std::vector<Reading>{} : it->second;
    };
    Entry e;
    e.cp = cp;
    std::vector<Reading> modern;
    for (const char *name : {"kMandarin", "kHanyuPinlu", "kXHC1983", "kTGHZ2013"}) {
        const std::vector<Reading> r = field(name);
        modern.insert(modern.end(), r.begin(), r.end());
    }
    const std::vector<Reading> great = field("kHanyuPinyin");
    const std::vector<Reading> &found = modern.empty() ? great : modern;
    if (found.empty()) {
        return e;
    }
    const auto override = kSortOverrides.find(cp);
    e.sortBy = override != kSortOverrides.end() ? override->second : found.front();
    std::vector<QString> names{e.sortBy.syllable};
    for (const Reading &r : found) {
        names.push_back(r.syllable);
    }
    // ü is typed v, and by some u: both find it.
    std::vector<QString> withU;
    for (const QString &n : names) {
        withU.push_back(n);
        if (n.contains(u'v')) {
            withU.push_back(QString(n).replace(u'v', u'u'));
        }
    }
    for (const QString &n : withU) {
        if (std::find(e.found.begin(), e.found.end(), n) == e.found.end()) {
            e.found.push_back(n);
        }
    }
    return e;
}

QString generate(const std::vector<Entry> &entries) {
    std::set<QString> syllableSet;
    for (const Entry &e : entries) {
        syllableSet.insert(e.found.begin(), e.found.end());
    }
    const std::vector<QString> syllables(syllableSet.begin(), syllableSet.end());
    QMap<QString, int> index;
    for (int i = 0; i < int(syllables.size()); ++i) {
        index[syllables[size_t(i)]] = i;
    }
    QString out;
    QTextStream s(&out);
    s << "// Generated by lanting_pinyin_table from Unicode's Unihan_Readings.txt: do not edit.\n"
         "#include \"PinyinTable.h\"\n\nnamespace PinyinTable {\n\n"
         "const char *const kSyllables[] = {";
    for (size_t i = 0; i < syllables.size(); ++i) {
        s << (i % 12 == 0 ? "\n    " : " ") << '"' << syllables[i] << "\",";
    }
    s << "\n};\nconst int kSyllableCount = " << syllables.size() << ";\n\n";
    std::vector<int> readings;
    s << "const Entry kEntries[] = {";
    int n = 0;
    for (const Entry &e : entries) {
        const auto first = readings.size();
        for (const QString &f : e.found) {
            readings.push_back(index[f]);
        }
        s << (n++ % 4 == 0 ? "\n    " : " ") << "{0x" << Qt::hex << quint32(e.cp) << Qt::dec << ", "
          << index[e.sortBy.syllable] << ", " << e.sortBy.tone << ", " << first << ", "
          << e.found.size() << "},";
    }
    s << "\n};\nconst int kEntryCount = " << entries.size() << ";\n\n";
    s << "const unsigned short kReadings[] = {";
    for (size_t i = 0; i < readings.size(); ++i) {
        s << (i % 16 == 0 ? "\n    " : " ") << readings[i] << ',';
    }
    s << "\n};\n\n}  // namespace PinyinTable\n";
    return out;
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: lanting_pinyin_table <Unihan_Readings.txt[.bz2]> <out.cpp>\n");
        return 2;
    }
    const QByteArray data = readInput(args[1]);
    if (data.isEmpty()) {
        return 1;
    }
    std::vector<Entry> entries;
    for (const auto &[cp, c] : parse(data)) {
        Entry e = entryOf(cp, c);
        if (!e.found.empty()) {
            entries.push_back(std::move(e));
        }
    }
    if (entries.size() < 20000) {
        std::fprintf(stderr, "lanting_pinyin_table: only %zu characters read from %s\n",
                     entries.size(), qPrintable(args[1]));
        return 1;
    }
    QSaveFile out(args[2]);
    if (!out.open(QIODevice::WriteOnly) || out.write(generate(entries).toUtf8()) < 0 ||
        !out.commit()) {
        std::fprintf(stderr, "lanting_pinyin_table: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
