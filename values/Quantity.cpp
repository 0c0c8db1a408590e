/*
 * Converts between decimal text and whole ten-thousandths using integers alone. Parsing gathers
 * whole and fractional digits into one magnitude, pads it to four decimals, rounds, and applies
 * the sign last. Formatting splits the magnitude again, and QuantityToFigure only pads what
 * QuantityToText returns.
 */
#include "Quantity.h"

#include <limits>

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

bool mulAdd(std::int64_t &acc, int digit) {
    // Tested before multiplying, since signed overflow is undefined. With acc at
    // 922337203685477580, a digit 7 still fits and gives kMax exactly; an 8 is refused.
    if (acc > (kMax - digit) / 10) {
        return false;
    }
    acc = acc * 10 + digit;
    return true;
}

}  // namespace

std::optional<Quantity> Quantity::parse(QStringView text) {
    text = text.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    std::int64_t units = 0;
    int digits = 0;
    // isDigit() also accepts digits of other scripts; the bound of 128 keeps to ASCII, where
    // subtracting '0' gives 0 to 9.
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i, ++digits) {
        if (!mulAdd(units, text[i].unicode() - u'0')) {
            return std::nullopt;
        }
    }
    int fraction = 0;
    bool roundUp = false;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i, ++digits) {
            const int d = text[i].unicode() - u'0';
            if (fraction < 4) {
                if (!mulAdd(units, d)) {
                    return std::nullopt;
                }
                ++fraction;
            } else if (fraction == 4) {
                // Only the fifth decimal decides: "1.23455" has gathered 12345 by now and ends as
                // 12346.
                roundUp = d >= 5;
                ++fraction;  // later digits cannot change a half-away rounding decision
            }
        }
    }
    // Refuses trailing characters, as in "12.5kg", and texts without a digit, such as "-" or ".";
    // "5." passes.
    if (i != text.size() || digits == 0) {
        return std::nullopt;
    }
    // Brings the count to ten-thousandths: "12.5" arrives as 125 with one decimal and leaves as
    // 125000.
    for (; fraction < 4; ++fraction) {
        if (!mulAdd(units, 0)) {
            return std::nullopt;
        }
    }
    if (roundUp) {
        if (units == kMax) {
            return std::nullopt;
        }
        ++units;  // half away from zero: the sign is applied below
    }
    return Quantity::fromUnits(negative ? -units : units);
}

Quantity Quantity::fromText(QStringView text) {
    return parse(text).value_or(Quantity{});
}

QString QuantityToText(Quantity value) {
    const std::int64_t units = value.units();
    // Work in unsigned so that the most negative value has a magnitude too.
    const std::uint64_t magnitude =
        units < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(units) : std::uint64_t(units);
    const std::uint64_t whole = magnitude / Quantity::Scale;
    std::uint64_t fraction = magnitude % Quantity::Scale;
    QString text = units < 0 ? QStringLiteral("-") : QString();
    text += QString::number(whole);
    if (fraction != 0) {
        // Each trailing zero dropped narrows the field, so leading zeros survive: 500 units become
        // fraction 5 at width 2, giving "0.05".
        int width = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --width;
        }
        text += u'.' + QStringLiteral("%1").arg(fraction, width, 10, QLatin1Char('0'));
    }
    return text;
}

QString QuantityToFigure(Quantity value) {
    QString text = QuantityToText(value);
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0) {
        return text + QStringLiteral(".00");
    }
    // The dot and two decimals take three characters; longer fractions stay as they are.
    while (text.size() - dot < 3) {
        text += u'0';
    }
    return text;
}
