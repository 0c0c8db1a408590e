#pragma once

#include "ItemPrice.h"
#include "Quantity.h"
#include "TProduct.h"
#include "UnixTime.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// One item of an order: a product and up to ten rolls, each with metres (_m) and
// kilograms (_w). The slots are fixed; a slot with both values 0 holds no roll.
struct TOutwareHouseItem {
    static constexpr int RollCount = 10;

    int owi_id = 0;
    int owid = 0;
    int pid = 0;
    TProduct product;
    Quantity addrow1_m, addrow1_w, addrow2_m, addrow2_w, addrow3_m, addrow3_w, addrow4_m, addrow4_w,
        addrow5_m, addrow5_w, addrow6_m, addrow6_w, addrow7_m, addrow7_w, addrow8_m, addrow8_w,
        addrow9_m, addrow9_w, addrow10_m, addrow10_w;
    Quantity total_m;
    Quantity total_w;
    // The price kept with the item; none: 未定价.
    std::optional<ItemPrice> price;
    // Its amount at that price, rounded to the fen; none without a price.
    std::optional<Money> amount() const { return ItemAmount(price, total_m, total_w); }
    UnixTime create_time = 0;
    // The slots whose stored value is no number from 0 to 9999.99 (written by another
    // tool or a damaged import): they read as 0 and count as 0 in every sum. Bit 2(r-1)
    // for roll r's metres, the next bit for its kilograms.
    unsigned damaged = 0;
    bool metresDamaged(int roll) const { return (damaged >> (2 * (roll - 1))) & 1U; }
    bool kilogramsDamaged(int roll) const { return (damaged >> (2 * (roll - 1) + 1)) & 1U; }
    // A roll value as the editor, the sheet and the export show it: "数据异常" for a
    // damaged one, never a 0.00 that could pass for a real value.
    QString rollText(int roll, bool ofMetres) const;

    // Roll slots by number, 1 to 10, so callers can loop instead of naming twenty fields.
    Quantity &metres(int roll) { return this->*metreFields()[roll - 1]; }
    Quantity metres(int roll) const { return this->*metreFields()[roll - 1]; }
    Quantity &kilograms(int roll) { return this->*weightFields()[roll - 1]; }
    Quantity kilograms(int roll) const { return this->*weightFields()[roll - 1]; }

    // A slot holds a roll, and the roll gets a label, when its length or weight is above 0.
    bool holdsRoll(int roll) const {
        return metres(roll) > Quantity{} || kilograms(roll) > Quantity{};
    }
    // The slots that hold a roll, ascending: a label's "第n匹" is its place in this list.
    std::vector<int> labelledRolls() const;
    // How many slots hold a roll: the item's 匹数.
    int rollCount() const;

    bool operator==(const TOutwareHouseItem &) const = default;

private:
    using Field = Quantity TOutwareHouseItem::*;
    static const std::array<Field, RollCount> &metreFields();
    static const std::array<Field, RollCount> &weightFields();
};

// The twenty roll values in statement order: roll 1 metres, roll 1 kilograms, roll 2 ...
struct RollValues {
    std::array<Quantity, TOutwareHouseItem::RollCount> metres{};
    std::array<Quantity, TOutwareHouseItem::RollCount> kilograms{};
};
