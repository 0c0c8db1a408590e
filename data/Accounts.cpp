/*
 * Works out what customers owe, for one customer over a span of days or for all of them at the end
 * of a day. An account is made of sums on either side of its first day, so that opening plus
 * delivered less paid gives closing. Receivables come by one of two ways: from amounts the
 * database keeps per order and customer when OrderAmounts::Kept() says so, else from a ledger
 * summed afresh from items and payments. Both let payments settle the oldest deliveries first and
 * share the same age limits, so a change to one way must be made in the other.
 */
#include "Accounts.h"

#include "ListQueries.h"

#include "Connection.h"
#include "ItemPrices.h"
#include "OrderAmounts.h"
#include "Payments.h"
#include "SqlDialect.h"
#include "SqlStatement.h"
#include "TOutwareHouseItem.h"
#include "UnixTime.h"
#include "umdlMain.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

namespace {

// The day's last second, 23:59:59, for comparisons with <=. With the next midnight instead, an
// order dated the following day would be counted too.
UnixTime endOf(QDate day) {
    return UnixTimeOfDate(day) + SecondsPerDay - 1;
}

// Amounts delivered before the span's start and within it. The items without a price are counted
// within the span only.
struct Delivered {
    Money before;
    Money within;
    int unpriced = 0;
};

// Gets all three figures in one pass over the customer's orders. An order at exactly from counts
// as within, not before. The left join keeps items that have no price, which is how they can be
// counted.
Delivered delivered(int cid, UnixTime from, UnixTime to) {
    SqlStatement s(
        QStringLiteral("select coalesce(sum(case when O.create_time < :from1 then %1 else 0 "
                       "end), 0) as before_fen, coalesce(sum(case when O.create_time >= :from2 "
                       "then %1 else 0 end), 0) as within_fen, coalesce(sum(case when "
                       "O.create_time >= :from3 and IP.owi_id is null then 1 else 0 end), 0) as "
                       "unpriced from outwarehouses O join outwarehouses_items I on I.owid = "
                       "O.owid left join item_prices IP on IP.owi_id = I.owi_id where O.cid = "
                       ":cid and O.delete_time = 0 and O.create_time <= :to")
            .arg(ItemPrices::FenSql()));
    s.bindInt(QStringLiteral(":from1"), from)
        .bindInt(QStringLiteral(":from2"), from)
        .bindInt(QStringLiteral(":from3"), from)
        .bindInt(QStringLiteral(":cid"), cid)
        .bindInt(QStringLiteral(":to"), to);
    s.open();
    // A sum without group by gives exactly one row, even for a customer with no orders, and
    // coalesce turns its nulls into 0. So the result needs no check.
    s.next();
    return {Money::fromFen(s.integer(QStringLiteral("before_fen"))),
            Money::fromFen(s.integer(QStringLiteral("within_fen"))),
            s.int32(QStringLiteral("unpriced"))};
}

// Stops short of from, just as the deliveries before the span do, so that both halves of the
// opening balance end at the same moment.
Money paidBefore(int cid, UnixTime from) {
    SqlStatement s(
        QStringLiteral("select coalesce(sum(amount), 0) as fen from payments where "
                       "cid = :cid and delete_time = 0 and pay_time < :from"));
    s.bindInt(QStringLiteral(":cid"), cid).bindInt(QStringLiteral(":from"), from);
    s.open();
    s.next();
    return Money::fromFen(s.integer(QStringLiteral("fen")));
}

// Every customer's deliveries by order day up to to, the oldest first, and payments.
struct Ledger {
    // Must stay oldest first, since payments are set against the deliveries in this order. Orders
    // of one customer with the same time are merged into one entry.
    std::vector<std::pair<UnixTime, Money>> deliveries;
    Money paid;
    QString cname;
};

std::map<int, Ledger> ledgers(UnixTime to) {
    std::map<int, Ledger> all;
    SqlStatement d(QStringLiteral("select O.cid, O.create_time as t, coalesce(sum(%1), 0) as fen "
                                  "from outwarehouses O join outwarehouses_items I on I.owid = "
                                  "O.owid left join item_prices IP on IP.owi_id = I.owi_id "
                                  "where O.delete_time = 0 and O.create_time <= :to group by "
                                  "O.cid, O.create_time order by O.create_time")
                       .arg(ItemPrices::FenSql()));
    d.bindInt(QStringLiteral(":to"), to);
    d.open();
    while (d.next()) {
        // The first delivery seen creates the customer's ledger.
        all[d.int32(QStringLiteral("cid"))].deliveries.emplace_back(
            d.integer(QStringLiteral("t")), Money::fromFen(d.integer(QStringLiteral("fen"))));
    }
    SqlStatement p(
        QStringLiteral("select cid, sum(amount) as fen from payments where "
                       "delete_time = 0 and pay_time <= :to group by cid"));
    p.bindInt(QStringLiteral(":to"), to);
    p.open();
    while (p.next()) {
        // A customer who paid but had no delivery gets a ledger here, and so shows up with a
        // negative balance.
        all[p.int32(QStringLiteral("cid"))].paid = Money::fromFen(p.integer(QStringLiteral("fen")));
    }
    SqlStatement c(QStringLiteral("select cid, cname_full from customers"));
    c.open();
    while (c.next()) {
        // Looked up with find, not [], which would add an empty ledger for each customer who has
        // neither deliveries nor payments.
        const auto found = all.find(c.int32(QStringLiteral("cid")));
        if (found != all.end()) {
            found->second.cname = c.text(QStringLiteral("cname_full"));
        }
    }
    return all;
}

// The unpaid deliveries by age at day: payments taken from the oldest first.
TReceivable aged(int cid, const Ledger &ledger, QDate day) {
    TReceivable r;
    r.cid = cid;
    r.cname = ledger.cname;
    // What remains of the payments as they are used up. With 120 paid against deliveries of 100
    // and then 50, the first is covered and leaves 20, and the second is left with 30 unpaid. The
    // balance is 150 - 120 = 30 as well.
    Money left = ledger.paid;
    for (const auto &[time, amount] : ledger.deliveries) {
        r.balance += amount;
        // Has to be worked out before the next line lowers left, on which it depends.
        const Money unpaid = std::max(amount - left, Money{});
        left = std::max(left - amount, Money{});
        if (unpaid > Money{}) {
            const int days = int(DateOfUnix(time).daysTo(day));
            // Day 30 still falls in the first group, 31 to 60 in the second, 61 to 90 in the
            // third, and 91 or more in the last.
            r.aged[size_t(days <= 30 ? 0 : days <= 60 ? 1 : days <= 90 ? 2 : 3)] += unpaid;
            r.oldestDays = std::max(r.oldestDays, days);
        }
    }
    r.balance -= ledger.paid;
    // Keeps the four groups adding up to the balance: 200 paid against 150 delivered gives a
    // balance of -50 and -50 here.
    r.aged[0] -= left;  // paid beyond every delivery
    return r;
}

// Adds each row's "fen" (negated with sign -1) to its customer's balance; sql selects cid
// and fen, with :to bound when it has one.
void addPerCustomer(std::map<int, Money> &balances, const QString &sql, int sign,
                    std::optional<UnixTime> to = std::nullopt) {
    SqlStatement s(sql);
    // A query without :to is passed without a time, and nothing is bound.
    if (to) {
        s.bindInt(QStringLiteral(":to"), *to);
    }
    s.open();
    while (s.next()) {
        balances[s.int32(QStringLiteral("cid"))] +=
            Money::fromFen(sign * s.integer(QStringLiteral("fen")));
    }
}

// Every customer's balance at the end of to, from the amounts the file keeps: all their
// live orders' less all they paid, less the orders after to, plus the payments after it.
std::map<int, Money> keptBalances(UnixTime to) {
    // For example, live orders of 300 less 100 paid leave 200 now. If an order of 50 and a payment
    // of 30 came after to, the balance at that time was 200 - 50 + 30 = 180.
    std::map<int, Money> balances;
    // A customer who is settled now is left out here, yet may still have owed at to: the next two
    // steps then start that customer from zero, which is the right difference.
    addPerCustomer(
        balances,
        QStringLiteral("select cid, fen - paid as fen from customer_amounts where fen <> paid"), 1);
    addPerCustomer(balances,
                   QStringLiteral("select cid, sum(fen) as fen from order_amounts where live = 1 "
                                  "and t > :to group by cid"),
                   -1, to);
    addPerCustomer(balances,
                   QStringLiteral("select cid, sum(amount) as fen from payments where delete_time "
                                  "= 0 and pay_time > :to group by cid"),
                   1, to);
    return balances;
}

// A balance owed by its age: the customer's deliveries up to day walked from the newest,
// as many as the balance covers (payments having paid the oldest first).
TReceivable agedFromNewest(int cid, Money balance, QDate day, SqlStatement &deliveries) {
    TReceivable r;
    r.cid = cid;
    r.balance = balance;
    // Nothing is owed, so there is no delivery to date, and the query is not run.
    if (balance <= Money{}) {
        r.aged[0] = balance;  // paid beyond every delivery
        return r;
    }
    // The caller's one statement serves all the customers, bound and opened anew for each.
    deliveries.bindInt(QStringLiteral(":cid"), cid).bindInt(QStringLiteral(":to"), endOf(day));
    deliveries.open();
    Money left = balance;
    // With 80 owed and deliveries of 50 and, before it, 100, the newest takes 50 and the older one
    // the remaining 30. The walk ends there without reading the rest of the customer's orders.
    while (left > Money{} && deliveries.next()) {
        const Money amount =
            std::min(Money::fromFen(deliveries.integer(QStringLiteral("fen"))), left);
        const int days = int(DateOfUnix(deliveries.integer(QStringLiteral("t"))).daysTo(day));
        r.aged[size_t(days <= 30 ? 0 : days <= 60 ? 1 : days <= 90 ? 2 : 3)] += amount;
        r.oldestDays = std::max(r.oldestDays, days);
        left -= amount;
    }
    r.aged[3] += left;  // more owed than delivered: only a damaged file could say so
    return r;
}

std::vector<TReceivable> keptReceivables(QDate day) {
    std::vector<TReceivable> list;
    // The newest-first order is what agedFromNewest relies on, with owid deciding between orders
    // of the same time. Orders worth nothing are skipped, as they cannot cover any of the balance.
    SqlStatement deliveries(
        QStringLiteral("select t, fen from order_amounts where cid = :cid and live = 1 and t <= "
                       ":to and fen > 0 order by t desc, owid desc"));
    for (const auto &[cid, balance] : keptBalances(endOf(day))) {
        // Can be zero even though the customer is in the map, when the later orders and payments
        // cancel what is owed now.
        if (!balance.isZero()) {
            list.push_back(agedFromNewest(cid, balance, day, deliveries));
        }
    }
    // One query reads all the names, instead of one for each customer in the list.
    SqlStatement names(QStringLiteral("select cid, cname_full from customers"));
    names.open();
    std::map<int, QString> byNumber;
    while (names.next()) {
        byNumber[names.int32(QStringLiteral("cid"))] = names.text(QStringLiteral("cname_full"));
    }
    for (TReceivable &r : list) {
        r.cname = byNumber[r.cid];
    }
    return list;
}

}  // namespace

// Both days belong to the span. With 1,000 delivered and 400 paid before it, the opening is 600;
// 500 delivered and 300 paid within it make the closing 800.
TAccount GetAccount(int cid, QDate from, QDate to) {
    EnsureDatabaseOpen();
    TAccount account;
    account.cid = cid;
    const Delivered d = delivered(cid, UnixTimeOfDate(from), endOf(to));
    account.payments = GetPayments(cid, from, to);
    account.opening = d.before - paidBefore(cid, UnixTimeOfDate(from));
    account.delivered = d.within;
    account.unpriced = d.unpriced;
    // Summed from the very payments that are returned, so the total agrees with the rows listed
    // beneath it.
    for (const TPayment &p : account.payments) {
        account.paid += p.amount;
    }
    account.closing = account.opening + account.delivered - account.paid;
    return account;
}

namespace {

// Either way gives the customers in order of cid and leaves out those whose balance is zero.
std::vector<TReceivable> receivables(QDate day) {
    std::vector<TReceivable> list;
    if (OrderAmounts::Kept()) {
        list = keptReceivables(day);
    } else {
        for (const auto &[cid, ledger] : ledgers(endOf(day))) {
            TReceivable r = aged(cid, ledger, day);
            if (!r.balance.isZero()) {
                list.push_back(std::move(r));
            }
        }
    }
    return list;
}

// Every customer's items delivered up to to without a price: how many, how many metres.
void addUnpriced(std::vector<TReceivable> &list, UnixTime to) {
    // Grouped by cid alone, so the name goes through max(), which merely picks the customer's one
    // name.
    SqlStatement s(QStringLiteral("select O.cid, max(C.cname_full) as cname, count(*) as n, "
                                  "coalesce(sum(") +
                   RollSql::SlotHundredths(true, QStringLiteral("I.")) +
                   QStringLiteral("), 0) as m from outwarehouses O join outwarehouses_items I on "
                                  "I.owid = O.owid left join item_prices IP on IP.owi_id = "
                                  "I.owi_id left join customers C on C.cid = O.cid where "
                                  "O.delete_time = 0 and O.create_time <= :to and IP.owi_id is "
                                  "null group by O.cid"));
    s.bindInt(QStringLiteral(":to"), to);
    s.open();
    while (s.next()) {
        const int cid = s.int32(QStringLiteral("cid"));
        auto found = std::find_if(list.begin(), list.end(),
                                  [cid](const TReceivable &r) { return r.cid == cid; });
        // A customer whose priced deliveries are all paid is not in the list yet, and enters it
        // here with items that still wait for a price.
        if (found == list.end()) {
            TReceivable r;
            r.cid = cid;
            r.cname = s.text(QStringLiteral("cname"));
            list.push_back(r);
            // Looked up again because push_back may move the list's storage, after which the old
            // iterator is no longer valid.
            found = list.end() - 1;
        }
        found->unpriced = s.int32(QStringLiteral("n"));
        found->unpricedMetres = Quantity::fromHundredths(s.integer(QStringLiteral("m")));
    }
}

}  // namespace

std::vector<TReceivable> GetReceivables(QDate day) {
    EnsureDatabaseOpen();
    std::vector<TReceivable> list = receivables(day);
    // Comes before the sorting, because it can append customers at the end of the list.
    addUnpriced(list, endOf(day));
    // The oldest unpaid first; of the same age, in the order of a Chinese list of names.
    std::unordered_map<int, size_t> place;
    for (const int cid : CustomerIdsByName()) {
        // The size is read before the insertion, so the ids get the places 0, 1, 2 and so on in
        // the order of the names.
        place.emplace(cid, place.size());
    }
    const auto placeOf = [&place](int cid) {
        const auto found = place.find(cid);
        // An id that is not among the names comes after all those that are.
        return found == place.end() ? place.size() : found->second;
    };
    std::stable_sort(list.begin(), list.end(), [&placeOf](const auto &a, const auto &b) {
        return a.oldestDays != b.oldestDays ? a.oldestDays > b.oldestDays
                                            : placeOf(a.cid) < placeOf(b.cid);
    });
    return list;
}

// Adds up the same balances as the list, without the unpriced items or the sorting that the totals
// do not need. Customers in credit lower the total. Overdue means more than 60 days old: a
// delivery of 60 days is not counted, one of 61 is.
ReceivableFigures GetReceivableFigures(QDate day) {
    EnsureDatabaseOpen();
    ReceivableFigures figures;
    for (const TReceivable &r : receivables(day)) {
        figures.total += r.balance;
        figures.overdue += r.aged[2] + r.aged[3];
    }
    return figures;
}
