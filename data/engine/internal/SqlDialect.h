#pragma once

#include <QString>

// The data store's statements are written once, in SQL that both engines run (LIMIT …
// OFFSET …, "key", INSERT … ON CONFLICT DO NOTHING, true, (a > 0 or b > 0)). The few
// real differences are the fragments below, whose text is the engine's that the data
// store's connection opened: nothing is rewritten afterwards.
// What differs between the engines, one method per difference. The dialect is chosen
// once, when the data store's connection opens; nothing asks the engine on each call.
class Dialect {
public:
    virtual ~Dialect() = default;
    // A quantity as text with two decimals ("12.50"), as the records read them exactly:
    // printf('%.2f', …) on the file, to_char(round(…)) on a server.
    virtual QString twoDecimals(const QString &expression) const = 0;
    // The case-insensitive "contains" operator of a LIKE pattern: like on the file (which
    // folds ASCII), ilike on a server.
    virtual QString like() const = 0;
    // The operator "text matches a regular expression" (the pattern on its right): regexp
    // on the file (Qt's, PCRE2), ~ on a server.
    virtual QString matchesPattern() const = 0;
    // What ends a select that locks the rows it reads until the write commits, of every
    // table or of tables only (names or aliases, ", "-separated): " for update [of …]" on
    // a server; nothing on the file, whose write already holds the whole file.
    virtual QString lockRows(const QString &tables = QString()) const = 0;
    // A join whose tables are read in the order written, and a table read through the
    // index named: SQLite's "cross join" and "indexed by", where a list walks an index in
    // its order (a file's planner, often without statistics, would otherwise sort a million
    // rows); nothing on a server, whose planner has its statistics.
    virtual QString joinInOrder() const = 0;
    virtual QString indexedBy(const QString &index) const = 0;
    // The file's own text index (an FTS5 trigram table kept by triggers); a server
    // searches with its trigram index through ilike.
    virtual bool keepsTextIndex() const = 0;
    // The file's kept counts and order sums (tables kept by triggers); a server counts.
    virtual bool keepsCounts() const = 0;
    // Other workstations' commits are heard (a server's LISTEN); one program has a file.
    virtual bool hearsOtherWorkstations() const = 0;
};

namespace SqlDialect {

// The dialect of the open connection (the file's before any opens).
const Dialect &Current();
// Chosen by the connection when it opens.
void Choose(bool server);

// The current dialect's fragments, as the statements are built from them.
QString TwoDecimals(const QString &expression);
// The value in whole hundredths, a 64-bit integer on both engines: sums of it are exact.
QString Hundredths(const QString &expression);
QString Like();
QString MatchesPattern();
QString JoinInOrder();
QString IndexedBy(const QString &index);
QString LockRows();
QString LockRowsOf(const QString &tables);

}  // namespace SqlDialect

// Texts every statement over the rolls is built from, written once.
namespace RollSql {

// "addrow3_m" or "addrow3_w".
const QString &Column(int roll, bool metres);
// The roll value in column when it is a number from 0 to 9999.99, else 0: a NULL, a
// text, a NaN or a huge value written by another tool counts as nothing, and only it.
QString Valid(const QString &column);
// Nonzero when the value in column is not such a number.
QString Damaged(const QString &column);
// The valid values of "addrow1_m"…"addrow10_m" added up, each column after prefix ("I."
// or empty).
QString Sum(bool metres, const QString &prefix = QString());
// Each valid value of "addrow1_m"…"addrow10_m" (or _w) in hundredths, added up: a whole
// number, so sums of it stay exact however often they change. Each column after prefix.
QString SlotHundredths(bool metres, const QString &prefix = QString());
// How many rolls have a valid length or weight above 0 (an item's 匹数), each column after
// prefix.
QString Rolls(const QString &prefix = QString());
// The bits of the roll columns whose value is damaged: bit 2(r-1) for roll r's metres,
// bit 2(r-1)+1 for its kilograms; each column after prefix.
QString DamagedMask(const QString &prefix = QString());
// Every roll column, metres before kilograms roll by roll, each after prefix and joined
// by ",": "addrow1_m,addrow1_w,…" or, with prefix ":", their parameters.
QString List(const QString &prefix = QString());
// "addrow1_m = :addrow1_m,…" for an UPDATE.
QString Assignments();

}  // namespace RollSql
