#pragma once

#include "Quantity.h"

#include <QString>

#include <optional>

namespace report {

// What an expression, a variable or a user function yields: a text or an exact number.
struct Value {
    QString text;
    std::optional<Quantity> number;

    static Value ofText(const QString &t) { return Value{t, std::nullopt}; }
    static Value ofNumber(Quantity n) { return Value{QString(), n}; }

    bool isNumber() const { return number.has_value(); }
    // Numbers print in their shortest decimal form: 12.5, 12, 0.
    QString toText() const { return number ? QuantityToText(*number) : text; }
};

}  // namespace report
