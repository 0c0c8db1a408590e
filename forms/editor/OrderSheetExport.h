#pragma once

#include "Spreadsheet.h"
#include "TOutwareHouse.h"

// The order as its sheet is printed, for Excel: a row per item with its product's name
// and texts, the metres of every roll and their subtotal, then the kilograms likewise;
// the totals below. Reads the items itself (on the export's worker thread).
Spreadsheet::Sheet OrderSheetForExcel(int owid, const TOutwareHouse &order);
