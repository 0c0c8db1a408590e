// A customer's statement (对账单): the orders of a period with their items, the summary
// by fabric and the totals, checked against SQL written here independently (on the file
// and on a server).
#include "ListQueries.h"
#include "RollValuesFixture.h"
#include "Statements.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "umdlMain.h"

#include <QTest>

namespace {

UnixTime day(int month, int d) {
    return UnixTimeOfDate(QDate(month == 1 ? 2027 : 2026, month, d));
}

// December for 甲公司 (cid 1): orders on the last day of November and the first of
// January fall outside, a deleted order never counts, 乙公司 has an order of its own.
void seed() {
    AddCustomer("甲公司", "甲", "", "", "");
    AddCustomer("乙公司", "乙", "", "", "");
    AddCustomer("丙公司", "丙", "", "", "");
    AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");  // 1
    AddProduct("涤棉平布", "45x45", "米白", "G2", "HT-2");  // 2
    AddProduct("斜纹布", "21x21", "卡其", "G3", "HT-3");    // 3, deleted later
    AddProduct("全棉府绸", "40x40", "藏青", "G9", "HT-9");  // 4, another lot of 1's fabric
    const int before = CreateOutwarehouse(1, day(11, 30));
    const int first = CreateOutwarehouse(1, day(12, 1));
    const int middleB = CreateOutwarehouse(1, day(12, 15));
    const int middleA = CreateOutwarehouse(1, day(12, 15));
    const int deleted = CreateOutwarehouse(1, day(12, 10));
    const int last = CreateOutwarehouse(1, day(12, 31));
    const int after = CreateOutwarehouse(1, day(1, 1));
    const int other = CreateOutwarehouse(2, day(12, 5));
    CreateOutwarehouse(3, day(12, 6));  // 丙: an order without items
    AddOutwarehouseItem(before, 1, rolls({{"100", "20"}}));
    AddOutwarehouseItem(first, 1, rolls({{"0.1", "0.05"}, {"0.2", "0"}, {"0", "0.3"}}));
    AddOutwarehouseItem(first, 3, rolls({{"49.8", "12.35"}}));
    AddOutwarehouseItem(middleB, 2, rolls({{"50", "10"}, {"50.25", "10.1"}}));
    AddOutwarehouseItem(middleA, 4, rolls({{"30.3", "7"}}));
    AddOutwarehouseItem(deleted, 1, rolls({{"999", "99"}}));
    AddOutwarehouseItem(last, 1, rolls({{"12.34", "5.67"}, {"0", "0"}, {"7", "1"}}));
    AddOutwarehouseItem(after, 1, rolls({{"88", "8"}}));
    AddOutwarehouseItem(other, 2, rolls({{"66", "6"}}));
    DeleteOutwarehouse(deleted);
    DeleteProduct(3);
}

// The SQL of the test's own: the period's items of 甲's live orders.
QString sumOf(const char *unit) {
    QStringList terms;
    for (int r = 1; r <= 10; ++r) {
        terms << QStringLiteral("I.addrow%1_%2").arg(r).arg(QLatin1String(unit));
    }
    return terms.join(u'+');
}

}  // namespace

class TestStatements : public QObject {
    Q_OBJECT
private slots:
    void ordersOfThePeriod();
    void totalsAgreeWithIndependentSql();
    void fabricsAndDeletedProducts();
    void customersOfTheMonth();
};

void TestStatements::ordersOfThePeriod() {
    TestDatabase db;
    seed();
    const TStatement s = GetStatement(1, QDate(2026, 12, 1), QDate(2026, 12, 31));
    QCOMPARE(s.customer.cname_full, "甲公司");
    // By date, then number; both boundary days count; the deleted order does not.
    QList<int> owids;
    for (const TStatementOrder &order : s.orders) {
        owids << order.order.owid;
    }
    QCOMPARE(owids, (QList<int>{2, 3, 4, 6}));
    QCOMPARE(s.orders[0].items.size(), size_t(2));
    QCOMPARE(s.orders[0].metres, q("50.1"));  // 0.1 + 0.2 + 49.8, exactly
    QCOMPARE(s.orders[0].kilograms, q("12.7"));
    QCOMPARE(s.orders[0].rolls, 4);
    QCOMPARE(s.orders[3].rolls, 2);  // the empty slot is no roll
    // Each order's items in the order of its printed sheet, so the two read alike.
    for (const TStatementOrder &order : s.orders) {
        QList<int> printed;
        for (const TOutwareHouseItem &item : GetOutwarehouseItems(order.order.owid)) {
            printed << item.owi_id;
        }
        QList<int> stated;
        for (const TOutwareHouseItem &item : order.items) {
            stated << item.owi_id;
        }
        QCOMPARE(stated, printed);
    }
    QCOMPARE(s.orders[0].items.front().product.pid, 3);  // the sheet's newest first
    // One day: only that day's orders.
    QCOMPARE(GetStatement(1, QDate(2026, 12, 15), QDate(2026, 12, 15)).orders.size(), size_t(2));
    QVERIFY(GetStatement(1, QDate(2026, 12, 2), QDate(2026, 12, 9)).orders.empty());
}

void TestStatements::totalsAgreeWithIndependentSql() {
    TestDatabase db;
    seed();
    const QDate from(2026, 12, 1);
    const QDate to(2026, 12, 31);
    const TStatement s = GetStatement(1, from, to);
    const QString where = QStringLiteral(
                              " from outwarehouses_items I join outwarehouses O on O.owid = "
                              "I.owid where O.cid = 1 and O.delete_time = 0 and O.create_time "
                              ">= %1 and O.create_time < %2")
                              .arg(day(12, 1))
                              .arg(day(1, 1));
    const auto sql = [&db, &where](const QString &expression) {
        return Quantity::fromText(
            db.raw(QStringLiteral("select round(sum(%1), 2)").arg(expression) + where).value(0));
    };
    QCOMPARE(s.metres, sql(sumOf("m")));
    QCOMPARE(s.kilograms, sql(sumOf("w")));
    QStringList rollTerms;
    for (int r = 1; r <= 10; ++r) {
        rollTerms << QStringLiteral(
                         "case when I.addrow%1_m > 0 or I.addrow%1_w > 0 then 1 else 0 end")
                         .arg(r);
    }
    QCOMPARE(s.rolls,
             int(db.rawInt(QStringLiteral("select sum(%1)").arg(rollTerms.join(u'+')) + where)));
    QCOMPARE(s.metres, q("199.99"));
    // The orders list shows the same orders with the same totals.
    OrderQuery query;
    query.cid = 1;
    query.from = from;
    query.to = to;
    Quantity metres;
    Quantity kilograms;
    int rolls = 0;
    for (const TOrderRow &row : FindOrders(query, 1, 0)) {
        metres += row.metres;
        kilograms += row.kilograms;
        rolls += row.rolls;
    }
    QCOMPARE(s.metres, metres);
    QCOMPARE(s.kilograms, kilograms);
    QCOMPARE(s.rolls, rolls);
}

void TestStatements::fabricsAndDeletedProducts() {
    TestDatabase db;
    seed();
    const TStatement s = GetStatement(1, QDate(2026, 12, 1), QDate(2026, 12, 31));
    // The deleted product still names its line.
    QCOMPARE(s.orders[0].items[0].product.pname, "斜纹布");
    QCOMPARE(s.orders[0].items[0].product.plot_no, "G3");
    // By name, specification and colour: two lots of one fabric are one line.
    QCOMPARE(s.fabrics.size(), size_t(3));
    Quantity metres;
    int rolls = 0;
    for (const TStatementFabric &f : s.fabrics) {
        metres += f.metres;
        rolls += f.rolls;
        if (f.pname == u"全棉府绸") {
            QCOMPARE(f.metres, q("49.94"));  // 0.3 + 19.34 + 30.3
            QCOMPARE(f.rolls, 6);
        }
    }
    QCOMPARE(metres, s.metres);
    QCOMPARE(rolls, s.rolls);
}

void TestStatements::customersOfTheMonth() {
    TestDatabase db;
    seed();
    // 丙's order holds nothing; 甲 and 乙 received something.
    QCOMPARE(CustomersWithDeliveriesBetween(QDate(2026, 12, 1), QDate(2026, 12, 31)),
             (std::vector<int>{1, 2}));
    QCOMPARE(CustomersWithDeliveriesBetween(QDate(2026, 12, 2), QDate(2026, 12, 4)),
             std::vector<int>{});
    QCOMPARE(CustomersWithDeliveriesBetween(QDate(2026, 11, 30), QDate(2026, 11, 30)),
             std::vector<int>{1});
}

LANTING_TEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
