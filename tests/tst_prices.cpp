// Money in the data store: the price list and the price that applies, the price an item
// keeps, payments through the history and the recycle bin, and each customer's account:
// a property test over random orders, prices, payments, deletions and restores checks
// that opening + delivered − paid = closing, that one period's closing is the next one's
// opening, and that the receivables agree. On the file, and on a server in the _pg run.
#include "Accounts.h"
#include "ChangeLog.h"
#include "ChangeTexts.h"
#include "ListQueries.h"
#include "Payments.h"
#include "Prices.h"
#include "RollValuesFixture.h"
#include "Statements.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "UnixTime.h"
#include "umdlMain.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

UnixTime day(int month, int d) {
    return UnixTimeOfDate(QDate(2026, month, d));
}

Price yuan(const char *text) {
    return *Price::parse(QString::fromLatin1(text));
}

TPrice priceOf(int cid, const char *pname, const char *pspec, const char *unit, const char *price,
               UnixTime from) {
    TPrice p;
    p.cid = cid;
    p.pname = QString::fromUtf8(pname);
    p.pspec = QString::fromUtf8(pspec);
    p.unit = QString::fromUtf8(unit);
    p.price = yuan(price);
    p.from_time = from;
    return p;
}

TPayment paymentOf(int cid, UnixTime when, const char *amount, const char *method = "转账") {
    TPayment p;
    p.cid = cid;
    p.pay_time = when;
    p.amount = *Money::parse(QString::fromLatin1(amount));
    p.method = QString::fromUtf8(method);
    return p;
}

void seedCustomersAndProducts() {
    AddCustomer("甲公司", "甲", "", "", "");
    AddCustomer("乙公司", "乙", "", "", "");
    AddProduct("全棉府绸", "40x40", "大红", "G1", "HT-1");  // pid 1
    AddProduct("全棉府绸", "60x60", "藏青", "G2", "HT-2");  // pid 2
    AddProduct("涤棉卡其", "", "米白", "G3", "HT-3");       // pid 3
    AddProduct("人棉", "", "天蓝", "G4", "HT-4");           // pid 4: no price names it
}

// The one item of a new order of customer cid on a day.
TOutwareHouseItem shipOne(int cid, UnixTime when, int pid, const char *metres) {
    const int owid = CreateOutwarehouse(cid, when);
    AddOutwarehouseItem(owid, pid, rolls({{metres, "2"}}));
    return GetOutwarehouseItems(owid).front();
}

QString priceText(const std::optional<ItemPrice> &price) {
    return price ? PriceToText(price->price) + u'/' + price->unit : QStringLiteral("未定价");
}

}  // namespace

class TestPrices : public QObject {
    Q_OBJECT
private slots:
    void priceThatApplies_data();
    void priceThatApplies();
    void itemKeepsItsPrice();
    void unsoundRecordsRefused_data();
    void unsoundRecordsRefused();
    void paymentsThroughHistoryAndRecycleBin();
    void accountsAlwaysBalance();
    void keptAmountsFollowEveryWriter_data();
    void keptAmountsFollowEveryWriter();
};

void TestPrices::priceThatApplies_data() {
    QTest::addColumn<int>("cid");
    QTest::addColumn<QString>("pspec");
    QTest::addColumn<int>("dayOfMonth");
    QTest::addColumn<QString>("expected");
    // Every customer's 3.00 from Nov 1 and 3.50 from Dec 10; 甲's own 2.80 from Dec 1;
    // 60x60's 4.00 from Nov 1 for every customer.
    QTest::newRow("every customer's") << 2 << "40x40" << 5 << "3.00/米";
    QTest::newRow("a later day's") << 2 << "40x40" << 15 << "3.50/米";
    QTest::newRow("the customer's own first") << 1 << "40x40" << 15 << "2.80/米";
    QTest::newRow("not yet the customer's own") << 1 << "40x40" << 0 << "3.00/米";
    QTest::newRow("the 规格's own first") << 2 << "60x60" << 15 << "4.00/米";
    QTest::newRow("the customer's own before the 规格's") << 1 << "60x60" << 15 << "2.80/米";
}

void TestPrices::priceThatApplies() {
    QFETCH(int, cid);
    QFETCH(QString, pspec);
    QFETCH(int, dayOfMonth);
    QFETCH(QString, expected);
    TestDatabase db;
    seedCustomersAndProducts();
    AddPrice(priceOf(0, "全棉府绸", "", "米", "3", day(11, 1)));
    AddPrice(priceOf(0, "全棉府绸", "", "米", "3.5", day(12, 10)));
    AddPrice(priceOf(1, "全棉府绸", "", "米", "2.8", day(12, 1)));
    AddPrice(priceOf(0, "全棉府绸", "60x60", "米", "4", day(11, 1)));
    const UnixTime when = dayOfMonth == 0 ? day(11, 20) : day(12, dayOfMonth);
    const std::optional<TPrice> found = PriceFor(cid, QStringLiteral("全棉府绸"), pspec, when);
    QVERIFY(found);
    QCOMPARE(PriceToText(found->price) + u'/' + found->unit, expected);
    // An order's item of that day takes the same.
    const TOutwareHouseItem item = shipOne(cid, when, pspec == u"40x40" ? 1 : 2, "10");
    QCOMPARE(priceText(item.price), expected);
    QVERIFY(!PriceFor(cid, QStringLiteral("全棉府绸"), pspec, day(10, 1)));  // before any
}

// An item takes its price when it is saved and keeps it: a later price, a changed price
// and a re-saved item leave it; another product takes that one's; a typed price stays; a
// deleted item brought back has its price again; the history tells the price.
void TestPrices::itemKeepsItsPrice() {
    TestDatabase db;
    seedCustomersAndProducts();
    const TPrice first = AddPrice(priceOf(0, "全棉府绸", "", "米", "3", day(11, 1)));
    AddPrice(priceOf(0, "涤棉卡其", "", "公斤", "12.5", day(11, 1)));
    const TOutwareHouseItem item = shipOne(1, day(12, 5), 1, "100");
    QCOMPARE(priceText(item.price), "3.00/米");
    QCOMPARE(MoneyToText(*item.amount()), "300.00");
    AddPrice(priceOf(0, "全棉府绸", "", "米", "4", day(12, 1)));  // applies from before it
    TPrice changed = first;
    changed.price = yuan("9");
    UpdatePrice(changed);
    const RollValues more = rolls({{"100", "2"}, {"20.5", "1"}});
    UpdateOutwarehouseItem(item.owi_id, item.owid, 1, more);
    TOutwareHouseItem stored = *GetOutwarehouseItem(item.owi_id);
    QCOMPARE(priceText(stored.price), "3.00/米");
    QCOMPARE(MoneyToText(*stored.amount()), "361.50");
    // Another product: its price, by the kilogram.
    UpdateOutwarehouseItem(item.owi_id, item.owid, 3, more);
    stored = *GetOutwarehouseItem(item.owi_id);
    QCOMPARE(priceText(stored.price), "12.50/公斤");
    QCOMPARE(MoneyToText(*stored.amount()), "37.50");
    // Typed in the editor.
    UpdateOutwarehouseItem(item.owi_id, item.owid, 3, more,
                           ItemPrice{yuan("11.1234"), QStringLiteral("公斤"), false});
    stored = *GetOutwarehouseItem(item.owi_id);
    QCOMPARE(priceText(stored.price), "11.1234/公斤");
    QVERIFY(stored.price->manual);
    QCOMPARE(MoneyToText(*stored.amount()), "33.37");  // 3 × 11.1234 = 33.3702
    // Deleted and brought back.
    QVERIFY(DeleteOutwarehouseItem(item.owi_id));
    QVERIFY(!GetOutwarehouseItem(item.owi_id));
    RestoreOutwarehouseItem(stored);
    QCOMPARE(GetOutwarehouseItem(item.owi_id)->price, stored.price);
    // No price for its name: 未定价, no amount.
    AddProduct("真丝双绉", "", "白", "G4", "HT-4");
    const TOutwareHouseItem none = shipOne(1, day(12, 5), 4, "10");
    QVERIFY(!none.price);
    QVERIFY(!none.amount());
    bool told = false;
    for (const ChangeEntry &entry : RecordHistory(HistoryKind::Item, item.owi_id)) {
        for (const FieldChange &change : entry.changes) {
            told = told || (change.label == u"单价" && change.after == u"11.1234元/公斤");
        }
    }
    QVERIFY(told);
}

void TestPrices::unsoundRecordsRefused_data() {
    QTest::addColumn<int>("which");  // 0: a price, 1: a payment
    QTest::addColumn<QString>("message");
    QTest::newRow("price without a name") << 0 << "单价必须有品名";
    QTest::newRow("price of no unit") << 1 << "计价单位必须是米或公斤";
    QTest::newRow("payment of nothing") << 2 << "收款金额必须大于0";
    QTest::newRow("payment of no method") << 3 << "收款方式必须是转账、现金、承兑或其他";
    QTest::newRow("payment of no customer") << 4 << "收款必须有客户";
}

void TestPrices::unsoundRecordsRefused() {
    QFETCH(int, which);
    QFETCH(QString, message);
    TestDatabase db;
    seedCustomersAndProducts();
    TPrice price = priceOf(0, "全棉府绸", "", "米", "3", day(11, 1));
    TPayment payment = paymentOf(1, day(12, 1), "100");
    switch (which) {
        case 0:
            price.pname = QStringLiteral("  ");
            break;
        case 1:
            price.unit = QStringLiteral("码");
            break;
        case 2:
            payment.amount = Money{};
            break;
        case 3:
            payment.method = QStringLiteral("支票");
            break;
        default:
            payment.cid = 0;
    }
    try {
        which < 2 ? (void)AddPrice(price) : (void)AddPayment(payment);
        QFAIL("saved");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.message(), message);
    }
    QVERIFY(GetPrices().empty());
    QVERIFY(GetPayments(0).empty());
}

// A payment's save, change, deletion and return from the recycle bin, each in the history.
void TestPrices::paymentsThroughHistoryAndRecycleBin() {
    TestDatabase db;
    seedCustomersAndProducts();
    TPayment payment = AddPayment(paymentOf(1, day(12, 3), "1,234.50", "承兑"));
    QCOMPARE(GetPayment(payment.payid)->amount.fen(), 123450);
    payment.amount = Money::fromFen(100000);
    UpdatePayment(payment);
    QVERIFY(DeletePayment(payment.payid));
    QVERIFY(GetPayments(1).empty());
    QVERIFY(RestoreDeletedRecord(DeletedKind::Payment, payment.payid));
    QCOMPARE(GetPayments(1, QDate(2026, 12, 1), QDate(2026, 12, 3)).size(), size_t(1));
    QVERIFY(GetPayments(1, QDate(2026, 12, 4), QDate(2026, 12, 31)).empty());
    QStringList actions;
    for (const ChangeEntry &entry : RecordHistory(HistoryKind::Payment, payment.payid)) {
        actions << HistoryActionText(entry.action);
    }
    QCOMPARE(actions.size(), 4);
    const TPrice price = AddPrice(priceOf(0, "全棉府绸", "", "米", "3", day(11, 1)));
    QVERIFY(DeletePrice(price.prid));
    QVERIFY(PriceFor(1, QStringLiteral("全棉府绸"), QString(), day(12, 1)) == std::nullopt);
    QVERIFY(RestoreDeletedRecord(DeletedKind::Price, price.prid));
    QVERIFY(PriceFor(1, QStringLiteral("全棉府绸"), QString(), day(12, 1)));
}

namespace {

// What the property test wrote: each order with its items' amounts, each payment.
struct MoneyModel {
    struct Record {
        int cid;
        UnixTime when;
        Money amount;  // the order's priced items, or the payment
        int unpriced = 0;
        bool payment = false;
        int id = 0;
        bool live = true;
    };
    std::vector<Record> records;

    // opening, delivered, paid, unpriced of a customer's period.
    std::array<qint64, 4> expected(int cid, QDate from, QDate to) const {
        std::array<qint64, 4> sums{};
        for (const Record &r : records) {
            if (!r.live || r.cid != cid || r.when > UnixTimeOfDate(to)) {
                continue;
            }
            const qint64 signedFen = r.payment ? -r.amount.fen() : r.amount.fen();
            if (r.when < UnixTimeOfDate(from)) {
                sums[0] += signedFen;
            } else if (r.payment) {
                sums[2] += r.amount.fen();
            } else {
                sums[1] += r.amount.fen();
                sums[3] += r.unpriced;
            }
        }
        return sums;
    }

    // A customer's balance at the end of day by age (up to 30, 60, 90 days, older): the
    // payments pay the oldest deliveries first.
    std::array<qint64, 4> aged(int cid, QDate day) const {
        std::vector<std::pair<UnixTime, qint64>> deliveries;
        qint64 paid = 0;
        for (const Record &r : records) {
            if (r.live && r.cid == cid && r.when <= UnixTimeOfDate(day)) {
                if (r.payment) {
                    paid += r.amount.fen();
                } else {
                    deliveries.emplace_back(r.when, r.amount.fen());
                }
            }
        }
        std::sort(deliveries.begin(), deliveries.end());
        std::array<qint64, 4> buckets{};
        for (const auto &[when, fen] : deliveries) {
            const qint64 unpaid = std::max<qint64>(fen - paid, 0);
            paid = std::max<qint64>(paid - fen, 0);
            const qint64 days = DateOfUnix(when).daysTo(day);
            buckets[days <= 30 ? 0 : days <= 60 ? 1 : days <= 90 ? 2 : 3] += unpaid;
        }
        buckets[0] -= paid;  // paid beyond every delivery
        return buckets;
    }

    // An order's amount and unpriced items as its items now say.
    static void reread(Record &r) {
        r.amount = Money{};
        r.unpriced = 0;
        for (const TOutwareHouseItem &item : GetOutwarehouseItems(r.id)) {
            const std::optional<Money> amount = item.amount();
            r.amount += amount.value_or(Money{});
            r.unpriced += amount ? 0 : 1;
        }
    }
};

}  // namespace

// Random prices, orders of random items, payments, deletions and restores, then random
// chained periods of both customers: every figure equals the records it stands for,
// opening + delivered − paid = closing, a period's closing is the next one's opening, and
// the receivables at a period's end are the closing balances, and the orders list shows
// each order's amount.
void TestPrices::accountsAlwaysBalance() {
    TestDatabase db;
    seedCustomersAndProducts();
    QRandomGenerator rng(20261218);
    MoneyModel model;
    for (int round = 0; round < 5; ++round) {
        for (int n = 0; n < 4; ++n) {
            AddPrice(priceOf(int(rng.bounded(3)), n % 2 ? "全棉府绸" : "涤棉卡其", "",
                             rng.bounded(2) ? "米" : "公斤",
                             qPrintable(QStringLiteral("%1.%2")
                                            .arg(rng.bounded(20))
                                            .arg(rng.bounded(10000), 4, 10, QLatin1Char('0'))),
                             day(1, 1) + SecondsPerDay * rng.bounded(300)));
        }
        for (int n = 0; n < 8; ++n) {
            MoneyModel::Record r{1 + int(rng.bounded(2)),
                                 day(1, 1) + SecondsPerDay * rng.bounded(360), Money{}};
            if (rng.bounded(3) == 0) {
                r.payment = true;
                r.amount = Money::fromFen(1 + rng.bounded(2000000));
                r.id =
                    AddPayment(paymentOf(r.cid, r.when, qPrintable(MoneyToFigure(r.amount)))).payid;
            } else {
                r.id = CreateOutwarehouse(r.cid, r.when);
                for (int i = 0; i < 3; ++i) {
                    const QByteArray m = QByteArray::number(rng.bounded(1, 99999) / 100.0, 'f', 2);
                    AddOutwarehouseItem(r.id, 1 + int(rng.bounded(4)),
                                        rolls({{m.constData(), "1.37"}}));
                }
                MoneyModel::reread(r);
            }
            model.records.push_back(r);
        }
        // An order's item given its own price in the editor, another deleted.
        for (MoneyModel::Record &r : model.records) {
            if (r.payment || !r.live || rng.bounded(4) != 0) {
                continue;
            }
            const std::vector<TOutwareHouseItem> items = GetOutwarehouseItems(r.id);
            if (items.empty()) {
                continue;
            }
            const TOutwareHouseItem &item = items.front();
            RollValues values;
            for (int roll = 1; roll <= TOutwareHouseItem::RollCount; ++roll) {
                values.metres[size_t(roll - 1)] = item.metres(roll);
                values.kilograms[size_t(roll - 1)] = item.kilograms(roll);
            }
            UpdateOutwarehouseItem(
                item.owi_id, r.id, item.pid, values,
                ItemPrice{Price::fromUnits(rng.bounded(1, 200000)),
                          rng.bounded(2) ? QStringLiteral("米") : QStringLiteral("公斤"), true});
            if (items.size() > 1) {
                QVERIFY(DeleteOutwarehouseItem(items.back().owi_id));
            }
            MoneyModel::reread(r);
        }
        for (int n = 0; n < 3; ++n) {
            MoneyModel::Record &r = model.records[rng.bounded(int(model.records.size()))];
            if (r.live) {
                QVERIFY(r.payment ? DeletePayment(r.id) : DeleteOutwarehouse(r.id));
            } else {
                QVERIFY(RestoreDeletedRecord(r.payment ? DeletedKind::Payment : DeletedKind::Order,
                                             r.id));
            }
            r.live = !r.live;
        }
        std::map<int, Money> closingAt;
        const QDate end(2026, 1, 1 + int(rng.bounded(28)));
        for (int cid = 1; cid <= 2; ++cid) {
            QDate from(2026, 1, 1 + int(rng.bounded(28)));
            for (int window = 0; window < 4; ++window) {
                const QDate to = from.addDays(rng.bounded(120));
                const TAccount account = GetAccount(cid, from, to);
                const std::array<qint64, 4> expect = model.expected(cid, from, to);
                QCOMPARE(account.opening.fen(), expect[0]);
                QCOMPARE(account.delivered.fen(), expect[1]);
                QCOMPARE(account.paid.fen(), expect[2]);
                QCOMPARE(account.unpriced, int(expect[3]));
                QCOMPARE(account.closing, account.opening + account.delivered - account.paid);
                // The statement of the period: its lines add up to the same money.
                QCOMPARE(GetStatement(cid, from, to).account, account);
                QCOMPARE(GetAccount(cid, to.addDays(1), to.addDays(30)).opening, account.closing);
                from = to.addDays(1);
            }
            closingAt[cid] = GetAccount(cid, QDate(2025, 1, 1), end.addDays(200)).closing;
        }
        Money total;
        for (const TReceivable &r : GetReceivables(end.addDays(200))) {
            QCOMPARE(r.balance, closingAt[r.cid]);
            QCOMPARE(r.aged[0] + r.aged[1] + r.aged[2] + r.aged[3], r.balance);
            const std::array<qint64, 4> expectAged = model.aged(r.cid, end.addDays(200));
            for (size_t b = 0; b < 4; ++b) {
                QCOMPARE(r.aged[b].fen(), expectAged[b]);
            }
            total += r.balance;
        }
        // At a day within the orders, as at the end.
        for (const TReceivable &r : GetReceivables(end)) {
            const std::array<qint64, 4> expectAged = model.aged(r.cid, end);
            QCOMPARE(r.balance.fen(),
                     expectAged[0] + expectAged[1] + expectAged[2] + expectAged[3]);
            for (size_t b = 0; b < 4; ++b) {
                QCOMPARE(r.aged[b].fen(), expectAged[b]);
            }
        }
        QCOMPARE(GetReceivableFigures(end.addDays(200)).total, total);
        // The orders list and its export show each order's amount and unpriced items.
        using Listed = std::pair<qint64, int>;  // an order's amount in fen, its unpriced items
        std::map<int, Listed> listed;
        ForEachOrder(OrderQuery{}, [&listed](const TOrderRow &row) {
            listed[row.order.owid] = {row.amount.fen(), row.unpriced};
            return true;
        });
        for (const TOrderRow &row : FindOrders(OrderQuery{}, 1, 1000)) {
            QCOMPARE(Listed(row.amount.fen(), row.unpriced), listed[row.order.owid]);
        }
        for (const MoneyModel::Record &r : model.records) {
            if (!r.payment && r.live) {
                QCOMPARE(listed[r.id], Listed(r.amount.fen(), r.unpriced));
            }
        }
        if (QTest::currentTestFailed()) {
            return;
        }
    }
}

void TestPrices::keptAmountsFollowEveryWriter_data() {
    QTest::addColumn<QStringList>("sql");
    const QString later = QString::number(day(12, 20));
    QTest::newRow("item changed") << QStringList{
        "update outwarehouses_items set addrow1_m = 99.99 where owi_id = 1"};
    QTest::newRow("item to an order of the other customer")
        << QStringList{"update outwarehouses_items set owid = 3 where owi_id = 1"};
    QTest::newRow("item removed outright")
        << QStringList{"delete from outwarehouses_items where owi_id = 2"};
    QTest::newRow("item added, then priced") << QStringList{
        "insert into outwarehouses_items (owid, pid, addrow1_m, addrow1_w, "
        "create_time) values (2, 3, 12.5, 3, 0)",
        "insert into item_prices (owi_id, price, unit, manual) select max(owi_id), "
        "12345, '公斤', 1 from outwarehouses_items"};
    QTest::newRow("price changed")
        << QStringList{"update item_prices set price = 99999, unit = '公斤' where owi_id = 1"};
    QTest::newRow("price removed") << QStringList{"delete from item_prices where owi_id = 3"};
    QTest::newRow("order to another customer")
        << QStringList{"update outwarehouses set cid = 2 where owid = 1"};
    QTest::newRow("order deleted")
        << QStringList{"update outwarehouses set delete_time = 5 where owid = 2"};
    QTest::newRow("order deleted and restored")
        << QStringList{"update outwarehouses set delete_time = 5 where owid = 2",
                       "update outwarehouses set delete_time = 0 where owid = 2"};
    QTest::newRow("order removed outright")
        << QStringList{"delete from outwarehouses_items where owid = 1",
                       "delete from outwarehouses where owid = 1"};
    QTest::newRow("order dated after the day")
        << QStringList{"update outwarehouses set create_time = " + later + " where owid = 2"};
    QTest::newRow("payment deleted")
        << QStringList{"update payments set delete_time = 5 where payid = 1"};
    QTest::newRow("payment changed")
        << QStringList{"update payments set amount = 123456, cid = 2 where payid = 1"};
    QTest::newRow("payment removed outright")
        << QStringList{"delete from payments where payid = 2"};
    QTest::newRow("payment added") << QStringList{
        "insert into payments (cid, pay_time, amount, method, note, create_time, delete_time) "
        "values (1, " +
        QString::number(day(12, 3)) + ", 777, '现金', '', 0, 0)"};
    QTest::newRow("payment after the day")
        << QStringList{"update payments set pay_time = " + later + " where payid = 2"};
}

// What the file keeps of each order's and customer's amount follows every writer: what
// each customer owes at a day, and its age, equal what the items and payments say (each
// customer's account summed from them) and what the kept figures made afresh say.
void TestPrices::keptAmountsFollowEveryWriter() {
    QFETCH(QStringList, sql);
    TestDatabase db;
    seedCustomersAndProducts();
    AddPrice(priceOf(0, "全棉府绸", "", "米", "3.5", day(1, 1)));
    AddPrice(priceOf(2, "涤棉卡其", "", "公斤", "12.3456", day(1, 1)));
    for (const auto &[cid, when, pid, metres] :
         {std::tuple{1, day(9, 1), 1, "100.5"}, std::tuple{1, day(11, 20), 2, "33.33"},
          std::tuple{2, day(12, 1), 3, "250"}}) {
        shipOne(cid, when, pid, metres);
    }
    AddOutwarehouseItem(2, 1, rolls({{"10", "1"}}));
    AddPayment(paymentOf(1, day(10, 1), "100"));
    AddPayment(paymentOf(2, day(12, 2), "1000"));
    const QDate at(2026, 12, 10);
    for (const QString &statement : sql) {
        db.raw(statement);
    }
    const std::vector<TReceivable> kept = GetReceivables(at);
    for (int cid = 1; cid <= 2; ++cid) {
        const auto found = std::find_if(kept.begin(), kept.end(),
                                        [cid](const TReceivable &r) { return r.cid == cid; });
        const Money owed = GetAccount(cid, QDate(2000, 1, 1), at).closing;
        QCOMPARE(found == kept.end() ? Money{} : found->balance, owed);
    }
    if (!TestDatabase::onServer()) {
        db.raw("drop table order_amounts");
        CloseDatabase();
        OpenDatabase();
        QCOMPARE(GetReceivables(at), kept);
    }
}

LANTING_TEST_GUILESS_MAIN(TestPrices)
#include "tst_prices.moc"
