#include "Money.h"

#include <limits>

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
// Wide enough for any quantity times any price (GCC's and Clang's, MinGW's too).
__extension__ using Wide = __int128;

bool isAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool appendDigit(std::int64_t &acc, int digit) {
    if (acc > (kMax - digit) / 10) {
        return false;
    }
    acc = acc * 10 + digit;
    return true;
}

// The integer part of an amount or price: digits, grouped by "," in threes or not at
// all. Advances i past it; false when it is not such a part or too large.
bool readWhole(QStringView text, qsizetype &i, std::int64_t &value, int &digits) {
    int group = 0;
    bool grouped = false;
    for (; i < text.size(); ++i) {
        if (text[i] == u',') {
            // A separator follows one to three digits first, then exactly three.
            if (digits == 0 || group == 0 || group > 3 || (grouped && group != 3)) {
                return false;
            }
            grouped = true;
            group = 0;
            continue;
        }
        if (!isAsciiDigit(text[i])) {
            break;
        }
        if (!appendDigit(value, text[i].unicode() - u'0')) {
            return false;
        }
        ++digits;
        ++group;
    }
    return !grouped || group == 3;
}

// A decimal text scaled by 10^places: an optional sign and currency sign ("¥" or "￥"),
// the whole part, at most places decimals. None for anything else.
std::optional<std::int64_t> parseScaled(QStringView text, int places, bool negativeAllowed) {
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i < text.size() && (text[i] == u'¥' || text[i] == u'￥')) {
        ++i;
    }
    if (!negative && i < text.size() && text[i] == u'-') {  // "¥-3"
        negative = true;
        ++i;
    }
    std::int64_t value = 0;
    int digits = 0;
    if (!readWhole(text, i, value, digits)) {
        return std::nullopt;
    }
    int decimals = 0;
    if (i < text.size() && text[i] == u'.') {
        for (++i; i < text.size() && isAsciiDigit(text[i]); ++i, ++decimals, ++digits) {
            if (decimals == places || !appendDigit(value, text[i].unicode() - u'0')) {
                return std::nullopt;
            }
        }
    }
    if (i != text.size() || digits == 0 || (negative && !negativeAllowed)) {
        return std::nullopt;
    }
    for (; decimals < places; ++decimals) {
        if (!appendDigit(value, 0)) {
            return std::nullopt;
        }
    }
    return negative ? -value : value;
}

// A magnitude with its decimals: whole part, then at least two of places decimals.
QString scaledText(std::int64_t value, int places, bool thousands) {
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : std::uint64_t(value);
    std::uint64_t scale = 1;
    for (int p = 0; p < places; ++p) {
        scale *= 10;
    }
    QString whole = QString::number(magnitude / scale);
    if (thousands) {
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3) {
            whole.insert(at, u',');
        }
    }
    QString fraction = QStringLiteral("%1").arg(magnitude % scale, places, 10, QLatin1Char('0'));
    while (fraction.size() > 2 && fraction.endsWith(u'0')) {
        fraction.chop(1);
    }
    return (value < 0 ? QStringLiteral("-") : QString()) + whole + u'.' + fraction;
}

}  // namespace

std::optional<Money> Money::parse(QStringView text) {
    const std::optional<std::int64_t> fen = parseScaled(text, 2, true);
    return fen ? std::optional<Money>(fromFen(*fen)) : std::nullopt;
}

QString MoneyToText(Money value) {
    return scaledText(value.fen(), 2, true);
}

QString MoneyToFigure(Money value) {
    return scaledText(value.fen(), 2, false);
}

QString PricedAmountText(Money priced, int unpriced, int items) {
    if (unpriced <= 0) {
        return MoneyToText(priced);
    }
    if (unpriced >= items) {
        return QStringLiteral("未定价");
    }
    return QStringLiteral("¥%1 + 未定价 %2 项").arg(MoneyToText(priced)).arg(unpriced);
}

std::optional<Price> Price::parse(QStringView text) {
    const std::optional<std::int64_t> units = parseScaled(text, 4, false);
    return units ? std::optional<Price>(fromUnits(*units)) : std::nullopt;
}

QString PriceToText(Price value) {
    return scaledText(value.units(), 4, false);
}

std::optional<Money> AmountOf(Quantity quantity, Price price) {
    // Ten-thousandths of a unit times ten-thousandths of a yuan: 10^-8 yuan, 10^6 of them
    // to the fen.
    constexpr Wide perFen = 1000000;
    const Wide product = Wide(quantity.units()) * price.units();
    const Wide magnitude = product < 0 ? -product : product;
    const Wide fen = (magnitude + perFen / 2) / perFen;
    if (fen > kMax) {
        return std::nullopt;
    }
    return Money::fromFen(product < 0 ? -std::int64_t(fen) : std::int64_t(fen));
}
