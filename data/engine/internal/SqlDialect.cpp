/*
 * Builds the pieces of SQL text that differ between a SQLite file and a PostgreSQL server, and the
 * expressions over an item's numbered roll columns. Two stateless dialect objects hold each
 * engine's wording, and one shared pointer, set to the file's at start, decides which of them
 * answers. The roll expressions loop over the columns and pass each value through a range check
 * before computing with it. Results are plain text, so a statement built before Choose switches
 * engines keeps the former engine's wording.
 */
#include "SqlDialect.h"

#include "TOutwareHouseItem.h"

#include <QStringList>

#include <array>

namespace {

class FileDialect final : public Dialect {
public:
    QString twoDecimals(const QString &expression) const override {
        return QStringLiteral("printf('%.2f', ") + expression + u')';
    }
    QString like() const override { return QStringLiteral("like"); }
    QString matchesPattern() const override { return QStringLiteral("regexp"); }
    // Join, index and lock fragments bring their own leading space, so callers append them
    // directly; the like and regexp operators come bare and need spaces around them.
    QString joinInOrder() const override { return QStringLiteral(" cross join "); }
    QString indexedBy(const QString &index) const override {
        return QStringLiteral(" indexed by ") + index;
    }
    QString lockRows(const QString &) const override { return {}; }
    bool keepsTextIndex() const override { return true; }
    bool keepsCounts() const override { return true; }
    bool hearsOtherWorkstations() const override { return false; }
};

class ServerDialect final : public Dialect {
public:
    QString twoDecimals(const QString &expression) const override {
        // PostgreSQL's two-argument round takes numeric only, hence the cast. In the format, FM
        // drops the padding, the 0 before the point keeps a leading zero, and .00 forces both
        // decimals: 0.5 becomes "0.50".
        return QStringLiteral("to_char(round(cast(") + expression +
               QStringLiteral(" as numeric), 2), 'FM999999999999999990.00')");
    }
    QString like() const override { return QStringLiteral("ilike"); }
    QString matchesPattern() const override { return QStringLiteral("~"); }
    QString joinInOrder() const override { return QStringLiteral(" join "); }
    QString indexedBy(const QString &) const override { return {}; }
    QString lockRows(const QString &tables) const override {
        // Empty tables lock the rows of every table in the select; "I" gives " for update of I".
        return tables.isEmpty() ? QStringLiteral(" for update")
                                : QStringLiteral(" for update of ") + tables;
    }
    bool keepsTextIndex() const override { return false; }
    bool keepsCounts() const override { return false; }
    bool hearsOtherWorkstations() const override { return true; }
};

const FileDialect kFile;
const ServerDialect kServer;
const Dialect *current = &kFile;

}  // namespace

const Dialect &SqlDialect::Current() {
    return *current;
}

void SqlDialect::Choose(bool server) {
    // The cast gives both branches one pointer type, as the two dialect classes convert only to
    // their base.
    current = server ? static_cast<const Dialect *>(&kServer) : &kFile;
}

QString SqlDialect::TwoDecimals(const QString &expression) {
    return current->twoDecimals(expression);
}

QString SqlDialect::Hundredths(const QString &expression) {
    // The inner brackets let a whole sum be multiplied. Rounding comes before the cast because
    // SQLite's cast truncates: 0.29 * 100 is slightly below 29 in floating point and would become
    // 28.
    return QStringLiteral("cast(round((%1) * 100) as bigint)").arg(expression);
}

QString SqlDialect::Like() {
    return current->like();
}

QString SqlDialect::MatchesPattern() {
    return current->matchesPattern();
}

QString SqlDialect::JoinInOrder() {
    return current->joinInOrder();
}

QString SqlDialect::IndexedBy(const QString &index) {
    return current->indexedBy(index);
}

QString SqlDialect::LockRows() {
    return current->lockRows();
}

QString SqlDialect::LockRowsOf(const QString &tables) {
    return current->lockRows(tables);
}

// The names are built once, on the first call, and the reference stays good until the program
// ends. roll must be from 1 to RollCount; roll 3's kilograms are at slot 2 * 2 + 1 = 5.
const QString &RollSql::Column(int roll, bool metres) {
    static const auto names = [] {
        std::array<QString, size_t{2} * TOutwareHouseItem::RollCount> n;
        for (int r = 1; r <= TOutwareHouseItem::RollCount; ++r) {
            const auto slot = 2 * size_t(r - 1);
            n[slot] = QStringLiteral("addrow%1_m").arg(r);
            n[slot + 1] = QStringLiteral("addrow%1_w").arg(r);
        }
        return n;
    }();
    return names[2 * size_t(roll - 1) + (metres ? 0 : 1)];
}

QString RollSql::Valid(const QString &column) {
    // On the file a text compares greater than any number, and NULL (how SQLite keeps a
    // NaN) matches no range: both fall to 0, as does a value out of the editor's range.
    return QStringLiteral("(case when %1 between 0 and 9999.99 then %1 else 0 end)").arg(column);
}

QString RollSql::Damaged(const QString &column) {
    // Valid's range with the results swapped, so the two must change together. A NULL comparison
    // isn't true and takes the else branch, giving 1.
    return QStringLiteral("(case when %1 between 0 and 9999.99 then 0 else 1 end)").arg(column);
}

QString RollSql::Sum(bool metres, const QString &prefix) {
    QStringList columns;
    for (int roll = 1; roll <= TOutwareHouseItem::RollCount; ++roll) {
        columns << Valid(prefix + Column(roll, metres));
    }
    // The sum has no outer brackets: a caller that multiplies or compares it must add them.
    return columns.join(u'+');
}

QString RollSql::SlotHundredths(bool metres, const QString &prefix) {
    QStringList terms;
    for (int roll = 1; roll <= TOutwareHouseItem::RollCount; ++roll) {
        // Each value is rounded before the addition, so 1.25 and 2.5 give 125 + 250 = 375.
        terms << SqlDialect::Hundredths(Valid(prefix + Column(roll, metres)));
    }
    return terms.join(u'+');
}

QString RollSql::Rolls(const QString &prefix) {
    QStringList terms;
    for (int roll = 1; roll <= TOutwareHouseItem::RollCount; ++roll) {
        // A roll with both values above 0 still counts once.
        terms << QStringLiteral("case when %1 > 0 or %2 > 0 then 1 else 0 end")
                     .arg(Valid(prefix + Column(roll, true)), Valid(prefix + Column(roll, false)));
    }
    return terms.join(u'+');
}

QString RollSql::DamagedMask(const QString &prefix) {
    QStringList bits;
    for (int roll = 1; roll <= TOutwareHouseItem::RollCount; ++roll) {
        for (const bool metres : {true, false}) {
            const int bit = 2 * (roll - 1) + (metres ? 0 : 1);
            // Each bit occurs in one term only, so adding works as a bitwise or: damaged metres in
            // roll 1 and kilograms in roll 2 give 1 + 8 = 9.
            bits << Damaged(prefix + Column(roll, metres)) + QStringLiteral("*%1").arg(1 << bit);
        }
    }
    return bits.join(u'+');
}

QString RollSql::List(const QString &prefix) {
    QStringList columns;
    for (int roll = 1; roll <= TOutwareHouseItem::RollCount; ++roll) {
        for (const bool metres : {true, false}) {
            // Called without a prefix and with ":", this yields columns and parameters in the same
            // order, as an insert needs.
            columns << prefix + Column(roll, metres);
        }
    }
    return columns.join(u',');
}

QString RollSql::Assignments() {
    QStringList columns;
    for (int roll = 1; roll <= TOutwareHouseItem::RollCount; ++roll) {
        for (const bool metres : {true, false}) {
            // The parameter names match those of List(":"), so the same binding code can serve
            // both.
            columns << Column(roll, metres) + QStringLiteral(" = :") + Column(roll, metres);
        }
    }
    return columns.join(u',');
}
