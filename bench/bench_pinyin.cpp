// Chinese names by pinyin, at size: a search by initials over every customer and every
// product, a page of the customers (and of the products and orders) in pinyin order, and
// what the keys add to a save. Runs on a database made by bench_datastore (--keep DIR,
// --scale N), whose names it first makes like a real company's once: customers named
// from places, words and trades, products of about a thousand 品名.
//
//   bench_datastore --keep DIR --scale 10 --runs 3   (once)
//   bench_pinyin --keep DIR [--runs N]
#include "AppPaths.h"
#include "BenchTiming.h"
#include "Connection.h"
#include "ListQueries.h"
#include "NameKeys.h"
#include "SqlStatement.h"
#include "umdlMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>
#include <functional>

namespace {

// The query must name its value n, since that is the column read here. A query that gives no row
// counts as 0.
qint64 scalar(const QString &sql) {
    SqlStatement s(sql);
    s.open();
    return s.next() ? s.integer(QStringLiteral("n")) : 0;
}

// Draws one entry, each equally likely. The list must not be empty: bounded(n) gives 0 to n - 1,
// and at() needs an index that exists.
QString pick(QRandomGenerator &random, const QStringList &from) {
    return from.at(qsizetype(random.bounded(quint32(from.size()))));
}

const QStringList kPlaces{"杭州", "绍兴", "柯桥", "苏州", "吴江", "盛泽", "南通", "重庆",
                          "长沙", "厦门", "乐清", "常州", "无锡", "嘉兴", "湖州", "宁波",
                          "温州", "佛山", "广州", "深圳", "石狮", "晋江", "义乌", "海宁"};
// Some of these characters have more than one reading, as 重 (chong, zhong), 长 (chang, zhang), 乐
// (le, yue) and 行 (hang, xing).
const QStringList kWords{"恒", "丰", "华", "美", "锦", "绣", "天", "虹", "金", "鑫",
                         "盛", "达", "宏", "源", "泰", "和", "兴", "隆", "瑞", "祥",
                         "永", "昌", "新", "行", "长", "乐", "重", "曾", "银", "朝"};
const QStringList kTrades{"纺织有限公司", "印染有限公司", "布业有限公司", "服饰有限公司",
                          "家纺有限公司", "贸易有限公司", "丝绸有限公司", "织造厂"};
const QStringList kFinishes{"", "弹力", "磨毛", "提花", "涂层", "防水", "阻燃", "色织"};
const QStringList kFibres{"全棉", "涤棉",   "涤纶", "锦纶", "人棉",
                          "天丝", "莫代尔", "麻棉", "真丝", "羊毛"};
const QStringList kWeaves{"府绸", "平布", "贡缎", "斜纹", "帆布", "牛津布",
                          "雪纺", "乔其", "色丁", "汗布", "罗纹", "灯芯绒"};

// Names as a company's: written by SQL (another tool, to the program), then keyed as the
// program keys what another tool wrote.
void nameLikeACompany() {
    QElapsedTimer timer;
    timer.start();
    // The seed is fixed, so a database made again by the same build draws the same names, and
    // timings can be compared between runs.
    QRandomGenerator random(20270104);
    {
        // The transaction has a block of its own, so that it is committed and gone before the
        // keying below begins.
        WriteTransaction write;
        SqlStatement customer(QStringLiteral(
            "update customers set cname_full = :full, cname_short = :short where cid = :cid"));
        // The highest number is the loop's bound, not the row count: where a cid is missing in
        // between, the update simply touches no row.
        const qint64 customers = scalar(QStringLiteral("select max(cid) as n from customers"));
        for (qint64 cid = 1; cid <= customers; ++cid) {
            // The two words are kept aside because they serve twice: 恒 and 丰 make the short name
            // 恒丰 and also the middle of the full name, as in 杭州恒丰纺织有限公司.
            const QString words = pick(random, kWords) + pick(random, kWords);
            customer
                .bindText(QStringLiteral(":full"),
                          pick(random, kPlaces) + words + pick(random, kTrades))
                .bindText(QStringLiteral(":short"), words)
                .bindInt(QStringLiteral(":cid"), cid);
            customer.exec();
        }
        // A temporary table belongs to this session alone, so it leaves nothing behind in the
        // database that is kept.
        SqlStatement names(
            QStringLiteral("create temporary table bench_names (n integer primary "
                           "key, name varchar)"));
        names.exec();
        SqlStatement name(QStringLiteral("insert into bench_names (n, name) values (:n, :name)"));
        // Numbers the names from 0 without a gap, 8 x 10 x 12 = 960 in all, so that they match the
        // remainders taken below.
        int n = 0;
        for (const QString &finish : kFinishes) {
            for (const QString &fibre : kFibres) {
                for (const QString &weave : kWeaves) {
                    name.bindInt(QStringLiteral(":n"), n++)
                        .bindText(QStringLiteral(":name"), finish + fibre + weave);
                    name.exec();
                }
            }
        }
        // One statement renames all the products. The remainder of pid by 960 lies between 0 and
        // 959, and each of these is a row of bench_names: pid 960 takes name 0 and pid 961 takes
        // name 1. After the loops n is the number of names, not the last one's number.
        SqlStatement(QStringLiteral("update products set pname = (select name from bench_names "
                                    "where n = products.pid % ") +
                     QString::number(n) + u')')
            .exec();
        write.commit();
    }
    // Must follow the commit, for it has to find the names as another tool would have left them.
    // Its time is part of the seconds printed.
    const int made = KeyNamesWrittenElsewhere();
    std::printf("names made like a company's in %.1f s (%d names keyed)\n",
                double(timer.elapsed()) / 1000.0, made);
}

// A search's first page and its count (what search returns), with how many it found.
void reportFound(const char *what, const char *typed, int runs,
                 const std::function<int()> &search) {
    // Each run overwrites it, so the number printed is the last run's. The search does not change
    // the data, so the runs agree.
    int found = 0;
    const Stats s = TimeRuns([&] { found = search(); }, runs);
    char name[80];
    std::snprintf(name, sizeof name, "%s found by \"%s\" (page, count)", what, typed);
    ReportGoal(name, s, 50);
    std::printf("  (%d %s)\n", found, what);
}

// Initials, whole syllables, a character mixed with an initial (恒f) and a text that no made name
// contains: the last shows what a search costs when nothing ends it early.
void reportSearches(int runs) {
    // The customers tab's grid: its first 200 found, no count.
    for (const char *typed : {"hf", "hengfeng", "不存在"}) {
        char name[80];
        std::snprintf(name, sizeof name, "customers' grid, \"%s\" (200, no count)", typed);
        ReportGoal(
            name, TimeRuns([typed] { FindCustomers(QString::fromUtf8(typed), 1, 200); }, runs), 50);
    }
    for (const char *typed : {"hf", "hzhf", "zq", "恒f", "hengfeng", "不存在"}) {
        const QString text = QString::fromUtf8(typed);
        // One run does both calls, so the goal of 50 holds for the page and the count together,
        // not for each.
        reportFound("customers", typed, runs, [&text] {
            FindCustomers(text, 1, 20);
            return CountCustomers(text);
        });
    }
    for (const char *typed : {"qmfc", "tlxf", "dm"}) {
        ProductQuery query;
        query.text = QString::fromUtf8(typed);
        reportFound("products", typed, runs, [&query] {
            FindProducts(query, 1, 20);
            return CountProducts(query);
        });
    }
    ReportGoal("the editor's picker, \"qmfc\"",
               TimeRuns([] { PickProducts(QStringLiteral("qmfc")); }, runs), 50);
}

void reportOrders(int runs) {
    const int customers = CountCustomers(QString());
    // At 20 a page, customers / 40 is the page halfway and customers / 20 the last full one:
    // 10,000 customers give pages 1, 250 and 500. A late page shows what skipping the rows before
    // it costs.
    for (const int page : {1, customers / 40, customers / 20}) {
        char name[80];
        std::snprintf(name, sizeof name, "customers by name, page %d of 20", page);
        ReportGoal(
            name,
            TimeRuns([page] { FindCustomers(QString(), page, 20, CustomerSort::Name); }, runs), 50);
    }
    // A page size of 0 asks for all the rows. The goal of 1e9 is one that no run comes near, so
    // this line reports a time without judging it.
    ReportGoal("every customer by name (the choices' list)",
               TimeRuns([] { FindCustomers(QString(), 1, 0, CustomerSort::Name); }, runs), 1e9);
    ProductQuery products;
    products.sortBy = ProductSort::Name;
    products.descending = false;
    // Page 4000 of 20 rows starts after 79,980 products, so the two pages set the cheapest case
    // beside a deep one.
    for (const int page : {1, 4000}) {
        char name[80];
        std::snprintf(name, sizeof name, "products by 品名, page %d", page);
        ReportGoal(name, TimeRuns([&] { FindProducts(products, page, 20); }, runs), 1e9);
    }
    OrderQuery orders;
    orders.sortBy = OrderSort::Customer;
    orders.descending = false;
    // Page 5000 starts after 99,980 orders.
    for (const int page : {1, 5000}) {
        char name[80];
        std::snprintf(name, sizeof name, "orders by customer name, page %d", page);
        ReportGoal(name, TimeRuns([&] { FindOrders(orders, page, 20); }, runs), 1e9);
    }
}

// What the keys add to a save: their upsert for a customer's two new names, inside the
// save's transaction (a name already keyed adds nothing), and the triggers' look-up.
void reportSaves(int runs) {
    // Shared by the timings below, so that no two calls of fresh() in one run of the program give
    // the same name. A repeated name would already have its key and cost less.
    int n = 0;
    const auto fresh = [&n] { return QStringLiteral("新客户%1纺织有限公司").arg(++n); };
    ReportGoal(
        "a customer's save, two new names",
        TimeRuns([&] { AddCustomer(fresh(), QString(), QString(), QString(), QString()); }, runs),
        1e9);
    // A single transaction spans all the runs, so neither its start nor its end is in the figure:
    // only the work of Keep is timed.
    Connection::beginWrite();
    const Stats keys = TimeRuns(
        [&] {
            // The entries of a braced list are evaluated from left to right, so n has already been
            // raised by fresh() when the short name uses it: 新客户21纺织有限公司 goes with 简称21.
            NameKeys::Keep({fresh(), QStringLiteral("简称%1").arg(n)});
        },
        runs);
    // Takes back the keys just added, whose names belong to no customer.
    Connection::rollbackWrite();
    ReportGoal("  of which the keys of two new names", keys, 0.2);
    const int pid = int(scalar(QStringLiteral("select max(pid) as n from products")));
    // Each run writes the same values to the same product, so from the second run on at the latest
    // the name has its key.
    ReportGoal("a product's save, its 品名 known",
               TimeRuns(
                   [&] {
                       UpdateProduct(pid, QStringLiteral("全棉府绸"), QStringLiteral("40x40"),
                                     QString(), QString(), QString());
                   },
                   runs),
               1e9);
}

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // Has to come before the first output. Each line then appears as soon as it is complete, even
    // when the output goes to a file or a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const BenchArgs args(argc, argv, 20);
    if (!EnsureBenchDatabase(args.folder(), args.scale)) {
        std::fprintf(stderr, "no benchmark database in %s\n", qPrintable(args.folder()));
        return 2;
    }
    // Must be in place before OpenDatabase, and lasts until main returns, so that the whole run
    // uses the benchmark's folder.
    const ScopedDataDirectory home(args.folder());
    SetInitialPasswordProvider([] { return std::optional<QString>(QStringLiteral("bench")); });
    OpenDatabase();
    // The names made here begin with a place, and the customers added by reportSaves with 新客户, so
    // once the renaming is done this finds nothing and later runs skip it.
    if (scalar(QStringLiteral("select count(*) as n from customers where cname_full like "
                              "'客户公司%'")) > 0) {
        nameLikeACompany();
    }
    std::printf("%lld customers, %lld products, %lld names keyed\n",
                scalar(QStringLiteral("select count(*) as n from customers")),
                scalar(QStringLiteral("select count(*) as n from products")),
                scalar(QStringLiteral("select count(*) as n from name_keys")));
    // The saves come last because they add customers, which would otherwise be among those that
    // the searches and pages go through.
    reportSearches(args.runs);
    reportOrders(args.runs);
    reportSaves(args.runs);
    CloseDatabase();
    return 0;
}
