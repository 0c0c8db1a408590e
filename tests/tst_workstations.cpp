// Several workstations on one database (run on the file and on a server): writers at
// the same moment lose and duplicate nothing, and a record deleted elsewhere is never
// written into.
#include "AppFixture.h"
#include "BusyWait.h"
#include "ChangeLog.h"
#include "ChangeNotices.h"
#include "CopyToServer.h"
#include "HandlerGuard.h"
#include "ListQueries.h"
#include "LiveWrites.h"
#include "RollChecks.h"
#include "RollValuesFixture.h"
#include "ServerBackup.h"
#include "TestMain.h"

#include "DatabaseEngine.h"
#include "DateField.h"
#include "uResourcelessLoginForm.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <thread>

class TestWorkstations : public QObject {
    Q_OBJECT
private slots:
    void twoWritersAtOnce();
    void twoRestoresAtOnceGiveOne();
    void aLostServerIsSaidOnceAndRetried();
    void nothingUsesTheDatabaseWhileAStatementWaits();
    void aRecordDeletedElsewhereIsNotWritten();
    void anItemDeletedElsewhereIsNotWritten();
    void theCheckAndTheWriteAreOne_data();
    void theCheckAndTheWriteAreOne();
    void aChangeElsewhereIsNotOverwritten_data();
    void aChangeElsewhereIsNotOverwritten();
    void theOperatorChoosesAfterAChange_data();
    void theOperatorChoosesAfterAChange();
    void rollValuesChangedElsewhere();
    void aDeletionSeesTheChangeFirst();
    void anotherWorkstationsChangesShowAtOnce();
    void aBusyFileIsWaitedFor_data();
    void aBusyFileIsWaitedFor();
    void theOperatorMayStopWaiting();
    void theWaitShowsAfterASecond();
    void copyFileToServer();
    void theProgramWorksOnTheServer();
    void aLostConnectionIsTakenUpAgain();
    void oldServerDumpsArePruned();
    void theServersBackupIsADump();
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
        // Windows writes a standard output line ending as "\r\n".
        for (const QByteArray &raw : p->readAllStandardOutput().split('\n')) {
            const QByteArray line = raw.trimmed();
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

// The window between the check and the write, opened on purpose: another workstation
// (a second connection) deletes the record right there. The record is locked from the
// check on, so that deletion waits (and here gives up) and the write lands in a live
// record; once the deletion has gone through, the next write is refused and writes
// nothing. On both engines.
void TestWorkstations::theCheckAndTheWriteAreOne_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("deletion");  // the other workstation's
    QTest::addColumn<QString>("readBack");  // what the write changed
    QTest::newRow("customer") << "customer"
                              << "update customers set delete_time = 7 where cid = 1"
                              << "select cname_full from customers where cid = 1";
    QTest::newRow("product") << "product"
                             << "update products set delete_time = 7 where pid = 1"
                             << "select pname from products where pid = 1";
    QTest::newRow("order") << "order"
                           << "update outwarehouses set delete_time = 7 where owid = 1"
                           << "select create_time from outwarehouses where owid = 1";
    QTest::newRow("item") << "item"
                          << "delete from outwarehouses_items where owi_id = 1"
                          << "select pid from outwarehouses_items where owi_id = 1";
    QTest::newRow("the item's order") << "item"
                                      << "update outwarehouses set delete_time = 7 where owid = 1"
                                      << "select pid from outwarehouses_items where owi_id = 1";
}

void TestWorkstations::theCheckAndTheWriteAreOne() {
    QFETCH(QString, kind);
    QFETCH(QString, deletion);
    QFETCH(QString, readBack);
    TestDatabase db;
    AddCustomer("甲公司", "甲", "", "", "");
    AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
    AddProduct("涤棉平布", "45x45", "米白", "G2", "HT-2");
    AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 1)));
    AddOutwarehouseItem(1, 1, rolls({{"100", "25"}}));
    // The other workstation gives up quickly on a locked record.
    db.raw(TestDatabase::onServer() ? QStringLiteral("set lock_timeout = '300ms'")
                                    : QStringLiteral("pragma busy_timeout = 300"));
    int round = 0;
    const auto write = [&kind, &round] {
        ++round;
        const QString name = QStringLiteral("改%1").arg(round);
        if (kind == u"customer") {
            WriteToLiveRecord(DeletedKind::Customer, 1,
                              [&name] { UpdateCustomer(1, name, "", "", "", ""); });
        } else if (kind == u"product") {
            WriteToLiveRecord(DeletedKind::Product, 1,
                              [&name] { UpdateProduct(1, name, "", "", "", ""); });
        } else if (kind == u"order") {
            WriteToLiveRecord(DeletedKind::Order, 1, [round] {
                UpdateOutwarehouse(1, 1, UnixTimeOfDate(QDate(2026, 12, 1).addDays(round)));
            });
        } else {
            WriteToLiveOrderItem(1, 1, [] {
                UpdateOutwarehouseItem(1, 1, 2, rolls({{"9", "1"}}));
            });
        }
    };
    bool deletedInTheWindow = true;
    SetWriteCheckHook([&deletion, &deletedInTheWindow] {
        QSqlQuery other(QSqlDatabase::database("raw"));
        deletedInTheWindow = other.exec(deletion);
    });
    write();
    SetWriteCheckHook({});
    QVERIFY(!deletedInTheWindow);  // the lock kept it out until the write was done
    const QStringList written = db.raw(readBack);
    QCOMPARE(written.size(), 1);
    // Now the deletion goes through; a write after it is refused and changes nothing.
    db.raw(deletion);
    bool refused = false;
    try {
        write();
    } catch (const RecordGone &) {
        refused = true;
    }
    QVERIFY(refused);
    if (deletion.startsWith("update")) {
        QCOMPARE(db.raw(readBack), written);
    } else {
        QVERIFY(db.raw(readBack).isEmpty());
    }
}

// Two workstations edit one record: the later save, made from what its operator loaded
// before the other's change, writes nothing and says what changed. On both engines.
void TestWorkstations::aChangeElsewhereIsNotOverwritten_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("change");  // the other workstation's
    QTest::addColumn<QString>("label");   // the field the operator reads about
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("readBack");  // what this workstation's save would change
    QTest::newRow("customer") << "customer"
                              << "update customers set phone = '13900000009' where cid = 1"
                              << "联系手机"
                              << "13900000009"
                              << "select cname_full from customers where cid = 1";
    QTest::newRow("product") << "product"
                             << "update products set plot_no = 'G9' where pid = 1"
                             << "缸号"
                             << "G9"
                             << "select pname from products where pid = 1";
    QTest::newRow("order") << "order"
                           << "update outwarehouses set cid = 2 where owid = 1"
                           << "客户"
                           << "乙公司"
                           << "select create_time from outwarehouses where owid = 1";
    QTest::newRow("item roll") << "item"
                               << "update outwarehouses_items set addrow1_m = 48.5 where owi_id = 1"
                               << "第1匹 米数"
                               << "48.50"
                               << "select addrow2_w from outwarehouses_items where owi_id = 1";
    QTest::newRow("item product") << "item"
                                  << "update outwarehouses_items set pid = 2 where owi_id = 1"
                                  << "产品"
                                  << "涤棉平布 45x45"
                                  << "select addrow2_w from outwarehouses_items where owi_id = 1";
}

void TestWorkstations::aChangeElsewhereIsNotOverwritten() {
    QFETCH(QString, kind);
    QFETCH(QString, change);
    QFETCH(QString, label);
    QFETCH(QString, current);
    QFETCH(QString, readBack);
    TestDatabase db;
    AddCustomer("甲公司", "甲", "张三", "13800000001", "");
    AddCustomer("乙公司", "乙", "", "", "");
    AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
    AddProduct("涤棉平布", "45x45", "米白", "G2", "HT-2");
    AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 1)));
    AddOutwarehouseItem(1, 1, rolls({{"49.8", "12"}, {"50", "7"}}));
    const auto load = [&kind] {
        if (kind == u"customer") {
            return VersionOf(GetCustomer(1));
        }
        if (kind == u"product") {
            return VersionOf(GetProduct(1));
        }
        if (kind == u"order") {
            return VersionOf(GetOutwarehouse(1));
        }
        return VersionOf(*GetOutwarehouseItem(1));
    };
    const auto save = [&kind](const RecordVersion &loaded) {
        if (kind == u"customer") {
            WriteToLiveRecord(
                DeletedKind::Customer, 1, [] { UpdateCustomer(1, "我的", "", "", "", ""); },
                loaded);
        } else if (kind == u"product") {
            WriteToLiveRecord(
                DeletedKind::Product, 1, [] { UpdateProduct(1, "我的", "", "", "", ""); }, loaded);
        } else if (kind == u"order") {
            WriteToLiveRecord(
                DeletedKind::Order, 1,
                [] { UpdateOutwarehouse(1, 1, UnixTimeOfDate(QDate(2026, 12, 9))); }, loaded);
        } else {
            WriteToLiveOrderItem(
                1, 1,
                [] {
                    UpdateOutwarehouseItem(1, 1, 1, rolls({{"49.8", "12"}, {"50", "9"}}));
                },
                loaded);
        }
    };
    const RecordVersion loaded = load();
    const QStringList before = db.raw(readBack);
    db.raw(change);
    const RecordVersion afterChange = load();
    try {
        save(loaded);
        QFAIL("the save went through over the other workstation's change");
    } catch (const RecordChanged &e) {
        QCOMPARE(e.message(), "该记录已被其他电脑修改");
        QCOMPARE(e.changes().size(), size_t(1));
        QCOMPARE(e.changes()[0].label, label);
        QCOMPARE(e.changes()[0].current, current);
        QVERIFY(e.details().contains(label + "：" + current));
        QCOMPARE(e.current(), afterChange);
    }
    QCOMPARE(db.raw(readBack), before);  // nothing written
    QCOMPARE(load(), afterChange);
    // Saved again from what is stored now: the operator knowingly replaces it.
    save(afterChange);
    QVERIFY(db.raw(readBack) != before);
    // A version of the record as saved just now goes through too.
    save(load());
}

// The operator meets the other workstation's change in the customer form: the typed
// text stays until the operator chooses. 重新读取 loads the current values; keeping the
// typed text and saving again replaces them.
void TestWorkstations::theOperatorChoosesAfterAChange_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("shown");   // the form's full name after the choice
    QTest::addColumn<QString>("stored");  // after saving once more
    QTest::newRow("重新读取") << 0 << "甲公司（新址）"
                              << "甲公司（新址）";
    QTest::newRow("保留我的修改") << 1 << "甲公司（我改的）"
                                  << "甲公司（我改的）";
}

void TestWorkstations::theOperatorChoosesAfterAChange() {
    QFETCH(int, choice);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    App app([] { AddCustomer("甲公司", "甲", "张三", "13800000001", ""); });
    app.showTab("tsCustomer");
    auto *list = app.find<QListWidget>("lvCustomers");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    auto *name = app.find<QLineEdit>("edtCnameFull");
    QCOMPARE(name->text(), "甲公司");
    app.db.raw("update customers set cname_full = '甲公司（新址）', phone = '139' where cid = 1");
    name->setFocus();
    name->selectAll();
    QVERIFY(TypeIntoFocus("甲公司（我改的）"));
    app.prompter.choiceAnswers << choice;
    QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(app.prompter.choices.size(), 1);
    const QString said = app.prompter.choices.first();
    QVERIFY2(said.contains("该记录已被其他电脑修改") && said.contains("公司全名：甲公司（新址）") &&
                 said.contains("联系手机：139") && said.endsWith("|重新读取/保留我的修改"),
             qPrintable(said));
    QVERIFY(app.prompter.messages.isEmpty());  // no success message
    QCOMPARE(app.db.raw("select cname_full from customers"), QStringList{"甲公司（新址）"});
    QCOMPARE(name->text(), shown);
    QCOMPARE(app.find<QLineEdit>("edtCustomerPhone")->text(),
             QString::fromLatin1(choice == 0 ? "139" : "13800000001"));
    // Saving again goes through without a question.
    QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(app.prompter.choices.size(), 1);
    QCOMPARE(app.prompter.successes, QStringList{"修改客户成功"});
    QCOMPARE(app.db.raw("select cname_full from customers"), QStringList{stored});
}

// Deleting a customer changed elsewhere since it was opened: refused with what changed,
// the form shows it as it is now, and a second deletion goes through.
void TestWorkstations::aDeletionSeesTheChangeFirst() {
    App app([] { AddCustomer("甲公司", "甲", "张三", "13800000001", ""); });
    app.showTab("tsCustomer");
    auto *list = app.find<QListWidget>("lvCustomers");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    app.db.raw("update customers set contact = '李四' where cid = 1");
    app.prompter.answers << true;
    app.action("acCustomerDel")->trigger();
    QCOMPARE(app.prompter.messages.size(), 1);
    QVERIFY2(app.prompter.messages.first().contains("联系人：李四"),
             qPrintable(app.prompter.messages.first()));
    QCOMPARE(app.db.rawInt("select delete_time from customers where cid = 1"), 0);
    QCOMPARE(app.find<QLineEdit>("edtCustomerContact")->text(), "李四");
    app.prompter.clear();
    app.prompter.answers << true;
    app.action("acCustomerDel")->trigger();
    QCOMPARE(app.prompter.successes, QStringList{"成功删除选中的客户"});
    QVERIFY(app.db.rawInt("select delete_time from customers where cid = 1") > 0);
}

// The editor's roll values: a roll changed elsewhere is not overwritten by the values
// typed here, and the typed values stay in the fields until the operator chooses.
void TestWorkstations::rollValuesChangedElsewhere() {
    App app([] {
        AddCustomer("甲公司", "甲", "", "", "");
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 1)));
        AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
        AddOutwarehouseItem(1, 1, rolls({{"49.8", "12"}, {"50", "7"}}));
    });
    TfrmOutwarehouse &editor = app.windows->frmOutwarehouse;
    editor.LoadOutwarehouse(1);
    editor.show();
    editor.LoadOutwarehouseItem(1);
    app.db.raw("update outwarehouses_items set addrow1_m = 48.5 where owi_id = 1");
    auto *roll2 = child<QDoubleSpinBox>(&editor, "edtAddrow2_m");
    roll2->selectAll();
    QTest::keyClicks(roll2, "51");
    app.prompter.choiceAnswers << 1;  // keep what was typed
    QTest::mouseClick(child<QPushButton>(&editor, "btnOHSave"), Qt::LeftButton);
    QCOMPARE(app.prompter.choices.size(), 1);
    QVERIFY2(app.prompter.choices.first().contains("第1匹 米数：48.5"),
             qPrintable(app.prompter.choices.first()));
    const std::optional<TOutwareHouseItem> stored = GetOutwarehouseItem(1);
    QCOMPARE(stored->metres(1), Quantity::fromText(QStringLiteral("48.5")));  // not written
    QCOMPARE(stored->metres(2), Quantity::fromText(QStringLiteral("50")));
    QCOMPARE(roll2->value(), 51.0);
    QCOMPARE(child<QDoubleSpinBox>(&editor, "edtAddrow1_m")->cleanText(), "49.80");
    // Saved again, the typed values knowingly replace the stored ones.
    QTest::mouseClick(child<QPushButton>(&editor, "btnOHSave"), Qt::LeftButton);
    QCOMPARE(app.prompter.successes, QStringList{"成功修改出库项目"});
    const std::optional<TOutwareHouseItem> item = GetOutwarehouseItem(1);
    QCOMPARE(item->metres(1), Quantity::fromText(QStringLiteral("49.8")));
    QCOMPARE(item->metres(2), Quantity::fromText(QStringLiteral("51")));
    editor.close();
}

// Another workstation on the server (a program of its own, then a session of its own)
// changes records: this window's lists show it without a reload, keeping the
// selection and what the operator is typing; a record deleted from under the form says
// so; the open order editor shows its bar.
void TestWorkstations::anotherWorkstationsChangesShowAtOnce() {
    if (!TestDatabase::onServer()) {
        QSKIP("needs the test server (the tst_workstations_pg run): the file has one program");
    }
    App app([] {
        AddCustomer("甲公司", "甲", "张三", "13800000001", "");
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 1)));
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 2)));
        AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
        AddOutwarehouseItem(1, 1, rolls({{"49.8", "12"}}));
    });
    QVERIFY(app.main().changeNotices()->listening());
    app.showTab("tsCustomer");
    auto *customers = app.find<QListWidget>("lvCustomers");
    QTest::mouseClick(customers->viewport(), Qt::LeftButton, {},
                      customers->visualItemRect(customers->item(0)).center());
    auto *phone = app.find<QLineEdit>("edtCustomerPhone");
    phone->setFocus();
    phone->selectAll();
    QTest::keyClicks(phone, "1390");  // half typed

    // A second program adds customers (and products) on the server.
    QProcess other;
    other.start(QCoreApplication::applicationDirPath() + "/lanting_crash_writer",
                {app.db.dir() + "/other", "4"});
    QVERIFY(other.waitForFinished(60000));
    QCOMPARE(other.exitCode(), 0);
    QTRY_COMPARE(customers->count(), 3);
    QCOMPARE(app.find<QLineEdit>("edtCnameFull")->text(), "甲公司");
    QCOMPARE(phone->text(), "1390");
    QVERIFY(phone->hasFocus());
    QCOMPARE(app.main().CurrentCustomerId(), 1);
    QTRY_COMPARE(app.main().ProductTotal(), 3);

    // The order in the form is deleted elsewhere: the form turns new and says why.
    app.showTab("tsOutbound");
    auto *orders = app.find<QTreeWidget>("lvOutwarehouses");
    QCOMPARE(orders->topLevelItemCount(), 2);
    QTest::mouseClick(orders->viewport(), Qt::LeftButton, {},
                      orders->visualItemRect(orders->topLevelItem(0)).center());
    QCOMPARE(app.main().CurrentOutwarehouseId(), 2);
    app.prompter.clear();
    app.db.raw("update outwarehouses set delete_time = 9 where owid = 2");
    QTRY_COMPARE(orders->topLevelItemCount(), 1);
    QTRY_COMPARE(app.prompter.messages, QStringList{"该记录已被其他电脑删除"});
    QCOMPARE(app.main().CurrentOutwarehouseId(), 0);

    // The open editor: a bar, and nothing typed is replaced until 重新载入.
    TfrmOutwarehouse &editor = app.windows->frmOutwarehouse;
    editor.LoadOutwarehouse(1);
    editor.show();
    auto *roll = child<QDoubleSpinBox>(&editor, "edtAddrow1_m");
    roll->setFocus();
    roll->selectAll();
    QTest::keyClicks(roll, "33");
    auto *items = child<QTableWidget>(&editor, "lvOhitem");
    QCOMPARE(items->rowCount(), 2);
    app.db.raw(
        "insert into outwarehouses_items (owid, pid, addrow1_m, addrow1_w, create_time) "
        "values (1, 1, 50, 10, 1)");
    QTRY_VERIFY(editor.changedBarShown());
    QCOMPARE(child<QLabel>(&editor, "lblChanged")->text(), "此出库单已被其他电脑修改");
    QCOMPARE(items->rowCount(), 2);
    QTest::keyClick(&editor, Qt::Key_F5);
    QCOMPARE(items->rowCount(), 4);
    QVERIFY(!editor.changedBarShown());
    QCOMPARE(roll->text(), "33");
    editor.close();

    // The recycle bin, open as a window of its own, shows a deletion made elsewhere.
    app.showTab("tsSetting");
    int shownAfter = -1;
    app.prompter.onShowModal = [&app, &shownAfter](QDialog &window) {
        window.setWindowModality(Qt::ApplicationModal);
        window.show();
        auto *deleted = child<QTreeWidget>(&window, "lvDeleted");
        const int before = deleted->topLevelItemCount();
        app.db.raw("update products set delete_time = 5 where pid = 1");
        (void)QTest::qWaitFor([&] { return deleted->topLevelItemCount() == before + 1; });
        shownAfter = deleted->topLevelItemCount() - before;
        window.hide();
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(app.find<QPushButton>("btnRecycleBin"), Qt::LeftButton);
    QCOMPARE(shownAfter, 1);
}

// Another program holds the file (a database browser's open write): the data store's
// reads, writes and start wait for it, and go through once it lets go.
void TestWorkstations::aBusyFileIsWaitedFor_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("write") << "write";
    QTest::newRow("read") << "read";
    QTest::newRow("start") << "start";
}

void TestWorkstations::aBusyFileIsWaitedFor() {
    if (TestDatabase::onServer()) {
        QSKIP("a file held by another program: the server has no such lock");
    }
    QFETCH(QString, action);
    TestDatabase db;
    AddCustomer("甲公司", "甲", "", "", "");
    if (action == u"start") {
        CloseDatabase();
    }
    db.raw("begin exclusive");
    QList<qint64> heard;
    SetBusyWaiter([&db, &heard](qint64 elapsed) {
        if (heard.isEmpty()) {
            db.raw("commit");  // the other program lets go
        }
        heard << elapsed;
        return true;
    });
    const auto unset = qScopeGuard([] { SetBusyWaiter({}); });
    if (action == u"write") {
        AddCustomer("乙公司", "乙", "", "", "");
        QCOMPARE(db.rawInt("select count(*) from customers"), 2);
    } else if (action == u"read") {
        QCOMPARE(FindCustomers(QString(), 1, 10).size(), size_t(1));
    } else {
        QVERIFY(OpenDatabase());
        QCOMPARE(GetCustomer(1).cname_full, "甲公司");
    }
    QVERIFY(heard.size() >= 2);
    QVERIFY(heard.first() >= 0);
    QCOMPARE(heard.last(), -1);  // the wait is over
}

// The operator stops waiting: nothing is written, the message says why in Chinese, and
// the next save, once the file is free, goes through.
void TestWorkstations::theOperatorMayStopWaiting() {
    if (TestDatabase::onServer()) {
        QSKIP("a file held by another program: the server has no such lock");
    }
    App app([] { AddCustomer("甲公司", "甲", "", "", ""); });
    app.showTab("tsCustomer");
    auto *name = app.find<QLineEdit>("edtCnameFull");
    name->setFocus();
    QVERIFY(TypeIntoFocus("乙公司"));
    app.db.raw("begin exclusive");
    SetBusyWaiter([](qint64 elapsed) { return elapsed < 0; });  // 取消 at once
    const auto unset = qScopeGuard([] { SetBusyWaiter({}); });
    QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(app.prompter.messages.size(), 1);
    QVERIFY2(app.prompter.messages.first().contains("另一个程序正在使用数据库") &&
                 app.prompter.messages.first().contains("数据没有任何改动"),
             qPrintable(app.prompter.messages.first()));
    app.db.raw("commit");
    QCOMPARE(app.db.rawInt("select count(*) from customers"), 1);
    QCOMPARE(name->text(), "乙公司");  // kept for the next try
    app.prompter.clear();
    QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(app.prompter.successes, QStringList{"保存客户成功"});
    QCOMPARE(app.db.rawInt("select count(*) from customers"), 2);
}

// The window of a wait: nothing for a passing lock, then what is going on and 取消.
void TestWorkstations::theWaitShowsAfterASecond() {
    QWidget owner;
    owner.show();
    BusyWaitWindow wait;
    QVERIFY(wait.waiting(200));
    QVERIFY(!wait.window());
    QVERIFY(wait.waiting(BusyWaitWindow::kShowAfterMs + 500));
    QProgressDialog *window = wait.window();
    QVERIFY(window && window->isVisible());
    QVERIFY(window->labelText().startsWith("另一个程序正在使用数据库"));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *cancel = window->findChild<QPushButton *>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), "取消");
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!wait.waiting(2500));  // the operator stopped waiting
    QVERIFY(wait.waiting(-1));
    QVERIFY(!wait.window());
}

void TestWorkstations::copyFileToServer() {
    if (!TestDatabase::onServer()) {
        QSKIP("needs the test server (the tst_workstations_pg run)");
    }
    TestDatabase db(false);  // an empty server
    // The company's file, as it has grown on one PC.
    const QByteArray url = qgetenv("LANTING_DATABASE_URL");
    qunsetenv("LANTING_DATABASE_URL");
    OpenDatabase();
    QVERIFY(CurrentEngine().hasLocalFolder());  // the file
    AddCustomer("甲公司", "甲", "张三", "138", "a@example.com");
    AddCustomer("乙公司", "乙", "", "", "");
    DeleteCustomer(1);
    AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
    AddOutwarehouse(2, UnixTimeOfDate(QDate(2026, 12, 1)));
    AddOutwarehouseItem(1, 1, rolls({{"0.1", "0.2"}, {"100.55", "25.25"}}));
    AddOutwarehouseItem(1, 1, rolls({{"0.3", "0"}}));
    DeleteOutwarehouseItem(2);  // ids with a gap
    CheckScannedRoll(1, "LT1-1-1-2");
    UpdateSetting("company_name", "岚汀印染");
    const std::vector<TOutwareHouseItem> items = GetOutwarehouseItems(1);
    CloseDatabase();
    qputenv("LANTING_DATABASE_URL", url);

    const DatabaseConfig server = DatabaseConfig::load();
    QVERIFY(server.isServer());
    qint64 lastDone = 0;
    const CopyToServerResult copied =
        CopyFileToServer(GetDatabasePath(), server, [&lastDone](qint64 done, qint64) {
            lastDone = done;
            return true;
        });
    QVERIFY2(copied.copied, qPrintable(copied.error));
    QCOMPARE(copied.rows, lastDone);
    // Five names with their pinyin keys, two customers, a product, an order, eight
    // settings, a roll check, and nine entries of the history (two customers added and one
    // deleted, a product, an order, two items added and one deleted, a setting).
    QCOMPARE(copied.rows, 5 + 2 + 1 + 1 + 1 + 8 + 1 + 9);

    // The server holds the same records under the same numbers; new ones follow on.
    OpenDatabase();
    QVERIFY(!CurrentEngine().hasLocalFolder());  // the server
    QCOMPARE(GetSetting("company_name").value, "岚汀印染");
    QCOMPARE(GetCustomer(1).cname_full, "");  // deleted stays deleted
    QCOMPARE(GetCustomer(2).cname_full, "乙公司");
    // The names' pinyin keys came along: found by pinyin with nothing made anew.
    QCOMPARE(KeyNamesWrittenElsewhere(), 0);
    QCOMPARE(FindCustomers("ygs", 1, 20).size(), size_t(1));
    QCOMPARE(GetOutwarehouseItems(1), items);
    QCOMPARE(GetRollChecks(1).size(), size_t(1));
    QVERIFY(IsAdminPassword(TestDatabase::Password));
    // The history came along, and the copy is in it.
    std::vector<ChangeEntry> first = RecordHistory(HistoryKind::Customer, 1);
    QCOMPARE(first.size(), size_t(2));
    QCOMPARE(first[0].action, HistoryAction::Delete);
    QCOMPARE(first[1].action, HistoryAction::Insert);
    QCOMPARE(RecordHistory(HistoryKind::Order, 1).size(), size_t(4));  // the order, 3 items
    HistoryQuery whole;
    whole.kind = HistoryKind::Database;
    const std::vector<ChangeEntry> copy = FindChanges(whole, 1, 20);
    QCOMPARE(copy.size(), size_t(1));
    QCOMPARE(copy[0].action, HistoryAction::CopyToServer);
    QCOMPARE(copy[0].changes.at(0).after, GetDatabasePath());
    AddCustomer("丙公司", "丙", "", "", "");
    QCOMPARE(RecordHistory(HistoryKind::Customer, 3).size(), size_t(1));
    QCOMPARE(db.rawInt("select max(cid) from customers"), 3);
    AddOutwarehouseItem(1, 1, rolls({{"1", "1"}}));
    QCOMPARE(db.rawInt("select max(owi_id) from outwarehouses_items"), 3);
    CloseDatabase();

    // A server that already holds rows is refused and left as it was.
    const CopyToServerResult again = CopyFileToServer(GetDatabasePath(), server, {});
    QVERIFY(!again.copied);
    QVERIFY2(again.error.contains("不是空的"), qPrintable(again.error));
    QCOMPARE(db.rawInt("select count(*) from customers"), 3);
}

// The program's own windows on the server: a login, a customer and an order added by
// clicks, and psql (another client altogether) reading them back.
void TestWorkstations::theProgramWorksOnTheServer() {
    if (!TestDatabase::onServer()) {
        QSKIP("needs the test server (the tst_workstations_pg run)");
    }
    const QString psql = QStandardPaths::findExecutable("psql");
    if (psql.isEmpty()) {
        QSKIP("psql is not installed");
    }
    {
        TestDatabase db;
        CloseDatabase();
        TResourcelessLoginForm form;  // opens the database: here the server
        QVERIFY(IsDatabaseOpen());
        QVERIFY(!CurrentEngine().hasLocalFolder());  // the server
        form.show();
        QTest::keyClicks(child<QLineEdit>(&form, "edtPassword"), TestDatabase::Password);
        QTest::mouseClick(child<QPushButton>(&form, "btnLogin"), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }
    App app;
    app.showTab("tsSetting");
    QCOMPARE(app.find<QLabel>("lblDatabaseKind")->text(),
             "数据库：服务器 " + DatabaseConfig::load().serverName());
    app.showTab("tsCustomer");
    app.find<QLineEdit>("edtCnameFull")->setText("服务器客户有限公司");
    QTest::mouseClick(app.find<QPushButton>("btnCustomerSave"), Qt::LeftButton);
    app.showTab("tsOutbound");
    auto *choice = app.find<QComboBox>("cbCustomers");
    choice->setCurrentIndex(choice->findText("服务器客户有限公司"));
    app.find<DateField>("edtCreateTime")->setDate(QDate(2026, 12, 16));
    QTest::mouseClick(app.find<QPushButton>("btnOHSave"), Qt::LeftButton);

    QProcess client;
    QStringList args{"--no-psqlrc", "-At", "-c",
                     "select c.cname_full || '|' || o.owid || '|' || o.create_time from "
                     "outwarehouses o join customers c on c.cid = o.cid"};
    for (const QString &pair : TestDatabase::serverUrl().split(' ', Qt::SkipEmptyParts)) {
        const QString key = pair.section('=', 0, 0);
        const QString value = pair.section('=', 1);
        args << (key == "dbname" ? QString("--dbname=" + value)
                                 : QString("--" + key + "=" + value));
    }
    client.start(psql, args);
    QVERIFY(client.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(client.readAllStandardOutput()).trimmed(),
             QStringLiteral("服务器客户有限公司|1|%1").arg(UnixTimeOfDate(QDate(2026, 12, 16))));
}

// The server drops the program's session (a restart, a network cut): the action that
// meets it fails with the reason, the next one connects again.
void TestWorkstations::aLostConnectionIsTakenUpAgain() {
    if (!TestDatabase::onServer()) {
        QSKIP("needs the test server (the tst_workstations_pg run)");
    }
    TestDatabase db;
    AddCustomer("甲公司", "甲", "", "", "");
    QCOMPARE(db.raw("select count(pg_terminate_backend(pid)) from pg_stat_activity where "
                    "application_name = 'lanting' and pid <> pg_backend_pid()"),
             QStringList{"1"});
    QVERIFY_THROWS_EXCEPTION(DatabaseError, GetCustomers(1, 20));
    QCOMPARE(GetCustomers(1, 20).size(), size_t(1));
    AddCustomer("乙公司", "乙", "", "", "");
    QCOMPARE(db.rawInt("select count(*) from customers"), 2);
}

void TestWorkstations::oldServerDumpsArePruned() {
    QTemporaryDir folder;
    const QStringList names{"database-2026-12-01.dump",   "database-2026-12-15.dump",
                            "database-2026-11-30.dump",   "database-2026-12-16.dump",
                            "database-2026-12-14.backup", "notes.dump"};
    for (const QString &name : names) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(PruneServerDumps(folder.path(), 0), 0);  // 0 keeps all
    QCOMPARE(PruneServerDumps(folder.path(), 2), 2);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{"database-2026-12-14.backup", "database-2026-12-15.dump",
                          "database-2026-12-16.dump", "notes.dump"}));
}

void TestWorkstations::theServersBackupIsADump() {
    if (!TestDatabase::onServer()) {
        QSKIP("needs the test server (the tst_workstations_pg run)");
    }
    if (QStandardPaths::findExecutable("pg_dump").isEmpty()) {
        QSKIP("pg_dump is not installed");
    }
    App app([] { AddCustomer("甲公司", "甲", "", "", ""); });
    QTemporaryDir folder;
    app.showTab("tsSetting");
    app.find<QLineEdit>("dedtDBTo")->setText(folder.path());
    QVERIFY(!app.find<QPushButton>("btnOpenDatabaseFolder")->isVisible());
    QTest::mouseClick(app.find<QPushButton>("btnDBExport"), Qt::LeftButton);
    const QString dump = QDir(folder.path()).filePath(ServerDumpFileName(DateOfUnix(UnixNow())));
    QCOMPARE(app.prompter.messages.value(0), "成功备份数据库\n备份文件：" + dump);
    QProcess list;
    list.start(QStandardPaths::findExecutable("pg_restore"), {"--list", dump});
    QVERIFY(list.waitForFinished(30000));
    QCOMPARE(list.exitCode(), 0);
    QVERIFY(
        QString::fromUtf8(list.readAllStandardOutput()).contains("TABLE DATA public customers"));
    // Restoring is the administrator's command on a server, not this button.
    app.prompter.clear();
    QTest::mouseClick(app.find<QPushButton>("btnRestoreBackup"), Qt::LeftButton);
    QVERIFY(app.prompter.messages.value(0).contains("pg_restore"));
}

// Two workstations restore the same deleted order at once: the other one's restore is
// still uncommitted when this one's begins, and commits while this one waits for it.
// The order is restored once, with one history entry, and this one says it was not.
void TestWorkstations::twoRestoresAtOnceGiveOne() {
    TestDatabase db;
    AddCustomer("甲公司", "甲", "", "", "");
    AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 1)));
    DeleteOutwarehouse(1);
    const auto restores = [&db] {
        return db.rawInt("select count(*) from change_log where action = 'restore'");
    };
    const qint64 before = restores();
    std::atomic<bool> committed = false;
    std::atomic<bool> updated = false;
    if (TestDatabase::onServer()) {
        // The other workstation, on a thread of its own: it commits once this one's
        // session waits for its lock. A QThread, as the program's own threads are.
        const std::unique_ptr<QThread> other(QThread::create([&committed, &updated] {
            {
                const DatabaseConfig server =
                    DatabaseConfig::fromConnectionString(TestDatabase::serverUrl());
                QSqlDatabase session = QSqlDatabase::addDatabase("QPSQL", "other");
                session.setHostName(server.host);
                session.setPort(server.port);
                session.setDatabaseName(server.dbname);
                session.setUserName(server.user);
                session.open();
                QSqlQuery q(session);
                q.exec("begin");
                q.exec("update outwarehouses set delete_time = 0 where owid = 1");
                updated = true;
                while (!q.exec("select 1 from pg_stat_activity where application_name = "
                               "'lanting' and wait_event_type = 'Lock'") ||
                       !q.next()) {
                    std::this_thread::yield();
                }
                q.exec("commit");
                committed = true;
            }
            QSqlDatabase::removeDatabase("other");
        }));
        other->start();
        const auto joined = qScopeGuard([&other] { other->wait(); });
        QTRY_VERIFY(updated);
        QVERIFY(!RestoreDeletedRecord(DeletedKind::Order, 1));
    } else {
        // On the file the other program holds the write lock; it commits while this one
        // waits for the file.
        db.raw("begin immediate");
        db.raw("update outwarehouses set delete_time = 0 where owid = 1");
        SetBusyWaiter([&db, &committed](qint64) {
            if (!committed) {
                db.raw("commit");
                committed = true;
            }
            return true;
        });
        const auto quiet = qScopeGuard([] { SetBusyWaiter({}); });
        QVERIFY(!RestoreDeletedRecord(DeletedKind::Order, 1));
    }
    QVERIFY(committed);
    QCOMPARE(restores(), before);  // the other's restore is its own; this one logged none
    QCOMPARE(CountOrders(OrderQuery{}), 1);
}

// The server goes away (the connection cut, new ones refused): the main window says so
// once in its status bar, nothing escapes the watch's timer, and when the server takes
// connections again the program reconnects by itself and says so.
void TestWorkstations::aLostServerIsSaidOnceAndRetried() {
    if (!TestDatabase::onServer()) {
        QSKIP("needs the test server (the tst_workstations_pg run)");
    }
    App app;
    ChangeNotices *notices = app.main().changeNotices();
    QVERIFY(notices->listening());
    int lost = 0;
    int back = 0;
    connect(notices, &ChangeNotices::connectionLost, this, [&lost] { ++lost; });
    connect(notices, &ChangeNotices::connectionBack, this, [&back] { ++back; });
    const QString user = DatabaseConfig::fromConnectionString(TestDatabase::serverUrl()).user;
    app.db.raw("alter role " + user + " nologin");
    auto allowed = qScopeGuard([&app, &user] { app.db.raw("alter role " + user + " login"); });
    app.db.raw(
        "select pg_terminate_backend(pid) from pg_stat_activity where application_name "
        "= 'lanting'");
    QVERIFY_THROWS_EXCEPTION(DatabaseError, FindCustomers(QString(), 1, 20));
    QTRY_COMPARE_WITH_TIMEOUT(lost, 1, 20000);
    QCOMPARE(app.main().statusBar()->currentMessage(), "与服务器的连接已断开，正在重试…");
    allowed.dismiss();
    app.db.raw("alter role " + user + " login");
    QTRY_COMPARE_WITH_TIMEOUT(back, 1, 70000);
    QCOMPARE(lost, 1);  // said once, however many tries it took
    QCOMPARE(app.main().statusBar()->currentMessage(), "与服务器的连接已恢复");
    QVERIFY(notices->listening());
    QCOMPARE(FindCustomers(QString(), 1, 20).size(), size_t(0));
}

// While a write waits for the file, the busy window lets events through; a handler a
// timer fires meanwhile is put off until the write is over, never run on the connection
// under it.
void TestWorkstations::nothingUsesTheDatabaseWhileAStatementWaits() {
    if (TestDatabase::onServer()) {
        QSKIP("a file held by another program: the server has no such lock");
    }
    TestDatabase db;
    ScriptedPrompter prompter;
    AddCustomer("甲公司", "甲", "", "", "");
    QStringList order;
    QTimer::singleShot(0, [&prompter, &order] {
        RunHandler(prompter, "probe", [&order] {
            order << QStringLiteral("handler %1").arg(FindCustomers(QString(), 1, 10).size());
        });
    });
    db.raw("begin exclusive");
    bool released = false;
    SetBusyWaiter([&db, &released](qint64 elapsed) {
        if (elapsed >= 0 && !released) {
            QApplication::processEvents();  // as the busy window does: the timer fires
            db.raw("commit");
            released = true;
        }
        return true;
    });
    const auto unset = qScopeGuard([] { SetBusyWaiter({}); });
    AddCustomer("乙公司", "乙", "", "", "");
    order << "write";
    QVERIFY(released);
    QTRY_COMPARE(order, QStringList({"write", "handler 2"}));
    QVERIFY(prompter.messages.isEmpty());
}

LANTING_TEST_MAIN(TestWorkstations)
#include "tst_workstations.moc"
