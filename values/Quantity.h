#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

// A roll's metres or kilograms, or a sum of them: a signed count of ten-thousandths,
// so that adding any number of values is exact. Texts are parsed digit by digit,
// never through floating point.
class Quantity {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Quantity() = default;
    static constexpr Quantity fromUnits(std::int64_t tenThousandths) {
        Quantity q;
        q.m_units = tenThousandths;
        return q;
    }
    static constexpr Quantity fromInteger(std::int64_t whole) { return fromUnits(whole * Scale); }
    // A count of hundredths, as the database sums two-decimal values exactly.
    static constexpr Quantity fromHundredths(std::int64_t hundredths) {
        return fromUnits(hundredths * (Scale / 100));
    }

    // Exact parse of a decimal text such as "12.50", "-3", ".5" or " 7 ". More than four
    // fractional digits are rounded half away from zero. Anything else gives no value.
    static std::optional<Quantity> parse(QStringView text);
    // Like parse(), but an unreadable text gives 0.
    static Quantity fromText(QStringView text);

    constexpr std::int64_t units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }
    // Only for handing the value to SQLite, which stores DECIMAL columns as REAL.
    double toDouble() const { return static_cast<double>(m_units) / Scale; }

    constexpr Quantity operator+(Quantity o) const { return fromUnits(m_units + o.m_units); }
    constexpr Quantity operator-(Quantity o) const { return fromUnits(m_units - o.m_units); }
    constexpr Quantity &operator+=(Quantity o) {
        m_units += o.m_units;
        return *this;
    }
    constexpr auto operator<=>(const Quantity &) const = default;

private:
    std::int64_t m_units = 0;
};

// Shortest decimal form with "." as separator: 12.5, 12, 0, -0.25.
QString QuantityToText(Quantity value);
// At least two decimals, as roll values are printed and compared by eye: 12.50, 12.00,
// 0.125.
QString QuantityToFigure(Quantity value);
