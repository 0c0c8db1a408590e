// Names in pinyin: the order of a Chinese list and the search by pinyin, as the table made
// from Unicode's readings gives them.
#include "Pinyin.h"
#include "TestMain.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

// Checks four things about Pinyin: the readings of a character, the order that sort keys give a
// list, the limits on those keys, and which names a typed text finds. Qt Test runs the slots in
// declaration order, and a slot with a _data partner runs once per row of that partner's table.
// The rows share no state, so each can be added, dropped or run alone. Sorting is tested only
// through SortKey, and searching through Matcher and SearchPattern together.
class TestPinyin : public QObject {
    Q_OBJECT
private slots:
    void readings_data();
    void readings();
    void listOrder_data();
    void listOrder();
    void keysAreAsciiAndBounded();
    void found_data();
    void found();
    void typedTextIsNeverAnExpression_data();
    void typedTextIsNeverAnExpression();
};

void TestPinyin::readings_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<QStringList>("expected");  // the first is the one it sorts by
    QTest::newRow("恒") << "恒" << QStringList{"heng"};
    QTest::newRow("重: 重庆 under C") << "重" << QStringList{"chong", "zhong"};
    QTest::newRow("长: 长城 under C") << "长" << QStringList{"chang", "zhang"};
    QTest::newRow("厦: 厦门 under X") << "厦" << QStringList{"xia", "sha"};
    QTest::newRow("行") << "行" << QStringList{"xing", "hang", "heng"};
    QTest::newRow("乐") << "乐" << QStringList{"le", "yue"};
    QTest::newRow("曾") << "曾" << QStringList{"ceng", "zeng"};
    QTest::newRow("沈") << "沈" << QStringList{"shen", "chen"};
    QTest::newRow("绿: ü as v and u") << "绿" << QStringList{"lv", "lu"};
    // U+20000 takes two UTF-16 units, so this row fails if a character is ever read as a single
    // QChar.
    QTest::newRow("an Ext-B character") << QString::fromUcs4(U"\U00020000", 1) << QStringList{"he"};
    QTest::newRow("a Latin letter") << "A" << QStringList{};
    QTest::newRow("kana") << "あ" << QStringList{};
}

void TestPinyin::readings() {
    QFETCH(QString, character);
    QFETCH(QStringList, expected);
    // toUcs4 joins a surrogate pair into one code point. front() needs a non-empty string, so a
    // row must give a character.
    const QStringList readings = Pinyin::ReadingsOf(character.toUcs4().front());
    // An empty list means the character must have no reading at all. The return keeps front()
    // below from being called on an empty list.
    if (expected.isEmpty()) {
        QVERIFY(readings.isEmpty());
        return;
    }
    // Only the first reading has a fixed place. For 行, xing must lead, while hang and heng may
    // stand anywhere and further readings are allowed.
    QCOMPARE(readings.front(), expected.front());
    for (const QString &r : expected) {
        QVERIFY2(readings.contains(r), qPrintable(r + u" not in " + readings.join(u',')));
    }
    // This runs for every row that expects readings, so a character still read tong, such as 同,
    // can't be added to the table as it is.
    QVERIFY2(!readings.contains(u"tong"), "a reading long out of use is no reading");
}

// Neighbours in a row need different keys: listOrder can't pass with a tie.
void TestPinyin::listOrder_data() {
    QTest::addColumn<QStringList>("names");  // in the order a Chinese list reads them
    QTest::newRow("阿 北 长") << QStringList{"阿里纺织", "北方印染", "长城布业"};
    QTest::newRow("Latin beside pinyin")
        << QStringList{"A&B公司", "阿里", "安达", "B站", "巴黎", "北京", "长江", "Z字"};
    QTest::newRow("capitals first, then small") << QStringList{"ABC", "abc", "abd"};
    // All four are ma, so the tone has to be in the key. Code points alone would give 妈, 马, 骂, 麻.
    QTest::newRow("tones in order") << QStringList{"妈", "麻", "马", "骂"};
    // Run together, the syllables would be "anan" and "ana", which puts 安阿 first. The key has to
    // keep the border between characters.
    QTest::newRow("character by character")
        << QStringList{"阿南", "安阿"};  // a < an at the first character decides
    // As plain text these would sort 02, 10, 100, 2. Equal values still need a fixed order, here 2
    // before 02.
    QTest::newRow("numbers by value") << QStringList{"客户2", "客户02", "客户10", "客户100"};
    QTest::newRow("numbers before letters") << QStringList{"3号", "A号", "阿号"};
    QTest::newRow("punctuation before numbers") << QStringList{"（北）", "1北", "北"};
    QTest::newRow("a shorter name first") << QStringList{"恒丰", "恒丰纺织", "恒丰纺织厂"};
    QTest::newRow("full-width as half-width") << QStringList{"Ａ厂", "B厂"};
    // By code point あ (U+3042) would come before 字 (U+5B57).
    QTest::newRow("other scripts last") << QStringList{"字", "あ"};
    QTest::newRow("重庆 under C") << QStringList{"北京", "重庆", "大连", "中山"};
}

void TestPinyin::listOrder() {
    QFETCH(QStringList, names);
    QStringList shuffled = names;
    // Reversed input with a stable sort exposes ties: were the keys of 客户2 and 客户02 equal, they
    // would stay reversed and the comparison would fail.
    std::reverse(shuffled.begin(), shuffled.end());
    std::stable_sort(shuffled.begin(), shuffled.end(), [](const QString &a, const QString &b) {
        // The database compares the keys' bytes; QString compares their UTF-16 units,
        // which for ASCII is the same order.
        return Pinyin::SortKey(a) < Pinyin::SortKey(b);
    });
    QCOMPARE(shuffled, names);
}

void TestPinyin::keysAreAsciiAndBounded() {
    const QString huge = QString(10000, u'恒');
    const QString key = Pinyin::SortKey(QString(huge + QStringLiteral("Ａ\u00e9\u0000あ")));
    for (const QChar c : key) {
        QVERIFY(c.unicode() >= 0x20 && c.unicode() < 0x7f);
    }
    // Whatever follows the first KeyCharacters characters leaves no trace in the key, so names
    // that differ only after that point tie.
    QCOMPARE(key, Pinyin::SortKey(huge.left(Pinyin::KeyCharacters)));
    // 10000 characters must yield fewer than 5000 units, under half a unit each, which only a cut
    // can achieve.
    QVERIFY(Pinyin::SearchKey(huge).size() < 5000);
    QVERIFY(Pinyin::SortKey(QString()).isEmpty());
    // A space adds nothing to the sort key, so these two names tie and couldn't stand together in
    // a listOrder row.
    QCOMPARE(Pinyin::SortKey(u"恒 丰"), Pinyin::SortKey(u"恒丰"));
}

void TestPinyin::found_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("initials") << "hf"
                              << "恒丰纺织" << true;
    QTest::newRow("capital initials") << "HF"
                                      << "恒丰纺织" << true;
    QTest::newRow("whole pinyin") << "hengfeng"
                                  << "恒丰纺织" << true;
    QTest::newRow("whole then initial") << "hengf"
                                        << "恒丰纺织" << true;
    QTest::newRow("initial then whole") << "hfeng"
                                        << "恒丰纺织" << true;
    QTest::newRow("inside the name") << "fz"
                                     << "恒丰纺织" << true;
    QTest::newRow("with spaces") << "heng feng"
                                 << "恒丰纺织" << true;
    QTest::newRow("a character then a letter") << "恒f"
                                               << "恒丰纺织" << true;
    QTest::newRow("a letter then a character") << "h丰"
                                               << "恒丰纺织" << true;
    QTest::newRow("other character") << "恒z"
                                     << "恒丰纺织" << false;
    QTest::newRow("not in order") << "fh"
                                  << "恒丰纺织" << false;
    // The initials of 恒丰纺织 are h, f, f, z. Both h and z occur, but a match has to run through
    // neighbouring characters without a gap.
    QTest::newRow("not next to each other") << "hz"
                                            << "恒丰纺织" << false;
    // Any reading of a character may match, not just the one it sorts by: 重庆 is found by cq here
    // and by zq in the next row.
    QTest::newRow("重庆 as cq") << "cq"
                                << "重庆布业" << true;
    QTest::newRow("重庆 as zq") << "zq"
                                << "重庆布业" << true;
    QTest::newRow("重庆 as chongqing") << "chongqing"
                                       << "重庆布业" << true;
    QTest::newRow("长 as c") << "cj"
                             << "长江印染" << true;
    QTest::newRow("长 as z") << "zj"
                             << "长江印染" << true;
    QTest::newRow("行 as h") << "yh"
                             << "银行" << true;
    QTest::newRow("乐 as y") << "yq"
                             << "乐清纺织" << true;
    QTest::newRow("曾 as z") << "zs"
                             << "曾氏布业" << true;
    QTest::newRow("沈 as c") << "cy"
                             << "沈阳" << true;
    QTest::newRow("绿 as lv") << "lv"
                              << "绿叶" << true;
    QTest::newRow("Latin in the name") << "abc"
                                       << "ABC纺织" << true;
    QTest::newRow("Latin then initials") << "abcfz"
                                         << "ABC纺织" << true;
    QTest::newRow("digits in the name") << "kh12"
                                        << "客户12号" << true;
    QTest::newRow("digits not there") << "kh13"
                                      << "客户12号" << false;
    QTest::newRow("full-width typed") << "ｈｆ"
                                      << "恒丰纺织" << true;
    QTest::newRow("a name with a space") << "fz"
                                         << "恒丰 纺织" << true;
    // The name does contain the typed text, yet the answer is false. A caller who wants such names
    // has to compare the characters itself.
    QTest::newRow("no Latin letter: characters only") << "恒丰"
                                                      << "恒丰纺织" << false;
}

void TestPinyin::found() {
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(bool, found);
    const Pinyin::Matcher matcher(typed);
    // Matcher and SearchPattern must agree on whether a text gives anything to search by.
    QCOMPARE(matcher.active(), !Pinyin::SearchPattern(typed).isEmpty());
    QCOMPARE(matcher.matches(name), found);
}

// Each row holds a Latin letter, because a text without one matches nothing and would fail the
// first match below.
void TestPinyin::typedTextIsNeverAnExpression_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("dot and star") << "a.*";
    QTest::newRow("brackets") << "a[^;]";
    QTest::newRow("groups") << "a(?:x)|b";
    QTest::newRow("backslash") << "a\\d";
    QTest::newRow("anchors") << "^a$";
    QTest::newRow("quotes") << "a'\"";
    QTest::newRow("braces") << "a{2}";
}

void TestPinyin::typedTextIsNeverAnExpression() {
    QFETCH(QString, typed);
    const QString pattern = Pinyin::SearchPattern(typed);
    // An invalid QRegularExpression matches nothing, so checking this first tells a broken pattern
    // from a plain miss.
    QVERIFY(QRegularExpression(pattern).isValid());
    // Found in a name that holds those very characters, and in no other.
    QVERIFY(Pinyin::Matcher(typed).matches(QString(typed + QStringLiteral("厂"))));
    // Read as expressions, a.*, a[^;] and a{2} would all match the run of a's in this name.
    QVERIFY(!Pinyin::Matcher(typed).matches(QStringLiteral("aaaa厂")));
}

// The .moc include has to stay below the class: Q_OBJECT is used in a .cpp here, and the
// meta-object code that lets Qt Test find the slots comes in through it.
LANTING_TEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
