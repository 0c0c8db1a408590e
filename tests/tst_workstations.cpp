// Several workstations on one database (run on the file and on a server): writers at
// the same moment lose and duplicate nothing, and a record deleted elsewhere is never
// written into.
#include "AppFixture.h"
#include "ListQueries.h"
#include "RollValuesFixture.h"

#include <QComboBox>
#include <QListWidget>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>

class TestWorkstations : public QObject {
    Q_OBJECT
private slots:
    void twoWritersAtOnce();
    void aRecordDeletedElsewhereIsNotWritten();
    void anItemDeletedElsewhereIsNotWritten();
};

void TestWorkstations::twoWritersAtOnce() {
    TestDatabase db;
    constexpr int kEach = 150;
    const QString writer = QCoreApplication::applicationDirPath() + "/lanting_crash_writer";
    QList<QProcess *> processes;
    for (int i = 0; i < 2; ++i) {
        auto *p = new QProcess(this);
        p->start(writer, {db.dir(), QString::number(kEach)});
        processes << p;
    }
    QSet<QString> reported;
    for (QProcess *p : processes) {
        QVERIFY(p->waitForFinished(120000));
        QCOMPARE(p->exitCode(), 0);
        for (const QByteArray &line : p->readAllStandardOutput().split('\n')) {
            if (line.startsWith("C ") || line.startsWith("P ")) {
                reported << QString::fromUtf8(line);
            }
        }
    }
    QCOMPARE(reported.size(), 2 * kEach);
    // Every reported record is there once, with an id of its own.
    const QStringList customers = db.raw("select cname_full from customers");
    const QStringList products = db.raw("select pname from products");
    QCOMPARE(customers.size() + products.size(), 2 * kEach);
    QCOMPARE(QSet<QString>(customers.begin(), customers.end()).size(), int(customers.size()));
    QCOMPARE(db.rawInt("select count(distinct cid) from customers"), customers.size());
    for (const QString &line : reported) {
        const QString tag = line.mid(2);
        QVERIFY2(line.startsWith('C') ? customers.contains("客户" + tag)
                                      : products.contains("产品" + tag),
                 qPrintable(line));
    }
}

void TestWorkstations::aRecordDeletedElsewhereIsNotWritten() {
    App app([] {
        AddCustomer("甲公司", "甲", "", "", "");
        AddCustomer("乙公司", "乙", "", "", "");
    });
    app.showTab("tsCustomer");
    auto *list = app.find<QListWidget>("lvCustomers");
    QListWidgetItem *first = list->item(0);  // 乙公司, the newest
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(first).center());
    QCOMPARE(app.find<QLineEdit>("edtCnameFull")->text(), "乙公司");
    // Another workstation deletes it meanwhile.
    app.db.raw("update customers set delete_time = 1 where cid = 2");
    app.find<QLineEdit>("edtCnameFull")->setText("乙公司（改）");
    QTest::mouseClick(app.find<QPushButton>("btnCustomerSave"), Qt::LeftButton);
    QCOMPARE(app.prompter.messages, QStringList{"该记录已被其他电脑删除"});
    QCOMPARE(app.db.raw("select cname_full from customers where cid = 2"), QStringList{"乙公司"});
    // The list shows the database as it is now.
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text().trimmed(), "甲公司");
}

void TestWorkstations::anItemDeletedElsewhereIsNotWritten() {
    App app([] {
        AddCustomer("甲公司", "甲", "", "", "");
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 1)));
        AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
        AddOutwarehouseItem(1, 1, rolls({{"100", "25"}}));
    });
    TfrmOutwarehouse &editor = app.windows->frmOutwarehouse;
    editor.LoadOutwarehouse(1);
    editor.show();
    editor.LoadOutwarehouseItem(1);
    app.db.raw("delete from outwarehouses_items where owi_id = 1");
    QTest::mouseClick(child<QPushButton>(&editor, "btnOHSave"), Qt::LeftButton);
    QCOMPARE(app.prompter.messages, QStringList{"该记录已被其他电脑删除"});
    QVERIFY(GetOutwarehouseItems(1).empty());  // not written back
    // An order deleted elsewhere takes no new item either.
    app.prompter.clear();
    app.db.raw("update outwarehouses set delete_time = 1 where owid = 1");
    editor.LoadOutwarehouse(1);
    child<QComboBox>(&editor, "cbCustomers")->setCurrentIndex(0);
    QTest::mouseClick(child<QPushButton>(&editor, "btnOHSave"), Qt::LeftButton);
    QCOMPARE(app.prompter.messages, QStringList{"该记录已被其他电脑删除"});
    QVERIFY(GetOutwarehouseItems(1).empty());
    editor.close();
}

QTEST_MAIN(TestWorkstations)
#include "tst_workstations.moc"
