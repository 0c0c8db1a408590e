/*
 * Stores the price list and finds the price that applies to a fabric on a day. Adding and updating
 * refuse an unsound price before they open a transaction, then settle the names and the customer
 * inside it and commit the row and its history entry together. The three reads append their own
 * conditions to PriceSelect and turn the rows into prices with ReadPriceRow, which goes by column
 * name. A deleted price keeps its row with a delete_time, so reads, updates and deletions all ask
 * for delete_time = 0.
 */
#include "Prices.h"
#include "LiveWrites.h"

#include "ChangeLog.h"
#include "Connection.h"
#include "DatabaseError.h"
#include "NameKeys.h"
#include "SqlStatement.h"
#include "umdlMain.h"

#include <QCoreApplication>

namespace {

// A price the data store refuses, whoever calls: the windows check first and say so.
void requireSound(const TPrice &price) {
    // A name of spaces alone counts as empty, since bindPrice stores it trimmed.
    if (price.pname.trimmed().isEmpty()) {
        throw DatabaseError(QCoreApplication::translate("Prices", "单价必须有品名"));
    }
    if (!PriceUnits().contains(price.unit)) {
        throw DatabaseError(QCoreApplication::translate("Prices", "计价单位必须是米或公斤"));
    }
    // Zero passes; only a price below it is refused.
    if (price.price < Price{}) {
        throw DatabaseError(QCoreApplication::translate("Prices", "单价不能为负数"));
    }
}

// Binds the seven columns the insert and the update share, so both statements must carry all of
// these placeholders; each adds its own :create_time or :prid. The price goes in as integer units,
// which ReadPriceRow turns back with fromUnits.
void bindPrice(SqlStatement &s, const TPrice &price) {
    s.bindInt(QStringLiteral(":cid"), price.cid)
        .bindText(QStringLiteral(":pname"), price.pname.trimmed())
        .bindText(QStringLiteral(":pspec"), price.pspec.trimmed())
        .bindText(QStringLiteral(":unit"), price.unit)
        .bindInt(QStringLiteral(":price"), price.price.units())
        .bindInt(QStringLiteral(":from_time"), price.from_time)
        .bindText(QStringLiteral(":note"), price.note);
}

// The price as written, with its customer's names as stored.
TPrice withCustomer(TPrice price) {
    // Trimmed here as well as in bindPrice, so that the returned price and the history entry hold
    // the row's text.
    price.pname = price.pname.trimmed();
    price.pspec = price.pspec.trimmed();
    // A customer's own price: the customer live and locked in the write's transaction.
    price.customer = price.cid == 0 ? TCustomer{} : LiveCustomer(price.cid);
    // Set for both branches, as ReadPriceRow does; 0 marks a price for every customer.
    price.customer.cid = price.cid;
    return price;
}

}  // namespace

// A left join, so that a price for every customer (cid 0) keeps its row although no customer
// matches.
QString PriceSelect() {
    return QStringLiteral(
        "select R.prid, R.cid, R.pname, R.pspec, R.unit, R.price, R.from_time, R.note, "
        "C.cname_full, C.cname_short from prices R left join customers C on C.cid = R.cid");
}

TPrice ReadPriceRow(const SqlStatement &s) {
    TPrice price;
    price.prid = s.int32(QStringLiteral("prid"));
    price.cid = s.int32(QStringLiteral("cid"));
    price.customer.cid = price.cid;
    price.customer.cname_full = s.text(QStringLiteral("cname_full"));
    price.customer.cname_short = s.text(QStringLiteral("cname_short"));
    price.pname = s.text(QStringLiteral("pname"));
    price.pspec = s.text(QStringLiteral("pspec"));
    price.unit = s.text(QStringLiteral("unit"));
    price.price = Price::fromUnits(s.integer(QStringLiteral("price")));
    price.from_time = s.integer(QStringLiteral("from_time"));
    price.note = s.text(QStringLiteral("note"));
    return price;
}

TPrice AddPrice(const TPrice &asked) {
    EnsureDatabaseOpen();
    requireSound(asked);
    WriteTransaction write;
    TPrice price = withCustomer(asked);
    SqlStatement s(QStringLiteral(
        "insert into prices (cid, pname, pspec, unit, price, from_time, note, create_time) "
        "values (:cid, :pname, :pspec, :unit, :price, :from_time, :note, :create_time) "
        "returning prid"));
    bindPrice(s, price);
    s.bindInt(QStringLiteral(":create_time"), UnixNow());
    // Kept in the row's own transaction: GetPrices sorts by name_keys, where a name without a key
    // counts as ''.
    NameKeys::Keep({price.pname.trimmed()});
    price.prid = int(s.execInsert());
    LogChange(HistoryKind::Price, price.prid, 0, HistoryAction::Insert,
              AllFields(VersionOf(price), true));
    write.commit();
    return price;
}

TPrice UpdatePrice(const TPrice &asked) {
    EnsureDatabaseOpen();
    requireSound(asked);
    WriteTransaction write;
    const TPrice price = withCustomer(asked);
    SqlStatement s(QStringLiteral(
        "update prices set cid = :cid, pname = :pname, pspec = :pspec, unit = :unit, price = "
        ":price, from_time = :from_time, note = :note where prid = :prid and delete_time = 0"));
    bindPrice(s, price);
    s.bindInt(QStringLiteral(":prid"), price.prid);
    // LogUpdate gets the write and the new version as callbacks. The statement is already bound,
    // so the first only keeps the name's key and runs it; the version comes from price in memory,
    // with no reading back.
    LogUpdate(
        HistoryKind::Price, price.prid, 0,
        [&s, &price] {
            NameKeys::Keep({price.pname.trimmed()});
            s.execWrite();
        },
        [&price] { return VersionOf(price); });
    write.commit();
    return price;
}

// A second call for the same prid matches no row, since delete_time is no longer 0: it returns
// false and adds no history entry.
bool DeletePrice(int prid) {
    EnsureDatabaseOpen();
    SqlStatement s(QStringLiteral(
        "update prices set delete_time = :delete_time where prid = :id and delete_time = 0"));
    s.bindInt(QStringLiteral(":delete_time"), UnixNow()).bindInt(QStringLiteral(":id"), prid);
    WriteTransaction write;
    s.exec();
    const bool deleted = s.rowsAffected() > 0;
    if (deleted) {
        LogChange(HistoryKind::Price, prid, 0, HistoryAction::Delete);
    }
    write.commit();
    return deleted;
}

std::optional<TPrice> GetPrice(int prid) {
    EnsureDatabaseOpen();
    SqlStatement s(PriceSelect() + QStringLiteral(" where R.prid = :prid and R.delete_time = 0"));
    s.bindInt(QStringLiteral(":prid"), prid);
    s.open();
    if (!s.next()) {
        return std::nullopt;
    }
    return ReadPriceRow(s);
}

// With cid 7 the list holds that customer's prices and those of cid 0; with cid 0 there is no
// customer filter. Each optional clause brings its own placeholders, so the binding below must
// repeat the same two tests.
std::vector<TPrice> GetPrices(int cid, const QString &search) {
    EnsureDatabaseOpen();
    const QString pattern = u'%' + search.trimmed() + u'%';
    // By 品名 in pinyin order.
    SqlStatement s(
        PriceSelect() + QStringLiteral(" left join name_keys S on S.name = ") +
        NameKeys::NameOf(QStringLiteral("R.pname")) + QStringLiteral(" where R.delete_time = 0") +
        (cid == 0 ? QString() : QStringLiteral(" and (R.cid = 0 or R.cid = :cid)")) +
        (search.trimmed().isEmpty()
             ? QString()
             : QStringLiteral(" and (R.pname like :s1 or R.pspec like :s2 or C.cname_full like "
                              ":s3 or C.cname_short like :s4)")) +
        QStringLiteral(" order by coalesce(S.sort_key, ''), R.pname, R.pspec, R.cid, "
                       "R.from_time, R.prid"));
    if (cid != 0) {
        s.bindInt(QStringLiteral(":cid"), cid);
    }
    if (!search.trimmed().isEmpty()) {
        for (int n = 1; n <= 4; ++n) {
            s.bindText(QStringLiteral(":s%1").arg(n), pattern);
        }
    }
    s.open();
    std::vector<TPrice> prices;
    while (s.next()) {
        prices.push_back(ReadPriceRow(s));
    }
    return prices;
}

// The sort order picks the winner and limit 1 takes it. Customer outranks 规格, and 规格 outranks the
// day: for customer 7, an own price with an empty pspec from day 10 beats an every-customer price
// with the exact pspec from day 20. When all three tie, the higher prid wins. A price applies from
// its from_time on, that moment included.
std::optional<TPrice> PriceFor(int cid, const QString &pname, const QString &pspec, UnixTime day) {
    EnsureDatabaseOpen();
    SqlStatement s(
        PriceSelect() +
        QStringLiteral(
            " where R.delete_time = 0 and R.pname = :pname and (R.pspec = '' or R.pspec = "
            ":pspec) and (R.cid = 0 or R.cid = :cid) and R.from_time <= :day order by case when "
            "R.cid = 0 then 0 else 1 end desc, case when R.pspec = '' then 0 else 1 end desc, "
            "R.from_time desc, R.prid desc limit 1"));
    s.bindText(QStringLiteral(":pname"), pname.trimmed())
        .bindText(QStringLiteral(":pspec"), pspec.trimmed())
        .bindInt(QStringLiteral(":cid"), cid)
        .bindInt(QStringLiteral(":day"), day);
    s.open();
    if (!s.next()) {
        return std::nullopt;
    }
    return ReadPriceRow(s);
}
