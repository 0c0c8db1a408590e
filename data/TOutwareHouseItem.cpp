/*
 * Lets rolls be reached by number although each value is a field of its own. Two tables of member
 * pointers, for metres and for kilograms, serve the header's accessors, and the counting, listing
 * and text methods go through those.
 */
#include "TOutwareHouseItem.h"

const std::array<TOutwareHouseItem::Field, TOutwareHouseItem::RollCount>
    &TOutwareHouseItem::metreFields() {
    using T = TOutwareHouseItem;
    // The accessors index with roll - 1, so roll 1 must stay first and the order must match the
    // roll numbers.
    static const std::array<Field, RollCount> fields{
        &T::addrow1_m, &T::addrow2_m, &T::addrow3_m, &T::addrow4_m, &T::addrow5_m,
        &T::addrow6_m, &T::addrow7_m, &T::addrow8_m, &T::addrow9_m, &T::addrow10_m};
    return fields;
}

const std::array<TOutwareHouseItem::Field, TOutwareHouseItem::RollCount>
    &TOutwareHouseItem::weightFields() {
    using T = TOutwareHouseItem;
    static const std::array<Field, RollCount> fields{
        &T::addrow1_w, &T::addrow2_w, &T::addrow3_w, &T::addrow4_w, &T::addrow5_w,
        &T::addrow6_w, &T::addrow7_w, &T::addrow8_w, &T::addrow9_w, &T::addrow10_w};
    return fields;
}

int TOutwareHouseItem::rollCount() const {
    int rolls = 0;
    for (int roll = 1; roll <= RollCount; ++roll) {
        rolls += holdsRoll(roll) ? 1 : 0;
    }
    return rolls;
}

std::vector<int> TOutwareHouseItem::labelledRolls() const {
    std::vector<int> rolls;
    // Empty slots are skipped but numbers are kept: rolls in slots 1 and 4 give {1, 4}.
    for (int roll = 1; roll <= RollCount; ++roll) {
        if (holdsRoll(roll)) {
            rolls.push_back(roll);
        }
    }
    return rolls;
}

QString TOutwareHouseItem::rollText(int roll, bool ofMetres) const {
    if (ofMetres ? metresDamaged(roll) : kilogramsDamaged(roll)) {
        return QStringLiteral("数据异常");
    }
    return QuantityToText(ofMetres ? metres(roll) : kilograms(roll));
}
