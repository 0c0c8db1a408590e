#include "ListQueries.h"
#include "RecordFields.h"
#include "RollValuesFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TextIndex.h"
#include "umdlMain.h"

#include <QTest>

namespace {

QList<int> ids(const std::vector<TCustomer> &list) {
    return FieldOf(list, &TCustomer::cid);
}

QList<int> ids(const std::vector<TOrderRow> &list) {
    QList<int> out;
    for (const TOrderRow &r : list) {
        out << r.order.owid;
    }
    return out;
}

// Three customers, four products, five orders on known days with known items.
void seedOrders() {
    // The ids noted at the line ends follow the order of insertion and are written into the
    // expected lists, so a row put in between would shift them.
    AddCustomer("杭州锦绣纺织品有限公司", "锦绣", "王建国", "13905710001", "wjg@jinxiu.cn");  // 1
    AddCustomer("绍兴柯桥恒丰布业", "恒丰", "李美华", "13858500002", "lmh@hengfeng.com");     // 2
    AddCustomer("苏州吴江盛泽丝绸厂", "盛泽", "张伟", "13912700003", "");                     // 3
    AddProduct("全棉府绸", "40x40", "藏青", "G2401", "HT-2026-001");                          // 1
    AddProduct("涤棉平布", "45x45", "大红", "G2402", "HT-2026-002");                          // 2
    AddProduct("真丝双绉", "16mm", "米白", "G2403", "HT-2026-003");                           // 3
    AddProduct("50%棉混纺", "32x32", "墨绿", "G_2404", "HT-2026-004");                        // 4
    AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 3, 1)));                                    // 1
    AddOutwarehouse(2, UnixTimeOfDate(QDate(2026, 3, 5)));                                    // 2
    // Orders 3 and 4 share a day, so the number has to break the tie. Order 4 gets no item below:
    // it must still be listed, with sums of zero.
    AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 3, 9)));                                    // 3
    AddOutwarehouse(3, UnixTimeOfDate(QDate(2026, 3, 9)));                                    // 4
    AddOutwarehouse(2, UnixTimeOfDate(QDate(2026, 4, 1)));                                    // 5
    AddOutwarehouseItem(1, 1, rolls({{"100.5", "25.25"}, {"99.5", "24.75"}}));
    AddOutwarehouseItem(1, 2, rolls({{"10", "0"}}));
    AddOutwarehouseItem(2, 3, rolls({{"0", "5.5"}}));
    AddOutwarehouseItem(3, 4, rolls({{"1.01", "0.99"}}));
    AddOutwarehouseItem(5, 1, rolls({{"7", "2"}}));
}

}  // namespace

class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void aServerAfterTheFileSearchesItsOwnWay();
    void customersBeyondTheFirst999();
    void customerSearch_data();
    void customerSearch();
    void customerCompletion();
    void productSearchPagesAndSorts();
    void ordersFilter_data();
    void ordersFilter();
    void orderRowsCarryTheirSums();
    void ordersSortAcrossPages();
    void textIndexFollowsTheProducts();
    void hostileSearchTexts_data();
    void hostileSearchTexts();
};

// Every customer can be listed and counted, however old: no cap at 999.
// A process that opened the file and then the server (the copy to the server does)
// searches and counts on the server with the server's own means, not the file's index.
void TestSearch::aServerAfterTheFileSearchesItsOwnWay() {
    if (!TestDatabase::onServer()) {
        QSKIP("needs the test server (the tst_search_pg run)");
    }
    // Both values are kept because the variables are removed for the file part and put back before
    // the second database is opened; left unset, that one would be a file as well.
    const QByteArray server = qgetenv("LANTING_TEST_SERVER");
    const QByteArray url = qgetenv("LANTING_DATABASE_URL");
    {
        qunsetenv("LANTING_TEST_SERVER");
        qunsetenv("LANTING_DATABASE_URL");
        TestDatabase onFile;  // a file of its own
        AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
        // Searching here puts the file's index to use, so a leftover of that choice in the process
        // would show in the server queries below.
        QCOMPARE(GetProducts(1, 20, QStringLiteral("府绸")).size(), size_t(1));
        QCOMPARE(CountProducts(ProductQuery{}), 1);
    }
    qputenv("LANTING_TEST_SERVER", server);
    qputenv("LANTING_DATABASE_URL", url);
    TestDatabase db;
    AddProduct("涤棉平布", "45x45", "米白", "G2", "HT-2");
    AddProduct("全棉贡缎", "50x50", "浅灰", "G3", "HT-3");
    QCOMPARE(GetProducts(1, 20, QStringLiteral("涤棉平布")).size(), size_t(1));
    QCOMPARE(CountProducts(ProductQuery{}), 2);
    QCOMPARE(CountCustomers(QString()), 0);
}

void TestSearch::customersBeyondTheFirst999() {
    TestDatabase db;
    // The counter i runs from 1 to 1005 and is also the create_time, so the highest id is the
    // newest customer. 1005 is 50 full pages of 20 and 5 more, which leaves ids 5 to 1 for page
    // 51.
    db.raw(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1005) "
        "insert into customers (cname_full, cname_short, create_time) "
        "select '客户' || i, '' , i from n");
    QCOMPARE(CountCustomers(QString()), 1005);
    // Page 51 of 20: the five oldest, newest first.
    QCOMPARE(ids(FindCustomers(QString(), 51, 20)), (QList<int>{5, 4, 3, 2, 1}));
    // A page size of 0 lifts the limit; it does not mean an empty page.
    QCOMPARE(int(FindCustomers(QString(), 1, 0).size()), 1005);  // every one (export)
    QCOMPARE(ids(FindCustomers("客户1003", 1, 20)), QList<int>{1003});
}

// The expected ids belong to the six customers that customerSearch adds, newest first. The sixth
// is deleted before the search, so it is missing even where its name would match, as with 50%.
void TestSearch::customerSearch_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("full name") << "柯桥" << QList<int>{2};
    QTest::newRow("short name") << "盛泽" << QList<int>{3};
    QTest::newRow("contact") << "王建国" << QList<int>{1};
    QTest::newRow("phone, part") << "858500" << QList<int>{2};
    QTest::newRow("e-mail, other case") << "JINXIU" << QList<int>{1};
    QTest::newRow("everyone") << "" << QList<int>{5, 4, 3, 2, 1};
    // Typed % and _ are letters, not wildcards.
    QTest::newRow("percent") << "50%" << QList<int>{4};
    QTest::newRow("underscore") << "a_b" << QList<int>{5};
    // As a wildcard a lone % would match all five live customers; as a character it occurs in the
    // name of customer 4 alone.
    QTest::newRow("percent alone") << "%" << QList<int>{4};
    // The literal is a single backslash. It occurs in no text, and must be taken as a character,
    // not as an escape.
    QTest::newRow("backslash") << "\\" << QList<int>{};
    QTest::newRow("none") << "不存在" << QList<int>{};
}

void TestSearch::customerSearch() {
    QFETCH(QString, text);
    QFETCH(QList<int>, expected);
    TestDatabase db;
    AddCustomer("杭州锦绣纺织品有限公司", "锦绣", "王建国", "13905710001", "wjg@jinxiu.cn");
    AddCustomer("绍兴柯桥恒丰布业", "恒丰", "李美华", "13858500002", "lmh@hengfeng.com");
    AddCustomer("苏州吴江盛泽丝绸厂", "盛泽", "张伟", "13912700003", "");
    AddCustomer("50%棉行", "", "", "", "");
    AddCustomer("a_b 布行", "", "", "", "");
    AddCustomer("已删除的 50%", "", "", "", "");
    DeleteCustomer(6);
    QCOMPARE(ids(FindCustomers(text, 1, 20)), expected);
    QCOMPARE(CountCustomers(text), expected.size());
}

void TestSearch::customerCompletion() {
    TestDatabase db;
    AddCustomer("Jiangnan Dyeing", "江南", "", "", "");
    AddCustomer("绍兴恒丰布业", "HENGFENG", "", "", "");
    AddCustomer("杭州锦绣", "", "", "", "");
    QCOMPARE(ids(CompleteCustomers("dye")), QList<int>{1});  // anywhere, any case
    QCOMPARE(ids(CompleteCustomers("Fen")), QList<int>{2});  // the short name too
    QCOMPARE(ids(CompleteCustomers("江")), QList<int>{1});
    // By full name in pinyin order: 杭州 (hang), Jiangnan, 绍兴 (shao).
    QCOMPARE(ids(CompleteCustomers("")), (QList<int>{3, 1, 2}));
    DeleteCustomer(3);
    QCOMPARE(ids(CompleteCustomers("锦绣")), QList<int>{});
}

void TestSearch::productSearchPagesAndSorts() {
    TestDatabase db;
    // Where i divides by 3 the product is a 府绸, otherwise a 平布: 3, 6 and so on to 45 make the 15
    // that are counted below, two pages of 10 and 5.
    db.raw(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 45) "
        "insert into products (pname, pspec, pcolor_type, plot_no, ppro_no, create_time) "
        "select case when i % 3 = 0 then '府绸' || i else '平布' || i end, '40x' || i, "
        "'藏青', 'G' || (1000 + i), 'HT-' || (100 + i), i from n");
    ProductQuery query{"府绸", ProductSort::Number, true};
    QCOMPARE(CountProducts(query), 15);
    QCOMPARE(int(FindProducts(query, 1, 10).size()), 10);
    QCOMPARE(int(FindProducts(query, 2, 10).size()), 5);
    QCOMPARE(FindProducts(query, 1, 10).front().pid, 45);
    // The contract number, across every page, ascending then descending.
    query.sortBy = ProductSort::Contract;
    query.descending = false;
    // The contract numbers found run from HT-103 to HT-145 with equal length, so text order and
    // number order agree. The first of page 1 and the last of page 2 show that sorting comes
    // before the cut into pages.
    QCOMPARE(FindProducts(query, 1, 10).front().ppro_no, "HT-103");
    QCOMPARE(FindProducts(query, 2, 10).back().ppro_no, "HT-145");
    query.descending = true;
    QCOMPARE(FindProducts(query, 1, 10).front().ppro_no, "HT-145");
    query.text = "G1044";  // the dye-lot
    QCOMPARE(CountProducts(query), 1);
    // As a wildcard pattern HT_1 would fit HT-101 to HT-145, all 45 products.
    query.text = "HT_1";  // "_" is no wildcard
    QCOMPARE(CountProducts(query), 0);
    // The same where SQLite has no trigram index: the texts are compared one by one.
    CloseDatabase();
    const TextIndex::ScopedUnavailable noIndex;
    OpenDatabase();
    // The text is still HT_1 from before the reopening, so the plain comparison must take _ as a
    // letter too.
    QCOMPARE(CountProducts(query), 0);
    query.text = "G1044";
    QCOMPARE(CountProducts(query), 1);
    query.text = "府绸";
    QCOMPARE(CountProducts(query), 15);
}

void TestSearch::ordersFilter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("cid");
    QTest::addColumn<QList<int>>("expected");
    // A default QDate is invalid, and the test turns it into no bound. In the same way cid 0
    // leaves the customer open.
    const QDate none;
    QTest::newRow("all, date then number, newest first")
        << "" << none << none << 0 << QList<int>{5, 4, 3, 2, 1};
    // Order 3 by its number, order 2 by its product's contract number "HT-2026-003".
    QTest::newRow("order number") << "3" << none << none << 0 << QList<int>{3, 2};
    // Of the customer, the names are searched but not the phone: all three seeded phones contain a
    // 3, yet the row above leaves orders 1, 4 and 5 out.
    QTest::newRow("customer full name") << "柯桥" << none << none << 0 << QList<int>{5, 2};
    QTest::newRow("customer short name") << "盛泽" << none << none << 0 << QList<int>{4};
    QTest::newRow("contract of an item") << "HT-2026-002" << none << none << 0 << QList<int>{1};
    QTest::newRow("dye-lot of an item") << "G2403" << none << none << 0 << QList<int>{2};
    QTest::newRow("product name") << "府绸" << none << none << 0 << QList<int>{5, 1};
    QTest::newRow("specification") << "16mm" << none << none << 0 << QList<int>{2};
    QTest::newRow("literal percent") << "50%" << none << none << 0 << QList<int>{3};
    QTest::newRow("literal underscore") << "G_24" << none << none << 0 << QList<int>{3};
    QTest::newRow("from a day") << "" << QDate(2026, 3, 9) << none << 0 << QList<int>{5, 4, 3};
    QTest::newRow("up to a day, that day included")
        << "" << none << QDate(2026, 3, 5) << 0 << QList<int>{2, 1};
    QTest::newRow("one day") << "" << QDate(2026, 3, 9) << QDate(2026, 3, 9) << 0
                             << QList<int>{4, 3};
    QTest::newRow("one customer") << "" << none << none << 1 << QList<int>{3, 1};
    QTest::newRow("text and dates") << "府绸" << QDate(2026, 3, 2) << none << 0 << QList<int>{5};
    QTest::newRow("customer and text") << "HT-2026-004" << none << none << 1 << QList<int>{3};
    QTest::newRow("nothing") << "HT-9" << none << none << 0 << QList<int>{};
    QTest::newRow("contract in other case") << "ht-2026-002" << none << none << 0 << QList<int>{1};
    // Name and specification are matched as one text with a space between them, so a search may
    // run from the end of 全棉府绸 into 40x40.
    QTest::newRow("name and spec across their space")
        << "府绸 40x40" << none << none << 0 << QList<int>{5, 1};
    // Typed quotes and search operators are letters of the text.
    QTest::newRow("double quote") << "\"HT-2026" << none << none << 0 << QList<int>{};
    // Read as an operator, OR would bring order 1 by its contract and order 3 by the colour 墨绿; as
    // letters the text occurs nowhere. The star in the next row would likewise bring the orders
    // that have items.
    QTest::newRow("operator words") << "HT-2026-002 OR 墨绿" << none << none << 0 << QList<int>{};
    QTest::newRow("prefix star") << "HT*" << none << none << 0 << QList<int>{};
}

void TestSearch::ordersFilter() {
    QFETCH(QString, text);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, cid);
    QFETCH(QList<int>, expected);
    TestDatabase db;
    seedOrders();
    OrderQuery query;
    query.text = text;
    query.from = from.isValid() ? std::optional<QDate>(from) : std::nullopt;
    query.to = to.isValid() ? std::optional<QDate>(to) : std::nullopt;
    query.cid = cid;
    QCOMPARE(ids(FindOrders(query, 1, 20)), expected);
    QCOMPARE(CountOrders(query), expected.size());
    QCOMPARE(ids(FindOrders(query, 1, 0)), expected);  // the export: every row
    // Paging follows the filter: pages of 10 hold the same rows in the same order.
    if (expected.size() > 1) {
        // The five seeded orders fit on one page of 10, so the second page must be empty instead
        // of repeating rows.
        QCOMPARE(ids(FindOrders(query, 2, 10)), QList<int>{});
    }
    // The same answers where SQLite has no trigram index.
    CloseDatabase();
    const TextIndex::ScopedUnavailable noIndex;
    OpenDatabase();
    QCOMPARE(ids(FindOrders(query, 1, 20)), expected);
    QCOMPARE(CountOrders(query), expected.size());
}

void TestSearch::orderRowsCarryTheirSums() {
    TestDatabase db;
    seedOrders();
    // Applied to the page and to the unlimited list alike. Rows come newest first, orders 5, 4, 3,
    // 2, 1, so back() is order 1, at(3) is order 2 and at(1) is order 4.
    const auto check = [](const std::vector<TOrderRow> &rows) {
        QCOMPARE(int(rows.size()), 5);
        const TOrderRow &first = rows.back();  // order 1
        QCOMPARE(first.order.owid, 1);
        QCOMPARE(first.order.customer.cname_short, "锦绣");
        // The sums run over both items: 100.5 + 99.5 + 10 = 210 metres and 25.25 + 24.75 + 0 = 50
        // kilograms. The roll with metres but no weight counts, which makes three.
        QCOMPARE(first.metres, q("210"));
        QCOMPARE(first.kilograms, q("50"));
        QCOMPARE(first.rolls, 3);
        const TOrderRow &second = rows.at(3);  // order 2: a roll of weight only
        QCOMPARE(second.metres, q("0"));
        QCOMPARE(second.kilograms, q("5.5"));
        QCOMPARE(second.rolls, 1);
        QCOMPARE(rows.at(1).rolls, 0);  // order 4: no items
        QCOMPARE(rows.at(1).metres, q("0"));
    };
    check(FindOrders({}, 1, 20));
    check(FindOrders({}, 1, 0));
}

void TestSearch::ordersSortAcrossPages() {
    TestDatabase db;
    seedOrders();
    OrderQuery query;
    query.sortBy = OrderSort::Customer;
    query.descending = false;
    // By full name (the collation of the text), then number: 恒丰 (2) … 杭州 (1) … 苏州 (3).
    const QList<int> all = ids(FindOrders(query, 1, 0));
    // Where the customers stand depends on the collation, so the unlimited list serves as the
    // yardstick for the paged one instead of fixed ids.
    QCOMPARE(all.size(), 5);
    QCOMPARE(ids(FindOrders(query, 1, 10)), all);
    query.descending = true;
    QList<int> reversed = all;
    std::reverse(reversed.begin(), reversed.end());
    // Descending is the exact mirror, also within a customer: orders 1 and 3, or 2 and 5, change
    // places too, so the number follows the direction of the name.
    QCOMPARE(ids(FindOrders(query, 1, 10)), reversed);
    query.sortBy = OrderSort::Number;
    query.descending = false;
    QCOMPARE(ids(FindOrders(query, 1, 10)), (QList<int>{1, 2, 3, 4, 5}));
}

// The trigram index follows every change of a product's texts, from this connection or
// another, and is refilled after a time without it (the file opened where SQLite has no
// FTS5, so no trigger kept it in step).
void TestSearch::textIndexFollowsTheProducts() {
    SKIP_ON_SERVER();
    TestDatabase db;
    seedOrders();
    const auto orders = [](const QString &text) {
        OrderQuery query;
        query.text = text;
        return ids(FindOrders(query, 1, 20));
    };
    const auto products = [](const QString &text) {
        return CountProducts(ProductQuery{text, ProductSort::Number, true});
    };
    QCOMPARE(orders("G2402"), QList<int>{1});
    UpdateProduct(2, "涤棉平布", "45x45", "大红", "G9902", "HT-2026-002");
    QCOMPARE(orders("G2402"), QList<int>{});
    QCOMPARE(orders("G9902"), QList<int>{1});
    // A trigger stored in the database file fires whichever connection writes, so a change made
    // past UpdateProduct reaches the index too.
    db.raw("update products set ppro_no = 'HT-RAW-1' where pid = 3");  // another connection
    QCOMPARE(orders("HT-RAW-1"), QList<int>{2});
    QCOMPARE(products("HT-2026-003"), 0);
    db.raw("delete from products where pid = 3");
    QCOMPARE(orders("HT-RAW-1"), QList<int>{});
    // A soft-deleted product leaves the products list, not its orders.
    DeleteProduct(1);
    QCOMPARE(products("HT-2026-001"), 0);
    QCOMPARE(orders("HT-2026-001"), (QList<int>{5, 1}));

    CloseDatabase();
    {
        const TextIndex::ScopedUnavailable noIndex;
        OpenDatabase();
        // No trigger is left after opening without the index, so the product added next is not
        // entered in it and has to be found by comparing texts.
        QCOMPARE(db.raw("select name from sqlite_master where type = 'trigger' and name like "
                        "'products_text%'"),
                 QStringList{});
        AddProduct("新到真丝", "19mm", "象牙白", "G7777", "HT-2027-001");
        QCOMPARE(products("HT-2027"), 1);
        // Closing inside the block, while the guard still holds, keeps this session wholly without
        // the index. The open after the block is the first to have it again and has to refill it.
        CloseDatabase();
    }
    OpenDatabase();
    QCOMPARE(products("HT-2027"), 1);
    QCOMPARE(products("HT-2026-00"), 2);  // 002 and 004 live; 001 deleted, 003 gone
    // Of the five products ever added, number 3 alone was removed from the table. The soft-deleted
    // number 1 keeps its entry, so its orders can still be found by its texts.
    QCOMPARE(db.raw("select count(*) from products_text").value(0), "4");  // 3 is gone
}

// What a search field may receive by paste or a scanner: NUL and other control
// characters are dropped (never an error), a long text is cut to the field's 100
// characters, and % and _ are letters in every search, the editor's picker too.
void TestSearch::hostileSearchTexts_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("searched");  // what the searches take from it
    // The length 3 is given because fromUtf16 would otherwise stop at the NUL and leave just 府.
    QTest::newRow("NUL inside") << QString::fromUtf16(u"府\u0000绸", 3) << "府绸";
    QTest::newRow("control characters")
        << QString::fromUtf16(u"\u0001\t府绸\u001b\u007f\u0085") << "府绸";
    QTest::newRow("only control characters") << QString::fromUtf16(u"\u0000\u0002", 2) << "";
    QTest::newRow("10,000 characters") << QString(10000, u'布') << QString(100, u'布');
    QTest::newRow("percent") << "50%"
                             << "50%";
    QTest::newRow("underscore") << "G_1"
                                << "G_1";
}

void TestSearch::hostileSearchTexts() {
    QFETCH(QString, typed);
    QFETCH(QString, searched);
    QCOMPARE(SearchText(typed), searched);
    TestDatabase db;
    AddCustomer("府绸客户", "府绸", "", "", "");
    AddProduct("全棉府绸", "50%", "藏青", "G_1", "HT-1");
    // A near miss for product 1: as patterns, 50% would also fit the 500 here and G_1 the GA1, so
    // a wildcard slipping through would bring two products where one is expected below.
    AddProduct("涤棉平布", "500", "米白", "GA1", "HT-2");
    AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 1)));
    AddOutwarehouseItem(1, 1, rolls({{"10", "1"}}));
    const int allProducts = 2;
    ProductQuery products;
    products.text = typed;
    OrderQuery orders;
    orders.text = typed;
    // The same rows as for the clean text, without an error.
    ProductQuery clean;
    clean.text = searched;
    // The typed and the cleaned text go through the same query; equal rows show that the query
    // functions do the cleaning themselves and do not rely on the caller.
    QCOMPARE(FindProducts(products, 1, 0), FindProducts(clean, 1, 0));
    QCOMPARE(CountProducts(products), CountProducts(clean));
    QCOMPARE(FindCustomers(typed, 1, 0), FindCustomers(searched, 1, 0));
    QCOMPARE(CountCustomers(typed), CountCustomers(searched));
    QCOMPARE(CompleteCustomers(typed), CompleteCustomers(searched));
    QCOMPARE(FindOrders(orders, 1, 0).size(), CountOrders(orders));
    QCOMPARE(FindDeletedRecords(typed), FindDeletedRecords(searched));
    // The picker's list: letter for letter, never a wildcard.
    const std::vector<TProduct> picked = GetProducts(1, 20, typed);
    if (searched.isEmpty()) {
        QCOMPARE(int(picked.size()), allProducts);
    }
    for (const TProduct &p : picked) {
        // The texts are joined with blanks because a hit may span two neighbouring ones.
        const QString texts =
            QStringList{p.pname, p.pspec, p.pcolor_type, p.plot_no, p.ppro_no}.join(u' ');
        QVERIFY2(texts.contains(searched, Qt::CaseInsensitive), qPrintable(texts));
    }
    if (searched == u"50%" || searched == u"G_1") {
        QCOMPARE(picked.size(), size_t(1));
        QCOMPARE(picked.front().pname, "全棉府绸");
    }
}

LANTING_TEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
