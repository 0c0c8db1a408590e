/*
 * Exercises the data store's functions on a database made anew for each test, so ids in every test
 * start at 1. A typical test writes through the public functions, then checks the outcome twice:
 * through the reading functions, and through raw statements sent over a second connection, which
 * sees committed rows only. Times come from a settable clock wherever a stored time is compared.
 * Tests that run on both engines branch on onServer(), while those that rest on SQLite's own
 * tables or settings are skipped on a server. Larger tests keep their own model of the expected
 * figures or compute it with a separate statement.
 */
#include "Clock.h"
#include "Connection.h"
#include "ListQueries.h"
#include "LiveWrites.h"
#include "Losses.h"
#include "Md5Text.h"
#include "Payments.h"
#include "Prices.h"
#include "Receipts.h"
#include "RecordFields.h"
#include "RollValuesFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QTest>

#include <sqlite3.h>

#include <map>

namespace {

// A moment in local time, far from midnight, so adding or taking a few seconds stays within the
// same day. Tests set the clock to it and can then compare create_time and delete_time exactly.
const QDateTime kNoon(QDate(2026, 12, 15), QTime(12, 0));

// Reduces the records to one field, so a single comparison checks which rows came back and also
// their order.
QStringList customerNames(const std::vector<TCustomer> &list) {
    return FieldOf(list, &TCustomer::cname_full);
}

QStringList productNames(const std::vector<TProduct> &list) {
    return FieldOf(list, &TProduct::pname);
}

QList<int> orderIds(const std::vector<TOutwareHouse> &list) {
    return FieldOf(list, &TOutwareHouse::owid);
}

}  // namespace

// Test columns and QFETCH pass values through Qt's meta-type system, which these two macros make
// the types known to. They have to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(std::function<bool()>)
Q_DECLARE_METATYPE(OrderSort)

class TestDataStore : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the private slots in the order declared here, whatever the order of the
    // definitions below. A slot whose name ends in _data is no test of its own: it fills the rows
    // for the slot of the same name, which then runs once for each row.
    void writesNamingADeletedRecordAreRefused_data();
    void writesNamingADeletedRecordAreRefused();
    // connection and schema
    void freshFileHasSchemaAndSeeds();
    void existingSettingsAreNeverReseeded();
    void everyFunctionOpensTheDatabase_data();
    void everyFunctionOpensTheDatabase();
    void textsWithoutNulOrHalfCharacters_data();
    void textsWithoutNulOrHalfCharacters();
    void anUndoneDeletionWritesBackEveryDecimal();
    void theCompanysDetailsAreSavedWholeOrNotAtAll();
    void emptySettingsTableIsReseeded();
    void adminPasswordCheck();
    void existingTableWithOtherColumnsIsKept();
    void missingInitialPasswordLeavesNothingBehind();
    void brokenFileRaisesDatabaseError();
    void listsReopenAClosedDatabase();
    void writesAreDurableAtOnce();
    // settings
    void settings();
    // customers
    void customerAddUpdateDelete();
    void paging_data();
    void paging();
    // products
    void productAddUpdateDelete();
    void productSearch_data();
    void productSearch();
    // orders
    void orderListingAndJoin();
    void orderCountsAndPages();
    void liveCountsFollowEveryWriter();
    void orderTotalsOfALargeFileAreSummedAtOpen();
    void deepPagesReadFromTheFarEnd_data();
    void deepPagesReadFromTheFarEnd();
    // items
    void itemValuesThroughTwoDecimals();
    void itemListUpdateDelete();
    // statistics
    void statisticsBoundsAndSoftDeletion();
    void dailySeries();
    void sumsGiveZeroOnError();
    void hourSumsFollowEveryWriter();
    void everyStatementRunsWithoutDoubleQuotedTexts();
};

void TestDataStore::freshFileHasSchemaAndSeeds() {
    SKIP_ON_SERVER();
    TestDatabase db;
    QVERIFY(QFile::exists(db.dir() + "/database"));
    QCOMPARE(GetDatabasePath(), db.dir() + "/database");
    // Ordering by rowid gives the tables in the order they were created, so a table added to the
    // schema has to be entered at its place in the list below, not just at the end. The tables
    // SQLite makes for itself are left out.
    const QStringList tables = db.raw(
        "select name from sqlite_master where type='table' and name not like 'sqlite_%' and name "
        "not like 'products_text%' order by rowid");
    QCOMPARE(
        tables,
        (QStringList{"customers",     "products",       "outwarehouses",   "outwarehouses_items",
                     "settings",      "roll_checks",    "receipts",        "receipt_lines",
                     "losses",        "prices",         "item_prices",     "payments",
                     "imports",       "import_records", "change_log",      "name_keys",
                     "live_counts",   "order_totals",   "item_hours",      "fabric_sums",
                     "fabric_totals", "order_amounts",  "customer_amounts"}));
    // SQLite keeps the statement text as it was given, less "IF NOT EXISTS" and ";".
    QCOMPARE(db.raw("select sql from sqlite_master where name='settings'").value(0),
             "CREATE TABLE settings ( [key] VARCHAR,value TEXT, label VARCHAR)");
    // The comparison includes the spacing inside the statement: realigning its columns in the
    // schema breaks this check although the table would be the same.
    QCOMPARE(db.raw("select sql from sqlite_master where name='outwarehouses'").value(0),
             "CREATE TABLE outwarehouses ( owid        INTEGER PRIMARY KEY AUTOINCREMENT,"
             "create_time INTEGER DEFAULT (0),delete_time INTEGER DEFAULT (0),cid         "
             "INTEGER)");
    // One row comes back for each column: ten rolls with metres and kilograms make 20, and owi_id,
    // owid, pid and create_time make 24. There is no delete_time, because an item is removed
    // outright rather than marked.
    QCOMPARE(db.raw("select count(*) from pragma_table_info('outwarehouses_items')").value(0),
             "24");

    const std::vector<TSetting> settings = GetSettings();
    const std::vector<TSetting> expected{
        {"company_name", "岚汀软件", "公司名称"},
        {"admin_pwd", Md5Text(TestDatabase::Password), "管理密码"},
        {"contact", "岚汀技术", "联系人"},
        {"email", "", "E-Mail"},
        {"phone", "", "联系电话"},
        {"backup_to", "", "数据库备份目录"},
        {"auto_backup", "0", "自动备份"},
        {"backup_at", "0", "最近备份时间"},
    };
    QCOMPARE(settings, expected);
    // Settings without a value are seeded as empty texts, not as null. The records read above
    // could not show the difference, so the table itself is asked.
    QCOMPARE(db.rawInt("select count(*) from settings where value is null"), 0);
}

// One remaining row is enough to count as existing settings: the seven deleted ones must not come
// back, and the changed company name must survive the reopening.
void TestDataStore::existingSettingsAreNeverReseeded() {
    TestDatabase db;
    UpdateSetting("company_name", "新名字");
    db.raw("delete from settings where \"key\" <> 'company_name'");
    CloseDatabase();
    // Asking for a password here would end the whole test program, so a needless question cannot
    // pass unnoticed. The return after qFatal is not reached.
    SetInitialPasswordProvider([]() -> std::optional<QString> {
        qFatal("must not ask for a password when settings exist");
        return std::nullopt;
    });
    OpenDatabase();
    QCOMPARE(GetSettings(), (std::vector<TSetting>{{"company_name", "新名字", "公司名称"}}));
}

// The counterpart of the test above: with no row left at all, the eight settings are seeded again
// in their usual order. The customer shows that the other tables keep their rows while this
// happens.
void TestDataStore::emptySettingsTableIsReseeded() {
    TestDatabase db;
    AddCustomer("甲公司", "", "", "", "");
    db.raw("delete from settings");
    CloseDatabase();
    OpenDatabase();
    QCOMPARE(GetSettings().size(), size_t(8));
    QCOMPARE(GetSettings().front().key, "company_name");
    QCOMPARE(customerNames(GetCustomers(1, 999)), QStringList{"甲公司"});
}

void TestDataStore::existingTableWithOtherColumnsIsKept() {
    SKIP_ON_SERVER();
    // With false the data store stays unopened, so the raw statements can prepare the file before
    // OpenDatabase first sees it.
    TestDatabase db(false);
    db.raw("create table customers (cid integer primary key, legacy text)");
    db.raw("insert into customers values (7, 'old')");
    OpenDatabase();
    // SQLite stores the opening words in capitals and the rest of the statement as typed, which is
    // why the expected text differs from the lower-case statement above in its first two words
    // only.
    QCOMPARE(db.raw("select sql from sqlite_master where name='customers'").value(0),
             "CREATE TABLE customers (cid integer primary key, legacy text)");
    QCOMPARE(db.raw("select legacy from customers"), QStringList{"old"});
}

// Covers two ways of not getting a password: a provider that returns no value, which raises
// MissingInitialPassword, and one that returns an empty text, which raises DatabaseError.
void TestDataStore::missingInitialPasswordLeavesNothingBehind() {
    TestDatabase db(false);
    SetInitialPasswordProvider([] { return std::optional<QString>(); });
    QVERIFY_THROWS_EXCEPTION(MissingInitialPassword, OpenDatabase());
    QVERIFY(!IsDatabaseOpen());
    // The tables and the seeds are one transaction: no half-made schema stays.
    QCOMPARE(db.rawInt(TestDatabase::onServer()
                           ? QString("select count(*) from information_schema.tables where "
                                     "table_schema = 'public'")
                           : QString("select count(*) from sqlite_master where type='table'")),
             0);
    // An optional that holds an empty text does have a value, so this takes another path than the
    // empty optional above and has to be refused by a check on the text itself.
    SetInitialPasswordProvider([] { return std::optional<QString>(QString()); });
    QVERIFY_THROWS_EXCEPTION(DatabaseError, OpenDatabase());
}

// Two kinds of file trouble have to surface as DatabaseError: a file with foreign content, and a
// folder that does not exist.
void TestDataStore::brokenFileRaisesDatabaseError() {
    SKIP_ON_SERVER();
    TestDatabase db(false);
    QFile f(GetDatabasePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The content matters. SQLite takes a file of zero length for a new, empty database, and it
    // looks at the header only when the first statement runs, so merely opening the file would not
    // show the error.
    f.write(QByteArray(4096, 'x'));
    f.close();
    // Written out instead of using the exception macro because the message is checked as well as
    // the type.
    try {
        OpenDatabase();
        QFAIL("no error for a file that is not a database");
    } catch (const DatabaseError &e) {
        QVERIFY2(e.message().contains("not a database"), qPrintable(e.message()));
    }
    // A failed opening must not leave the connection counted as open, or the next call would skip
    // the opening and run its statement on a broken one. GetSetting below therefore tries again
    // and fails in the same way.
    QVERIFY(!IsDatabaseOpen());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, GetSetting("company_name"));

    // SQLite creates a missing file but not the folders above it, so the opening fails here before
    // any table is made. The data directory points elsewhere only while this object lives.
    const ScopedDataDirectory elsewhere(db.dir() + "/no/such/folder");
    QVERIFY_THROWS_EXCEPTION(DatabaseError, OpenDatabase());
}

void TestDataStore::listsReopenAClosedDatabase() {
    TestDatabase db;
    AddCustomer("甲", "", "", "", "");
    CloseDatabase();
    QVERIFY(!IsDatabaseOpen());
    // Called while the database is closed, so the list has to open it first. The customer added
    // before the closing shows that it is the same file and not a fresh one.
    QCOMPARE(customerNames(GetCustomers(1, 999)), QStringList{"甲"});
    QVERIFY(IsDatabaseOpen());
}

void TestDataStore::writesAreDurableAtOnce() {
    TestDatabase db;
    AddProduct("棉布", "", "", "", "");
    // Another connection sees the row while ours is still open: it was committed.
    QCOMPARE(db.raw("select pname from products"), QStringList{"棉布"});
    GetProducts(1, 20);  // a query between writes leaves nothing pending
    UpdateSetting("phone", "123");
    QCOMPARE(db.raw("select value from settings where \"key\"='phone'"), QStringList{"123"});
}

void TestDataStore::settings() {
    TestDatabase db;
    QCOMPARE(GetSetting("company_name"), (TSetting{"company_name", "岚汀软件", "公司名称"}));
    // An unknown key is no error: reading it and updating it both give an empty record, and the
    // count of 8 below shows that the update did not insert a row.
    QCOMPARE(GetSetting("no_such_key"), TSetting{});
    QCOMPARE(UpdateSetting("no_such_key", "x"), TSetting{});
    QCOMPARE(db.rawInt("select count(*) from settings"), 8);
    // The number is larger than 2147483647, the greatest signed 32-bit integer. It comes back
    // digit for digit because a setting is kept as text.
    QCOMPARE(UpdateSetting("backup_at", "2222152200").value, "2222152200");
    QCOMPARE(GetSetting("backup_at").value, "2222152200");
    QCOMPARE(UpdateSetting("contact", "").value, "");
    // Clearing a setting stores an empty text, as the seeding does, and never a null.
    QCOMPARE(db.rawInt("select value is null from settings where \"key\"='contact'"), 0);
    // A key with a quote is just a value to match.
    QCOMPARE(GetSetting("x' or '1'='1"), TSetting{});
}

// Follows customers through their whole life: added, listed, changed, marked as deleted, and
// marked again. The frozen clock makes both deletion times exact.
void TestDataStore::customerAddUpdateDelete() {
    TestDatabase db;
    ScopedClock clock(kNoon);
    // The returned record repeats what was passed in, with cid still 0, so a caller cannot learn
    // the new id from it. An empty short name is filled with the full name, and spaces at either
    // end are kept as typed.
    const TCustomer added = AddCustomer("  江南印染有限公司 ", "", "张三", "138", "a@b.c");
    QCOMPARE(added,
             (TCustomer{0, "  江南印染有限公司 ", "  江南印染有限公司 ", "张三", "138", "a@b.c"}));
    AddCustomer("乙", "乙短", "", "", "");
    QCOMPARE(db.raw("select cid from customers order by cid"), (QStringList{"1", "2"}));
    QCOMPARE(db.rawInt("select create_time from customers where cid=1"), UnixTimeOf(kNoon));

    const std::vector<TCustomer> list = GetCustomers(1, 999);
    QCOMPARE(list.size(), size_t(2));
    QCOMPARE(list[0].cid, 2);  // newest first
    QCOMPARE(list[1].cname_short, "  江南印染有限公司 ");

    // Changing a customer follows the same rule as adding one: the empty short name becomes the
    // new full name, and 乙短 from before is not kept.
    QCOMPARE(UpdateCustomer(2, "丙", "", "李四", "", ""),
             (TCustomer{2, "丙", "丙", "李四", "", ""}));
    QCOMPARE(GetCustomer(2), (TCustomer{2, "丙", "丙", "李四", "", ""}));

    QVERIFY(DeleteCustomer(2));
    QCOMPARE(customerNames(GetCustomers(1, 999)), QStringList{"  江南印染有限公司 "});
    // The row is still in the table, but GetCustomer treats it as absent: it gives back the id
    // that was asked for with empty texts. An id that never existed, such as 99 below, gives the
    // same answer.
    QCOMPARE(GetCustomer(2), (TCustomer{2, "", "", "", "", ""}));
    QCOMPARE(db.rawInt("select delete_time from customers where cid=2"), UnixTimeOf(kNoon));
    clock.set(kNoon.addSecs(60));
    // Deleting a second time is not ignored: delete_time moves on to the later moment, 60 seconds
    // after the first.
    DeleteCustomer(2);
    QCOMPARE(db.rawInt("select delete_time from customers where cid=2"), UnixTimeOf(kNoon) + 60);

    // Ids are never reused, even after a deletion.
    AddCustomer("丁", "", "", "", "");
    QCOMPARE(db.rawInt("select max(cid) from customers"), 3);
    QCOMPARE(GetCustomer(99), (TCustomer{99, "", "", "", "", ""}));
}

// Eight cases for each of three tables, 24 runs in all. The expected first number and row count
// follow from 45 live rows, numbered 45 down to 0 without 20, listed newest first.
void TestDataStore::paging_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("firstNumber");  // number of the first row returned (45 is newest)
    QTest::addColumn<int>("count");
    for (const char *table : {"customers", "products", "outwarehouses"}) {
        const QString t = QString::fromLatin1(table);
        QTest::addRow("%s page 1", table) << t << 1 << 20 << 45 << 20;
        QTest::addRow("%s page 0 is page 1", table) << t << 0 << 20 << 45 << 20;
        QTest::addRow("%s negative page is page 1", table) << t << -3 << 20 << 45 << 20;
        // A page size below ten is raised to ten: size 5 gives ten rows, and size 0 makes page 2
        // skip the ten rows 45 to 36 and start at 35.
        QTest::addRow("%s page size 5 holds 10", table) << t << 1 << 5 << 45 << 10;
        QTest::addRow("%s page 2 of 10 after size 0", table) << t << 2 << 0 << 35 << 10;
        // The deleted row (20) lies between the newest 40 and page 3: page 3 starts at 4.
        QTest::addRow("%s page 3 starts after 40", table) << t << 3 << 20 << 4 << 5;
        QTest::addRow("%s past the end", table) << t << 4 << 20 << 0 << 0;
        // The rows to skip must be computed in 64 bits. Here they are 2147483646 * 20 =
        // 42949672920, which cut to 32 bits would be -40. SQLite reads a negative offset as none,
        // so the first page would come back instead of an empty one.
        QTest::addRow("%s huge page does not wrap", table) << t << 2147483647 << 20 << 0 << 0;
    }
}

void TestDataStore::paging() {
    QFETCH(QString, table);
    QFETCH(int, page);
    QFETCH(int, pageSize);
    QFETCH(int, firstNumber);
    QFETCH(int, count);
    TestDatabase db;
    ScopedClock clock(kNoon);
    // 46 rows numbered 0..45 with one deleted in the middle (number 20): 45 live rows,
    // so numbering from the newest skips it.
    QList<int> numbers;
    for (int i = 0; i <= 45; ++i) {
        const QString n = QString::number(i);
        if (table == "customers") {
            AddCustomer(n, "", "", "", "");
        } else if (table == "products") {
            AddProduct(n, "", "", "", "");
        } else {
            // Order number i for customer i + 1 (orders name live customers only).
            AddCustomer(n, "", "", "", "");
            // Orders are listed by date first, so each gets a date one day later than the one
            // before. The order of insertion is then also the order of the list, as it is for
            // customers and products.
            AddOutwarehouse(i + 1, UnixTimeOfDate(QDate(2026, 1, 1).addDays(i)));
        }
    }
    // Ids start at 1 and the row numbers at 0, so id and number differ by one.
    const int middle = 21;  // the id of row number 20
    if (table == "customers") {
        DeleteCustomer(middle);
    } else if (table == "products") {
        DeleteProduct(middle);
    } else {
        DeleteOutwarehouse(middle);
    }
    QStringList got;
    if (table == "customers") {
        got = customerNames(GetCustomers(page, pageSize));
    } else if (table == "products") {
        got = productNames(GetProducts(page, pageSize));
    } else {
        for (const TOutwareHouse &o : GetOutwarehouses(page, pageSize)) {
            // An order carries no number of its own, but order i was written for customer i + 1,
            // so the customer's id leads back to i.
            got << QString::number(o.cid - 1);
        }
    }
    QCOMPARE(got.size(), count);
    // Past the end there is no first row to look at, and first() must not be called on an empty
    // list.
    if (count > 0) {
        QCOMPARE(got.first().toInt(), firstNumber);
    }
}

// Shows which fields the functions hand back and which exist in the table only: ids, creation
// times and the two columns that AddProduct leaves alone.
void TestDataStore::productAddUpdateDelete() {
    TestDatabase db;
    ScopedClock clock(kNoon);
    const TProduct added = AddProduct("全棉府绸", "40x40", "藏青", "G123", "HT-01");
    // As with customers, the new id is not reported. The creation time is, and it equals the
    // stored one.
    QCOMPARE(added.pid, 0);
    QCOMPARE(added.create_time, UnixTimeOf(kNoon));
    QCOMPARE(db.rawInt("select create_time from products where pid=1"), added.create_time);
    // AddProduct does not set these two columns, so they are null in the table. The reading
    // functions turn the nulls into empty texts, as the checks on pcolor_no and proll_no below
    // show.
    QCOMPARE(db.rawInt("select pcolor_no is null and proll_no is null from products"), 1);

    const TProduct fetched = GetProduct(1);
    QCOMPARE(fetched.pname, "全棉府绸");
    QCOMPARE(fetched.plot_no, "G123");
    QCOMPARE(fetched.pcolor_no, "");
    // GetProduct and UpdateProduct leave create_time at 0 in the record they return, although the
    // row has the time. A 0 here says nothing about the row: the raw query further down shows the
    // stored time unchanged by the update.
    QCOMPARE(fetched.create_time, 0);
    QCOMPARE(GetProducts(1, 20).front().proll_no, "");
    QCOMPARE(GetProductCount(), 1);

    const TProduct updated = UpdateProduct(1, "涤纶", "50D", "白", "L9", "HT-02");
    QCOMPARE(updated.pid, 1);
    QCOMPARE(updated.create_time, 0);
    QCOMPARE(GetProduct(1).ppro_no, "HT-02");
    QCOMPARE(db.rawInt("select create_time from products where pid=1"), UnixTimeOf(kNoon));

    QVERIFY(DeleteProduct(1));
    QCOMPARE(GetProductCount(), 0);
    QVERIFY(GetProducts(1, 20).empty());
    // A deleted product is answered like a deleted customer: the id asked for, with empty texts.
    QCOMPARE(GetProduct(1).pname, "");
    QCOMPARE(GetProduct(1).pid, 1);
}

// Each row pairs a search text with the names it must find, newest product first. The rows with
// quotes and with a piece of a statement check that the text is matched as a value and does not
// become part of the SQL.
void TestDataStore::productSearch_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("name part") << "府绸" << QStringList{"全棉府绸"};
    // Matches the contract numbers HT-01 and ht-02 alike, so capitals make no difference among
    // ASCII letters. The product added later is listed first.
    QTest::newRow("ascii ignores case") << "ht-0" << QStringList{"O'Brien 布", "全棉府绸"};
    QTest::newRow("nothing") << "不存在" << QStringList{};
    QTest::newRow("single quote") << "O'Brien" << QStringList{"O'Brien 布"};
    QTest::newRow("double quote") << "\"宽\"" << QStringList{"\"宽\"幅"};
    QTest::newRow("statement text") << "') or 1=1 --" << QStringList{};
    // Letter for letter, like every other search: no wildcards.
    QTest::newRow("percent is a letter") << "棉%绸" << QStringList{};
    QTest::newRow("underscore is a letter") << "G12_" << QStringList{};
    // Fields are searched as one joined text, so a search may run from one field into the next if
    // its spaces agree. Name and spec are one space apart; colour and lot number are two apart,
    // and the single space a person would type there finds nothing.
    QTest::newRow("name and spec with a space") << "府绸 40x40" << QStringList{"全棉府绸"};
    QTest::newRow("name and spec without space") << "府绸40x40" << QStringList{};
    QTest::newRow("colour and lot with two spaces") << "藏青  G123" << QStringList{"全棉府绸"};
    QTest::newRow("colour and lot with one space") << "藏青 G123" << QStringList{};
    QTest::newRow("contract number") << "HT-01" << QStringList{"全棉府绸"};
}

void TestDataStore::productSearch() {
    QFETCH(QString, search);
    QFETCH(QStringList, found);
    TestDatabase db;
    AddProduct("全棉府绸", "40x40", "藏青", "G123", "HT-01");
    AddProduct("\"宽\"幅", "", "", "", "");
    AddProduct("O'Brien 布", "", "", "", "ht-02");
    AddProduct("已删府绸", "", "", "", "");
    // The fourth product also contains 府绸. It is deleted so that the searches for that word prove
    // that deleted products stay out of the results.
    DeleteProduct(4);
    QCOMPARE(productNames(GetProducts(1, 20, search)), found);
}

// Covers the order of the list, the customer joined to each order, and what becomes of both when
// the customer or the order is deleted.
void TestDataStore::orderListingAndJoin() {
    TestDatabase db;
    ScopedClock clock(kNoon);
    AddCustomer("甲公司", "甲", "联系人", "1", "e");
    AddCustomer("乙公司", "乙", "", "", "");
    const UnixTime d1 = UnixTimeOfDate(QDate(2026, 12, 1));
    const UnixTime d2 = UnixTimeOfDate(QDate(2026, 12, 2));

    // The returned record has no id yet but already carries the customer's full details, so the
    // caller need not load them separately.
    const TOutwareHouse added = AddOutwarehouse(1, d1);
    QCOMPARE(added.owid, 0);
    QCOMPARE(added.create_time, d1);
    QCOMPARE(added.customer, (TCustomer{1, "甲公司", "甲", "联系人", "1", "e"}));
    AddOutwarehouse(2, d1);  // owid 2, same date
    AddOutwarehouse(1, d2);  // owid 3, later date
    // No order is written for a customer that is not there (or deleted since it was
    // chosen); one another tool wrote (owid 4) is listed without names.
    QVERIFY_THROWS_EXCEPTION(ReferenceGone, AddOutwarehouse(99, d1));
    // Written past the data store's check that the customer exists. Since delete_time is not
    // given, the column's default of 0 applies and the order counts as live.
    db.raw(QStringLiteral("insert into outwarehouses (create_time, cid) values (%1, 99)").arg(d1));
    // Later date first, then the higher id among equal dates.
    QCOMPARE(orderIds(GetOutwarehouses(1, 20)), (QList<int>{3, 4, 2, 1}));

    DeleteCustomer(2);
    const std::vector<TOutwareHouse> list = GetOutwarehouses(1, 20);
    // An order keeps showing its customer's name after that customer is deleted. The list runs 3,
    // 4, 2, 1, so index 2 is the order of the deleted customer and index 1 the one whose customer
    // 99 never existed.
    QCOMPARE(list[2].customer, (TCustomer{2, "乙公司", "乙", "", "", ""}));
    QCOMPARE(list[1].customer, (TCustomer{99, "", "", "", "", ""}));

    QCOMPARE(UpdateOutwarehouse(2, 1, d2).customer.cname_full, "甲公司");
    QVERIFY(DeleteOutwarehouse(2));
    QCOMPARE(orderIds(GetOutwarehouses(1, 20)), (QList<int>{3, 4, 1}));
    // Unlike GetCustomer and GetProduct, GetOutwarehouse returns a deleted record in full, here
    // with the date and the customer that the update gave it.
    const TOutwareHouse deleted = GetOutwarehouse(2);
    QCOMPARE(deleted.owid, 2);
    QCOMPARE(deleted.create_time, d2);
    QCOMPARE(deleted.customer.cname_short, "甲");
    QCOMPARE(db.rawInt("select delete_time from outwarehouses where owid=2"), UnixTimeOf(kNoon));
    clock.set(kNoon.addSecs(5));
    DeleteOutwarehouse(2);
    QCOMPARE(db.rawInt("select delete_time from outwarehouses where owid=2"),
             UnixTimeOf(kNoon) + 5);

    // For an id without a row the whole record is empty, the id included, where GetCustomer would
    // repeat the id it was asked for. Updating such an order gives the same empty record and
    // creates nothing.
    QCOMPARE(GetOutwarehouse(77), TOutwareHouse{});
    QCOMPARE(UpdateOutwarehouse(77, 1, d1), TOutwareHouse{});
    AddOutwarehouse(1, d1);
    // Orders 1 to 4 exist by now, deleted ones included. A highest id of 5 shows that neither the
    // refused order nor the update of order 77 left a row behind.
    QCOMPARE(db.rawInt("select max(owid) from outwarehouses"), 5);
}

void TestDataStore::orderCountsAndPages() {
    TestDatabase db;
    AddCustomer("甲公司", "甲", "", "", "");
    for (int i = 0; i < 22; ++i) {
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 1, 1)));
    }
    // Of 22 orders 21 stay live, one more than a page of 20 holds. All have the same date, so the
    // higher id comes first and order 1 is left for the second page.
    DeleteOutwarehouse(5);
    QCOMPARE(GetOutwarehouseCount(), 21);
    QCOMPARE(GetOutwarehouses(2, 20).size(), size_t(1));
    QCOMPARE(GetOutwarehouses(2, 20).front().owid, 1);
}

// Follows roll values from text into the table and back out at two decimals. No order is created
// here: an item needs a live product, but its order is not checked.
void TestDataStore::itemValuesThroughTwoDecimals() {
    TestDatabase db;
    ScopedClock clock(kNoon);
    AddProduct("棉布", "", "", "", "");
    const TOutwareHouseItem added = AddOutwarehouseItem(1, 1, rolls({{"12.5", "3"}}));
    QCOMPARE(added.owi_id, 0);
    QCOMPARE(added.product.pname, "棉布");
    QCOMPARE(added.total_m, q("12.5"));
    QCOMPARE(added.create_time, UnixTimeOf(kNoon));

    const std::vector<TOutwareHouseItem> items = GetOutwarehouseItems(1);
    QCOMPARE(items.size(), size_t(1));
    const TOutwareHouseItem &item = items.front();
    QCOMPARE(item.owi_id, 1);
    QCOMPARE(item.owid, 1);
    QCOMPARE(item.addrow1_m, q("12.5"));
    QCOMPARE(item.addrow1_w, q("3"));
    // metres() and kilograms() count rolls from 1, and rolls that were not given read as zero
    // quantities.
    for (int r = 2; r <= 10; ++r) {
        QCOMPARE(item.metres(r), Quantity{});
        QCOMPARE(item.kilograms(r), Quantity{});
    }
    QCOMPARE(item.total_m, q("12.5"));
    QCOMPARE(item.total_w, q("3"));
    QCOMPARE(item.create_time, UnixTimeOf(kNoon));
    QCOMPARE(item.product.pname, "棉布");

    // More than two decimals come back rounded; totals round the stored sum.
    AddOutwarehouseItem(1, 1, rolls({{"2.3456", "0.004"}, {"0.1", "0.004"}, {"0.2", "0.004"}}));
    const TOutwareHouseItem rounded = *GetOutwarehouseItem(2);
    QCOMPARE(rounded.addrow1_m, q("2.35"));
    QCOMPARE(rounded.addrow1_w, q("0"));
    QCOMPARE(rounded.total_m, q("2.65"));
    // The weights show where the rounding happens. Three times 0.004 is stored as 0.012 and gives
    // 0.01, while adding the rounded values, three times 0, would give 0. The metres, 2.3456 + 0.1
    // + 0.2 = 2.6456, give 2.65 either way.
    QCOMPARE(rounded.total_w, q("0.01"));
    QCOMPARE(QuantityToText(rounded.total_m), "2.65");
    // A missing item is an empty optional, so it cannot be mistaken for an item whose fields are
    // all zero.
    QVERIFY(!GetOutwarehouseItem(999).has_value());

    // A product deleted later leaves the item with empty product texts.
    DeleteProduct(1);
    QCOMPARE(GetOutwarehouseItems(1).front().product.pname, "");
    // The item still knows which product it was for. Only the texts are gone, in contrast to
    // orders, which keep a deleted customer's name.
    QCOMPARE(GetOutwarehouseItems(1).front().pid, 1);
}

// Covers items being moved, changed and removed, and how the length sums follow. The clock moves
// on a day in between to show that an update leaves the insertion time alone.
void TestDataStore::itemListUpdateDelete() {
    TestDatabase db;
    ScopedClock clock(kNoon);
    QVERIFY(GetOutwarehouseItems(1).empty());
    for (const char *name : {"棉布", "涤棉", "府绸"}) {  // an item names a live product
        AddProduct(QString::fromUtf8(name), "", "", "", "");
    }
    AddOutwarehouseItem(1, 1, rolls({{"1", "1"}}));
    AddOutwarehouseItem(1, 1, rolls({{"2", "2"}}));
    QCOMPARE(GetOutwarehouseItems(1).front().owi_id, 2);  // newest first

    clock.set(kNoon.addDays(1));
    RollValues r = rolls({{"5", "6"}});
    // The array counts from 0, so index 9 is the tenth and last roll, called addrow10_m in the
    // record. Together with the first roll it gives 5 + 10.25 = 15.25 metres.
    r.metres[9] = q("10.25");
    const TOutwareHouseItem moved = UpdateOutwarehouseItem(1, 7, 3, r);
    QCOMPARE(moved.owid, 7);
    QCOMPARE(moved.pid, 3);
    QCOMPARE(moved.addrow10_m, q("10.25"));
    QCOMPARE(moved.total_m, q("15.25"));
    QCOMPARE(moved.create_time, UnixTimeOf(kNoon));  // insertion time stays
    QCOMPARE(GetOutwarehouseItems(1).size(), size_t(1));
    // Updating an item that does not exist gives an empty record and adds nothing; the count at
    // the end of the test would show an extra row.
    QCOMPARE(UpdateOutwarehouseItem(99, 1, 1, r), TOutwareHouseItem{});

    const UnixTime day = UnixTimeOf(kNoon);
    // Sums go by the item's insertion time. Both items were inserted at noon of the first day, so
    // the changed one counts there too, though it was updated a day later: 15.25 + 2 = 17.25.
    QCOMPARE(SumLengthBetween(day, day), q("17.25"));
    QVERIFY(DeleteOutwarehouseItem(2));
    QVERIFY(GetOutwarehouseItems(1).empty());
    QCOMPARE(SumLengthBetween(day, day), q("15.25"));
    // The deleted item's row is gone from the table, not marked as customers, products and orders
    // are.
    QCOMPARE(db.rawInt("select count(*) from outwarehouses_items"), 1);
}

// Each function of the data store opens the database on its first use, the single
// records' reads and writes as the lists do.
void TestDataStore::everyFunctionOpensTheDatabase_data() {
    // Each row holds a call that is made later, in the test itself, and returns true if it did its
    // work. The calls rely on the one customer, product, order and item that the test writes
    // first, each with id 1.
    QTest::addColumn<std::function<bool()>>("call");
    QTest::newRow("GetCustomer") << std::function<bool()>(
        [] { return GetCustomer(1).cname_full == u"甲"; });
    QTest::newRow("GetProduct") << std::function<bool()>(
        [] { return GetProduct(1).pname == u"布"; });
    QTest::newRow("GetOutwarehouse")
        << std::function<bool()>([] { return GetOutwarehouse(1).customer.cname_full == u"甲"; });
    QTest::newRow("GetOutwarehouseItem")
        << std::function<bool()>([] { return GetOutwarehouseItem(1).has_value(); });
    QTest::newRow("AddCustomer") << std::function<bool()>(
        [] { return AddCustomer("乙", "", "", "", "").cname_full == u"乙"; });
    QTest::newRow("UpdateCustomer") << std::function<bool()>([] {
        UpdateCustomer(1, "丙", "", "", "", "");
        return CountCustomers("丙") == 1;
    });
    QTest::newRow("AddProduct") << std::function<bool()>(
        [] { return AddProduct("绸", "", "", "", "").pname == u"绸"; });
    QTest::newRow("UpdateProduct") << std::function<bool()>(
        [] { return UpdateProduct(1, "纱", "", "", "", "").pname == u"纱"; });
    // The test has written one order already, so the new one makes two. The returned record alone
    // would not prove that the row was stored.
    QTest::newRow("AddOutwarehouse") << std::function<bool()>([] {
        AddOutwarehouse(1, 100);
        return CountOrders(OrderQuery{}) == 2;
    });
    QTest::newRow("UpdateOutwarehouse")
        << std::function<bool()>([] { return UpdateOutwarehouse(1, 1, 200).create_time == 200; });
    QTest::newRow("AddOutwarehouseItem") << std::function<bool()>([] {
        return AddOutwarehouseItem(1, 1, rolls({{"1", "2"}})).pid == 1;
    });
    QTest::newRow("DeleteCustomer") << std::function<bool()>([] { return DeleteCustomer(1); });
}

void TestDataStore::everyFunctionOpensTheDatabase() {
    QFETCH(std::function<bool()>, call);
    TestDatabase db;
    AddCustomer("甲", "", "", "", "");
    AddProduct("布", "", "", "", "");
    AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 1)));
    AddOutwarehouseItem(1, 1, rolls({{"100", "25"}}));
    // The records have to be in place before the closing. From here on, the tested call is the
    // first to touch the database, so nothing else can have opened it.
    CloseDatabase();
    QVERIFY(call());
    QVERIFY(IsDatabaseOpen());
}

// A NUL (pasted from another program) is dropped from what is saved and from what is
// searched, on either engine; half a surrogate pair is stored as U+FFFD and left out of a
// search. Nothing fails, and the record is found by what the operator sees.
void TestDataStore::textsWithoutNulOrHalfCharacters_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("search");
    // The length is given explicitly, since otherwise the conversion would stop at the NUL and the
    // test would see the first three characters only.
    QTest::newRow("NUL inside") << QString::fromUtf16(u"mid\0nul", 7) << "midnul"
                                << "midnul";
    QTest::newRow("NUL first") << QString::fromUtf16(u"\0lead", 5) << "lead"
                               << "lead";
    // Half a pair cannot be written as UTF-8, so the stored text has U+FFFD in its place. A search
    // drops the half instead of replacing it and looks for "lone", which the stored text contains.
    QTest::newRow("lone high surrogate")
        << QString::fromUtf16(u"lone\xD800", 5) << QString::fromUtf16(u"lone\xFFFD", 5)
        << QString::fromUtf16(u"lone\xD800", 5);
    QTest::newRow("lone low surrogate")
        << QString::fromUtf16(u"\xDC00x", 2) << QString::fromUtf16(u"\xFFFDx", 2)
        << QString::fromUtf16(u"\xDC00x", 2);
    // Two code units that belong together are one character and must pass untouched, when saved as
    // well as when searched.
    QTest::newRow("a whole pair") << "布😀"
                                  << "布😀"
                                  << "😀";
}

void TestDataStore::textsWithoutNulOrHalfCharacters() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, search);
    TestDatabase db;
    AddCustomer(typed, "", "", "", "");
    AddProduct(typed, "", "", "", "");
    QCOMPARE(GetCustomer(1).cname_full, stored);
    QCOMPARE(GetProduct(1).pname, stored);
    const ProductQuery query{search};
    // Counting, the paged search and the older list each take the search text separately, so each
    // has to clean it in the same way. If one did not, the count and the rows would disagree.
    QCOMPARE(CountProducts(query), 1);
    QCOMPARE(FindProducts(query, 1, 20).size(), size_t(1));
    QCOMPARE(GetProducts(1, 20, search).size(), size_t(1));
    QCOMPARE(CountCustomers(search), 1);
}

// A roll value stored with more decimals than the records show (four on a server, as
// another tool wrote it) comes back from an undone deletion as it was, not rounded.
void TestDataStore::anUndoneDeletionWritesBackEveryDecimal() {
    TestDatabase db;
    AddCustomer("甲", "", "", "", "");
    AddProduct("布", "", "", "", "");
    AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 1)));
    AddOutwarehouseItem(1, 1, rolls({{"1", "2"}}));
    // Goes past the data store, whose records show two decimals only.
    db.raw("update outwarehouses_items set addrow1_m = 12.3456, addrow1_w = 0.0049");
    const QString exact = "select addrow1_m, addrow1_w from outwarehouses_items";
    const QStringList stored = db.raw(exact);
    // Loaded before the deletion, because afterwards the row no longer exists. The loaded record
    // shows 12.35, so the restore cannot rely on the displayed quantity to bring back 12.3456.
    const TOutwareHouseItem loaded = *GetOutwarehouseItem(1);
    QCOMPARE(loaded.metres(1), q("12.35"));  // as the editor shows it
    QVERIFY(DeleteOutwarehouseItem(1));
    RestoreOutwarehouseItem(loaded);
    QCOMPARE(db.raw(exact), stored);
    // The comparison before this one would also hold if the value had been rounded already when
    // first written. This one makes sure that four decimals were really there.
    QCOMPARE(db.raw(exact).value(0).toDouble(), 12.3456);
}

// The company's four details are one write: when the third cannot be written, the first
// two are not changed either, and no history entry tells of them.
void TestDataStore::theCompanysDetailsAreSavedWholeOrNotAtAll() {
    TestDatabase db;
    UpdateSettings({{"company_name", "岚汀"}, {"phone", "123"}});
    // Counted after the first, successful write, so that any difference at the end can only come
    // from the refused one.
    const qint64 entries = db.rawInt("select count(*) from change_log");
    const QString contact = GetSetting("contact").value;
    if (TestDatabase::onServer()) {
        db.raw(
            "create function refuse_phone() returns trigger language plpgsql as $$ begin if "
            "new.key = 'phone' then raise exception 'refused'; end if; return new; end $$");
        db.raw(
            "create trigger refuse_phone before update on settings for each row execute "
            "function refuse_phone()");
    } else {
        // The abort undoes the failing statement alone and leaves earlier updates of the same
        // transaction in place, so it is for UpdateSettings to roll them back. The update of phone
        // is refused after those of company_name and contact have run.
        db.raw(
            "create trigger refuse_phone before update on settings when new.key = 'phone' "
            "begin select raise(abort, 'refused'); end");
    }
    QVERIFY_THROWS_EXCEPTION(DatabaseError, UpdateSettings({{"company_name", "新名"},
                                                            {"contact", "李四"},
                                                            {"phone", "456"},
                                                            {"email", "a@b.cn"}}));
    QCOMPARE(GetSetting("company_name").value, "岚汀");
    QCOMPARE(GetSetting("contact").value, contact);
    QCOMPARE(db.rawInt("select count(*) from change_log"), entries);
}

void TestDataStore::statisticsBoundsAndSoftDeletion() {
    TestDatabase db;
    const UnixTime t = UnixTimeOf(kNoon);
    {
        // The clock stands still only inside this block. Every record made here gets exactly the
        // time t, which lets the windows below miss it by a single second.
        ScopedClock clock(kNoon);
        AddCustomer("甲", "", "", "", "");
        AddProduct("布", "", "", "", "");
        AddOutwarehouse(1, t);
        AddOutwarehouse(1, t);
        // An item recorded now counts now, whatever its order's date and even when the
        // order is deleted.
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2020, 1, 1)));
        // The item's rolls add up to 10 + 2.5 = 12.5 metres and 4.25 + 8.25 = 12.5 kilograms. Its
        // own insertion time decides the period; neither the order's date in 2020 nor the order's
        // deletion takes it out.
        AddOutwarehouseItem(3, 1, rolls({{"10", "4.25"}, {"2.5", "8.25"}}));
        DeleteOutwarehouse(3);
        AddCustomer("乙", "", "", "", "");
        DeleteCustomer(2);
        // After the deletions one customer, one product and one order remain live, so every count
        // below is 1 where the window contains t and 0 elsewhere.
        DeleteOutwarehouse(2);
    }
    struct Window {
        UnixTime from, to;
    };
    // The dashboard reads the same figures in one statement: the recent period first.
    const auto dashboard = [t](Window recent, Window before) {
        // Passes the same two windows for both groups of periods and a single day for the daily
        // series. In the results, index 0 belongs to the recent window and index 1 to the one
        // before.
        return GetDashboardFigures({{{{recent.from, recent.to}, {before.from, before.to}}},
                                    {{{recent.from, recent.to}, {before.from, before.to}}},
                                    {t, t}});
    };
    const DashboardFigures figures = dashboard({t - 10, t + 10}, {t + 1, t + 100});
    QCOMPARE(figures.orders, (std::array<int, 2>{1, 0}));
    QCOMPARE(figures.metres, (std::array<Quantity, 2>{q("12.5"), Quantity{}}));
    QCOMPARE(figures.kilograms, (std::array<Quantity, 2>{q("12.5"), Quantity{}}));
    QCOMPARE(figures.customers, (std::array<int, 2>{1, 0}));
    QCOMPARE(figures.products, (std::array<int, 2>{1, 0}));
    // The roles are exchanged: the recent window ends one second too early, and the earlier one
    // consists of the moment t alone. It still counts the order, because both bounds belong to the
    // window.
    QCOMPARE(dashboard({t - 100, t - 1}, {t, t}).orders, (std::array<int, 2>{0, 1}));
    // These windows touch t with both ends, with their last second and with their first, so a
    // strict comparison at either bound would fail one of them. The windows in the next loop start
    // one second after t or end one second before it.
    for (const Window w : {Window{t, t}, Window{t - 10, t}, Window{t, t + 10}}) {
        QCOMPARE(CountOutwarehousesBetween(w.from, w.to), 1);
        QCOMPARE(CountCustomersBetween(w.from, w.to), 1);
        QCOMPARE(CountProductsBetween(w.from, w.to), 1);
        QCOMPARE(SumLengthBetween(w.from, w.to), q("12.5"));
        QCOMPARE(SumWeightBetween(w.from, w.to), q("12.5"));
    }
    for (const Window w : {Window{t + 1, t + 100}, Window{t - 100, t - 1}}) {
        QCOMPARE(CountOutwarehousesBetween(w.from, w.to), 0);
        QCOMPARE(CountCustomersBetween(w.from, w.to), 0);
        QCOMPARE(CountProductsBetween(w.from, w.to), 0);
        QCOMPARE(SumLengthBetween(w.from, w.to), Quantity{});
        QCOMPARE(SumWeightBetween(w.from, w.to), Quantity{});
    }
}

// Checks the points of the daily series: one for each day, days without orders included, deleted
// orders left out. The fifth order, on the sixth day, is the deleted one.
void TestDataStore::dailySeries() {
    TestDatabase db;
    const QDate first(2026, 12, 1);
    AddCustomer("甲公司", "甲", "", "", "");
    AddOutwarehouse(1, UnixTimeOfDate(first.addDays(3)));
    AddOutwarehouse(1, UnixTimeOfDate(first.addDays(3)));
    AddOutwarehouse(1, UnixTimeOfDate(first.addDays(15)));
    AddOutwarehouse(1, UnixTimeOfDate(first.addDays(16)));  // outside
    AddOutwarehouse(1, UnixTimeOfDate(first.addDays(5)));
    DeleteOutwarehouse(5);

    // Bounds fifteen days apart, taken at noon: sixteen points, first and last day included.
    const UnixTime from = UnixTimeOf(QDateTime(first, QTime(12, 0)));
    const std::vector<TOhResult> points =
        GetDailyOutwarehouseCounts(from, from + 15 * SecondsPerDay);
    QCOMPARE(points.size(), size_t(16));
    QCOMPARE(points.front().DateLabel, "12-01");
    QCOMPARE(points.back().DateLabel, "12-16");
    QList<int> counts;
    for (const TOhResult &p : points) {
        counts << p.Count;
    }
    QCOMPARE(counts, (QList<int>{0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    // The dashboard must deliver the same series as the separate function. Its other periods are
    // left empty because only the daily part is compared.
    QCOMPARE(GetDashboardFigures({{}, {}, {from, from + 15 * SecondsPerDay}}).daily, points);

    // The number of points is the count of full days between the bounds plus one. From noon on 1
    // December, 86399 seconds reach 11:59:59 on the 2nd, one second short of a day, so there is a
    // single point; 15 full days gave 16.
    QCOMPARE(GetDailyOutwarehouseCounts(from, from + 86399),
             (std::vector<TOhResult>{{"12-01", 0}}));
    // Across a year's end, labels keep month and day only.
    const UnixTime dec31 = UnixTimeOfDate(QDate(2026, 12, 31));
    QCOMPARE(GetDailyOutwarehouseCounts(dec31, dec31 + SecondsPerDay),
             (std::vector<TOhResult>{{"12-31", 0}, {"01-01", 0}}));
}

// The file keeps the items' sums by the hour, summed when a period first asks for them:
// every period's metres and kilograms stay those of its items, whole hours or not, through
// the program's writes and those of another writer (a time moved, a damaged value, a time
// that is not a whole second).
void TestDataStore::hourSumsFollowEveryWriter() {
    TestDatabase db;
    AddCustomer("甲公司", "甲", "", "", "");  // the order's customer and the items' product
    AddProduct("棉布", "", "", "", "");
    const UnixTime start = UnixTimeOfDate(QDate(2026, 12, 14));
    // The test's own copy of an item. The time is a double because a later stage writes an item at
    // half a second past the hour.
    struct Item {
        double time;
        Quantity metres, kilograms;
    };
    std::map<int, Item> items;  // by owi_id: what every period must add up
    ScopedClock clock(kNoon);
    AddOutwarehouse(1, start);
    // A fixed seed gives the same items in each run, so a failure can be repeated.
    QRandomGenerator random(7);
    const auto someTime = [&random, start] {
        return start + UnixTime(random.bounded(3 * 24 * 3600));
    };
    const auto someRolls = [&random] {
        // Whole hundredths, as the editor takes them.
        const QByteArray m = QByteArray::number(random.bounded(100000) / 100.0, 'f', 2);
        const QByteArray kg = QByteArray::number(random.bounded(10000) / 100.0, 'f', 2);
        return std::pair{m, kg};
    };
    // Adds one item at the given time, by way of the clock, and notes the same figures in the
    // model. The id is read from the table as the highest one, since the function does not return
    // it.
    const auto add = [&](UnixTime at) {
        clock.set(QDateTime::fromSecsSinceEpoch(at));
        // The two byte arrays have to stay alive as long as the constData() pointers are in use,
        // so they are kept in named variables.
        const auto [m, kg] = someRolls();
        AddOutwarehouseItem(1, 1, rolls({{m.constData(), kg.constData()}, {"1.25", "0.50"}}));
        const int id = int(db.rawInt("select max(owi_id) from outwarehouses_items"));
        items[id] = {double(at), q(m.constData()) + q("1.25"), q(kg.constData()) + q("0.50")};
    };
    struct Period {
        UnixTime from, to;
    };
    // Chosen so that sums kept by the hour do not suffice alone. The third period runs from
    // 00:30:00 to 05:00:59: hours 1 to 4 are whole, but of hours 0 and 5 only the items inside the
    // bounds may count.
    const std::vector<Period> periods{
        {start, start + 24 * 3600 - 1},                  // a day
        {start, start + 3 * 24 * 3600 - 1},              // three days
        {start + 1800, start + 5 * 3600 + 59},           // parts of hours at both ends
        {start + 24 * 3600 + 7, start + 24 * 3600 + 7},  // one second
        {start + 10 * 3600, start + 11 * 3600 - 1},      // one hour
    };
    // Adds up the model's items for each period and compares the result with the two sum functions
    // and the dashboard. A failed check leaves this lambda only, so the text given in `when` tells
    // at which stage it happened.
    const auto agree = [&](const char *when) {
        for (const Period &p : periods) {
            Quantity metres, kilograms;
            for (const auto &[id, item] : items) {
                if (item.time >= double(p.from) && item.time <= double(p.to)) {
                    metres = metres + item.metres;
                    kilograms = kilograms + item.kilograms;
                }
            }
            QVERIFY2(SumLengthBetween(p.from, p.to) == metres, when);
            QVERIFY2(SumWeightBetween(p.from, p.to) == kilograms, when);
            const DashboardFigures figures =
                GetDashboardFigures({{{{p.from, p.to}, {p.from, p.to}}}, {}, {p.from, p.from}});
            // Both dashboard windows are the same period; taking the metres from one and the
            // kilograms from the other covers both with one call.
            QVERIFY2(figures.metres[0] == metres && figures.kilograms[1] == kilograms, when);
        }
    };
    for (int i = 0; i < 30; ++i) {
        add(someTime());
    }
    agree("summed at first");
    // The hour sums exist by now, since the check before has asked for them. These items may fall
    // into hours already summed, which then have to follow.
    for (int i = 0; i < 30; ++i) {
        add(someTime());
    }
    agree("items added");
    // The remainder by 4 assigns each item its fate: 0 is deleted, 1 is changed, and 2 and 3 are
    // left alone for the other writer below. erase() returns the next iterator, so the loop header
    // must not advance it as well.
    for (auto it = items.begin(); it != items.end();) {
        if (it->first % 4 == 0) {
            QVERIFY(DeleteOutwarehouseItem(it->first));
            it = items.erase(it);
        } else if (it->first % 4 == 1) {
            const auto [m, kg] = someRolls();
            // The update replaces all the rolls, so the second one of 1.25 metres disappears and
            // the model takes the new figures alone. The item's time stays as it was.
            UpdateOutwarehouseItem(it->first, 1, 1, rolls({{m.constData(), kg.constData()}}));
            it->second.metres = q(m.constData());
            it->second.kilograms = q(kg.constData());
            ++it;
        } else {
            ++it;
        }
    }
    agree("items changed and deleted");
    // SQLite accepts a text in a column meant for numbers, which is what the damaged value below
    // needs, so this stage is run there only.
    if (!TestDatabase::onServer()) {
        // Another writer moves items to other hours, writes a damaged value (it counts as
        // nothing) and a time with a fraction of a second.
        for (auto &[id, item] : items) {
            if (id % 4 == 2) {
                const UnixTime moved = someTime();
                db.raw(QStringLiteral("update outwarehouses_items set create_time = %1 where "
                                      "owi_id = %2")
                           .arg(moved)
                           .arg(id));
                item.time = double(moved);
            }
        }
        int damaged = 0;  // an item as added, its second roll 1.25 metres
        // Ends up with the highest id that leaves 3 when divided by 4. Such an item has not been
        // touched since it was added, so its second roll is known to be 1.25 metres, the amount
        // the model loses below.
        for (const auto &[id, item] : items) {
            damaged = id % 4 == 3 ? id : damaged;
        }
        db.raw(QStringLiteral("update outwarehouses_items set addrow2_m = 'abc' where owi_id = %1")
                   .arg(damaged));
        items[damaged].metres = items[damaged].metres - q("1.25");
        // The placeholder is followed by .5, so the stored time is 03:00:00.5 on the first day. It
        // belongs to the third hour, and the model enters it with the same half second.
        db.raw(QStringLiteral("insert into outwarehouses_items (owid, pid, addrow1_m, addrow1_w, "
                              "create_time) values (1, 1, 2.5, 0.75, %1.5)")
                   .arg(start + 3 * 3600));
        const int last = int(db.rawInt("select max(owi_id) from outwarehouses_items"));
        items[last] = {double(start + 3 * 3600) + 0.5, q("2.5"), q("0.75")};
        agree("another writer");
        // Shows that hourly sums were really kept. Summing the items afresh each time would pass
        // all the checks above too.
        QVERIFY(db.rawInt("select count(*) from item_hours") > 0);
    }
}

void TestDataStore::sumsGiveZeroOnError() {
    TestDatabase db;
    AddProduct("棉布", "", "", "", "");
    ScopedClock clock(kNoon);
    // With an item of one metre at exactly t, a zero below can only come from the failed statement
    // and not from an empty period.
    AddOutwarehouseItem(1, 1, rolls({{"1", "1"}}));
    db.raw("drop table outwarehouses_items");
    db.raw("drop table outwarehouses");
    const UnixTime t = UnixTimeOf(kNoon);
    // The two sums answer an error with zero, while counts, series and items raise it. A caller of
    // the sums therefore cannot tell a failure from a period without items.
    QCOMPARE(SumLengthBetween(t, t), Quantity{});
    QCOMPARE(SumWeightBetween(t, t), Quantity{});
    QVERIFY_THROWS_EXCEPTION(DatabaseError, CountOutwarehousesBetween(t, t));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, GetDailyOutwarehouseCounts(t, t));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, GetOutwarehouseItems(1));
    // A statement that cannot run is an error, never "no such item": the editor would
    // otherwise start editing an item it could not show.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, GetOutwarehouseItem(1));
}

// SQLite may be built without its fallback that reads a double-quoted word as a text
// when no column has that name; every statement must run without it.
void TestDataStore::everyStatementRunsWithoutDoubleQuotedTexts() {
    SKIP_ON_SERVER();
    TestDatabase db;
    ScopedClock clock(kNoon);
    // The setting belongs to a single connection, so it has to be made on the handle the data
    // store itself uses. The type name is checked first because the cast below would otherwise
    // read a foreign pointer.
    const QVariant handle = Connection::database().driver()->handle();
    QCOMPARE(handle.typeName(), "sqlite3*");
    // The variant contains a sqlite3 pointer, and constData() gives the address of that pointer,
    // hence the double indirection.
    sqlite3 *sqlite = *static_cast<sqlite3 *const *>(handle.constData());
    // The 0 switches the fallback off, and the null pointer means that the resulting state is not
    // asked for. DML covers queries and writes; DDL covers the statements that create tables,
    // indexes and triggers.
    QCOMPARE(sqlite3_db_config(sqlite, SQLITE_DBCONFIG_DQS_DML, 0, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_db_config(sqlite, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr), SQLITE_OK);

    // From here on, a statement with a text in double quotes fails with an unknown column. Each
    // function is called at least once so that its statement gets prepared; a new function of the
    // data store needs a call here too.
    QCOMPARE(UpdateSetting("company_name", "甲").value, "甲");
    QCOMPARE(GetSettings().size(), size_t(8));
    AddCustomer("江南印染", "", "", "", "");
    UpdateCustomer(1, "江南", "", "", "", "");
    QCOMPARE(GetCustomers(1, 20).size(), size_t(1));
    AddProduct("府绸", "40x40", "藏青", "G1", "HT-1");
    UpdateProduct(1, "府绸", "40x40", "藏青", "G1", "HT-1");
    QCOMPARE(GetProducts(1, 20, "府绸").size(), size_t(1));
    QCOMPARE(GetProductCount(), 1);
    AddOutwarehouse(1, UnixTimeOf(kNoon) - 2 * SecondsPerDay);
    UpdateOutwarehouse(1, 1, UnixTimeOf(kNoon) - 2 * SecondsPerDay);
    QCOMPARE(GetOutwarehouses(1, 20).size(), size_t(1));
    QCOMPARE(GetOutwarehouseCount(), 1);
    AddOutwarehouseItem(1, 1, rolls({{"12.5", "3"}}));
    QCOMPARE(UpdateOutwarehouseItem(1, 1, 1, rolls({{"12.25", "3"}})).total_m, q("12.25"));
    QCOMPARE(GetOutwarehouseItems(1).front().addrow1_m, q("12.25"));
    QCOMPARE(GetOutwarehouseItem(1)->total_w, q("3"));
    const UnixTime now = UnixTimeOf(kNoon);
    QCOMPARE(SumLengthBetween(now - 60, now), q("12.25"));
    QCOMPARE(SumWeightBetween(now - 60, now), q("3"));
    QCOMPARE(CountCustomersBetween(now - 60, now), 1);
    QCOMPARE(CountProductsBetween(now - 60, now), 1);
    QCOMPARE(CountOutwarehousesBetween(now - 3 * SecondsPerDay, now), 1);
    // Bounds three days apart give four points, as both end days are included.
    QCOMPARE(GetDailyOutwarehouseCounts(now - 3 * SecondsPerDay, now).size(), size_t(4));
    DeleteOutwarehouseItem(1);
    DeleteOutwarehouse(1);
    DeleteProduct(1);
    DeleteCustomer(1);
    CreateTables();  // the schema and index statements again
}

// One check for the login and the password change: the digest, and never an empty text,
// even where a damaged row holds the digest of one.
void TestDataStore::adminPasswordCheck() {
    TestDatabase db;
    QVERIFY(IsAdminPassword(TestDatabase::Password));
    QVERIFY(!IsAdminPassword("secret 1"));
    SetAdminPassword("新的 2");
    QVERIFY(IsAdminPassword("新的 2"));
    QVERIFY(!IsAdminPassword(TestDatabase::Password));
    QCOMPARE(GetSetting("admin_pwd").value, Md5Text("新的 2"));
    // With this digest in the row, comparing digests alone would accept an empty password. The
    // refusal has to come from a separate check on the text.
    db.raw("update settings set value='" + Md5Text(QString()) + "' where \"key\"='admin_pwd'");
    QVERIFY(!IsAdminPassword(QString()));
}

// Covers sorting by number, date and customer in both directions, plus a search. Each of these
// needs its order reversed exactly when a page is read from the end.
void TestDataStore::deepPagesReadFromTheFarEnd_data() {
    QTest::addColumn<OrderSort>("sort");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("text");
    QTest::newRow("number, newest first") << OrderSort::Number << true << QString();
    QTest::newRow("date, oldest first") << OrderSort::Date << false << QString();
    QTest::newRow("customer name") << OrderSort::Customer << false << QString();
    QTest::newRow("customer name, descending") << OrderSort::Customer << true << QString();
    QTest::newRow("a search") << OrderSort::Date << true << QStringLiteral("公司");
}

// A page deep in a long list is read from its far end: every page holds exactly the rows
// the whole list holds there, with their sums, up to a last page that is not full.
void TestDataStore::deepPagesReadFromTheFarEnd() {
    QFETCH(OrderSort, sort);
    QFETCH(bool, descending);
    QFETCH(QString, text);
    TestDatabase db;
    for (const char *name : {"甲公司", "乙公司", "丙公司", "丁公司", "戊公司"}) {
        AddCustomer(QString::fromUtf8(name), QString::fromUtf8(name).left(1), "", "", "");
    }
    AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
    // Dates repeat (ties are broken by the order number); customers take turns.
    db.raw(
        "insert into outwarehouses (create_time, cid, delete_time) with recursive "
        "n(i) as (select 1 union all select i + 1 from n where i < 5213) "
        "select 1000 + (i * 7919) % 3000, 1 + i % 5, 0 from n");
    // Only every third order gets an item, so pages mix orders with sums and orders whose sums are
    // zero.
    db.raw(
        "insert into outwarehouses_items (owid, pid, addrow1_m, addrow1_w, create_time) "
        "select owid, 1, owid % 13 + 0.25, owid % 7, 1 from outwarehouses where owid % 3 = 0");
    OrderQuery query;
    query.sortBy = sort;
    query.descending = descending;
    query.text = text;
    // A page size of 0 asks for the whole list here, unlike in GetCustomers, where it means ten
    // rows. This list is the measure for all the pages below.
    const std::vector<TOrderRow> all = FindOrders(query, 1, 0);
    QVERIFY(all.size() > 1000);
    QCOMPARE(CountOrders(query), int(all.size()));
    const int size = 20;
    // Rounded up, so that a partly filled page counts: 5213 rows give 261 pages, the last with 13
    // rows.
    const int pages = int((all.size() + size - 1) / size);
    // Looks at both sides of page 100, both sides of the middle, where the end becomes nearer than
    // the start, and the last two pages, where a wrong count of the remaining rows would shift the
    // result.
    for (const int page : {1, 99, 100, 101, pages / 2, pages / 2 + 1, pages - 1, pages}) {
        if (page > pages) {
            continue;  // a search's shorter list
        }
        const std::vector<TOrderRow> rows = FindOrders(query, page, size);
        const auto from = all.begin() + std::ptrdiff_t(page - 1) * size;
        // The last page ends with the list. Going a full page further would move the iterator past
        // the end.
        const std::vector<TOrderRow> expected(from, page == pages ? all.end() : from + size);
        QCOMPARE(rows, expected);
    }
    QVERIFY(FindOrders(query, pages + 1, size).empty());
}

// A file without its orders' kept sums (one of an older version) gets them when it is
// opened; with many items the orders are summed on several threads, range by range, and
// every order's sums are the same as summed at once, a damaged value counted as nothing.
void TestDataStore::orderTotalsOfALargeFileAreSummedAtOpen() {
    SKIP_ON_SERVER();
    TestDatabase db;
    db.raw(
        "insert into outwarehouses (create_time, cid, delete_time) with recursive "
        "n(i) as (select 1 union all select i + 1 from n where i < 5000) select 1000, 1, 0 "
        "from n");
    // Gives each of the 5000 orders 42 items, because 7 and 5000 have no common divisor. One item
    // in a thousand has a text as its second roll, which must count neither as metres nor as a
    // roll.
    db.raw(
        "insert into outwarehouses_items (owid, pid, addrow1_m, addrow1_w, addrow2_m, "
        "create_time) with recursive n(i) as (select 1 union all select i + 1 from n where "
        "i < 210000) select 1 + (i * 7) % 5000, 1, (i % 50) + 0.25, 0.5, case when i % 1000 "
        "= 0 then 'abc' else null end, 1000 from n");
    const auto sums = [&db] {
        return db.raw(
            "select owid || ' ' || metres || ' ' || kilograms || ' ' || rolls from "
            "order_totals order by owid");
    };
    // Computes the sums from the number series itself and not from the items table, so the
    // expectation does not depend on what it checks. Sums are in hundredths: order 5000 gets 42
    // items of 7.25 metres and 0.5 kilograms, hence "5000 30450 2100 42".
    const QStringList expected = db.raw(
        "select owid || ' ' || (cast(round(sum((i % 50) + 0.25) * 100) as integer)) || ' ' || "
        "(count(*) * 50) || ' ' || count(*) from (select 1 + (i * 7) % 5000 as owid, i from (with "
        "recursive n(i) as (select 1 union all select i + 1 from n where i < 210000) select i "
        "from n)) group by owid order by owid");
    QCOMPARE(sums(), expected);  // kept by the triggers as the rows came
    // The missing table is noticed when the file is opened, so the database has to be closed and
    // opened again before the sums can return.
    db.raw("drop table order_totals");
    CloseDatabase();
    OpenDatabase();
    QCOMPARE(sums(), expected);
    // All orders have the same date, so the list starts with the highest number, 5000, which is
    // also the last line of the expected sums. Its second field, 30450 hundredths, becomes 304.50
    // metres.
    QCOMPARE(FindOrders(OrderQuery{}, 1, 0).front().metres,
             Quantity::parse(QStringLiteral("%1").arg(
                                 expected.last().split(' ').at(1).toLongLong() / 100.0, 0, 'f', 2))
                 .value());
}

// The lists' counts are read from numbers kept by triggers on the file: they follow this
// program's writes and those of any other writer (an older version, a database tool), a
// soft deletion, a restore from the recycle bin and a row removed outright.
void TestDataStore::liveCountsFollowEveryWriter() {
    TestDatabase db;
    // Compares each kept count with one taken directly from the table. Called after every group of
    // writes, it narrows a wrong number down to the writes just before it.
    const auto agree = [&db] {
        QCOMPARE(CountCustomers(QString()),
                 int(db.rawInt("select count(*) from customers where delete_time = 0")));
        QCOMPARE(GetProductCount(),
                 int(db.rawInt("select count(*) from products where delete_time = 0")));
        QCOMPARE(CountProducts(ProductQuery{}), GetProductCount());
        QCOMPARE(GetOutwarehouseCount(),
                 int(db.rawInt("select count(*) from outwarehouses where delete_time = 0")));
        QCOMPARE(CountOrders(OrderQuery{}), GetOutwarehouseCount());
        // Every order's sums as kept (the export) and as summed for a page.
        QCOMPARE(FindOrders(OrderQuery{}, 1, 0), FindOrders(OrderQuery{}, 1, 1000));
    };
    AddCustomer("甲公司", "甲", "", "", "");
    AddCustomer("乙公司", "乙", "", "", "");
    AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
    AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 1)));
    AddOutwarehouse(2, UnixTimeOfDate(QDate(2026, 12, 2)));
    agree();
    DeleteCustomer(1);
    DeleteOutwarehouse(2);
    DeleteProduct(1);
    agree();
    RestoreDeletedRecord(DeletedKind::Order, 2);
    agree();
    // Another writer, straight into the file or the server.
    db.raw(
        "insert into customers (cname_full, cname_short, contact, phone, email, create_time, "
        "delete_time) values ('丙公司', '丙', '', '', '', 1, 0)");
    // This order is deleted from the start, so inserting it must not raise the count of live
    // orders. The customer inserted before it must raise its own count.
    db.raw("insert into outwarehouses (create_time, cid, delete_time) values (1, 2, 5)");
    db.raw("update customers set delete_time = 0 where cid = 1");
    // Removes a live order outright, without marking it first, so the count has to fall on a real
    // deletion too.
    db.raw("delete from outwarehouses where owid = 1");
    // The product is deleted at this point and only its name changes. An update that leaves
    // delete_time alone must not move the count.
    db.raw("update products set pname = '改名' where pid = 1");
    agree();
    // Items: added, changed, moved to another order, removed, by this program and others
    // (of a live product: no item is written for a deleted one).
    RestoreDeletedRecord(DeletedKind::Product, 1);
    AddOutwarehouseItem(2, 1, rolls({{"49.8", "12.35"}, {"0.01", "0"}}));
    AddOutwarehouseItem(2, 1, rolls({{"100", "20"}}));
    // The order that was inserted as deleted. The item moved to it later leaves the sums of order
    // 2, and the order itself does not appear in the list.
    const int third = int(db.rawInt("select max(owid) from outwarehouses"));
    agree();
    // One roll has metres and no kilograms before the update, another kilograms and no metres
    // after it, so the two sums and the number of rolls have to be followed separately.
    UpdateOutwarehouseItem(1, 2, 1, rolls({{"48.5", "12.35"}, {"0", "0.2"}, {"7", "1"}}));
    // A damaged value takes another form on each engine: a text where SQLite allows one, a null on
    // the server.
    db.raw(
        TestDatabase::onServer()
            ? QStringLiteral("update outwarehouses_items set addrow3_m = null where owi_id = 2")
            : QStringLiteral("update outwarehouses_items set addrow3_m = 'abc' where owi_id = 2"));
    agree();
    db.raw(QStringLiteral("update outwarehouses_items set owid = %1 where owi_id = 2").arg(third));
    agree();
    DeleteOutwarehouseItem(1);
    db.raw(
        "insert into outwarehouses_items (owid, pid, addrow1_m, addrow1_w, create_time) values "
        "(2, 1, 0.3, 0.1, 1)");
    agree();
    // An older file gets its numbers counted once, then kept.
    CloseDatabase();
    // Takes the kept numbers away while the data store is closed. Opening has to count them
    // afresh, and the customer added afterwards shows that they are also kept up from then on.
    db.raw("drop table if exists live_counts");
    OpenDatabase();
    agree();
    AddCustomer("丁公司", "丁", "", "", "");
    agree();
}

void TestDataStore::writesNamingADeletedRecordAreRefused_data() {
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("table");
    // The first text names the test row and also selects the write in the test's map, so both
    // places must use the same words. The second is the table that has to stay unchanged.
    const std::pair<const char *, const char *> writes[] = {{"order", "outwarehouses"},
                                                            {"order moved", "outwarehouses"},
                                                            {"item", "outwarehouses_items"},
                                                            {"item changed", "outwarehouses_items"},
                                                            {"receipt", "receipts"},
                                                            {"loss", "losses"},
                                                            {"payment", "payments"},
                                                            {"payment changed", "payments"},
                                                            {"price", "prices"}};
    for (const auto &[write, table] : writes) {
        QTest::newRow(write) << QString::fromLatin1(write) << QString::fromLatin1(table);
    }
}

// A write that names a customer or a product deleted since it was chosen (by another
// workstation, or in another window) is refused, and nothing of it is stored.
void TestDataStore::writesNamingADeletedRecordAreRefused() {
    QFETCH(QString, write);
    QFETCH(QString, table);
    TestDatabase db;
    ScopedClock clock(kNoon);
    AddCustomer("甲公司", "甲", "", "", "");
    AddCustomer("乙公司", "乙", "", "", "");
    AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
    AddProduct("涤棉平布", "45x45", "米白", "G2", "HT-2");
    const UnixTime day = UnixTimeOfDate(QDate(2026, 12, 1));
    // CreateOutwarehouse returns the new order's id, which AddOutwarehouse does not put into its
    // record.
    const int owid = CreateOutwarehouse(1, day);
    const int owi_id = AddOutwarehouseItem(owid, 1, rolls({{"10", "2"}})).owi_id;
    TPayment payment;
    payment.cid = 2;
    payment.pay_time = day;
    payment.amount = Money::fromFen(100);
    payment.method = QStringLiteral("现金");
    // Stored while customer 2 is still live. The later change therefore meets a payment that
    // exists but whose customer has since been deleted, and that has to be refused as well.
    payment = AddPayment(payment);
    QVERIFY(DeleteCustomer(2));
    QVERIFY(DeleteProduct(2));
    // Reads every column of the table in a fixed order, so the comparison at the end notices a
    // changed row as well as an added one.
    const auto stored = [&] {
        return db.raw(QStringLiteral("select * from %1 order by 1").arg(table));
    };
    const QStringList before = stored();
    // Only ReferenceGone counts as a refusal. Any other exception passes through and fails the
    // test, and a write that goes through gives false.
    const auto refused = [](const std::function<void()> &run) {
        try {
            run();
        } catch (const ReferenceGone &) {
            return true;
        }
        return false;
    };
    // The records below are complete but for naming customer 2, and those with a contract number
    // or product name use the deleted product's. All are filled in beforehand, as the lambdas in
    // the map refer to them.
    TReceipt receipt;
    receipt.cid = 2;
    receipt.receive_time = day;
    receipt.contract_no = QStringLiteral("HT-2");
    TReceiptLine line;
    line.pname = QStringLiteral("涤棉平布");
    line.total_m = Quantity::fromHundredths(10000);
    receipt.lines.push_back(line);
    TLoss loss;
    loss.cid = 2;
    loss.contract_no = QStringLiteral("HT-2");
    loss.loss_time = day;
    loss.metres = Quantity::fromHundredths(500);
    loss.reason = QStringLiteral("缩率");
    TPayment more = payment;
    // An id of 0 makes this a new payment, while the copy below keeps the stored id and changes
    // the amount only.
    more.payid = 0;
    TPayment changed = payment;
    changed.amount = Money::fromFen(200);
    TPrice price;
    price.cid = 2;
    price.pname = QStringLiteral("涤棉平布");
    price.unit = QStringLiteral("米");
    price.price = Price::fromUnits(30000);
    price.from_time = day;
    // Building the map runs nothing; the lambdas hold references to the local records, and each
    // test row calls just one of them.
    const std::map<QString, std::function<void()>> writes{
        {QStringLiteral("order"), [&] { CreateOutwarehouse(2, day); }},
        {QStringLiteral("order moved"), [&] { UpdateOutwarehouse(owid, 2, day); }},
        {QStringLiteral("item"),
         [&] {
             AddOutwarehouseItem(owid, 2, rolls({{"5", "1"}}));
         }},
        {QStringLiteral("item changed"),
         [&] {
             UpdateOutwarehouseItem(owi_id, owid, 2, rolls({{"5", "1"}}));
         }},
        {QStringLiteral("receipt"), [&] { AddReceipt(receipt); }},
        {QStringLiteral("loss"), [&] { AddLoss(loss); }},
        {QStringLiteral("payment"), [&] { AddPayment(more); }},
        {QStringLiteral("payment changed"), [&] { UpdatePayment(changed); }},
        {QStringLiteral("price"), [&] { AddPrice(price); }}};
    // at() throws for a name missing from the map, so a row without a matching write fails instead
    // of passing silently.
    QVERIFY(refused(writes.at(write)));
    QCOMPARE(stored(), before);
    // Live ones are written as before.
    QVERIFY(CreateOutwarehouse(1, day) > 0);
}

// The class with Q_OBJECT is defined in a source file and not in a header, so the generated
// meta-object code has to be included at the end, after the class.
LANTING_TEST_GUILESS_MAIN(TestDataStore)
#include "tst_datastore.moc"
