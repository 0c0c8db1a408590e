/*
 * Turns an outbound order into a sheet: a heading block, one row per item and a closing row of
 * totals. The column titles are laid out first, and the item loop must push its cells in exactly
 * that order, because rows carry no column names. Sums are collected while the items are walked,
 * and the totals row then places them by index computed from the titles.
 */
#include "OrderSheetExport.h"

#include "TOutwareHouseItem.h"
#include "umdlMain.h"

namespace {

constexpr int kRolls = TOutwareHouseItem::RollCount;

}  // namespace

Spreadsheet::Sheet OrderSheetForExcel(int owid, const TOutwareHouse &order) {
    const int id = owid;
    Spreadsheet::Sheet sheet;
    sheet.name = QStringLiteral("出库单NO.%1").arg(id);
    sheet.above = {{QStringLiteral("客户："), order.customer.cname_short},
                   {QStringLiteral("出库时间："), DateOfUnix(order.create_time)},
                   {QStringLiteral("单号："), QStringLiteral("NO.%1").arg(id)}};
    sheet.titles = {QStringLiteral("品名"), QStringLiteral("加工编号"), QStringLiteral("色别"),
                    QStringLiteral("规格"), QStringLiteral("缸号")};
    // Taken before the roll columns are added, so it is also the index of the first metre column.
    const size_t productColumns = size_t(sheet.titles.size());
    // Metres come first, then kilograms, each block closed by its subtotal. If RollCount were 3,
    // metres would take 5 to 7 with the subtotal at 8, kilograms 9 to 11 with the subtotal at 12,
    // and price, unit and amount 13 to 15.
    for (const char *unit : {"M", "W"}) {
        for (int roll = 1; roll <= kRolls; ++roll) {
            sheet.titles << QStringLiteral("%1%2").arg(roll).arg(QString::fromLatin1(unit));
        }
        sheet.titles << QStringLiteral("小计") + QString::fromLatin1(unit);
    }
    // Must be read here, while the kilogram subtotal is still the last title.
    const size_t kilogramsColumn = size_t(sheet.titles.size() - 1);
    sheet.titles << QStringLiteral("单价") << QStringLiteral("单位") << QStringLiteral("金额");
    Money allAmount;
    int unpriced = 0;
    Quantity allMetres;
    Quantity allKilograms;
    qint64 rolls = 0;
    for (const TOutwareHouseItem &item : GetOutwarehouseItems(id)) {
        Spreadsheet::Row row{item.product.pname, item.product.ppro_no, item.product.pcolor_type,
                             item.product.pspec, item.product.plot_no};
        for (int roll = 1; roll <= kRolls; ++roll) {
            // A damaged roll is written as text and an undamaged one as a number, so a spreadsheet
            // formula over these cells skips the damaged ones.
            row.push_back(item.metresDamaged(roll) ? Spreadsheet::Cell(item.rollText(roll, true))
                                                   : Spreadsheet::Cell(item.metres(roll)));
        }
        row.push_back(item.total_m);
        for (int roll = 1; roll <= kRolls; ++roll) {
            row.push_back(item.kilogramsDamaged(roll)
                              ? Spreadsheet::Cell(item.rollText(roll, false))
                              : Spreadsheet::Cell(item.kilograms(roll)));
            // Counted in the kilogram loop only; counting in the metre loop as well would count
            // each roll twice.
            if (item.holdsRoll(roll)) {
                ++rolls;
            }
        }
        row.push_back(item.total_w);
        // The amounts as numbers; an item without a price says so, and counts in none.
        if (const std::optional<Money> amount = item.amount()) {
            // Fills the last three columns together: price, unit and amount.
            row.insert(row.end(),
                       {item.price->price, item.price->unit, Spreadsheet::AmountCell(*amount)});
            allAmount += *amount;
        } else {
            // This row ends at the price column, two cells short of the titles. The quantities
            // below are still added, so the totals include metres and kilograms of unpriced items.
            row.emplace_back(QStringLiteral("未定价"));
            ++unpriced;
        }
        allMetres += item.total_m;
        allKilograms += item.total_w;
        sheet.rows.push_back(std::move(row));
    }
    // Sized to the full width with blank cells, so the assignments by index below stay in range.
    Spreadsheet::Row totals(size_t(sheet.titles.size()));
    totals[0] = QStringLiteral("合计");
    totals[1] = QStringLiteral("%1匹").arg(rolls);
    // The metre subtotal follows the product columns and kRolls metre columns; with 3 rolls that
    // is 5 + 3 = 8.
    totals[productColumns + kRolls] = allMetres;
    totals[kilogramsColumn] = allKilograms;
    if (unpriced > 0) {
        // Stands in the price column, warning that the amount beside it leaves these items out.
        totals[kilogramsColumn + 1] = QStringLiteral("%1项未定价").arg(unpriced);
    }
    totals[size_t(sheet.titles.size() - 1)] = Spreadsheet::AmountCell(allAmount);
    // Added even when the order has no items; the row then shows "0匹".
    sheet.rows.push_back(std::move(totals));
    return sheet;
}
