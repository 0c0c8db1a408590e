/*
 * Builds customer, product, item and order records from the row a statement currently stands on.
 * The readers look columns up by name and never step the statement, so the caller must already
 * have moved it to a row. Larger readers start from smaller ones: an item with its product is the
 * plain item row, then its order, product texts and price from the same row.
 */
#include "RecordRows.h"

#include "ItemPrices.h"
#include "SqlDialect.h"
#include "SqlStatement.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcRows, "lanting.datastore.records")

}  // namespace

TCustomer ReadCustomerTexts(const SqlStatement &s, int cid) {
    // The values fill TCustomer by position, so their order must follow the order of its members.
    return TCustomer{cid,
                     s.text(QStringLiteral("cname_full")),
                     s.text(QStringLiteral("cname_short")),
                     s.text(QStringLiteral("contact")),
                     s.text(QStringLiteral("phone")),
                     s.text(QStringLiteral("email"))};
}

TCustomer ReadCustomerRow(const SqlStatement &s) {
    return ReadCustomerTexts(s, s.int32(QStringLiteral("cid")));
}

TProduct ReadProductRow(const SqlStatement &s) {
    TProduct p;
    p.pid = s.int32(QStringLiteral("pid"));
    p.pname = s.text(QStringLiteral("pname"));
    p.pspec = s.text(QStringLiteral("pspec"));
    p.pcolor_type = s.text(QStringLiteral("pcolor_type"));
    p.pcolor_no = s.text(QStringLiteral("pcolor_no"));
    p.proll_no = s.text(QStringLiteral("proll_no"));
    p.plot_no = s.text(QStringLiteral("plot_no"));
    p.ppro_no = s.text(QStringLiteral("ppro_no"));
    p.create_time = s.integer(QStringLiteral("create_time"));
    return p;
}

// The item's row; owid is left to the caller, which knows it for a list.
TOutwareHouseItem ReadItemRow(const SqlStatement &s) {
    TOutwareHouseItem item;
    item.owi_id = s.int32(QStringLiteral("owi_id"));
    item.pid = s.int32(QStringLiteral("pid"));
    // Slots count from 1, and each has two columns: RollSql::Column gives the metres with true and
    // the kilograms with false.
    for (int r = 1; r <= TOutwareHouseItem::RollCount; ++r) {
        item.metres(r) = s.quantity(RollSql::Column(r, true));
        item.kilograms(r) = s.quantity(RollSql::Column(r, false));
    }
    item.damaged = unsigned(s.integer(QStringLiteral("damaged")));
    item.total_m = s.quantity(QStringLiteral("total_m"));
    item.total_w = s.quantity(QStringLiteral("total_w"));
    item.create_time = s.integer(QStringLiteral("create_time"));
    // The row is still returned after the warning, so one bad roll does not stop a whole list from
    // loading.
    if (item.damaged != 0) {
        qCWarning(lcRows) << "item" << item.owi_id
                          << "holds roll values that are no number from 0 to 9999.99"
                          << "(counted as 0), slots" << Qt::hex << item.damaged;
    }
    return item;
}

// Colour number, roll number and create_time are not read here and keep TProduct's defaults.
TProduct ReadProductTexts(const SqlStatement &s, int pid, const QString &prefix) {
    TProduct p;
    p.pid = pid;
    p.pname = s.text(prefix + u"pname");
    p.pspec = s.text(prefix + u"pspec");
    p.pcolor_type = s.text(prefix + u"pcolor_type");
    p.plot_no = s.text(prefix + u"plot_no");
    p.ppro_no = s.text(prefix + u"ppro_no");
    return p;
}

TOutwareHouseItem ReadItemWithProduct(const SqlStatement &s) {
    TOutwareHouseItem item = ReadItemRow(s);
    item.owid = s.int32(QStringLiteral("owid"));
    // The number comes from the item's own pid, so it holds even when the product's texts are
    // empty.
    item.product = ReadProductTexts(s, item.pid, QStringLiteral("p_"));
    item.price = ItemPrices::Read(s);
    return item;
}

TOutwareHouse ReadOrderRow(const SqlStatement &s) {
    TOutwareHouse o;
    o.owid = s.int32(QStringLiteral("owid"));
    o.create_time = s.integer(QStringLiteral("create_time"));
    o.cid = s.int32(QStringLiteral("cid"));
    // The customer number is kept in both the order and its customer, and the two must agree.
    o.customer.cid = o.cid;
    o.customer.cname_full = s.text(QStringLiteral("cname_full"));
    o.customer.cname_short = s.text(QStringLiteral("cname_short"));
    return o;
}
