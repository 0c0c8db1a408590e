// Names in the database's lists by pinyin: the lists sort in the order of a Chinese list,
// in the database and page by page, and the searches find names by pinyin; the keys are
// kept for what the program writes and made for what another tool wrote. On the file,
// and on a server in the _pg run.
#include "TestMain.h"

#include "Accounts.h"
#include "DatabaseBackup.h"
#include "ListQueries.h"
#include "Payments.h"
#include "Pinyin.h"
#include "Prices.h"
#include "ReceiptLists.h"
#include "Receipts.h"
#include "RecordFields.h"
#include "RollValuesFixture.h"
#include "Statements.h"
#include "TestDatabase.h"
#include "UnixTime.h"
#include "umdlMain.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

namespace {

QStringList fullNames(const std::vector<TCustomer> &list) {
    return FieldOf(list, &TCustomer::cname_full);
}

QStringList productNames(const std::vector<TProduct> &list) {
    return FieldOf(list, &TProduct::pname);
}

QList<int> ids(const std::vector<TCustomer> &list) {
    return FieldOf(list, &TCustomer::cid);
}

// Added in an order that is none of the orders asked for.
const QStringList kCustomers{"长城布业", "Z字纺织",  "北方印染", "阿里纺织",
                             "重庆布业", "恒丰纺织", "ABC贸易",  "安达织造",
                             "曾氏布业", "客户10",   "客户2",    "乐清纺织"};
// The same in the order of a Chinese list: A before 阿 before 安, 北, 长 and 重 under C, 曾
// (ceng) under C too, numbers by value.
const QStringList kInOrder{"ABC贸易",  "阿里纺织", "安达织造", "北方印染", "曾氏布业", "长城布业",
                           "重庆布业", "恒丰纺织", "客户2",    "客户10",   "乐清纺织", "Z字纺织"};

void addCustomers() {
    for (const QString &name : kCustomers) {
        AddCustomer(name, QString(), QString(), QString(), QString());
    }
}

int cidOf(const QString &name) {
    return int(kCustomers.indexOf(name)) + 1;
}

}  // namespace

class TestNames : public QObject {
    Q_OBJECT
private slots:
    void customersInPinyinOrder();
    void customersFoundByPinyin_data();
    void customersFoundByPinyin();
    void productsInPinyinOrderPageByPage();
    void productsFoundByPinyin();
    void ordersAndReceiptsByCustomerName();
    void pricesStatementsAndReceivablesInNameOrder();
    void keysKeptForWhatTheProgramWrites();
    void namesWrittenElsewhereAreListedAndKeyedLater();
    void anOlderFileGetsItsKeys();
};

void TestNames::customersInPinyinOrder() {
    TestDatabase db;
    addCustomers();
    QCOMPARE(fullNames(FindCustomers(QString(), 1, 0, CustomerSort::Name)), kInOrder);
    // Paged in the database: the pages follow on.
    QStringList paged;
    for (int page = 1; page <= 3; ++page) {
        paged += fullNames(FindCustomers(QString(), page, 5, CustomerSort::Name));
    }
    QCOMPARE(paged, kInOrder);
    QCOMPARE(fullNames(CompleteCustomers(QString())), kInOrder);
    // Newest first stays the default.
    QCOMPARE(FindCustomers(QString(), 1, 0).front().cname_full, kCustomers.back());
}

void TestNames::customersFoundByPinyin_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");  // in pinyin order
    QTest::newRow("initials") << "hf" << QStringList{"恒丰纺织"};
    QTest::newRow("whole pinyin") << "hengfeng" << QStringList{"恒丰纺织"};
    QTest::newRow("a character and a letter") << "恒f" << QStringList{"恒丰纺织"};
    QTest::newRow("重庆 as cq") << "cq" << QStringList{"重庆布业"};
    QTest::newRow("重庆 as zq") << "zq" << QStringList{"重庆布业"};
    QTest::newRow("长 as c and as z") << "cc" << QStringList{"长城布业"};
    QTest::newRow("乐 as y") << "yq" << QStringList{"乐清纺织"};
    QTest::newRow("曾 as z") << "zsby" << QStringList{"曾氏布业"};
    QTest::newRow("everyone's 纺织")
        << "fz" << QStringList{"阿里纺织", "恒丰纺织", "乐清纺织", "Z字纺织"};
    QTest::newRow("Latin as it is") << "abc" << QStringList{"ABC贸易"};
    QTest::newRow("characters as they are")
        << "布业" << QStringList{"曾氏布业", "长城布业", "重庆布业"};
    QTest::newRow("nobody") << "xyz" << QStringList{};
}

void TestNames::customersFoundByPinyin() {
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    TestDatabase db;
    addCustomers();
    QStringList names = fullNames(FindCustomers(typed, 1, 0));
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return Pinyin::SortKey(a) < Pinyin::SortKey(b);
    });
    QCOMPARE(names, found);
    QCOMPARE(CountCustomers(typed), found.size());
    QCOMPARE(fullNames(CompleteCustomers(typed)), found);  // already in pinyin order
}

// Random names of characters with several readings, Latin letters and digits: the
// database's order, page by page and both ways, is the order of the keys themselves.
void TestNames::productsInPinyinOrderPageByPage() {
    TestDatabase db;
    QRandomGenerator random(40);
    const QString pool = QStringLiteral("阿北长重行乐曾沈绿女单朝恒丰纺织布业Aab12");
    QStringList names;
    for (int i = 0; i < 120; ++i) {
        QString name;
        for (int n = 1 + int(random.bounded(4)); n > 0; --n) {
            name += pool.at(random.bounded(pool.size()));
        }
        names << name;
        AddProduct(name, QStringLiteral("40x40"), QString(), QString(), QString());
    }
    DeleteProduct(7);
    names.removeAt(6);
    for (const bool descending : {false, true}) {
        QStringList expected = names;
        std::stable_sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
            return Pinyin::SortKey(a) < Pinyin::SortKey(b);
        });
        if (descending) {
            std::reverse(expected.begin(), expected.end());
        }
        ProductQuery query;
        query.sortBy = ProductSort::Name;
        query.descending = descending;
        QStringList paged;
        for (int page = 1; page <= 6; ++page) {
            paged += productNames(FindProducts(query, page, 20));
        }
        // Names of one key may stand in either order; their keys may not.
        QCOMPARE(paged.size(), expected.size());
        for (qsizetype i = 0; i < paged.size(); ++i) {
            QCOMPARE(Pinyin::SortKey(paged.at(i)), Pinyin::SortKey(expected.at(i)));
        }
    }
}

void TestNames::productsFoundByPinyin() {
    TestDatabase db;
    AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
    AddProduct("涤棉平布", "45x45", "米白", "G2", "HT-2");
    AddProduct("全棉贡缎", "50x50", "浅灰", "G3", "HT-3");
    AddProduct("重磅帆布", "21x21", "本白", "G4", "HT-4");
    // The names found, sorted, and whether the count says as many.
    const auto found = [](const QString &typed) {
        ProductQuery query;
        query.text = typed;
        QStringList names = productNames(FindProducts(query, 1, 20));
        names.sort();
        if (CountProducts(query) != names.size()) {
            names << QStringLiteral("(counted otherwise)");
        }
        return names;
    };
    QCOMPARE(found("qmfc"), QStringList{"全棉府绸"});
    QCOMPARE(found("qm"), (QStringList{"全棉府绸", "全棉贡缎"}));
    QCOMPARE(found("全m"), (QStringList{"全棉府绸", "全棉贡缎"}));
    QCOMPARE(found("zbfb"), QStringList{"重磅帆布"});  // 重 as zhong
    QCOMPARE(found("cbfb"), QStringList{"重磅帆布"});  // and as chong
    QCOMPARE(found("G2"), QStringList{"涤棉平布"});    // the lot, as before
    QCOMPARE(found("藏青"), QStringList{"全棉府绸"});  // the colour's characters
    // The editor's picker: the same search, by 品名 in pinyin order.
    ProductQuery picker;
    picker.text = QStringLiteral("m");
    picker.sortBy = ProductSort::Name;
    picker.descending = false;
    QCOMPARE(productNames(FindProducts(picker, 1, 20)),
             (QStringList{"涤棉平布", "全棉府绸", "全棉贡缎"}));
}

void TestNames::ordersAndReceiptsByCustomerName() {
    TestDatabase db;
    addCustomers();
    const UnixTime day = UnixTimeOfDate(QDate(2026, 12, 1));
    for (const QString &name : kCustomers) {
        AddOutwarehouse(cidOf(name), day);
        TReceipt receipt;
        receipt.cid = cidOf(name);
        receipt.receive_time = day;
        receipt.contract_no = QStringLiteral("HT-1");
        TReceiptLine line;
        line.pname = QStringLiteral("全棉府绸");
        line.total_m = Quantity::parse(u"10").value();
        receipt.lines = {line};
        AddReceipt(receipt);
    }
    OrderQuery orders;
    orders.sortBy = OrderSort::Customer;
    orders.descending = false;
    QStringList names;
    for (int page = 1; page <= 3; ++page) {
        for (const TOrderRow &row : FindOrders(orders, page, 5)) {
            names << row.order.customer.cname_full;
        }
    }
    QCOMPARE(names, kInOrder);
    orders.descending = true;
    QCOMPARE(FindOrders(orders, 1, 1).front().order.customer.cname_full, kInOrder.back());
    orders.text = QStringLiteral("cq");
    QCOMPARE(FindOrders(orders, 1, 20).size(), size_t(1));
    QCOMPARE(CountOrders(orders), 1);

    ReceiptQuery receipts;
    receipts.sortBy = ReceiptSort::Customer;
    receipts.descending = false;
    names.clear();
    for (const TReceiptRow &row : FindReceipts(receipts, 1, 20)) {
        names << row.cname;
    }
    QCOMPARE(names, kInOrder);
    receipts.text = QStringLiteral("hf");
    QCOMPARE(CountReceipts(receipts), 1);
    receipts.text = QStringLiteral("qmfc");  // a line's 品名
    QCOMPARE(CountReceipts(receipts), int(kCustomers.size()));
}

void TestNames::pricesStatementsAndReceivablesInNameOrder() {
    TestDatabase db;
    addCustomers();
    for (const char *pname : {"涤棉", "全棉", "阿里布", "棉"}) {
        TPrice price;
        price.pname = QString::fromUtf8(pname);
        price.unit = QStringLiteral("米");
        price.price = Price::parse(u"1.5").value();
        AddPrice(price);
    }
    QStringList priced;
    for (const TPrice &p : GetPrices(0, QString())) {
        priced << p.pname;
    }
    QCOMPARE(priced, (QStringList{"阿里布", "涤棉", "棉", "全棉"}));
    // Every customer owes the same for the same days: the statements and the receivables
    // come in the order of their names.
    const QDate day(2026, 12, 1);
    for (const QString &name : kCustomers) {
        TPayment payment;
        payment.cid = cidOf(name);
        payment.pay_time = UnixTimeOfDate(day);
        payment.amount = Money::parse(u"10").value();  // paid ahead: each owes -10
        payment.method = QStringLiteral("现金");
        AddPayment(payment);
    }
    QStringList batch;
    for (const int cid : CustomersForStatements(day, day)) {
        batch << kCustomers.at(cid - 1);
    }
    QCOMPARE(batch, kInOrder);
    QStringList owing;
    for (const TReceivable &r : GetReceivables(day)) {
        owing << kCustomers.at(r.cid - 1);
    }
    QCOMPARE(owing, kInOrder);
}

void TestNames::keysKeptForWhatTheProgramWrites() {
    TestDatabase db;
    AddCustomer("恒丰纺织", "恒丰", "", "", "");
    AddProduct("全棉府绸", "40x40", "", "", "");
    UpdateCustomer(1, "重庆布业", "重庆", "", "", "");
    UpdateProduct(1, "涤棉平布", "45x45", "", "", "");
    // Every name the program wrote has its keys, made in its own write.
    QCOMPARE(db.rawInt("select count(*) from name_keys where search_key is null"), 0);
    QCOMPARE(db.raw("select sort_key from name_keys where name = '重庆布业'"),
             QStringList{Pinyin::SortKey(u"重庆布业")});
    QCOMPARE(KeyNamesWrittenElsewhere(), 0);
    QCOMPARE(ids(FindCustomers("cq", 1, 20)), QList<int>{1});
    QCOMPARE(ids(FindCustomers("hf", 1, 20)), QList<int>{});  // its old name
    QCOMPARE(GetProducts(1, 20, "dm").size(), size_t(1));
}

// Rows another program wrote (no keys of its own, a NULL name among them): listed, first,
// and found by their characters; once their keys are made, by pinyin and in their place.
void TestNames::namesWrittenElsewhereAreListedAndKeyedLater() {
    TestDatabase db;
    addCustomers();
    db.raw(
        "insert into customers (cname_full, cname_short, create_time, delete_time) "
        "values ('爱心布业', '爱心', 1, 0)");
    db.raw(
        "insert into customers (cname_full, cname_short, create_time, delete_time) "
        "values (null, null, 1, 0)");
    db.raw(
        "insert into products (pname, pspec, pcolor_type, plot_no, ppro_no, create_time, "
        "delete_time) values ('安哥拉绒', '', '', '', '', 1, 0)");
    QStringList listed = fullNames(FindCustomers(QString(), 1, 0, CustomerSort::Name));
    QCOMPARE(listed.size(), kInOrder.size() + 2);
    QVERIFY(listed.contains("爱心布业"));
    QCOMPARE(ids(FindCustomers("爱心", 1, 20)), QList<int>{13});
    QCOMPARE(ids(FindCustomers("ax", 1, 20)), QList<int>{});  // no keys yet
    ProductQuery byName;
    byName.sortBy = ProductSort::Name;
    byName.descending = false;
    QCOMPARE(FindProducts(byName, 1, 20).size(), size_t(1));

    QCOMPARE(KeyNamesWrittenElsewhere(), 4);  // 爱心布业, 爱心, '', 安哥拉绒
    listed = fullNames(FindCustomers(QString(), 1, 0, CustomerSort::Name));
    QStringList expected =
        QStringList{QString(), "ABC贸易", "阿里纺织", "爱心布业"} + kInOrder.mid(2);
    QCOMPARE(listed, expected);
    QCOMPARE(ids(FindCustomers("ax", 1, 20)), QList<int>{13});
    QCOMPARE(FindProducts(byName, 1, 20).front().pname, "安哥拉绒");
    QCOMPARE(KeyNamesWrittenElsewhere(), 0);
}

// A file of an earlier version, without the table or its triggers: at its upgrade every
// name already written gets its keys.
void TestNames::anOlderFileGetsItsKeys() {
    SKIP_ON_SERVER();
    TestDatabase db;
    addCustomers();
    AddProduct("全棉府绸", "40x40", "", "", "");
    CloseDatabase();
    for (const QString &name : db.raw("select name from sqlite_master where type = 'trigger' "
                                      "and name like 'name_keys%'")) {
        db.raw("drop trigger " + name);
    }
    db.raw("drop table name_keys");
    db.closeRaw();
    // As the login upgrades it: on a connection of the upgrade's own, after the full check.
    UpgradeDatabaseFile(GetDatabasePath(), {});
    OpenDatabase();
    QCOMPARE(db.rawInt("select count(*) from name_keys where search_key is null"), 0);
    QCOMPARE(fullNames(FindCustomers(QString(), 1, 0, CustomerSort::Name)), kInOrder);
    QCOMPARE(GetProducts(1, 20, "qmfc").size(), size_t(1));
}

LANTING_TEST_GUILESS_MAIN(TestNames)
#include "tst_names.moc"
