#pragma once

#include "TOutwareHouseItem.h"

#include <QString>

class QLabel;
class QWidget;

// What the order editor's two sources share: the columns of its item list.
namespace OutwarehouseEditor {

constexpr int kRolls = TOutwareHouseItem::RollCount;

// The item list: the hidden item id, the product's name and four texts, one column per
// roll, the subtotal, and the item's price and amount (on its first row). Each item takes
// two rows, metres above kilograms.
enum Column {
    ColId = 0,
    ColName,
    ColContract,
    ColColour,
    ColSpec,
    ColLot,
    ColRoll1,
    ColSubtotal = ColRoll1 + kRolls,
    ColPrice,
    ColAmount,
    ColCount
};
constexpr int kProductColumns = ColRoll1 - ColName;

}  // namespace OutwarehouseEditor
