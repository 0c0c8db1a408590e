#include "StatementTexts.h"

#include "Schema.h"
#include "SqlDialect.h"
#include "TOutwareHouseItem.h"

QString StatementTexts::ItemSelect() {
    QString sql = QStringLiteral("select owi_id,owid,create_time,outwarehouses_items.pid");
    for (int roll = 1; roll <= TOutwareHouseItem::RollCount; ++roll) {
        for (const bool metres : {true, false}) {
            const QString &column = RollSql::Column(roll, metres);
            sql += u',' + SqlDialect::TwoDecimals(RollSql::Valid(column)) + QStringLiteral(" as ") +
                   column;
        }
    }
    return sql + u',' + RollSql::DamagedMask() + QStringLiteral(" as damaged,") +
           SqlDialect::TwoDecimals(RollSql::Sum(false)) + QStringLiteral(" as total_w,") +
           SqlDialect::TwoDecimals(RollSql::Sum(true)) +
           QStringLiteral(" as total_m from outwarehouses_items");
}

QString StatementTexts::ItemsOfOutwarehouse() {
    return ItemSelect() + QStringLiteral(" where owid=:owid  order by owi_id desc");
}

QStringList StatementTexts::ServerSchema() {
    return Schema::ServerStatements();
}
