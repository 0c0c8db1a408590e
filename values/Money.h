#pragma once

#include "Quantity.h"

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

// An amount of money: a signed count of fen (分), so that adding any number of amounts is
// exact and a printed total adds up on a calculator.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromFen(std::int64_t fen) {
        Money m;
        m.m_fen = fen;
        return m;
    }

    // An amount as people write it: "1234.5", "1,234.50", "¥1234.5", "￥-3", " 7 ". At
    // most two decimals; thousands separated by "," in groups of three or not at all.
    // Anything else, or an amount beyond the range, gives no value.
    static std::optional<Money> parse(QStringView text);

    constexpr std::int64_t fen() const { return m_fen; }
    constexpr bool isZero() const { return m_fen == 0; }

    constexpr Money operator+(Money o) const { return fromFen(m_fen + o.m_fen); }
    constexpr Money operator-(Money o) const { return fromFen(m_fen - o.m_fen); }
    constexpr Money operator-() const { return fromFen(-m_fen); }
    constexpr Money &operator+=(Money o) {
        m_fen += o.m_fen;
        return *this;
    }
    constexpr Money &operator-=(Money o) {
        m_fen -= o.m_fen;
        return *this;
    }
    constexpr auto operator<=>(const Money &) const = default;

private:
    std::int64_t m_fen = 0;
};

// "1,234.50", "-0.05", "0.00": two decimals, thousands separated, no currency sign.
QString MoneyToText(Money value);
// "1234.50": two decimals and nothing else, as a workbook's or a template's figure.
QString MoneyToFigure(Money value);
// The amount of items some of which have no price yet, never shown as 0 for what has
// none: "未定价" when none of them has a price, "¥350.00 + 未定价 1 项" when some have,
// else MoneyToText(priced).
QString PricedAmountText(Money priced, int unpriced, int items);

// A processing price (单价) per metre or kilogram: a count of ten-thousandths of a yuan,
// up to four decimals.
class Price {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Price() = default;
    static constexpr Price fromUnits(std::int64_t tenThousandths) {
        Price p;
        p.m_units = tenThousandths;
        return p;
    }
    // "3.5", "¥3.5000", "1,200": at most four decimals, never below zero.
    static std::optional<Price> parse(QStringView text);

    constexpr std::int64_t units() const { return m_units; }
    constexpr auto operator<=>(const Price &) const = default;

private:
    std::int64_t m_units = 0;
};

// "3.50", "0.125", "12.3456": at least two decimals, no more than the price has.
QString PriceToText(Price value);

// The amount of a quantity at a price, rounded once, half away from zero, to the fen;
// none when it lies beyond the range of an amount.
std::optional<Money> AmountOf(Quantity quantity, Price price);
