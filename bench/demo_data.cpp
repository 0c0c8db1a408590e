// Fills a database with a few believable records, for screenshots and demonstrations.
//   lanting_demo_data DIR      (DIR holds the database; lanting.ini gives its password)
#include "AppPaths.h"
#include "Clock.h"
#include "Losses.h"
#include "Receipts.h"
#include "umdlMain.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: lanting_demo_data DIR\n");
        return 2;
    }
    const ScopedDataDirectory home(QString::fromLocal8Bit(argv[1]));
    try {
        OpenDatabase();
        const QDate today = QDate::currentDate();
        const char *customers[][5] = {
            {"杭州锦绣纺织品有限公司", "锦绣纺织", "王建国", "13905710001", "wjg@jinxiu.cn"},
            {"绍兴柯桥恒丰布业", "恒丰布业", "李美华", "13858500002", "lmh@hengfeng.com"},
            {"苏州吴江盛泽丝绸厂", "盛泽丝绸", "张伟", "13912700003", "zw@shengze.cn"},
            {"宁波海曙华美服饰", "华美服饰", "陈晓燕", "13780000004", ""},
            {"上海七浦路时装批发", "七浦时装", "刘强", "13601600005", "lq@qipu.com"},
        };
        for (int i = 0; i < 5; ++i) {
            ScopedClock clock(QDateTime(today.addDays(-20 + i * 4), QTime(9, 30)));
            const auto text = [&](int field) { return QString::fromUtf8(customers[i][field]); };
            AddCustomer(text(0), text(1), text(2), text(3), text(4));
        }
        const char *colours[] = {"藏青", "大红", "米白", "墨绿", "浅灰", "天蓝"};
        const char *names[] = {"全棉府绸", "涤棉平布", "真丝双绉", "人棉印花布", "亚麻混纺"};
        for (int i = 0; i < 27; ++i) {
            ScopedClock clock(QDateTime(today.addDays(-30 + i), QTime(10, 0)));
            AddProduct(QString::fromUtf8(names[i % 5]),
                       QStringLiteral("%1x%2 %3/%4").arg(40).arg(40).arg(133 + i).arg(72),
                       QString::fromUtf8(colours[i % 6]), QStringLiteral("G%1").arg(2401 + i),
                       QStringLiteral("HT-2026-%1").arg(100 + i, 3, 10, QLatin1Char('0')));
        }
        for (int i = 0; i < 24; ++i) {
            const QDate day = today.addDays(-23 + i);
            ScopedClock clock(QDateTime(day, QTime(15, 0)));
            AddOutwarehouse(1 + i % 5, UnixTimeOfDate(day));
            for (int k = 0; k < 1 + i % 3; ++k) {
                RollValues rolls;
                for (int r = 0; r < 3 + (i + k) % 6; ++r) {
                    rolls.metres[r] = *Quantity::parse(
                        QString(QString::number(95 + (i * 7 + r * 3) % 20) + u".5"));
                    rolls.kilograms[r] =
                        *Quantity::parse(QString(QString::number(22 + (i + r) % 6) + u".25"));
                }
                AddOutwarehouseItem(i + 1, 1 + (i + k) % 27, rolls);
            }
        }
        // The customers' own fabric: a receipt, some days before, for the first fabric of
        // every order (its contract), a few of them with their rolls; one loss.
        for (int i = 0; i < 24; ++i) {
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
        TLoss loss;
        loss.cid = 1;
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
