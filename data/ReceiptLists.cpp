/*
 * Finds, counts and walks the live receipts that match a query. The search text goes through
 * SearchText once; the same query and text then go to whereOf, which writes the conditions, and to
 * bindWhere, which fills their placeholders, so the two must change together. readPage serves both
 * the single page and the batched walk, adding the sums and the lines' names. orderOf may sort by
 * alias S, which readPage joins and the count does without.
 */
#include "ReceiptLists.h"

#include "Connection.h"
#include "ListQueries.h"
#include "NameKeys.h"
#include "Pinyin.h"
#include "SqlDialect.h"
#include "SqlStatement.h"
#include "umdlMain.h"

#include <cstdint>

namespace {

// The columns a search looks in, each with a placeholder of its own.
const char *const kSearched[] = {"C.cname_full", "C.cname_short", "R.contract_no", "R.their_no"};

// Placeholders are numbered as they are written: :t1 to :t4 for kSearched, :t5 for the lines' 品名.
// The lines are searched with exists, not a join, so a receipt with three matching lines is still
// one row and the count and pages hold. The alternatives stand in parentheses, so the later
// conditions apply to all of them.
QString whereOf(const ReceiptQuery &q, const QString &text) {
    QString where = QStringLiteral(" where R.delete_time = 0");
    if (!text.isEmpty()) {
        QStringList parts;
        int n = 1;
        for (const char *column : kSearched) {
            parts << QLatin1String(column) + u' ' + SqlDialect::Like() +
                         QStringLiteral(" :t%1 escape '\\'").arg(n++);
        }
        parts << QStringLiteral(
                     "exists (select 1 from receipt_lines N where N.rid = R.rid and "
                     "N.pname ") +
                     SqlDialect::Like() + QStringLiteral(" :t%1 escape '\\')").arg(n);
        // Text without a pinyin pattern adds no such clause. bindWhere repeats this test, because
        // :py and :py2 exist only when it holds.
        if (!Pinyin::SearchPattern(text).isEmpty()) {
            // The customer's names and the lines' 品名 by pinyin too.
            parts << NameKeys::AnyFound(
                         {QStringLiteral("C.cname_full"), QStringLiteral("C.cname_short")},
                         QStringLiteral(":py"))
                  << QStringLiteral(
                         "exists (select 1 from receipt_lines N where N.rid = R.rid "
                         "and ") +
                         NameKeys::NameOf(QStringLiteral("N.pname")) + QStringLiteral(" in (") +
                         NameKeys::NamesFound(QStringLiteral(":py2")) + QStringLiteral("))");
        }
        where += QStringLiteral(" and (") + parts.join(QStringLiteral(" or ")) + u')';
    }
    if (q.from) {
        where += QStringLiteral(" and R.receive_time >= :from");
    }
    if (q.to) {
        where += QStringLiteral(" and R.receive_time <= :to");
    }
    if (q.cid > 0) {
        where += QStringLiteral(" and R.cid = :cid");
    }
    if (!q.contract_no.isEmpty()) {
        where += QStringLiteral(" and R.contract_no = :contract");
    }
    return where;
}

void bindWhere(SqlStatement &s, const ReceiptQuery &q, const QString &text) {
    if (!text.isEmpty()) {
        const QString pattern = LiteralContainsPattern(text);
        // One more than kSearched has: four columns and the lines' name make :t1 to :t5.
        for (int n = 1; n <= int(std::size(kSearched)) + 1; ++n) {
            s.bindText(QStringLiteral(":t%1").arg(n), pattern);
        }
        if (!Pinyin::SearchPattern(text).isEmpty()) {
            // Each placeholder once: Qt's SQLite driver fails a kept statement whose
            // placeholder names repeat.
            NameKeys::BindFound(s, QStringLiteral(":py"), text);
            NameKeys::BindFound(s, QStringLiteral(":py2"), text);
        }
    }
    if (q.from) {
        s.bindInt(QStringLiteral(":from"), UnixTimeOfDate(*q.from));
    }
    if (q.to) {
        // The last second of the day, as whereOf compares with <=. A day that starts at 0 and has
        // 86400 seconds ends at 86399, so a receipt from the evening is still included.
        s.bindInt(QStringLiteral(":to"), UnixTimeOfDate(*q.to) + SecondsPerDay - 1);
    }
    if (q.cid > 0) {
        s.bindInt(QStringLiteral(":cid"), q.cid);
    }
    if (!q.contract_no.isEmpty()) {
        s.bindText(QStringLiteral(":contract"), q.contract_no);
    }
}

// Each order ends in rid, which leaves no ties. Pages are cut by limit and offset, so without it
// receipts of equal date could appear on two pages or on none.
QString orderOf(const ReceiptQuery &q) {
    const QString dir = q.descending ? QStringLiteral(" desc") : QString();
    switch (q.sortBy) {
        case ReceiptSort::Number:
            return QStringLiteral(" order by R.rid") + dir;
        case ReceiptSort::Customer:
            // A customer's name without a stored key sorts as '' and not as null, whose place
            // differs between databases.
            return QStringLiteral(" order by coalesce(S.sort_key, '')") + dir +
                   QStringLiteral(", R.rid") + dir;
        case ReceiptSort::Contract:
            return QStringLiteral(" order by R.contract_no") + dir + QStringLiteral(", R.rid") +
                   dir;
        case ReceiptSort::Date:
            break;
    }
    return QStringLiteral(" order by R.receive_time") + dir + QStringLiteral(", R.rid") + dir;
}

TReceiptRow readRow(const SqlStatement &s) {
    TReceiptRow row;
    row.rid = s.int32(QStringLiteral("rid"));
    row.receive_time = s.integer(QStringLiteral("receive_time"));
    row.cid = s.int32(QStringLiteral("cid"));
    row.cname = s.text(QStringLiteral("cname_full"));
    row.contract_no = s.text(QStringLiteral("contract_no"));
    row.their_no = s.text(QStringLiteral("their_no"));
    row.rolls = s.integer(QStringLiteral("rolls"));
    // The sums arrive as whole hundredths: lines of 12.34 and 0.10 give 1244, which is 12.44.
    row.metres = Quantity::fromHundredths(s.integer(QStringLiteral("m")));
    row.kilograms = Quantity::fromHundredths(s.integer(QStringLiteral("w")));
    return row;
}

// The lines' names of the rows, in one statement.
void addFabrics(std::vector<TReceiptRow> &rows) {
    // Without rows the statement would hold an empty in ().
    if (rows.empty()) {
        return;
    }
    QStringList marks;
    // One placeholder for each row, so the page size sets the statement's parameter count: up to
    // 1000 in a batch of ForEachReceipt.
    for (size_t n = 0; n < rows.size(); ++n) {
        marks << QStringLiteral(":r%1").arg(n);
    }
    SqlStatement s(QStringLiteral("select rid, pname from receipt_lines where rid in (") +
                   marks.join(u',') + QStringLiteral(") order by rl_id"));
    for (size_t n = 0; n < rows.size(); ++n) {
        s.bindInt(QStringLiteral(":r%1").arg(n), rows[n].rid);
    }
    s.open();
    QHash<int, QStringList> names;
    while (s.next()) {
        QStringList &list = names[s.int32(QStringLiteral("rid"))];
        const QString name = s.text(QStringLiteral("pname"));
        // Each name once, in line order: lines A, B, A show as A、B.
        if (!list.contains(name)) {
            list << name;
        }
    }
    for (TReceiptRow &row : rows) {
        row.fabrics = names.value(row.rid).join(QStringLiteral("、"));
    }
}

// The rows of a page, their sums in exact hundredths.
std::vector<TReceiptRow> readPage(const ReceiptQuery &q, const QString &text, int page,
                                  int pageSize) {
    // The sums are subselects, not a join with the lines, so one receipt stays one row and the
    // limit counts receipts. A receipt without lines gets 0 through coalesce.
    SqlStatement s(
        QStringLiteral(
            "select R.rid, R.receive_time, R.cid, C.cname_full, R.contract_no, "
            "R.their_no, (select cast(coalesce(sum(L.total_rolls), 0) as bigint) from "
            "receipt_lines L where L.rid = R.rid) as rolls, (select cast(coalesce(sum(") +
        SqlDialect::Hundredths(QStringLiteral("L.total_m")) +
        QStringLiteral("), 0) as bigint) from receipt_lines L where L.rid = R.rid) as m, (select "
                       "cast(coalesce(sum(") +
        SqlDialect::Hundredths(QStringLiteral("L.total_w")) +
        QStringLiteral(
            "), 0) as bigint) from receipt_lines L where L.rid = R.rid) as w from receipts R "
            "left join customers C on C.cid = R.cid left join name_keys S on S.name = ") +
        NameKeys::NameOf(QStringLiteral("C.cname_full")) + whereOf(q, text) + orderOf(q) +
        QStringLiteral(" limit :pagesize offset :start"));
    bindWhere(s, q, text);
    // Page 1 starts at row 0 and page 3 of 50 at row 100; a page below 1 counts as 1. The cast
    // comes first so that the product is formed in 64 bits.
    s.bindInt(QStringLiteral(":start"), (std::int64_t(page < 1 ? 1 : page) - 1) * pageSize)
        .bindInt(QStringLiteral(":pagesize"), pageSize);
    s.open();
    std::vector<TReceiptRow> rows;
    while (s.next()) {
        rows.push_back(readRow(s));
    }
    addFabrics(rows);
    return rows;
}

}  // namespace

std::vector<TReceiptRow> FindReceipts(const ReceiptQuery &query, int page, int pageSize) {
    EnsureDatabaseOpen();
    return readPage(query, SearchText(query.text), page, pageSize);
}

// Built from the same whereOf and bindWhere as the list, so the number agrees with what the pages
// show.
int CountReceipts(const ReceiptQuery &query) {
    EnsureDatabaseOpen();
    const QString text = SearchText(query.text);
    SqlStatement s(
        QStringLiteral("select count(*) as n from receipts R left join customers C on C.cid = "
                       "R.cid") +
        whereOf(query, text));
    bindWhere(s, query, text);
    s.open();
    return s.next() ? s.int32(QStringLiteral("n")) : 0;
}

void ForEachReceipt(const ReceiptQuery &query,
                    const std::function<bool(const TReceiptRow &)> &take) {
    EnsureDatabaseOpen();
    const QString text = SearchText(query.text);
    // A thousand rows at a time, each batch with its names.
    constexpr int kBatch = 1000;
    for (int page = 1;; ++page) {
        const std::vector<TReceiptRow> rows = readPage(query, text, page, kBatch);
        for (const TReceiptRow &row : rows) {
            if (!take(row)) {
                return;
            }
        }
        // A short batch is the last one. With exactly 2000 rows, a third query comes back empty
        // and ends the walk.
        if (rows.size() < size_t(kBatch)) {
            return;
        }
    }
}
