/*
 * Keeps at most one price row per order item through Write, which clears the old row and then
 * stores either the given price or the best match from the price list. Join, Columns and FenSql
 * supply SQL fragments for other selects, and Read turns such a joined row back into a price.
 */
#include "ItemPrices.h"

#include "OrderAmounts.h"
#include "SqlDialect.h"
#include "SqlStatement.h"

namespace ItemPrices {

std::optional<ItemPrice> Write(int owi_id, int owid, int pid,
                               const std::optional<ItemPrice> &given) {
    // Clearing first means an item that no longer matches any list price ends up without one,
    // instead of keeping its old price.
    Remove(owi_id);
    if (given) {
        ItemPrice kept = *given;
        // A given price is stored as manual whatever flag the caller set.
        kept.manual = true;
        Keep(owi_id, kept);
        return kept;
    }
    // The customer's own price before every customer's, one of the fabric's 规格 before
    // one of any, then the latest from a day not after the order's.
    SqlStatement s(QStringLiteral(
        "insert into item_prices (owi_id, price, unit, manual) select cast(:owi_id as integer), "
        "R.price, R.unit, 0 from prices R join outwarehouses O on O.owid = :owid join products "
        "D on D.pid = :pid where R.delete_time = 0 and R.pname = D.pname and (R.pspec = '' or "
        "R.pspec = D.pspec) and (R.cid = 0 or R.cid = O.cid) and R.from_time <= O.create_time "
        "order by case when R.cid = 0 then 0 else 1 end desc, case when R.pspec = '' then 0 "
        "else 1 end desc, R.from_time desc, R.prid desc limit 1 returning price, unit"));
    s.bindInt(QStringLiteral(":owi_id"), owi_id)
        .bindInt(QStringLiteral(":owid"), owid)
        .bindInt(QStringLiteral(":pid"), pid);
    // The insert returns the row it wrote, so one statement both picks and stores the price. A
    // customer's own price from May beats a newer one for all customers from June, because the
    // customer is sorted before the date.
    s.open();
    if (!s.next()) {
        return std::nullopt;
    }
    return ItemPrice{Price::fromUnits(s.integer(QStringLiteral("price"))),
                     s.text(QStringLiteral("unit")), false};
}

// Inserts without deleting, so a row the item already has must be removed first, as Write does.
void Keep(int owi_id, const ItemPrice &price) {
    SqlStatement s(QStringLiteral(
        "insert into item_prices (owi_id, price, unit, manual) values (:owi_id, :price, :unit, "
        ":manual)"));
    s.bindInt(QStringLiteral(":owi_id"), owi_id)
        .bindInt(QStringLiteral(":price"), price.price.units())
        .bindText(QStringLiteral(":unit"), price.unit)
        .bindInt(QStringLiteral(":manual"), price.manual ? 1 : 0);
    s.exec();
}

void Remove(int owi_id) {
    SqlStatement s(QStringLiteral("delete from item_prices where owi_id = :owi_id"));
    s.bindInt(QStringLiteral(":owi_id"), owi_id);
    s.exec();
}

QString FenSql() {
    return OrderAmounts::FenSql(QStringLiteral("I."), QStringLiteral("IP."));
}

QString Join() {
    return QStringLiteral(" left join item_prices IP on IP.owi_id = outwarehouses_items.owi_id");
}

QString Columns() {
    return QStringLiteral(", IP.price as ip_price, IP.unit as ip_unit, IP.manual as ip_manual");
}

// The left join yields NULLs for an item without a price. The unit decides, not the number, so a
// price of 0 with a unit still counts as a price.
std::optional<ItemPrice> Read(const SqlStatement &s) {
    const QString unit = s.text(QStringLiteral("ip_unit"));
    if (unit.isEmpty()) {
        return std::nullopt;
    }
    return ItemPrice{Price::fromUnits(s.integer(QStringLiteral("ip_price"))), unit,
                     s.integer(QStringLiteral("ip_manual")) != 0};
}

}  // namespace ItemPrices
