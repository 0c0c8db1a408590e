#pragma once

#include "Money.h"
#include "Quantity.h"

#include <QString>

#include <optional>

// The price an order's item was saved with, kept beside it: a later change of the price
// list never rewrites a delivered order. manual: typed in the editor, not taken from the
// list.
struct ItemPrice {
    Price price;
    QString unit;
    bool manual = false;

    bool operator==(const ItemPrice &) const = default;
};

// An item's amount at its price: its metres or its kilograms by the price's unit, rounded
// once to the fen; none for an item without a price (未定价) or beyond an amount's range.
inline std::optional<Money> ItemAmount(const std::optional<ItemPrice> &price, Quantity metres,
                                       Quantity kilograms) {
    if (!price) {
        return std::nullopt;
    }
    return AmountOf(price->unit == QStringLiteral("公斤") ? kilograms : metres, price->price);
}
