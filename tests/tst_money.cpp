// Money in fen and prices in ten-thousandths of a yuan: parsed from what people type,
// written as they are printed, and an amount rounded once, half away from zero.
#include "Money.h"
#include "TestMain.h"

#include <QTest>

#include <limits>

namespace {

// Each function ending in _data fills a table, and the test of the same name runs once for each
// row, fetching the columns by name. A parse or multiplication that must yield nothing carries
// kNone in its number column, so the test first compares whether a value came back and reads it
// only if one did. The marker works because no row of those tables expects the smallest qint64 as
// a real result. The text table does use that number as a real amount, so it must not be taken for
// a refusal there.
constexpr qint64 kNone = std::numeric_limits<qint64>::min();  // the text is refused

}  // namespace

// Qt Test pairs a test with its table by the _data suffix, so the two must be renamed together.
class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void parseAmount_data();
    void parseAmount();
    void parsePrice_data();
    void parsePrice();
    void texts_data();
    void texts();
    void unpricedIsNeverZero_data();
    void unpricedIsNeverZero();
    void amountOf_data();
    void amountOf();
    void totalsAreSumsOfRoundedLines();
};

// The qint64 casts are needed: Qt Test checks a cell's type against its column, and a plain int
// literal would not match.
void TestMoney::parseAmount_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("fen");
    QTest::newRow("plain") << "1234.5" << qint64(123450);
    QTest::newRow("thousands") << "1,234.50" << qint64(123450);
    QTest::newRow("yen sign") << "¥1234.5" << qint64(123450);
    QTest::newRow("full-width yen sign") << "￥1,234,567.89" << qint64(123456789);
    QTest::newRow("negative") << "-3" << qint64(-300);
    QTest::newRow("negative after the sign") << "¥-0.05" << qint64(-5);
    QTest::newRow("spaces") << "  7 " << qint64(700);
    QTest::newRow("leading dot") << ".5" << qint64(50);
    // The largest qint64 is 9223372036854775807 fen; the next row is one fen more and must be
    // refused, not wrapped.
    QTest::newRow("largest") << "92233720368547758.07"
                             << qint64(std::numeric_limits<qint64>::max());
    QTest::newRow("beyond the largest") << "92233720368547758.08" << kNone;
    // Refused, not rounded to 1.00 or 1.01.
    QTest::newRow("three decimals") << "1.005" << kNone;
    QTest::newRow("text") << "十元" << kNone;
    QTest::newRow("letters after") << "12元" << kNone;
    QTest::newRow("empty") << "" << kNone;
    QTest::newRow("only a sign") << "¥" << kNone;
    // Simply dropping the commas would read this as 1234.5; a group after a comma needs three
    // digits.
    QTest::newRow("misplaced separator") << "12,34.5" << kNone;
    QTest::newRow("separator first") << ",123" << kNone;
    QTest::newRow("short last group") << "1,23" << kNone;
    QTest::newRow("full-width digits") << "１２" << kNone;
    QTest::newRow("two points") << "1.2.3" << kNone;
}

void TestMoney::parseAmount() {
    QFETCH(QString, text);
    QFETCH(qint64, fen);
    const std::optional<Money> parsed = Money::parse(text);
    QCOMPARE(parsed.has_value(), fen != kNone);
    if (parsed) {
        QCOMPARE(parsed->fen(), fen);
    }
}

// A price counts ten-thousandths, so 2.5 is 25000 and 1,200 is 12000000.
void TestMoney::parsePrice_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("units");
    QTest::newRow("four decimals") << "3.1416" << qint64(31416);
    QTest::newRow("yen sign") << "¥2.5" << qint64(25000);
    QTest::newRow("thousands") << "1,200" << qint64(12000000);
    // Zero is a valid price, distinct from a refused text; a negative price is refused, although a
    // negative amount is accepted.
    QTest::newRow("zero") << "0" << qint64(0);
    QTest::newRow("five decimals") << "3.14159" << kNone;
    QTest::newRow("negative") << "-1" << kNone;
    QTest::newRow("text") << "面议" << kNone;
}

void TestMoney::parsePrice() {
    QFETCH(QString, text);
    QFETCH(qint64, units);
    const std::optional<Price> parsed = Price::parse(text);
    QCOMPARE(parsed.has_value(), units != kNone);
    if (parsed) {
        QCOMPARE(parsed->units(), units);
    }
}

void TestMoney::texts_data() {
    QTest::addColumn<qint64>("fen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("figure");
    QTest::newRow("zero") << qint64(0) << "0.00"
                          << "0.00";
    QTest::newRow("fen") << qint64(5) << "0.05"
                         << "0.05";
    QTest::newRow("thousands") << qint64(123456789) << "1,234,567.89"
                               << "1234567.89";
    QTest::newRow("negative") << qint64(-100000) << "-1,000.00"
                              << "-1000.00";
    // Its magnitude is one more than the largest qint64, so negating it before writing the digits
    // would overflow.
    QTest::newRow("most negative")
        << std::numeric_limits<qint64>::min() << "-92,233,720,368,547,758.08"
        << "-92233720368547758.08";
}

void TestMoney::texts() {
    QFETCH(qint64, fen);
    QFETCH(QString, text);
    QFETCH(QString, figure);
    QCOMPARE(MoneyToText(Money::fromFen(fen)), text);
    QCOMPARE(MoneyToFigure(Money::fromFen(fen)), figure);
    if (fen != std::numeric_limits<qint64>::min()) {
        // The grouped text is the one read back, so the parser must accept the separators the
        // writer puts in.
        QCOMPARE(Money::parse(text)->fen(), fen);  // read back as written
    }
}

void TestMoney::amountOf_data() {
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<qint64>("fen");
    QTest::newRow("exact") << "100"
                           << "3.5" << qint64(35000);
    // 0.5 × 0.01 is 0.005 yuan, exactly half a fen, which becomes 1; 0.49 gives 0.49 fen and
    // becomes 0.
    QTest::newRow("half a fen rounds up") << "0.5"
                                          << "0.01" << qint64(1);  // 0.005
    QTest::newRow("below half rounds down") << "0.49"
                                            << "0.01" << qint64(0);
    QTest::newRow("four-decimal price") << "123.45"
                                        << "2.3456" << qint64(28956);  // 289.564...
    QTest::newRow("negative half away from zero") << "-0.5"
                                                  << "0.01" << qint64(-1);
    QTest::newRow("largest rolls at a high price") << "99999.9"
                                                   << "9999.9999" << qint64(99999899000);
    // Both factors parse, but the product is about 9.2e25 fen, beyond qint64, so only the
    // multiplication refuses.
    QTest::newRow("beyond an amount") << "922337203685477"
                                      << "999999999" << kNone;
}

void TestMoney::amountOf() {
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(qint64, fen);
    // Both parsed values are dereferenced unchecked, so every row needs a valid quantity and
    // price; kNone here means the product is refused.
    const std::optional<Money> amount = AmountOf(*Quantity::parse(quantity), *Price::parse(price));
    QCOMPARE(amount.has_value(), fen != kNone);
    if (amount) {
        QCOMPARE(amount->fen(), fen);
    }
}

// Three lines at one price: each rounded to the fen, the total their sum, not the
// rounded sum of the unrounded amounts.
void TestMoney::totalsAreSumsOfRoundedLines() {
    const Price price = *Price::parse(u"0.3333");
    Money total;
    for (const char *metres : {"10.15", "10.15", "10.15"}) {
        total +=
            *AmountOf(*Quantity::parse(QString::fromLatin1(metres)), price);  // 3.383 → 3.38 each
    }
    QCOMPARE(MoneyToText(total), "10.14");
    // 30.45 × 0.3333 is 10.148985, rounded to 10.15, while three lines of 3.38 make 10.14.
    QCOMPARE(AmountOf(*Quantity::parse(u"30.45"), price)->fen(), 1015);  // not the total
}

void TestMoney::unpricedIsNeverZero_data() {
    QTest::addColumn<qint64>("fen");
    QTest::addColumn<int>("unpriced");
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("text");
    QTest::newRow("every item priced") << qint64(35000) << 0 << 2 << "350.00";
    QTest::newRow("none priced") << qint64(0) << 2 << 2 << "未定价";
    QTest::newRow("one of two") << qint64(35000) << 1 << 2 << "¥350.00 + 未定价 1 项";
    // Two of the three items are priced and sum to zero, so the zero is shown beside the unpriced
    // count.
    QTest::newRow("priced at nothing") << qint64(0) << 1 << 3 << "¥0.00 + 未定价 1 项";
    // Here the unpriced count equals the item count too, as in the row with none priced, yet the
    // text is 0.00; comparing the counts alone would not tell them apart.
    QTest::newRow("no items") << qint64(0) << 0 << 0 << "0.00";
}

void TestMoney::unpricedIsNeverZero() {
    QFETCH(qint64, fen);
    QFETCH(int, unpriced);
    QFETCH(int, items);
    QFETCH(QString, text);
    QCOMPARE(PricedAmountText(Money::fromFen(fen), unpriced, items), text);
}

LANTING_TEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
