/*
 * Builds the select that reads order items with their rolls, subtotals, product texts and prices,
 * and passes on the server's schema statements. ItemSelect adds two columns per roll in a loop,
 * then the fixed ones, and ItemsOfOutwarehouse appends its filter and order to that text.
 */
#include "StatementTexts.h"

#include "ItemPrices.h"
#include "Schema.h"
#include "SqlDialect.h"
#include "TOutwareHouseItem.h"

QString StatementTexts::ItemSelect(const QString &moreColumns) {
    QString sql = QStringLiteral(
        "select outwarehouses_items.owi_id as owi_id,outwarehouses_items.owid as "
        "owid,outwarehouses_items.create_time as "
        "create_time,outwarehouses_items.pid as pid");
    for (int roll = 1; roll <= TOutwareHouseItem::RollCount; ++roll) {
        for (const bool metres : {true, false}) {
            const QString &column = RollSql::Column(roll, metres);
            sql += u',' + SqlDialect::TwoDecimals(RollSql::Valid(column)) + QStringLiteral(" as ") +
                   column;
        }
    }
    // The delete_time test stands in the join, not in a where clause, so an item whose product was
    // deleted keeps its row. A moreColumns that isn't empty must begin with its own comma.
    return sql + u',' + RollSql::DamagedMask() + QStringLiteral(" as damaged,") +
           SqlDialect::TwoDecimals(RollSql::Sum(false)) + QStringLiteral(" as total_w,") +
           SqlDialect::TwoDecimals(RollSql::Sum(true)) +
           QStringLiteral(
               " as total_m, P.pname as p_pname, P.pspec as p_pspec, P.pcolor_type as "
               "p_pcolor_type, P.plot_no as p_plot_no, P.ppro_no as p_ppro_no") +
           ItemPrices::Columns() + moreColumns +
           QStringLiteral(
               " from outwarehouses_items left join products P on P.pid = "
               "outwarehouses_items.pid and P.delete_time = 0") +
           ItemPrices::Join();
}

QString StatementTexts::ItemsOfOutwarehouse() {
    return ItemSelect() +
           QStringLiteral(" where outwarehouses_items.owid=:owid  order by owi_id desc");
}

QStringList StatementTexts::ServerSchema() {
    return Schema::ServerStatements();
}
