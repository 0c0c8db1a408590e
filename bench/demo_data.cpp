// Fills a database with a few believable records, for screenshots and demonstrations.
//   lanting_demo_data DIR      (DIR holds the database; lanting.ini gives its password)
#include "AppPaths.h"
#include "Clock.h"
#include "Losses.h"
#include "Payments.h"
#include "Prices.h"
#include "Receipts.h"
#include "umdlMain.h"

#include <QCoreApplication>

#include <cstdio>

// Opens the database under DIR and adds records in the order they depend on one another:
// customers, products, prices, orders with their items, then receipts, payments and a loss. Nearly
// all later steps name earlier rows by fixed numbers (customers 1 to 5, products 1 to 27, orders 6
// to 29) instead of asking for them, so the database must start empty and number its rows from 1.
// Moving or adding a step shifts those numbers. The exit status is 2 without a folder and 1 when a
// DatabaseError ends the run.
int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: lanting_demo_data DIR\n");
        return 2;
    }
    const ScopedDataDirectory home(QString::fromLocal8Bit(argv[1]));
    try {
        OpenDatabase();
        // Read once, so that every date below is an offset from the same day, even if the run
        // passes midnight.
        const QDate today = QDate::currentDate();
        const char *customers[][5] = {
            {"杭州锦绣纺织品有限公司", "锦绣纺织", "王建国", "13905710001", "wjg@jinxiu.cn"},
            {"绍兴柯桥恒丰布业", "恒丰布业", "李美华", "13858500002", "lmh@hengfeng.com"},
            {"苏州吴江盛泽丝绸厂", "盛泽丝绸", "张伟", "13912700003", "zw@shengze.cn"},
            {"宁波海曙华美服饰", "华美服饰", "陈晓燕", "13780000004", ""},
            {"上海七浦路时装批发", "七浦时装", "刘强", "13601600005", "lq@qipu.com"},
        };
        for (int i = 0; i < 5; ++i) {
            // Lives for one pass of the loop: 20, 16, 12, 8 and 4 days back, at 09:30.
            ScopedClock clock(QDateTime(today.addDays(-20 + i * 4), QTime(9, 30)));
            const auto text = [&](int field) { return QString::fromUtf8(customers[i][field]); };
            AddCustomer(text(0), text(1), text(2), text(3), text(4));
        }
        const char *colours[] = {"藏青", "大红", "米白", "墨绿", "浅灰", "天蓝"};
        const char *names[] = {"全棉府绸", "涤棉平布", "真丝双绉", "人棉印花布", "亚麻混纺"};
        // Names repeat every 5 products and colours every 6, so a pair would first recur after 30:
        // the 27 products all differ. Product number i + 1 has fabric names[i % 5].
        for (int i = 0; i < 27; ++i) {
            ScopedClock clock(QDateTime(today.addDays(-30 + i), QTime(10, 0)));
            AddProduct(QString::fromUtf8(names[i % 5]),
                       QStringLiteral("%1x%2 %3/%4").arg(40).arg(40).arg(133 + i).arg(72),
                       QString::fromUtf8(colours[i % 6]), QStringLiteral("G%1").arg(2401 + i),
                       QStringLiteral("HT-2026-%1").arg(100 + i, 3, 10, QLatin1Char('0')));
        }
        // Processing prices: every customer's for four of the five fabrics (亚麻混纺 has
        // none: its items are 未定价), and the first customer's own for 全棉府绸.
        const struct {
            int cid;
            const char *name;
            const char *unit;
            std::int64_t price;  // ten-thousandths of a yuan
        } prices[] = {{0, "全棉府绸", "米", 35000},
                      {0, "涤棉平布", "米", 28000},
                      {0, "真丝双绉", "公斤", 180000},
                      {0, "人棉印花布", "米", 42500},
                      {1, "全棉府绸", "米", 32000}};
        for (const auto &p : prices) {
            TPrice price;
            price.cid = p.cid;
            price.pname = QString::fromUtf8(p.name);
            price.unit = QString::fromUtf8(p.unit);
            // In ten-thousandths, 35000 is 3.50 yuan a metre and 180000 is 18.00 yuan a kilogram.
            price.price = Price::fromUnits(p.price);
            // A year back lies before the oldest delivery below, which is 115 days old.
            price.from_time = UnixTimeOfDate(today.addYears(-1));
            AddPrice(price);
        }
        // Older deliveries, 35 to 115 days back, so what is owed has an age.
        for (int i = 0; i < 5; ++i) {
            // Customers 1 to 5 get one delivery each, 35, 55, 75, 95 and 115 days old, which
            // reaches each age band of TReceivable beyond the first.
            const QDate day = today.addDays(-35 - i * 20);
            ScopedClock clock(QDateTime(day, QTime(14, 0)));
            const int owid = CreateOutwarehouse(1 + i % 5, UnixTimeOfDate(day));
            RollValues rolls;
            for (int r = 0; r < 6; ++r) {
                rolls.metres[size_t(r)] =
                    *Quantity::parse(QString(QString::number(100 + r) + u".5"));
                rolls.kilograms[size_t(r)] =
                    *Quantity::parse(QString(QString::number(24 + r % 3) + u".5"));
            }
            // Products 1, 2, 3, 4 and 1 again: the modulo of 4 keeps to the four fabrics that have
            // a price.
            AddOutwarehouseItem(owid, 1 + i % 4, rolls);
        }
        for (int i = 0; i < 24; ++i) {
            const QDate day = today.addDays(-23 + i);
            ScopedClock clock(QDateTime(day, QTime(15, 0)));
            AddOutwarehouse(1 + i % 5, UnixTimeOfDate(day));
            // One, two or three items in turn, which makes 48 items over the 24 orders.
            for (int k = 0; k < 1 + i % 3; ++k) {
                RollValues rolls;
                for (int r = 0; r < 3 + (i + k) % 6; ++r) {
                    rolls.metres[r] = *Quantity::parse(
                        QString(QString::number(95 + (i * 7 + r * 3) % 20) + u".5"));
                    rolls.kilograms[r] =
                        *Quantity::parse(QString(QString::number(22 + (i + r) % 6) + u".25"));
                }
                // The five older deliveries took order numbers 1 to 5, so pass i writes to order i
                // + 6. The first item is product i + 1 and the next ones follow it, so fabrics
                // without a price turn up here too.
                AddOutwarehouseItem(i + 6, 1 + (i + k) % 27, rolls);
            }
        }
        // The customers' own fabric: a receipt, some days before, for the first fabric of
        // every order (its contract), a few of them with their rolls; one loss.
        for (int i = 0; i < 24; ++i) {
            // Five days before order i + 6, for the same customer. Contract, fabric and
            // specification repeat the formulas of product i + 1: with i = 4 they are HT-2026-104,
            // 亚麻混纺 and 40x40 137/72.
            const QDate day = today.addDays(-28 + i);
            ScopedClock clock(QDateTime(day, QTime(8, 30)));
            TReceipt r;
            r.cid = 1 + i % 5;
            r.receive_time = UnixTimeOfDate(day);
            r.contract_no = QStringLiteral("HT-2026-%1").arg(100 + i % 27, 3, 10, QLatin1Char('0'));
            r.their_no = QStringLiteral("SH-%1").arg(3100 + i * 7);
            TReceiptLine line;
            line.pname = QString::fromUtf8(names[i % 5]);
            line.pspec = QStringLiteral("40x40 %1/72").arg(133 + i % 27);
            // Every third receipt lists its eight rolls; the others carry totals only, for example
            // 9 rolls, 810 m and 193 kg when i = 1.
            if (i % 3 == 0) {
                for (int roll = 0; roll < 8; ++roll) {
                    line.metres[size_t(roll)] =
                        *Quantity::parse(QString(QString::number(98 + (i + roll * 5) % 9) + u".5"));
                    line.kilograms[size_t(roll)] =
                        *Quantity::parse(QString(QString::number(23 + roll % 4) + u".75"));
                }
            } else {
                line.total_rolls = 8 + i % 4;
                line.total_m = Quantity::fromInteger(800 + i * 10);
                line.total_w = Quantity::fromInteger(190 + i * 3);
            }
            r.lines = {line};
            AddReceipt(r);
        }
        // Payments: each customer paid part of what it owed, some by acceptance bill.
        const char *methods[] = {"转账", "承兑", "现金", "转账", "其他"};
        for (int c = 1; c <= 5; ++c) {
            TPayment payment;
            payment.cid = c;
            payment.pay_time = UnixTimeOfDate(today.addDays(-12 + c));
            // From 520.50 yuan for customer 1 (52050 fen) to 2520.50 for customer 5.
            payment.amount = Money::fromFen(50000 * c + 2050);
            payment.method = QString::fromUtf8(methods[c - 1]);
            // Customer 2 is the one whose method is 承兑, so only that payment has a bill number.
            payment.note = c == 2 ? QStringLiteral("银承 3102 0051 2026") : QString();
            AddPayment(payment);
        }
        TLoss loss;
        loss.cid = 1;
        // The contract of customer 1's first receipt (28 days back) and order (23 days back), so
        // the loss, 10 days back, follows both.
        loss.contract_no = QStringLiteral("HT-2026-100");
        loss.loss_time = UnixTimeOfDate(today.addDays(-10));
        loss.metres = Quantity::fromInteger(18);
        loss.kilograms = *Quantity::parse(u"4.5");
        loss.reason = QStringLiteral("缩率");
        AddLoss(loss);
    } catch (const DatabaseError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
