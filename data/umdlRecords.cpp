// Customers, products, outbound orders and their items.
#include "umdlMain.h"

#include "ChangeLog.h"
#include "Connection.h"
#include "ItemPrices.h"
#include "ListQueries.h"
#include "LiveCounts.h"
#include "LiveWrites.h"
#include "NameKeys.h"
#include "RecordRows.h"
#include "SqlDialect.h"
#include "SqlStatement.h"
#include "StatementTexts.h"
#include "TextIndex.h"

#include <QLoggingCategory>

#include <unordered_map>

#include <cstdint>

namespace {

Q_LOGGING_CATEGORY(lcRecords, "lanting.datastore.records")

// The lists' paging rule: a page below 1 is page 1, and a page holds at least 10 rows.
// The offset is 64-bit so that a huge page number typed by the operator cannot wrap.
void bindPage(SqlStatement &s, int page, int pageSize) {
    // Page 3 of 20 rows starts at offset 40; page 0 with a size of 5 becomes page 1 of 10 rows,
    // offset 0.
    page = page < 1 ? 1 : page;
    pageSize = pageSize <= 10 ? 10 : pageSize;
    s.bindInt(QStringLiteral(":start"), (std::int64_t(page) - 1) * pageSize)
        .bindInt(QStringLiteral(":pagesize"), pageSize);
}

// An empty short name is replaced by the full one before the record is bound, so the row, the
// history and the returned record agree.
QString shortOrFull(const QString &cname_full, const QString &cname_short) {
    return cname_short.isEmpty() ? cname_full : cname_short;
}

// An item as a write leaves it, without its product.
TOutwareHouseItem itemOf(int owid, int pid, const RollValues &rolls) {
    TOutwareHouseItem item;
    item.owid = owid;
    item.pid = pid;
    // Rolls are counted from 1 in the item and from 0 in RollValues, hence r - 1. The totals are
    // summed here, so an item can be returned after a write without reading it back.
    for (int r = 1; r <= TOutwareHouseItem::RollCount; ++r) {
        item.metres(r) = rolls.metres[r - 1];
        item.kilograms(r) = rolls.kilograms[r - 1];
        item.total_m += rolls.metres[r - 1];
        item.total_w += rolls.kilograms[r - 1];
    }
    return item;
}

// The parameter names are a colon and the column's name, the form RollSql::List(":") gives the
// inserts. A statement using this has to carry both parameters of every roll.
void bindRolls(SqlStatement &s, const RollValues &rolls) {
    for (int r = 1; r <= TOutwareHouseItem::RollCount; ++r) {
        s.bindQuantity(u':' + RollSql::Column(r, true), rolls.metres[r - 1])
            .bindQuantity(u':' + RollSql::Column(r, false), rolls.kilograms[r - 1]);
    }
}

// Customers, products and orders are never removed: a deletion stamps delete_time, and
// every list leaves stamped rows out. The statement binds :delete_time and :id. The
// history hears of it in the same write.
bool markDeleted(const QString &statement, HistoryKind kind, int id) {
    SqlStatement s(statement);
    s.bindInt(QStringLiteral(":delete_time"), UnixNow()).bindInt(QStringLiteral(":id"), id);
    WriteTransaction write;
    s.exec();
    // An id without a row changes nothing and gets no history entry; the function returns true all
    // the same. A failing statement throws and does not reach the commit.
    if (s.rowsAffected() > 0) {
        LogChange(kind, id, 0, HistoryAction::Delete);
    }
    write.commit();
    return true;
}

// An insert and its history entry, every field as it became (made by inserted from the
// new id), in one write.
// names: the record's names that lists sort and search by pinyin, their keys made first.
int insertLogged(SqlStatement &insert, HistoryKind kind, int owid,
                 const std::function<RecordVersion(int id)> &inserted,
                 const QStringList &names = {}) {
    WriteTransaction write;
    NameKeys::Keep(names);
    const int id = int(insert.execInsert());
    // inserted runs once the row exists and while the write is still open. It may therefore read
    // the row back, as CreateOutwarehouse does, or write what depends on the new id, as
    // AddOutwarehouseItem does with the price.
    LogChange(kind, id, owid, HistoryAction::Insert, AllFields(inserted(id), true));
    write.commit();
    return id;
}

// The texts a customer's insert and update both write.
void bindCustomerTexts(SqlStatement &s, const TCustomer &c) {
    s.bindText(QStringLiteral(":cname_full"), c.cname_full)
        .bindText(QStringLiteral(":cname_short"), c.cname_short)
        .bindText(QStringLiteral(":contact"), c.contact)
        .bindText(QStringLiteral(":phone"), c.phone)
        .bindText(QStringLiteral(":email"), c.email);
}

// Leaves create_time at its default; AddProduct sets it afterwards, and an update does not write
// that column.
TProduct productOf(int pid, const QString &pname, const QString &pspec, const QString &pcolor_type,
                   const QString &plot_no, const QString &ppro_no) {
    TProduct p;
    p.pid = pid;
    p.pname = pname;
    p.pspec = pspec;
    p.pcolor_type = pcolor_type;
    p.plot_no = plot_no;
    p.ppro_no = ppro_no;
    return p;
}

// The texts a product's insert and update both write.
void bindProductTexts(SqlStatement &s, const TProduct &p) {
    s.bindText(QStringLiteral(":pname"), p.pname)
        .bindText(QStringLiteral(":pspec"), p.pspec)
        .bindText(QStringLiteral(":pcolor_type"), p.pcolor_type)
        .bindText(QStringLiteral(":plot_no"), p.plot_no)
        .bindText(QStringLiteral(":ppro_no"), p.ppro_no);
}

}  // namespace

// --- customers -----------------------------------------------------------------------

TCustomer AddCustomer(const QString &cname_full, const QString &cname_short, const QString &contact,
                      const QString &phone, const QString &email) {
    EnsureDatabaseOpen();
    const TCustomer c{0, cname_full, shortOrFull(cname_full, cname_short), contact, phone, email};
    SqlStatement s(QStringLiteral(
        "INSERT INTO customers (cname_full,cname_short,contact,phone,email,create_time) VALUES "
        "(:cname_full, :cname_short,:contact,:phone,:email,:create_time) returning cid"));
    bindCustomerTexts(s, c);
    s.bindInt(QStringLiteral(":create_time"), UnixNow());
    // The new id is used for the history entry only: c was made before the insert, so the returned
    // record carries cid 0.
    insertLogged(s, HistoryKind::Customer, 0, [&c](int) { return VersionOf(c); },
                 {c.cname_full, c.cname_short});
    return c;
}

TCustomer UpdateCustomer(int cid, const QString &cname_full, const QString &cname_short,
                         const QString &contact, const QString &phone, const QString &email) {
    EnsureDatabaseOpen();
    const TCustomer c{cid, cname_full, shortOrFull(cname_full, cname_short), contact, phone, email};
    SqlStatement s(
        QStringLiteral("UPDATE customers SET cname_full = :cname_full, cname_short = "
                       ":cname_short,contact=:contact,phone=:phone,email=:email WHERE cid = :cid"));
    bindCustomerTexts(s, c);
    s.bindInt(QStringLiteral(":cid"), cid);
    LogUpdate(
        HistoryKind::Customer, cid, 0,
        [&s, &c] {
            // The keys are made in the same step as the update and ahead of it, so a changed name
            // does not stand in the table before its pinyin key has been seen to.
            NameKeys::Keep({c.cname_full, c.cname_short});
            s.execWrite();
        },
        [&c] { return VersionOf(c); });
    return c;
}

bool DeleteCustomer(int cid) {
    EnsureDatabaseOpen();
    // The row itself stays, and the order queries join customers without looking at delete_time,
    // so older orders go on showing this customer's name.
    return markDeleted(
        QStringLiteral("UPDATE customers SET delete_time=:delete_time WHERE cid = :id"),
        HistoryKind::Customer, cid);
}

TCustomer GetCustomer(int cid) {
    EnsureDatabaseOpen();
    SqlStatement s(QStringLiteral("select * from customers where cid = :cid and delete_time=0"));
    s.bindInt(QStringLiteral(":cid"), cid);
    s.open();
    // For an unknown or deleted customer there is no row, and the texts read as empty. A caller
    // tells this case by the empty names, not by an error.
    s.next();
    return ReadCustomerTexts(s, cid);
}

std::vector<TCustomer> GetCustomers(int page, int pageSize) {
    EnsureDatabaseOpen();
    SqlStatement s(
        QStringLiteral("select * from customers where delete_time=0 order by cid desc limit "
                       ":pagesize offset :start"));
    bindPage(s, page, pageSize);
    s.open();
    std::vector<TCustomer> list;
    while (s.next()) {
        list.push_back(ReadCustomerTexts(s, s.int32(QStringLiteral("cid"))));
    }
    return list;
}

// --- products ------------------------------------------------------------------------

TProduct AddProduct(const QString &pname, const QString &pspec, const QString &pcolor_type,
                    const QString &plot_no, const QString &ppro_no) {
    EnsureDatabaseOpen();
    TProduct p = productOf(0, pname, pspec, pcolor_type, plot_no, ppro_no);
    // Taken once, so the row, its history entry and the returned record carry the same moment.
    p.create_time = UnixNow();
    SqlStatement s(QStringLiteral(
        "INSERT INTO products (pname,pspec,pcolor_type,plot_no,ppro_no,create_time) VALUES "
        "(:pname,:pspec,:pcolor_type,:plot_no,:ppro_no,:create_time) returning pid"));
    bindProductTexts(s, p);
    s.bindInt(QStringLiteral(":create_time"), p.create_time);
    insertLogged(s, HistoryKind::Product, 0, [&p](int) { return VersionOf(p); }, {p.pname});
    return p;
}

TProduct UpdateProduct(int pid, const QString &pname, const QString &pspec,
                       const QString &pcolor_type, const QString &plot_no, const QString &ppro_no) {
    EnsureDatabaseOpen();
    const TProduct p = productOf(pid, pname, pspec, pcolor_type, plot_no, ppro_no);
    // Sets the very columns the products_text_update trigger watches, so where the text index
    // exists its entry is replaced by this same statement.
    SqlStatement s(QStringLiteral(
        "UPDATE products SET  pname = :pname,pspec = :pspec,pcolor_type = :pcolor_type,plot_no = "
        ":plot_no,ppro_no = :ppro_no WHERE pid = :pid"));
    bindProductTexts(s, p);
    s.bindInt(QStringLiteral(":pid"), pid);
    LogUpdate(
        HistoryKind::Product, pid, 0,
        [&s, &p] {
            NameKeys::Keep({p.pname});
            s.execWrite();
        },
        [&p] { return VersionOf(p); });
    return p;
}

bool DeleteProduct(int pid) {
    EnsureDatabaseOpen();
    // delete_time is not among the columns the update trigger watches, so the product's texts stay
    // in the index, and the search has to filter out deleted products.
    return markDeleted(
        QStringLiteral("UPDATE products SET delete_time=:delete_time WHERE pid = :id"),
        HistoryKind::Product, pid);
}

TProduct GetProduct(int pid) {
    EnsureDatabaseOpen();
    SqlStatement s(QStringLiteral("select * from products where pid = :pid AND delete_time=0"));
    s.bindInt(QStringLiteral(":pid"), pid);
    s.open();
    s.next();
    return ReadProductTexts(s, pid);
}

std::vector<TProduct> GetProducts(int page, int pageSize, const QString &typed) {
    EnsureDatabaseOpen();
    // The products tab's search, newest first: through the text index where it can
    // answer, so a text that matches nothing does not read a million products.
    ProductQuery query;
    query.text = typed;
    // The same limits as bindPage, applied here because FindProducts is given the page and size as
    // numbers and no statement exists yet to bind them to.
    page = page < 1 ? 1 : page;
    return FindProducts(query, page, pageSize <= 10 ? 10 : pageSize);
}

int GetProductCount() {
    // A kept count answers without reading the table. When there is none, the rows are counted
    // under the rule the lists use: delete_time=0.
    if (const std::optional<int> kept = LiveCounts::Of(QStringLiteral("products"))) {
        return *kept;
    }
    SqlStatement s(QStringLiteral("select count(*) as dd from products where delete_time=0"));
    s.open();
    s.next();
    return s.int32(QStringLiteral("dd"));
}

// --- outbound orders -----------------------------------------------------------------

TOutwareHouse AddOutwarehouse(int cid, UnixTime create_time) {
    EnsureDatabaseOpen();
    CreateOutwarehouse(cid, create_time);
    // The customer is read after the order has been committed. GetCustomer leaves deleted ones
    // out, so a customer deleted in between comes back with empty texts although the order exists.
    return TOutwareHouse{0, create_time, cid, GetCustomer(cid)};
}

int CreateOutwarehouse(int cid, UnixTime create_time) {
    EnsureDatabaseOpen();
    SqlStatement s(QStringLiteral(
        "INSERT INTO outwarehouses ( create_time,cid) VALUES (:create_time,:cid) returning owid"));
    s.bindInt(QStringLiteral(":create_time"), create_time).bindInt(QStringLiteral(":cid"), cid);
    // Opened here and not left to insertLogged, so that the customer's check and the insert lie in
    // one write. Checked outside it, the customer could be deleted before the order is added.
    WriteTransaction write;
    LiveCustomer(cid);  // never an order for a customer deleted meanwhile
    // The history entry is made from the order read back, because only the joined row has the
    // customer's name. The 0 stands where an order's number would go: before the insert there is
    // none.
    const int owid = insertLogged(s, HistoryKind::Order, 0,
                                  [](int id) { return VersionOf(GetOutwarehouse(id)); });
    write.commit();
    return owid;
}

TOutwareHouse UpdateOutwarehouse(int owid, int cid, UnixTime create_time) {
    EnsureDatabaseOpen();
    SqlStatement s(QStringLiteral(
        "UPDATE outwarehouses SET create_time = :create_time,cid = :cid WHERE owid = :owid"));
    s.bindInt(QStringLiteral(":create_time"), create_time)
        .bindInt(QStringLiteral(":cid"), cid)
        .bindInt(QStringLiteral(":owid"), owid);
    WriteTransaction write;
    LiveCustomer(cid);
    // The second function reads the order through GetOutwarehouse, so the entry is based on the
    // stored row, with the name of the customer it now belongs to.
    LogUpdate(
        HistoryKind::Order, owid, owid, [&s] { s.execWrite(); },
        [owid] { return VersionOf(GetOutwarehouse(owid)); });
    write.commit();
    // Read once more after the commit, to return the customer's names with the order. An owid
    // without a row gives an empty record.
    return GetOutwarehouse(owid);
}

bool DeleteOutwarehouse(int owid) {
    EnsureDatabaseOpen();
    return markDeleted(
        QStringLiteral("UPDATE outwarehouses SET delete_time = :delete_time WHERE owid = :id"),
        HistoryKind::Order, owid);
}

TOutwareHouse GetOutwarehouse(int owid) {
    EnsureDatabaseOpen();
    // No condition on delete_time, unlike GetCustomer and GetProduct: a deleted order is still
    // returned, which callers have to allow for. The left join keeps an order whose customer has
    // no row; its names then read as empty text.
    SqlStatement s(QStringLiteral(
        "select O.owid,O.create_time,O.cid,C.cname_full,C.cname_short from outwarehouses O left "
        "join customers C on C.cid = O.cid  where O.owid = :owid"));
    s.bindInt(QStringLiteral(":owid"), owid);
    s.open();
    s.next();
    return ReadOrderRow(s);
}

std::vector<TOutwareHouse> GetOutwarehouses(int page, int pageSize) {
    EnsureDatabaseOpen();
    // Orders can share a create_time, since the caller chooses it. The owid as second key gives
    // them a fixed order, without which a row could show up on two pages or on none.
    SqlStatement s(QStringLiteral(
        "select O.owid,O.create_time,O.cid,C.cname_full,C.cname_short from outwarehouses O left "
        "join customers C on C.cid = O.cid where O.delete_time = 0 order by O.create_time desc , "
        "O.owid desc limit :pagesize offset :start"));
    bindPage(s, page, pageSize);
    s.open();
    std::vector<TOutwareHouse> list;
    while (s.next()) {
        list.push_back(ReadOrderRow(s));
    }
    return list;
}

int GetOutwarehouseCount() {
    // As in GetProductCount: the kept count if there is one, else a count of the orders not
    // deleted.
    if (const std::optional<int> kept = LiveCounts::Of(QStringLiteral("outwarehouses"))) {
        return *kept;
    }
    SqlStatement s(QStringLiteral("select count(*) as dd from outwarehouses where delete_time=0"));
    s.open();
    s.next();
    return s.int32(QStringLiteral("dd"));
}

// --- outbound order items ------------------------------------------------------------

TOutwareHouseItem AddOutwarehouseItem(int owid, int pid, const RollValues &rolls) {
    // No price given means the price list's, for the order's customer and day.
    return AddOutwarehouseItem(owid, pid, rolls, std::nullopt);
}

TOutwareHouseItem AddOutwarehouseItem(int owid, int pid, const RollValues &rolls,
                                      const std::optional<ItemPrice> &price) {
    EnsureDatabaseOpen();
    const UnixTime now = UnixNow();
    // The column list and the parameter list both come from RollSql::List, so they keep the same
    // order and a change in the number of rolls reaches both.
    SqlStatement s(QStringLiteral("INSERT INTO outwarehouses_items (owid,pid,") + RollSql::List() +
                   QStringLiteral(", create_time) VALUES (:owid,:pid,") +
                   RollSql::List(QStringLiteral(":")) +
                   QStringLiteral(", :create_time) returning owi_id"));
    s.bindInt(QStringLiteral(":owid"), owid).bindInt(QStringLiteral(":pid"), pid);
    bindRolls(s, rolls);
    s.bindInt(QStringLiteral(":create_time"), now);
    TOutwareHouseItem item = itemOf(owid, pid, rolls);
    item.create_time = now;
    WriteTransaction write;
    RequireLiveProduct(pid);  // never an item of a product deleted meanwhile
    // The price is stored under the item's number, so it can be written only after the insert.
    // item is captured by reference: the product and price set here go into the history entry and
    // also into the item returned to the caller.
    insertLogged(s, HistoryKind::Item, owid, [&item, &price](int id) {
        item.product = GetProduct(item.pid);
        item.price = ItemPrices::Write(id, item.owid, item.pid, price);
        return VersionOf(item);
    });
    write.commit();
    return item;
}

namespace {

// The roll values of the items deleted in this session exactly as they were stored (a
// server keeps four decimals, the records read two): an undo writes these back.
std::unordered_map<int, std::vector<QVariant>> &deletedRolls() {
    // Keyed by owi_id. Each vector holds the metres and kilograms of roll 1, then of roll 2 and so
    // on, 2 * RollCount values in all. DeleteOutwarehouseItem fills an entry and
    // RestoreOutwarehouseItem removes it.
    static std::unordered_map<int, std::vector<QVariant>> rolls;
    return rolls;
}

QString rawRollColumns() {
    QString columns;
    for (int r = 1; r <= TOutwareHouseItem::RollCount; ++r) {
        for (const bool metres : {true, false}) {
            const QString &column = RollSql::Column(r, metres);
            // The raw_ alias keeps these columns apart from the roll columns the item select has
            // of its own, since SqlStatement looks columns up by name.
            columns += QStringLiteral(", outwarehouses_items.") + column +
                       QStringLiteral(" as raw_") + column;
        }
    }
    return columns;
}

}  // namespace

void RestoreOutwarehouseItem(const TOutwareHouseItem &item) {
    SqlStatement s(QStringLiteral("INSERT INTO outwarehouses_items (owi_id,owid,pid,") +
                   RollSql::List() + QStringLiteral(", create_time) VALUES (:owi_id,:owid,:pid,") +
                   RollSql::List(QStringLiteral(":")) + QStringLiteral(", :create_time)"));
    RollValues rolls;
    for (int r = 1; r <= TOutwareHouseItem::RollCount; ++r) {
        rolls.metres[r - 1] = item.metres(r);
        rolls.kilograms[r - 1] = item.kilograms(r);
    }
    s.bindInt(QStringLiteral(":owi_id"), item.owi_id)
        .bindInt(QStringLiteral(":owid"), item.owid)
        .bindInt(QStringLiteral(":pid"), item.pid);
    // Binds the record's two-decimal values first, as the fallback for an item whose exact values
    // are not at hand. Where they are, the loop below binds the same parameter names again and
    // replaces them.
    bindRolls(s, rolls);
    const auto exact = deletedRolls().find(item.owi_id);
    if (exact != deletedRolls().end() &&
        exact->second.size() == 2 * size_t(TOutwareHouseItem::RollCount)) {
        for (int r = 1; r <= TOutwareHouseItem::RollCount; ++r) {
            for (const bool metres : {true, false}) {
                // The position follows the order of deletion: for roll 3 the metres are at 2 * 2 +
                // 0 = 4 and the kilograms at 5. The size test above keeps every such index inside
                // the vector.
                s.bind(u':' + RollSql::Column(r, metres),
                       exact->second[2 * size_t(r - 1) + (metres ? 0 : 1)]);
            }
        }
    }
    s.bindInt(QStringLiteral(":create_time"), item.create_time);
    WriteTransaction write;
    s.exec();
    // Puts back the price the item was deleted with. ItemPrices::Write is not used here, as
    // without a given price it would take the list's, which may have changed since.
    if (item.price) {
        ItemPrices::Keep(item.owi_id, *item.price);
    }
    // Reached only when the insert has succeeded. If the number is taken, exec throws first and
    // the exact values stay for another try.
    if (exact != deletedRolls().end()) {
        deletedRolls().erase(exact);
    }
    // The record is read from the database after the row and its price are written, so the entry
    // shows the exact rolls that were put back and not the rounded ones in item.
    LogChange(HistoryKind::Item, item.owi_id, item.owid, HistoryAction::UndoDelete,
              AllFields(StoredRecord(HistoryKind::Item, item.owi_id), true));
    write.commit();
}

TOutwareHouseItem UpdateOutwarehouseItem(int owi_id, int owid, int pid, const RollValues &rolls) {
    return UpdateOutwarehouseItem(owi_id, owid, pid, rolls, std::nullopt);
}

TOutwareHouseItem UpdateOutwarehouseItem(int owi_id, int owid, int pid, const RollValues &rolls,
                                         const std::optional<ItemPrice> &price) {
    SqlStatement s(QStringLiteral("UPDATE outwarehouses_items SET owid = :owid, pid = :pid, ") +
                   RollSql::Assignments() + QStringLiteral(" WHERE owi_id = :owi_id"));
    s.bindInt(QStringLiteral(":owid"), owid).bindInt(QStringLiteral(":pid"), pid);
    bindRolls(s, rolls);
    s.bindInt(QStringLiteral(":owi_id"), owi_id);
    EnsureDatabaseOpen();
    WriteTransaction write;
    // Required on every update, also when the product stays the same and only the rolls change.
    RequireLiveProduct(pid);
    // The item as the write's check locked it; read here when no check did.
    std::optional<LockedItem> locked = TakeLockedItem(owi_id);
    if (!locked) {
        // GetOutwarehouseItem gives none for a missing row and for one it cannot read, so an
        // unreadable item is left as it is too.
        const std::optional<TOutwareHouseItem> stored = GetOutwarehouseItem(owi_id);
        if (!stored) {
            return TOutwareHouseItem{};  // no such item: nothing to write, nothing to log
        }
        // Nothing has looked for roll checks on this path, so they are assumed to exist. If there
        // are none, the delete below simply matches no row.
        locked = LockedItem{*stored, true};
    }
    // The state before the write: it supplies the old price, the rolls to compare and the
    // history's old version, so it has to be at hand before the UPDATE runs.
    const TOutwareHouseItem &before = locked->item;
    TOutwareHouseItem after = itemOf(owid, pid, rolls);
    after.owi_id = owi_id;
    after.create_time = before.create_time;
    // The product already read with the item is used again when it has not changed, which saves a
    // query.
    after.product = before.pid == pid ? before.product : GetProduct(pid);
    // A delivered item keeps the price it was saved with; one of no price, or of another
    // product now, takes the list's.
    const bool repriced = price || !before.price || before.pid != pid;
    after.price = before.price;
    // A roll whose length or weight changed (or that now belongs to another product or
    // order) is not the roll that was checked: its check goes in the same write, as does
    // the history's entry.
    LogUpdate(
        HistoryKind::Item, owi_id, owid,
        [&] {
            s.exec();
            // An item that keeps its price has no price row written, so saving new roll lengths
            // does not bring in a price list changed since delivery.
            if (repriced) {
                after.price = ItemPrices::Write(owi_id, owid, pid, price);
            }
            // If rolls 1 and 3 changed, the mask is 1 + 4 = 5. In the delete below, 5 >> 0 and 5
            // >> 2 are odd and 5 >> 1 is even, so the checks of rolls 1 and 3 go and that of roll
            // 2 stays. PostgreSQL's integer has 32 bits with the sign, so the mask serves up to 31
            // rolls.
            std::int64_t changed = 0;  // bit r-1: roll r
            for (int r = 1; r <= TOutwareHouseItem::RollCount; ++r) {
                // A new order or product marks every roll as changed. So does a damaged stored
                // value for its own roll, even when the number read equals the new one, since that
                // number does not show what was stored.
                const bool same = before.owid == owid && before.pid == pid &&
                                  before.metres(r) == rolls.metres[r - 1] &&
                                  before.kilograms(r) == rolls.kilograms[r - 1] &&
                                  !before.metresDamaged(r) && !before.kilogramsDamaged(r);
                changed |= same ? 0 : std::int64_t{1} << (r - 1);
            }
            if (changed != 0 && locked->hasRollChecks) {
                SqlStatement clear(QStringLiteral(
                    "delete from roll_checks where owi_id = :owi_id and ((cast(:changed as "
                    "integer) >> (roll - 1)) & 1) = 1"));
                clear.bindInt(QStringLiteral(":owi_id"), owi_id)
                    .bindInt(QStringLiteral(":changed"), changed);
                clear.exec();
            }
        },
        [&after] { return VersionOf(after); }, VersionOf(before));
    write.commit();
    // As stored: the values written, as an added item is returned.
    return after;
}

bool DeleteOutwarehouseItem(int owi_id) {
    SqlStatement s(QStringLiteral("DELETE FROM outwarehouses_items WHERE owi_id = :owi_id;"));
    s.bindInt(QStringLiteral(":owi_id"), owi_id);
    SqlStatement clear(QStringLiteral("delete from roll_checks where owi_id = :owi_id"));
    clear.bindInt(QStringLiteral(":owi_id"), owi_id);
    EnsureDatabaseOpen();
    WriteTransaction write;
    // The entry keeps every roll value: the item itself is gone for good.
    SqlStatement read(StatementTexts::ItemSelect(rawRollColumns()) +
                      QStringLiteral(" where outwarehouses_items.owi_id = :owi_id"));
    read.bindInt(QStringLiteral(":owi_id"), owi_id);
    read.open();
    std::optional<TOutwareHouseItem> item;
    // Has to come before the DELETE, which leaves nothing to read. Without a row there is nothing
    // to keep or log; the deletes still run and the function still returns true.
    if (read.next()) {
        item = ReadItemWithProduct(read);
        std::vector<QVariant> raw;
        for (int r = 1; r <= TOutwareHouseItem::RollCount; ++r) {
            for (const bool metres : {true, false}) {
                raw.push_back(read.raw(QStringLiteral("raw_") + RollSql::Column(r, metres)));
            }
        }
        // Kept before the deletion is committed. Should the write fail, the item is still there
        // and the entry does no harm: the next deletion of the same item overwrites it.
        deletedRolls()[owi_id] = std::move(raw);
    }
    s.exec();
    // An undo gives the item its old number back, so roll checks or a price left under that number
    // would attach themselves to the restored item.
    clear.exec();
    ItemPrices::Remove(owi_id);
    if (item) {
        LogChange(HistoryKind::Item, owi_id, item->owid, HistoryAction::Delete,
                  AllFields(VersionOf(*item), false));
    }
    write.commit();
    return true;
}

std::optional<TOutwareHouseItem> GetOutwarehouseItem(int owi_id) {
    EnsureDatabaseOpen();
    // A statement that cannot be prepared or run (a locked file, a lost connection) is an
    // error like any other; only reading the row that came back is guarded.
    SqlStatement s(StatementTexts::ItemSelect() +
                   QStringLiteral(" where outwarehouses_items.owi_id=:owi_id"));
    s.bindInt(QStringLiteral(":owi_id"), owi_id);
    s.open();
    TOutwareHouseItem item;
    try {
        // No row and an unreadable row give the same answer, and only the second leaves a warning
        // in the log. next() stands inside the guard because fetching the row can fail as well.
        if (!s.next()) {
            return std::nullopt;
        }
        item = ReadItemWithProduct(s);
    } catch (const DatabaseError &e) {
        qCWarning(lcRecords) << "GetOutwarehouseItem: the row could not be read:" << e.message();
        return std::nullopt;
    }
    return item;
}

std::vector<TOutwareHouseItem> GetOutwarehouseItems(int owid) {
    EnsureDatabaseOpen();
    std::vector<TOutwareHouseItem> list;
    SqlStatement s(StatementTexts::ItemsOfOutwarehouse());
    s.bindInt(QStringLiteral(":owid"), owid);
    s.open();
    while (s.next()) {
        // Not guarded as in GetOutwarehouseItem: one row that cannot be read throws, and the
        // caller gets an error instead of a list that silently lacks an item.
        list.push_back(ReadItemWithProduct(s));
    }
    return list;
}
