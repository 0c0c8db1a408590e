/*
 * Works out how much fabric each customer has on hand under each contract, from receipts,
 * shipments and losses. One union query brings the three kinds of movement into a common shape,
 * and the database sums them into figures before and within a period. Those sums are folded into a
 * map by customer and contract, shipments that match no known contract are moved to a separate
 * line per customer, and the remaining lines get opening and closing figures. A second query of
 * receipt days then dates the oldest fabric left. The same path serves one customer over a period
 * and all customers up to a day; the latter runs in ranges of order numbers so that it can be
 * stopped.
 */
#include "FabricBalance.h"
#include "FabricOnHandSummed.h"

#include "Connection.h"
#include "SqlDialect.h"
#include "SqlStatement.h"
#include "TOutwareHouseItem.h"
#include "umdlMain.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <set>

namespace {

// These values are the literal kinds in the SQL of movements(), and the first three also index the
// arrays of Sums. Known has no array slot, so its rows must be handled before any indexing.
enum Kind { Received = 0, Shipped = 1, Lost = 2, Known = 3 };

// A customer's condition on the table of alias %1, its placeholder numbered %2; none for
// every customer.
QString forCustomer(const QString &condition, const char *alias, const char *number) {
    // With the condition " and %1.cid = :cid%2", alias R and number 1 this gives " and R.cid =
    // :cid1".
    return condition.isEmpty() ? QString()
                               : condition.arg(QLatin1String(alias), QLatin1String(number));
}

// The rows of one customer's receipts, shipments and losses up to :to (kind, contract,
// name, time, metres and kilograms in hundredths, rolls). Each placeholder named once.
// For every customer (no customer condition), only the shipments of contracts with a
// receipt: the rest hold no fabric on hand, and grouping them all would take a row for
// every customer and contract ever shipped.
QString movements(const QString &customer) {
    // The parts of the union are matched by position and take their column names from this first
    // select, so every part must keep the order kind, cid, contract, name, time, metres,
    // kilograms, rolls. A shipment whose product row is missing comes out with a null contract
    // through the left join. The numbers after cid, to and others must agree with the binding
    // loops in sumMovements().
    return QStringLiteral(
               "select 0 as kind, R.cid as cid, R.contract_no as contract_no, L.pname as pname, "
               "R.receive_time as t, ") +
           SqlDialect::Hundredths(QStringLiteral("L.total_m")) + QStringLiteral(" as m, ") +
           SqlDialect::Hundredths(QStringLiteral("L.total_w")) +
           QStringLiteral(
               " as w, L.total_rolls as r from receipts R join receipt_lines L on L.rid = R.rid "
               "where :others1 = 1 and R.delete_time = 0 and R.receive_time <= :to1") +
           forCustomer(customer, "R", "1") +
           QStringLiteral(" union all select 1, O.cid, P.ppro_no, P.pname, O.create_time, ") +
           RollSql::SlotHundredths(true, QStringLiteral("I.")) + QStringLiteral(", ") +
           RollSql::SlotHundredths(false, QStringLiteral("I.")) + QStringLiteral(", ") +
           RollSql::Rolls(QStringLiteral("I.")) +
           QStringLiteral(
               " from outwarehouses O join outwarehouses_items I on I.owid = O.owid left join "
               "products P on P.pid = I.pid where O.owid between :first and :last and "
               "O.delete_time = 0 and O.create_time <= :to2") +
           (customer.isEmpty()
                ? QStringLiteral(" and exists (select 1 from receipts K where K.cid = O.cid and "
                                 "K.contract_no = P.ppro_no and K.delete_time = 0)")
                : forCustomer(customer, "O", "2")) +
           QStringLiteral(" union all select 2, X.cid, X.contract_no, null, X.loss_time, ") +
           SqlDialect::Hundredths(QStringLiteral("X.metres")) + QStringLiteral(", ") +
           SqlDialect::Hundredths(QStringLiteral("X.kilograms")) +
           QStringLiteral(
               ", 0 from losses X where :others2 = 1 and X.delete_time = 0 and X.loss_time <= "
               ":to3") +
           forCustomer(customer, "X", "3") +
           // The contracts a live receipt or loss makes known, whatever the period: a
           // shipment then stays on its contract's line from one period to the next.
           QStringLiteral(
               " union all select 3, K.cid, K.contract_no, null, 0, 0, 0, 0 from "
               "receipts K where :others3 = 1 and K.delete_time = 0") +
           forCustomer(customer, "K", "4") +
           QStringLiteral(
               " union all select 3, Y.cid, Y.contract_no, null, 0, 0, 0, 0 from "
               "losses Y where :others4 = 1 and Y.delete_time = 0") +
           forCustomer(customer, "Y", "5");
}

// Customer first, then contract by plain string order. This order serves the maps and breaks ties;
// the contract order shown to the operator comes from NaturalLess().
struct Key {
    int cid = 0;
    QString contract;
    bool operator<(const Key &o) const {
        return cid != o.cid ? cid < o.cid : contract < o.contract;
    }
};

// Both arrays are indexed by Received, Shipped and Lost. A movement lands in exactly one of them,
// depending on whether its time is before the period's start.
struct Sums {
    FabricFigures before[3];
    FabricFigures within[3];
    std::set<QString> fabrics;
    bool known = false;  // by a live receipt or loss of the customer's under it
};

// The movements summed by customer, contract, kind and name, split at :from.
// The figures of a row of sumMovements before the period (part '0') or within it ('1').
FabricFigures figuresOf(const SqlStatement &s, QChar part) {
    // Part '0' reads the columns m0, w0 and r0, part '1' reads m1, w1 and r1; the aliases in
    // sumMovements() must keep this pattern.
    return {Quantity::fromHundredths(s.integer(u'm' + part)),
            Quantity::fromHundredths(s.integer(u'w' + part)), s.integer(u'r' + part)};
}

// The orders whose items a sum takes (by number), and whether it takes the receipts and
// losses too: every customer's fabric is summed range by range, so that it can stop.
struct Slice {
    // Within a server's integer column's range, which its bound values must keep to.
    std::int64_t first = std::numeric_limits<std::int32_t>::min();
    std::int64_t last = std::numeric_limits<std::int32_t>::max();
    // Receipts and losses are not limited by order number, so when several slices are added up
    // only one of them may have this set.
    bool others = true;
};

std::map<Key, Sums> sumMovements(const QString &customerFilter, int cid, UnixTime from, UnixTime to,
                                 const Slice &slice = {}) {
    // A movement exactly at :from counts as within the period, since only t < :from goes to the
    // first part. Null contracts and names are coalesced in the grouping too, so that null and
    // empty text fall into one group instead of two rows with the same key.
    SqlStatement s(
        QStringLiteral(
            "select kind, cid, coalesce(contract_no, '') as contract_no, coalesce(pname, '') "
            "as pname, sum(case when t < :from1 then m else 0 end) as m0, sum(case when t < "
            ":from2 then w else 0 end) as w0, sum(case when t < :from3 then r else 0 end) as "
            "r0, sum(case when t < :from4 then 0 else m end) as m1, sum(case when t < :from5 "
            "then 0 else w end) as w1, sum(case when t < :from6 then 0 else r end) as r1 from (") +
        movements(customerFilter) +
        QStringLiteral(") M group by kind, cid, coalesce(contract_no, ''), coalesce(pname, '')"));
    for (int n = 1; n <= 6; ++n) {
        s.bindInt(QStringLiteral(":from%1").arg(n), from);
    }
    s.bindInt(QStringLiteral(":first"), slice.first)
        .bindInt(QStringLiteral(":last"), slice.last)
        .bindInt(QStringLiteral(":others1"), slice.others ? 1 : 0)
        .bindInt(QStringLiteral(":others2"), slice.others ? 1 : 0)
        .bindInt(QStringLiteral(":others3"), slice.others ? 1 : 0)
        .bindInt(QStringLiteral(":others4"), slice.others ? 1 : 0);
    for (int n = 1; n <= 3; ++n) {
        s.bindInt(QStringLiteral(":to%1").arg(n), to);
    }
    // The :cid placeholders exist only when a customer condition was put into the SQL; without one
    // the loop ends at once and cid is ignored.
    for (int n = 1; n <= 5 && !customerFilter.isEmpty(); ++n) {
        s.bindInt(QStringLiteral(":cid%1").arg(n), cid);
    }
    s.open();
    std::map<Key, Sums> sums;
    while (s.next()) {
        const int kind = s.int32(QStringLiteral("kind"));
        // This creates the entry even for a Known row. A contract whose only receipt is later than
        // the period therefore still appears, with zero figures, and counts as known.
        Sums &into = sums[{s.int32(QStringLiteral("cid")), s.text(QStringLiteral("contract_no"))}];
        if (kind == Known) {
            into.known = true;
            continue;
        }
        // Added and not assigned: the rows are grouped by product name as well, so a contract with
        // two fabrics brings two rows of the same kind.
        into.before[kind] = into.before[kind] + figuresOf(s, u'0');
        into.within[kind] = into.within[kind] + figuresOf(s, u'1');
        const QString name = s.text(QStringLiteral("pname"));
        if (!name.isEmpty()) {
            into.fabrics.insert(name);
        }
    }
    return sums;
}

// Every customer's movements up to to, the orders' items in ranges of numbers; none when
// stop says so between two ranges.
std::optional<std::map<Key, Sums>> sumEveryCustomer(UnixTime to,
                                                    const std::function<bool()> &stop) {
    constexpr int kRanges = 32;
    SqlStatement last(QStringLiteral("select max(owid) as n from outwarehouses"));
    last.open();
    const std::int64_t top = last.next() ? last.integer(QStringLiteral("n")) : 0;
    // The extra 1 keeps the step above zero, without which the loop would not end when there are
    // few orders. With a top number of 1000 the step is 1000 / 32 + 1 = 32, giving the ranges
    // 0–31, 32–63 and so on up to 992–1000.
    const std::int64_t step = top / kRanges + 1;
    std::map<Key, Sums> sums;
    for (std::int64_t first = 0; first <= top; first += step) {
        if (stop && stop()) {
            return std::nullopt;
        }
        // Receipts and losses go with the first range alone; taken in each range they would be
        // counted again every time. As that range starts at 0 even when top is 0, they are still
        // summed when there is no order to count.
        const Slice slice{first, std::min(first + step - 1, top), first == 0};
        // With the smallest possible time as the start, no movement is before the period, so all
        // figures arrive in within.
        for (auto &[key, part] :
             sumMovements(QString(), 0, std::numeric_limits<UnixTime>::min(), to, slice)) {
            Sums &into = sums[key];
            for (int k = 0; k < 3; ++k) {
                into.before[k] = into.before[k] + part.before[k];
                into.within[k] = into.within[k] + part.within[k];
            }
            into.fabrics.insert(part.fabrics.begin(), part.fabrics.end());
            // Only the first range brings Known rows, so the flag has to survive the merging of
            // the later ranges, which come without it.
            into.known = into.known || part.known;
        }
    }
    return sums;
}

// Receipts by customer, contract and day up to :to, the latest first: which of them
// still hold the fabric on hand.
std::map<Key, std::vector<std::pair<UnixTime, FabricFigures>>> receiptDays(
    const QString &customerFilter, int cid, UnixTime to) {
    // The descending order holds over all contracts together, so each contract's list is filled
    // latest first. oldestOnHand() depends on that order.
    SqlStatement s(
        QStringLiteral("select R.cid, coalesce(R.contract_no, '') as contract_no, "
                       "R.receive_time as t, sum(") +
        SqlDialect::Hundredths(QStringLiteral("L.total_m")) + QStringLiteral(") as m, sum(") +
        SqlDialect::Hundredths(QStringLiteral("L.total_w")) +
        QStringLiteral(
            ") as w from receipts R join receipt_lines L on L.rid = R.rid where R.delete_time = "
            "0 and R.receive_time <= :to1") +
        forCustomer(customerFilter, "R", "1") +
        QStringLiteral(" group by R.cid, coalesce(R.contract_no, ''), R.receive_time order by "
                       "R.receive_time desc"));
    s.bindInt(QStringLiteral(":to1"), to);
    if (!customerFilter.isEmpty()) {
        s.bindInt(QStringLiteral(":cid1"), cid);
    }
    s.open();
    std::map<Key, std::vector<std::pair<UnixTime, FabricFigures>>> days;
    while (s.next()) {
        // Rolls are left at 0, because the dating of the fabric goes by metres or kilograms only.
        days[{s.int32(QStringLiteral("cid")), s.text(QStringLiteral("contract_no"))}].push_back(
            {s.integer(QStringLiteral("t")),
             {Quantity::fromHundredths(s.integer(QStringLiteral("m"))),
              Quantity::fromHundredths(s.integer(QStringLiteral("w"))), 0}});
    }
    return days;
}

// The day the oldest fabric on hand came: the latest receipts hold what is left.
std::optional<QDate> oldestOnHand(const FabricFigures &onHand,
                                  const std::vector<std::pair<UnixTime, FabricFigures>> &days) {
    // Metres decide as soon as there are any on hand; kilograms are used only for fabric without
    // positive metres. When neither is positive nothing is left to date, and the result is empty.
    const bool byMetres = onHand.metres > Quantity{};
    if (!byMetres && !(onHand.kilograms > Quantity{})) {
        return std::nullopt;
    }
    Quantity covered;
    // This takes the older fabric as shipped first. With 100 m on hand and receipts of 60 m
    // (latest), 70 m and 200 m, the running sum is 60, then 130, which covers the 100, so the day
    // of the 70 m receipt is returned.
    for (const auto &[time, figures] : days) {
        covered += byMetres ? figures.metres : figures.kilograms;
        if (covered >= (byMetres ? onHand.metres : onHand.kilograms)) {
            return DateOfUnix(time);
        }
    }
    // More on hand than received (a loss or a shipment taken back): the first receipt.
    return days.empty() ? std::nullopt : std::optional<QDate>(DateOfUnix(days.back().first));
}

TContractBalance lineOf(const Key &key, const Sums &sums) {
    TContractBalance line;
    line.cid = key.cid;
    line.contract_no = key.contract;
    for (const QString &name : sums.fabrics) {
        line.fabrics << name;
    }
    // For example 500 received, 200 shipped and 10 lost before the period give an opening of 290;
    // with 100 received and 50 shipped within it the closing is 340. Nothing is clamped, so a
    // contract with more shipped than received shows a negative figure.
    line.opening = sums.before[Received] - sums.before[Shipped] - sums.before[Lost];
    line.received = sums.within[Received];
    line.shipped = sums.within[Shipped];
    line.loss = sums.within[Lost];
    line.closing = line.opening + line.received - line.shipped - line.loss;
    line.receivedToDate = sums.before[Received] + sums.within[Received];
    line.shippedToDate = sums.before[Shipped] + sums.within[Shipped];
    return line;
}

// The balances of the sums: shipments under a contract of no receipt or loss go to the
// customer's "无来坯记录" line.
std::vector<TContractBalance> balancesOf(std::map<Key, Sums> sums) {
    // Takes the sums by value because entries are removed from the map while it is walked.
    std::map<int, Sums> unmatched;
    for (auto it = sums.begin(); it != sums.end();) {
        const Sums &s = it->second;
        // Movements with an empty contract number leave the contract lines even when a receipt or
        // loss marked them as known, since there is no contract to show them under.
        if (!it->first.contract.isEmpty() && it->second.known) {
            ++it;
            continue;
        }
        Sums &none = unmatched[it->first.cid];
        for (int k = 0; k < 3; ++k) {
            none.before[k] = none.before[k] + s.before[k];
            none.within[k] = none.within[k] + s.within[k];
        }
        none.fabrics.insert(s.fabrics.begin(), s.fabrics.end());
        // This must come last in the loop body: s refers into the entry being erased. erase()
        // returns the next entry, so the loop itself does not advance here.
        it = sums.erase(it);
    }
    std::vector<TContractBalance> lines;
    lines.reserve(sums.size() + unmatched.size());
    for (const auto &[key, s] : sums) {
        lines.push_back(lineOf(key, s));
    }
    for (const auto &[cid, s] : unmatched) {
        TContractBalance line = lineOf({cid, QString()}, s);
        line.noReceipt = true;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

// Orders texts with runs of digits compared as numbers, so "A2" comes before "A10". Runs of any
// length work, because they are compared as text and never converted to an integer. "A02" and "A2"
// are equal here, neither being less, so a stable sort leaves them in their given order.
bool NaturalLess(const QString &a, const QString &b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a[ei].isDigit()) {
                ++ei;
            }
            while (ej < b.size() && b[ej].isDigit()) {
                ++ej;
            }
            // Numbers compared by value: without leading zeros, the longer is larger.
            QStringView x = QStringView(a).mid(i, ei - i);
            QStringView y = QStringView(b).mid(j, ej - j);
            while (x.size() > 1 && x.front() == u'0') {
                x = x.mid(1);
            }
            while (y.size() > 1 && y.front() == u'0') {
                y = y.mid(1);
            }
            // With leading zeros gone, more digits means a larger number; at equal length, text
            // order is the same as numeric order.
            if (x.size() != y.size()) {
                return x.size() < y.size();
            }
            if (const int c = x.compare(y); c != 0) {
                return c < 0;
            }
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) {
                return a[i] < b[j];
            }
            ++i;
            ++j;
        }
    }
    // At least one text is used up here, so the one that is a prefix of the other comes first:
    // "A1" before "A1-2".
    return a.size() - i < b.size() - j;
}

// Uses the totals to date, not those of the period. Received and shipped are always taken in the
// same unit, metres if any were received and kilograms otherwise. Nothing received gives no
// percentage, which also keeps the division below from dividing by zero.
std::optional<Quantity> TContractBalance::yieldPercent() const {
    const bool byMetres = receivedToDate.metres > Quantity{};
    const Quantity in = byMetres ? receivedToDate.metres : receivedToDate.kilograms;
    const Quantity out = byMetres ? shippedToDate.metres : shippedToDate.kilograms;
    if (!(in > Quantity{})) {
        return std::nullopt;
    }
    // In hundredths of a percent, rounded half up: out / in × 10000.
    const auto basis = (out.units() * 10000 * 2 + in.units()) / (in.units() * 2);
    // For 300 received and 200 shipped the basis is 6667, which becomes 66.67.
    return Quantity::fromHundredths(basis);
}

// Fabric that came on 1 March is 10 days old on 11 March. The result is empty when no day could be
// determined, which is different from an age of 0.
std::optional<int> TContractBalance::ageInDays(QDate day) const {
    if (!oldestOnHand) {
        return std::nullopt;
    }
    return int(oldestOnHand->daysTo(day));
}

std::vector<TContractBalance> GetFabricBalance(int cid, QDate from, QDate to) {
    EnsureDatabaseOpen();
    TCustomer customer = GetCustomer(cid);
    // The other overload filters by the customer's cid, so it is set to the requested number
    // whatever the lookup filled in.
    customer.cid = cid;
    return GetFabricBalance(customer, from, to);
}

std::vector<TContractBalance> GetFabricBalance(const TCustomer &customer, QDate from, QDate to) {
    EnsureDatabaseOpen();
    const int cid = customer.cid;
    // The last second of the day, because the queries compare with <=; the whole of the day to is
    // thus included.
    const UnixTime end = UnixTimeOfDate(to) + SecondsPerDay - 1;
    // The markers are left open here: forCustomer() fills in a table alias and a placeholder
    // number for each part of the queries.
    const QString ofCustomer = QStringLiteral(" and %1.cid = :cid%2");
    std::vector<TContractBalance> lines =
        balancesOf(sumMovements(ofCustomer, cid, UnixTimeOfDate(from), end));
    const auto days = receiptDays(ofCustomer, cid, end);
    std::vector<TContractBalance> shown;
    for (TContractBalance &line : lines) {
        line.cname = customer.cname_full;
        if (!line.noReceipt) {
            const auto found = days.find({cid, line.contract_no});
            // A contract known only by a loss, or by a receipt after the period, has no entry in
            // days; the empty list then yields no date.
            line.oldestOnHand = oldestOnHand(
                line.closing, found == days.end() ? decltype(found->second){} : found->second);
        }
        // Contracts that are known but have neither an opening nor any movement are dropped. One
        // without movement in the period stays as long as its opening is not zero.
        if (!(line.opening.isZero() && line.received.isZero() && line.shipped.isZero() &&
              line.loss.isZero())) {
            shown.push_back(std::move(line));
        }
    }
    // Lines without a receipt go to the end, after all contracts; the contracts themselves are in
    // natural order.
    std::stable_sort(shown.begin(), shown.end(), [](const auto &a, const auto &b) {
        if (a.noReceipt != b.noReceipt) {
            return b.noReceipt;
        }
        return NaturalLess(a.contract_no, b.contract_no);
    });
    return shown;
}

// An empty optional means that stop ended the summing, whereas an empty list means that no fabric
// is on hand. stop is asked only between the ranges of orders, not during the queries that follow.
std::optional<std::vector<TContractBalance>> SummedFabricOnHand(QDate day,
                                                                const std::function<bool()> &stop) {
    const UnixTime end = UnixTimeOfDate(day) + SecondsPerDay - 1;
    // From the first record on: everything counts as within the period.
    std::optional<std::map<Key, Sums>> sums = sumEveryCustomer(end, stop);
    if (!sums) {
        return std::nullopt;
    }
    std::vector<TContractBalance> lines = balancesOf(*std::move(sums));
    const auto days = receiptDays(QString(), 0, end);
    std::map<int, QString> names;
    SqlStatement customers(QStringLiteral("select cid, cname_full from customers"));
    customers.open();
    while (customers.next()) {
        names[customers.int32(QStringLiteral("cid"))] =
            customers.text(QStringLiteral("cname_full"));
    }
    std::vector<TContractBalance> onHand;
    for (TContractBalance &line : lines) {
        // A line is kept when either metres or kilograms are positive, so a contract received by
        // weight alone is not lost.
        if (line.noReceipt ||
            !(line.closing.metres > Quantity{} || line.closing.kilograms > Quantity{})) {
            continue;
        }
        const auto found = days.find({line.cid, line.contract_no});
        line.oldestOnHand = oldestOnHand(
            line.closing, found == days.end() ? decltype(found->second){} : found->second);
        // A customer number without a row in customers gets an empty name, as operator[] adds a
        // default entry.
        line.cname = names[line.cid];
        onHand.push_back(std::move(line));
    }
    // The fabric lying longest comes first, and a line without a date comes before all dated ones,
    // since an empty optional is less than any value. Equal days are ordered by customer and
    // contract.
    std::stable_sort(onHand.begin(), onHand.end(), [](const auto &a, const auto &b) {
        return a.oldestOnHand != b.oldestOnHand
                   ? a.oldestOnHand < b.oldestOnHand
                   : Key{a.cid, a.contract_no} < Key{b.cid, b.contract_no};
    });
    return onHand;
}

// Tells the metres left under the contract of product pid for the customer of order owid, with no
// limit by date. exceptItem is left out of the shipments, so that an item being edited does not
// count against itself: 500 received, 300 shipped by other items and 10 lost give 190.
std::optional<ContractOnHand> ItemContractOnHand(int owid, int pid, int exceptItem) {
    EnsureDatabaseOpen();
    // O and P are the order and product of the outer select, so the subqueries follow whichever
    // customer and contract those two rows name.
    const QString ofContract =
        QStringLiteral("R.cid = O.cid and R.contract_no = P.ppro_no and R.delete_time = 0");
    const QString lossOfContract =
        QStringLiteral("X.cid = O.cid and X.contract_no = P.ppro_no and X.delete_time = 0");
    SqlStatement s(
        QStringLiteral("select P.ppro_no as contract_no, (select count(*) from receipts R where ") +
        ofContract + QStringLiteral(") + (select count(*) from losses X where ") + lossOfContract +
        QStringLiteral(") as known, cast(coalesce((select sum(") +
        SqlDialect::Hundredths(QStringLiteral("L.total_m")) +
        QStringLiteral(") from receipts R join receipt_lines L on L.rid = R.rid where ") +
        ofContract + QStringLiteral("), 0) - coalesce((select sum(") +
        RollSql::SlotHundredths(true, QStringLiteral("I.")) +
        QStringLiteral(
            ") from products Q join outwarehouses_items I on I.pid = Q.pid join outwarehouses "
            "S on S.owid = I.owid and S.delete_time = 0 and S.cid = O.cid where Q.ppro_no = "
            "P.ppro_no and I.owi_id <> :except), 0) - coalesce((select sum(") +
        SqlDialect::Hundredths(QStringLiteral("X.metres")) +
        QStringLiteral(") from losses X where ") + lossOfContract +
        QStringLiteral("), 0) as bigint) as m from products P, outwarehouses O where P.pid = "
                       ":pid and O.owid = :owid"));
    s.bindInt(QStringLiteral(":except"), exceptItem)
        .bindInt(QStringLiteral(":pid"), pid)
        .bindInt(QStringLiteral(":owid"), owid);
    s.open();
    // No answer when the order or product does not exist, the product has no contract number, or
    // no live receipt or loss makes the contract known. A figure of zero or below is still an
    // answer.
    if (!s.next() || s.text(QStringLiteral("contract_no")).isEmpty() ||
        s.integer(QStringLiteral("known")) == 0) {
        return std::nullopt;
    }
    return ContractOnHand{s.text(QStringLiteral("contract_no")),
                          Quantity::fromHundredths(s.integer(QStringLiteral("m")))};
}

TContractBalance BalanceTotals(const std::vector<TContractBalance> &lines) {
    TContractBalance total;
    for (const TContractBalance &line : lines) {
        // Lines without a receipt would lower the closing total by shipments that no receipt
        // stands against; NoReceiptWords() tells of those shipments separately.
        if (line.noReceipt) {
            continue;
        }
        total.opening = total.opening + line.opening;
        total.received = total.received + line.received;
        total.shipped = total.shipped + line.shipped;
        total.loss = total.loss + line.loss;
        total.closing = total.closing + line.closing;
        total.receivedToDate = total.receivedToDate + line.receivedToDate;
        total.shippedToDate = total.shippedToDate + line.shippedToDate;
    }
    return total;
}

// Sums the shipments to date, not just those of the period, and returns an empty text when there
// are none, so the caller can test for that.
QString NoReceiptWords(const std::vector<TContractBalance> &lines) {
    FabricFigures shipped;
    for (const TContractBalance &line : lines) {
        if (line.noReceipt) {
            shipped = shipped + line.shippedToDate;
        }
    }
    if (shipped.isZero()) {
        return {};
    }
    QStringList parts;
    // Metres are left out only when they are zero and kilograms are not. With rolls alone, the
    // text still states zero metres before the rolls, so a length or weight is always named.
    if (!shipped.metres.isZero() || shipped.kilograms.isZero()) {
        parts << QStringLiteral("%1 米").arg(QuantityToFigure(shipped.metres));
    }
    if (!shipped.kilograms.isZero()) {
        parts << QStringLiteral("%1 公斤").arg(QuantityToFigure(shipped.kilograms));
    }
    if (shipped.rolls != 0) {
        parts << QStringLiteral("%1 匹").arg(shipped.rolls);
    }
    return QStringLiteral("另有无来坯记录的出库 %1").arg(parts.join(QStringLiteral("，")));
}
