#pragma once

#include "Quantity.h"
#include "TOutwareHouseItem.h"

#include <QString>

#include <initializer_list>
#include <utility>

// An exact quantity from a decimal text: q("12.5").
inline Quantity q(const char *text) {
    return *Quantity::parse(QString::fromLatin1(text));
}

// The rolls of an item from their texts, roll 1 first: rolls({{"12.5", "3"}, {"0", "2"}}).
inline RollValues rolls(std::initializer_list<std::pair<const char *, const char *>> values) {
    RollValues r;
    int i = 0;
    for (const auto &[m, w] : values) {
        r.metres[size_t(i)] = q(m);
        r.kilograms[size_t(i)] = q(w);
        ++i;
    }
    return r;
}
