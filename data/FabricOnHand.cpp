// 全部结存 and the dashboard's figures: from the sums the file keeps where it can, else
// summed from the records.
#include "FabricBalance.h"
#include "FabricOnHandSummed.h"
#include "FabricSums.h"
#include "SqlStatement.h"
#include "UnixTime.h"
#include "umdlMain.h"

#include <limits>
#include <map>
#include <set>

namespace {

// The kept sums' table when they tell the balance at the end of end's day: nothing live
// is dated after it (the sums hold every live record, whatever its date).
std::optional<QString> keptUpTo(UnixTime end) {
    std::optional<QString> table = FabricSums::Table();
    if (!table) {
        return std::nullopt;
    }
    SqlStatement s(QStringLiteral(
        "select (select count(*) from (select 1 from receipts where delete_time = 0 and "
        "receive_time > :end1 limit 1) R) + (select count(*) from (select 1 from losses where "
        "delete_time = 0 and loss_time > :end2 limit 1) L) + (select count(*) from (select 1 "
        "from outwarehouses where delete_time = 0 and create_time > :end3 limit 1) O) as later"));
    s.bindInt(QStringLiteral(":end1"), end)
        .bindInt(QStringLiteral(":end2"), end)
        .bindInt(QStringLiteral(":end3"), end);
    s.open();
    if (!s.next() || s.integer(QStringLiteral("later")) != 0) {
        return std::nullopt;
    }
    return table;
}

UnixTime endOf(QDate day) {
    return UnixTimeOfDate(day) + SecondsPerDay - 1;
}

FabricFigures figures(const SqlStatement &s, const char *prefix, bool rolls = true) {
    const QString p = QLatin1String(prefix);
    return {Quantity::fromHundredths(s.integer(p + QStringLiteral("_m"))),
            Quantity::fromHundredths(s.integer(p + QStringLiteral("_w"))),
            rolls ? s.integer(p + QStringLiteral("_r")) : 0};
}

// A kept row as the balance of the whole history: nothing before it.
TContractBalance keptLine(const SqlStatement &s) {
    TContractBalance line;
    line.received = figures(s, "in");
    line.shipped = figures(s, "out");
    line.loss = figures(s, "lost", false);
    line.closing = line.received - line.shipped - line.loss;
    line.receivedToDate = line.received;
    line.shippedToDate = line.shipped;
    return line;
}

// The contracts with fabric on hand from the first'th on, the oldest first (at most most;
// all for -1).
QString keptPage(const QString &table) {
    return QStringLiteral(
               "select cid, contract_no, in_m, in_w, in_r, out_m, out_w, out_r, lost_m, lost_w, "
               "oldest from %1 where oldest is not null order by oldest, cid, contract_no "
               "limit :most offset :first")
        .arg(table);
}

struct Span {
    std::int64_t first = 0;
    std::int64_t most = -1;
};

// The 品名 received or shipped under each contract of the page, by name. A page's
// contracts each look for their products' items among the customer's orders; every
// contract's are found in one pass over the items.
std::map<std::pair<int, QString>, std::set<QString>> keptFabrics(const QString &table, Span span) {
    const bool everyOne = span.most < 0 && span.first == 0;
    SqlStatement s(
        QStringLiteral("with P as (%1) select P.cid, P.contract_no, L.pname from P join receipts "
                       "R on R.cid = P.cid and R.contract_no = P.contract_no and R.delete_time = "
                       "0 join receipt_lines L on L.rid = R.rid union ")
            .arg(keptPage(table)) +
        (everyOne
             ? QStringLiteral("select O.cid, Q.ppro_no, Q.pname from outwarehouses O join "
                              "outwarehouses_items I on I.owid = O.owid join products Q on Q.pid "
                              "= I.pid where O.delete_time = 0 and exists (select 1 from %1 S "
                              "where S.cid = O.cid and S.contract_no = Q.ppro_no and S.oldest is "
                              "not null)")
                   .arg(table)
             : QStringLiteral("select P.cid, P.contract_no, Q.pname from P join products Q on "
                              "Q.ppro_no = P.contract_no where exists (select 1 from "
                              "outwarehouses_items I join outwarehouses O on O.owid = I.owid "
                              "where I.pid = Q.pid and O.cid = P.cid and O.delete_time = 0)")));
    s.bindInt(QStringLiteral(":most"), span.most).bindInt(QStringLiteral(":first"), span.first);
    s.open();
    std::map<std::pair<int, QString>, std::set<QString>> names;
    while (s.next()) {
        const QString name = s.text(QStringLiteral("pname"));
        if (!name.isEmpty()) {
            names[{s.int32(QStringLiteral("cid")), s.text(QStringLiteral("contract_no"))}].insert(
                name);
        }
    }
    return names;
}

std::vector<TContractBalance> keptLines(const QString &table, Span span) {
    auto fabrics = keptFabrics(table, span);
    SqlStatement s(QStringLiteral("select S.*, C.cname_full from (%1) S left join customers C "
                                  "on C.cid = S.cid order by S.oldest, S.cid, S.contract_no")
                       .arg(keptPage(table)));
    s.bindInt(QStringLiteral(":most"), span.most).bindInt(QStringLiteral(":first"), span.first);
    s.open();
    std::vector<TContractBalance> lines;
    while (s.next()) {
        TContractBalance line = keptLine(s);
        line.cid = s.int32(QStringLiteral("cid"));
        line.contract_no = s.text(QStringLiteral("contract_no"));
        line.cname = s.text(QStringLiteral("cname_full"));
        line.oldestOnHand = DateOfUnix(s.integer(QStringLiteral("oldest")));
        for (const QString &name : fabrics[{line.cid, line.contract_no}]) {
            line.fabrics << name;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// The count and figures of every contract with fabric on hand, as the file adds them up.
std::pair<std::size_t, TContractBalance> keptTotals() {
    SqlStatement s(QStringLiteral("select * from ") + FabricSums::TotalsTable());
    s.open();
    s.next();
    return {std::size_t(s.integer(QStringLiteral("n"))), keptLine(s)};
}

}  // namespace

std::vector<TContractBalance> GetFabricOnHand(QDate day, const std::function<bool()> &stop) {
    EnsureDatabaseOpen();
    if (const std::optional<QString> table = keptUpTo(endOf(day))) {
        return keptLines(*table, {});
    }
    return SummedFabricOnHand(day, stop).value_or(std::vector<TContractBalance>{});
}

std::optional<FabricOnHandPage> GetFabricOnHandPage(QDate day, std::size_t first, std::size_t most,
                                                    const std::function<bool()> &stop) {
    EnsureDatabaseOpen();
    constexpr std::size_t kLargest = std::numeric_limits<std::int32_t>::max();
    FabricOnHandPage page;
    if (const std::optional<QString> table = keptUpTo(endOf(day))) {
        page.lines = keptLines(*table, {std::int64_t(std::min(first, kLargest)),
                                        std::int64_t(std::min(most, kLargest))});
        std::tie(page.count, page.totals) = keptTotals();
        return page;
    }
    std::optional<std::vector<TContractBalance>> all = SummedFabricOnHand(day, stop);
    if (!all) {
        return std::nullopt;
    }
    page.count = all->size();
    page.totals = BalanceTotals(*all);
    // Summed once: every line from first on, not to be summed again for the next page.
    all->erase(all->begin(), all->begin() + std::ptrdiff_t(std::min(first, all->size())));
    page.lines = *std::move(all);
    return page;
}

FabricOnHandFigures GetFabricOnHandFigures(QDate today, int oldAfterDays,
                                           const std::function<bool()> &stop) {
    EnsureDatabaseOpen();
    FabricOnHandFigures figures;
    if (const std::optional<QString> table = keptUpTo(endOf(today))) {
        // Older than oldAfterDays: came before the start of that many days ago.
        SqlStatement s(QStringLiteral("select (select metres_on_hand from %1) as m, count(*) as "
                                      "n from %2 where oldest is not null and oldest < :old")
                           .arg(FabricSums::TotalsTable(), *table));
        s.bindInt(QStringLiteral(":old"), UnixTimeOfDate(today.addDays(-oldAfterDays)));
        s.open();
        s.next();
        return {Quantity::fromHundredths(s.integer(QStringLiteral("m"))),
                s.int32(QStringLiteral("n"))};
    }
    for (const TContractBalance &line :
         SummedFabricOnHand(today, stop).value_or(std::vector<TContractBalance>{})) {
        if (line.closing.metres > Quantity{}) {
            figures.metres += line.closing.metres;
        }
        const std::optional<int> age = line.ageInDays(today);
        figures.oldContracts += age && *age > oldAfterDays ? 1 : 0;
    }
    return figures;
}
