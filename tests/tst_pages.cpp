/*
 * Drives the main window's tabs, mainly products and orders, through their widgets and compares
 * what the operator sees with what the database holds. Each test builds its own App from a lambda
 * that writes the starting rows, opens a tab, then clicks, types or triggers actions and reads the
 * lists, labels and fields back. The prompter records messages, confirmations and windows shown,
 * and answers confirmations from a list that has to be set before the action runs. Records are
 * numbered from 1 in the order they are added, so reordering the setup calls changes the expected
 * values.
 */
#include "AppFixture.h"
#include "Clock.h"
#include "DateField.h"
#include "TestMain.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTreeWidget>

namespace {

// Reads the rows the list holds now, which is one page and not the whole table. A hidden column
// can be read too, since the text comes from the items and not from the screen.
QStringList column(QTreeWidget *list, int col) {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        texts << list->topLevelItem(i)->text(col);
    }
    return texts;
}

// The item's rectangle is in viewport coordinates, so the click has to go to the viewport and not
// to the tree itself. The row must exist and be scrolled into view, or the click lands on no row.
void clickRow(QTreeWidget *list, int row) {
    const QRect rect = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// Texts go in by position: name, specification, colour, lot, contract number. A list shorter than
// five empties the remaining fields, because value() gives an empty string past the end.
void setProductFields(App &app, const QStringList &texts) {
    const char *names[] = {"edtPname", "edtPspec", "edtPcolorType", "edtPlotNO", "edtPproNO"};
    for (int i = 0; i < 5; ++i) {
        app.find<QLineEdit>(names[i])->setText(texts.value(i));
    }
}

// Keeps the same field order as setProductFields, so what was set can be compared directly with
// what is read. An emptied form compares equal to QStringList(5, "").
QStringList productFields(App &app) {
    QStringList texts;
    for (const char *name : {"edtPname", "edtPspec", "edtPcolorType", "edtPlotNO", "edtPproNO"}) {
        texts << app.find<QLineEdit>(name)->text();
    }
    return texts;
}

}  // namespace

// Qt Test runs the private slots one after another; a slot whose name ends in _data is not a test
// itself but fills the table for the slot of the same name, which then runs once for each row.
class TestPages : public QObject {
    Q_OBJECT
private slots:
    void paging_data();
    void paging();
    void productColumns();
    void productStates();
    void productDeleteOnlyRowOfLastPage();
    void orderSaveRefused();
    void orderAddListAndOrder();
    void orderSelectUpdateAndNext();
    void orderOfDeletedCustomerAndDelete();
    void orderOpensEditor();
    void customerChangesClearTheChoice();
    void popupMenus();
    void pageTurnStartsANewOrder();
    void deleteActionsFollowTheSelection_data();
    void deleteActionsFollowTheSelection();
    void positionLabelNeverClipped();
};

// One table serves both lists, because the setup in paging() gives them the same shape: 50 live
// rows at 20 to a page make pages of 20, 20 and 10. Page 1 runs from 57 down to 38, page 2 from 37
// down to 18, and page 3 holds 17, 16, 15 and the odd numbers from 13 to 1.
void TestPages::paging_data() {
    QTest::addColumn<QString>("list");
    // Steps are carried out from left to right, starting from page 1 as first loaded; an empty
    // list checks that first load.
    QTest::addColumn<QStringList>("steps");  // first, previous, next, go:TEXT
    QTest::addColumn<int>("rows");
    // The number shown in the first row tells which page is loaded: 57, 37 or 17.
    QTest::addColumn<QString>("firstId");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("label");
    // The box, the label and the list always agree: a page below 1 or past the last is
    // the first or the last page.
    const QString page1 = "第 1 / 3 页\n共 50 条";
    const QString page2 = "第 2 / 3 页\n共 50 条";
    const QString page3 = "第 3 / 3 页\n共 50 条";
    for (const char *list : {"products", "orders"}) {
        const QString l = QString::fromLatin1(list);
        QTest::addRow("%s first load", list) << l << QStringList{} << 20 << "57"
                                             << "1" << page1;
        QTest::addRow("%s page 3 holds the last 10", list) << l << QStringList{"go:3"} << 10 << "17"
                                                           << "3" << page3;
        // Page 3 is already the last, so the step must leave the rows, the box and the label as
        // they were.
        QTest::addRow("%s next stops at the last page", list)
            << l << QStringList{"go:3", "next"} << 10 << "17"
            << "3" << page3;
        QTest::addRow("%s go past the end is the last page", list)
            << l << QStringList{"go:999999"} << 10 << "17"
            << "3" << page3;
        // Goes to page 3 first, so that falling back to page 1 can be told apart from ignoring the
        // text and staying where it was.
        QTest::addRow("%s go with letters", list)
            << l << QStringList{"go:3", "go:abc"} << 20 << "57"
            << "1" << page1;
        QTest::addRow("%s go with 0", list) << l << QStringList{"go:0"} << 20 << "57"
                                            << "1" << page1;
        QTest::addRow("%s go with a negative page", list) << l << QStringList{"go:-5"} << 20 << "57"
                                                          << "1" << page1;
        QTest::addRow("%s previous on page 1", list) << l << QStringList{"previous"} << 20 << "57"
                                                     << "1" << page1;
        QTest::addRow("%s previous from 3", list)
            << l << QStringList{"go:3", "previous"} << 20 << "37"
            << "2" << page2;
        QTest::addRow("%s first from 3", list) << l << QStringList{"go:3", "first"} << 20 << "57"
                                               << "1" << page1;
    }
}

// Replays the steps of one table row on either list, then checks that the rows, the page box, the
// label and the window's own total tell the same story.
void TestPages::paging() {
    QFETCH(QString, list);
    QFETCH(QStringList, steps);
    QFETCH(int, rows);
    QFETCH(QString, firstId);
    QFETCH(QString, box);
    QFETCH(QString, label);
    const bool products = list == "products";
    App app([products] {
        // 57 rows, the even ids up to 14 deleted: 50 live, newest (and latest date) first.
        AddCustomer("甲公司", "甲", "", "", "");
        for (int i = 1; i <= 57; ++i) {
            if (products) {
                // The name is the product's number as text, so the first name on a page can be
                // compared with the same firstId as an order number.
                AddProduct(QString::number(i), "", "", "", "");
            } else {
                // Each order is dated one day after the one before it, so the order by date and
                // the order by number agree and the expected pages are the same as for products.
                AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 1, 1).addDays(i)));
            }
        }
        // Deletes 2, 4, 6, 8, 10, 12 and 14, leaving 57 - 7 = 50. All of them would fall on the
        // last page, so the first rows of pages 1 and 2 do not move, and a total of 57 would show
        // that deleted rows were counted.
        for (int i = 2; i <= 14; i += 2) {
            products ? DeleteProduct(i) : DeleteOutwarehouse(i);
        }
    });
    app.showTab(products ? "tsProduct" : "tsOutbound");
    const char *prefix = products ? "btnPl" : "btnOhl";
    // Button names differ between the tabs in their prefix alone: "btnPl" and "PageGo" make
    // btnPlPageGo, "btnOhl" and "PageGo" make btnOhlPageGo.
    auto button = [&](const char *suffix) {
        return app.find<QPushButton>(qPrintable(QString::fromLatin1(prefix) + suffix));
    };
    auto *pageBox = app.find<QLineEdit>(products ? "edtPlPage" : "edtOhlPage");
    for (const QString &step : steps) {
        if (step.startsWith("go:")) {
            // Drops the three characters of "go:", so "go:-5" types -5 into the box.
            pageBox->setText(step.mid(3));
            QTest::mouseClick(button("PageGo"), Qt::LeftButton);
        } else if (step == "first") {
            QTest::mouseClick(button("PageOne"), Qt::LeftButton);
        } else if (step == "previous") {
            QTest::mouseClick(button("PagePre"), Qt::LeftButton);
        } else {
            QTest::mouseClick(button("PageNext"), Qt::LeftButton);
        }
    }
    auto *view = app.find<QTreeWidget>(products ? "lvProducts" : "lvOutwarehouses");
    const QStringList ids = column(view, 0);
    // The product list has its name in column 1, while the order list has its number in column 0.
    const QStringList names = products ? column(view, 1) : ids;
    QCOMPARE(ids.size(), rows);
    QCOMPARE(names.value(0), firstId);
    QCOMPARE(pageBox->text(), box);
    QCOMPARE(app.find<QLabel>(products ? "lblProductTotal" : "lblOutwarehouseTotal")->text(),
             label);
    QCOMPARE(products ? app.main().ProductTotal() : app.main().OutwarehouseTotal(), 50);
    // A page out of range or a text that is no number is corrected silently, without a message to
    // the operator.
    QVERIFY(app.prompter.messages.isEmpty());
}

void TestPages::productColumns() {
    App app([] { AddProduct("全棉府绸", "40x40", "藏青", "G123", "HT-01"); });
    app.showTab("tsProduct");
    auto *list = app.find<QTreeWidget>("lvProducts");
    QStringList captions;
    for (int i = 0; i < list->columnCount(); ++i) {
        captions << list->headerItem()->text(i);
    }
    QCOMPARE(captions, (QStringList{"ID", "产品名称", "规格", "色别", "缸号", "合同编号"}));
    // The ID column is hidden but still there, which is why the name is column 1 in the other
    // product tests.
    QVERIFY(list->isColumnHidden(0));
    // The name takes the list's room beyond the other columns, and never less than its own.
    QVERIFY(list->columnWidth(1) >= 200);
    QCOMPARE(column(list, 5), QStringList{"HT-01"});
    QVERIFY(!app.find<QPushButton>("btnProductSearch")->isVisible());
}

// Follows one product form through its whole life: refused, loaded, updated, added, emptied and
// deleted. The parts build on each other, and the count goes from 45 to 46 and back to 45.
void TestPages::productStates() {
    App app([] {
        for (int i = 1; i <= 45; ++i) {
            AddProduct(QStringLiteral("布%1").arg(i), "", "", "", "");
        }
    });
    app.showTab("tsProduct");
    auto *list = app.find<QTreeWidget>("lvProducts");
    auto *save = app.find<QPushButton>("btnProductSave");

    // Every field but the name is filled, so the refusal can come from the name alone, and the
    // texts still there afterwards show that a refused save loses nothing typed.
    setProductFields(app, {"", "规格", "色", "缸", "合同"});
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(app.prompter.messages, QStringList{"产品名称不能为空"});
    QCOMPARE(productFields(app), (QStringList{"", "规格", "色", "缸", "合同"}));
    QCOMPARE(GetProductCount(), 45);

    // Page 3, select a row: its product is loaded and current.
    app.find<QLineEdit>("edtPlPage")->setText("3");
    QTest::mouseClick(app.find<QPushButton>("btnPlPageGo"), Qt::LeftButton);
    // Newest first, 45 products put 布45 to 布26 on page 1, 布25 to 布6 on page 2 and 布5 to 布1 on page
    // 3, so row 0 is product 5.
    clickRow(list, 0);
    QCOMPARE(productFields(app), (QStringList{"布5", "", "", "", ""}));
    QCOMPARE(app.main().CurrentProductId(), 5);
    QVERIFY(app.action("acProductDel")->isEnabled());
    QCOMPARE(list->selectedItems().size(), 1);

    // Update: message first, then emptied fields, page 1, and a new product next. The
    // operator clicks into a field first, which takes the selection off the list.
    app.find<QLineEdit>("edtPname")->setFocus(Qt::MouseFocusReason);
    // The selection and the product being edited are separate states: losing the first turns
    // deletion off, but the number 5 stays, and that is what makes the coming save change product
    // 5 instead of adding one.
    QCOMPARE(app.main().CurrentProductId(), 5);
    QVERIFY(!app.action("acProductDel")->isEnabled());
    setProductFields(app, {"布五", "40x40", "红", "G5", "HT5"});
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(app.prompter.successes.last(), "修改产品成功");
    QCOMPARE(GetProduct(5).pname, "布五");
    QCOMPARE(productFields(app), QStringList(5, ""));
    QCOMPARE(app.main().CurrentProductId(), 0);
    QCOMPARE(app.main().ProductPageIndex(), 1);
    QCOMPARE(app.find<QLineEdit>("edtPlPage")->text(), "1");
    // The update has set the current product back to 0, so the same button now adds a product.
    setProductFields(app, {"新布", "", "", "", ""});
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(app.prompter.successes.last(), "保存产品成功");
    QCOMPARE(column(list, 1).first(), "新布");
    QCOMPARE(GetProductCount(), 46);

    // "新建产品" empties the fields and disables deletion; the focus is not moved.
    clickRow(list, 1);
    app.action("acProductAdd")->trigger();
    QCOMPARE(productFields(app), QStringList(5, ""));
    QCOMPARE(app.main().CurrentProductId(), 0);
    QVERIFY(!app.action("acProductDel")->isEnabled());

    // Deletion: none selected; asked with the name; No keeps it; Yes deletes silently.
    app.action("acProductDel")->setEnabled(true);
    app.action("acProductDel")->trigger();
    QCOMPARE(app.prompter.messages.last(), "请选中要删除的产品");
    app.prompter.clear();
    app.find<QLineEdit>("edtPlPage")->setText("2");
    QTest::mouseClick(app.find<QPushButton>("btnPlPageGo"), Qt::LeftButton);
    // With 新布 on top of the 45 others, page 1 ends at 布27 and row 0 of page 2 is 布26.
    clickRow(list, 0);
    const QString name = column(list, 1).first();
    app.prompter.answers = {false};
    app.action("acProductDel")->trigger();
    QCOMPARE(app.prompter.confirmations,
             QStringList{QStringLiteral("是否删除|是否删除当前选中的产品[%1]？").arg(name)});
    QCOMPARE(GetProductCount(), 46);
    // The refusal has left the row selected, so the action can be triggered again without another
    // click.
    app.prompter.answers = {true};
    app.action("acProductDel")->trigger();
    QCOMPARE(GetProductCount(), 45);
    QVERIFY(app.prompter.messages.isEmpty());
    QCOMPARE(app.main().ProductPageIndex(), 2);  // the same page, reloaded
    // The list searched is the reloaded page 2, which now starts at 布25 because every later row
    // moved up by one.
    QVERIFY(!column(list, 1).contains(name));
    QCOMPARE(productFields(app), QStringList(5, ""));
    QCOMPARE(app.main().CurrentProductId(), 0);
}

// With 21 products, page 2 holds 布1 alone, and deleting it leaves 20 products that fill exactly
// one page.
void TestPages::productDeleteOnlyRowOfLastPage() {
    App app([] {
        for (int i = 1; i <= 21; ++i) {
            AddProduct(QStringLiteral("布%1").arg(i), "", "", "", "");
        }
    });
    app.showTab("tsProduct");
    auto *list = app.find<QTreeWidget>("lvProducts");
    QTest::mouseClick(app.find<QPushButton>("btnPlPageNext"), Qt::LeftButton);
    QCOMPARE(column(list, 1), QStringList{"布1"});
    clickRow(list, 0);
    app.prompter.answers = {true};
    app.action("acProductDel")->trigger();
    // The page emptied by the deletion no longer exists: the last page shows.
    QCOMPARE(list->topLevelItemCount(), 20);
    QCOMPARE(app.find<QLineEdit>("edtPlPage")->text(), "1");
    QCOMPARE(app.find<QLabel>("lblProductTotal")->text(), "第 1 / 1 页\n共 20 条");
}

// Walks through the save's refusals in turn. The customer is checked before the date: with both
// missing, the one message is about the customer.
void TestPages::orderSaveRefused() {
    App app([] { AddCustomer("甲公司", "", "", "", ""); });
    app.showTab("tsOutbound");
    auto *save = app.find<QPushButton>("btnOHSave");
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(app.prompter.messages, QStringList{"请选择一个客户"});
    app.find<QComboBox>("cbCustomers")->setCurrentIndex(0);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(app.prompter.messages.last(), "请选择出库时间");
    // Now the other way round, a date but no customer, to show that the date does not make up for
    // the missing choice.
    app.find<QComboBox>("cbCustomers")->setCurrentIndex(-1);
    app.find<DateField>("edtCreateTime")->setDate(QDate(2024, 3, 5));
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(app.prompter.messages.last(), "请选择一个客户");
    QCOMPARE(GetOutwarehouseCount(), 0);
    // The choice takes typing; a text that names no customer is no choice.
    auto *choice = app.find<QComboBox>("cbCustomers");
    QVERIFY(choice->isEditable());
    // 甲 is only the beginning of 甲公司; the save does not complete it to the customer it would
    // match.
    choice->setEditText("甲");
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(app.prompter.messages.last(), "请选择一个客户");
    QCOMPARE(GetOutwarehouseCount(), 0);
    choice->setEditText("甲公司");  // a whole full name is a choice
    // The date set further up is still in its field, as the refused saves did not empty it;
    // without it this save would be refused too.
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(GetOutwarehouseCount(), 1);
    QCOMPARE(GetOutwarehouse(1).cid, 1);
}

void TestPages::orderAddListAndOrder() {
    App app([] {
        AddCustomer("甲公司", "", "", "", "");
        AddCustomer("乙公司", "", "", "", "");
        AddOutwarehouse(2, UnixTimeOfDate(QDate(2024, 3, 9)));
    });
    app.showTab("tsOutbound");
    auto *choice = app.find<QComboBox>("cbCustomers");
    auto *date = app.find<DateField>("edtCreateTime");
    auto *list = app.find<QTreeWidget>("lvOutwarehouses");
    QVERIFY(date->isEmpty());
    QCOMPARE(date->text(), "");

    choice->setCurrentIndex(choice->findText("甲公司"));
    date->setDate(QDate(2024, 3, 5));
    QCOMPARE(date->text(), "2024/03/05");
    {
        // The time of day of the save plays no part.
        ScopedClock clock(QDateTime(QDate(2026, 6, 1), QTime(17, 45, 12)));
        QTest::mouseClick(app.find<QPushButton>("btnOHSave"), Qt::LeftButton);
    }
    QVERIFY(app.prompter.messages.isEmpty());
    QVERIFY(app.prompter.shown.isEmpty());
    QCOMPARE(GetOutwarehouse(2).create_time, UnixTimeOfDate(QDate(2024, 3, 5)));
    QCOMPARE(GetOutwarehouse(2).cid, 1);
    QCOMPARE(choice->currentIndex(), -1);
    QVERIFY(date->isEmpty());
    // The later date first, then among equal dates the higher number.
    choice->setCurrentIndex(choice->findText("乙公司"));
    date->setDate(QDate(2024, 3, 5));
    QTest::mouseClick(app.find<QPushButton>("btnOHSave"), Qt::LeftButton);
    // Order 1 of 9 March comes first; orders 2 and 3 share 5 March, so 3 stands before 2. Sorting
    // by number alone would give 3, 2, 1.
    QCOMPARE(column(list, 0), (QStringList{"1", "3", "2"}));
    QCOMPARE(column(list, 1), (QStringList{"2024/03/09", "2024/03/05", "2024/03/05"}));
    QCOMPARE(column(list, 2), (QStringList{"乙公司", "乙公司", "甲公司"}));
    QStringList captions;
    for (int i = 0; i < 3; ++i) {
        captions << list->headerItem()->text(i);
    }
    QCOMPARE(captions, (QStringList{"单号", "出库时间", "客户公司"}));
    QCOMPARE(app.find<QLabel>("lblInfoOw")->text(), "双击出库单列表项目查看编辑详情");
}

// The same save button updates or adds, depending on whether an order is current; the counts tell
// the two apart, staying at 1 after the updates and reaching 2 after the add.
void TestPages::orderSelectUpdateAndNext() {
    App app([] {
        AddCustomer("甲公司", "", "", "", "");
        AddCustomer("乙公司", "", "", "", "");
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2024, 3, 5)));
    });
    app.showTab("tsOutbound");
    auto *choice = app.find<QComboBox>("cbCustomers");
    auto *date = app.find<DateField>("edtCreateTime");
    auto *list = app.find<QTreeWidget>("lvOutwarehouses");
    auto *save = app.find<QPushButton>("btnOHSave");

    clickRow(list, 0);
    QCOMPARE(choice->currentText(), "甲公司");
    QCOMPARE(date->date(), QDate(2024, 3, 5));
    QCOMPARE(app.main().CurrentOutwarehouseId(), 1);
    QVERIFY(app.action("acOutwarehouseDel")->isEnabled());

    // Saving unchanged writes the same values back.
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(GetOutwarehouse(1).create_time, UnixTimeOfDate(QDate(2024, 3, 5)));
    QCOMPARE(GetOutwarehouseCount(), 1);

    // The save let go of the order, so it has to be selected again; otherwise the next save would
    // add an order instead of changing this one.
    clickRow(list, 0);
    choice->setCurrentIndex(choice->findText("乙公司"));
    date->setDate(QDate(2024, 4, 1));
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(GetOutwarehouse(1).cid, 2);
    QCOMPARE(GetOutwarehouse(1).create_time, UnixTimeOfDate(QDate(2024, 4, 1)));
    QCOMPARE(app.main().CurrentOutwarehouseId(), 0);
    // The next save with a fresh choice adds an order; the changed one stays as it is.
    choice->setCurrentIndex(choice->findText("甲公司"));
    date->setDate(QDate(2024, 5, 1));
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(GetOutwarehouseCount(), 2);
    QCOMPARE(GetOutwarehouse(1).cid, 2);
    QCOMPARE(GetOutwarehouse(2).cid, 1);

    // "新建出库单": nothing chosen, no date, focus in the choice, deletion disabled.
    clickRow(list, 0);
    app.action("acOutwarehouseAdd")->trigger();
    QCOMPARE(choice->currentIndex(), -1);
    QVERIFY(date->isEmpty());
    QCOMPARE(app.main().CurrentOutwarehouseId(), 0);
    QVERIFY(!app.action("acOutwarehouseDel")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), choice);
}

void TestPages::orderOfDeletedCustomerAndDelete() {
    App app([] {
        AddCustomer("甲公司", "", "", "", "");
        AddCustomer("A", "", "", "", "");
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2024, 3, 1)));
        AddOutwarehouse(2, UnixTimeOfDate(QDate(2024, 3, 5)));
        // Comes after the orders are added, so order 1 refers to a customer who is deleted. The
        // list still shows that customer's name, while the choice no longer offers it.
        DeleteCustomer(1);
    });
    app.showTab("tsOutbound");
    auto *choice = app.find<QComboBox>("cbCustomers");
    auto *list = app.find<QTreeWidget>("lvOutwarehouses");
    QCOMPARE(column(list, 2), (QStringList{"A", "甲公司"}));

    // The deleted customer has no entry: selecting its order leaves no choice at all,
    // not the customer of the order selected before.
    clickRow(list, 0);
    QCOMPARE(choice->currentText(), "A");
    clickRow(list, 1);
    QCOMPARE(choice->currentIndex(), -1);
    QTest::mouseClick(app.find<QPushButton>("btnOHSave"), Qt::LeftButton);
    QCOMPARE(app.prompter.messages, QStringList{"请选择一个客户"});
    // Had the choice stayed on A, the save would have moved order 1 to customer 2.
    QCOMPARE(GetOutwarehouse(1).cid, 1);

    // Leaving the list keeps its selection and the delete action.
    list->setFocus(Qt::MouseFocusReason);
    clickRow(list, 0);
    // The product list behaves otherwise: in productStates it loses its selection when a field
    // takes the focus by mouse.
    choice->setFocus(Qt::TabFocusReason);
    QCOMPARE(list->selectedItems().size(), 1);
    QVERIFY(app.action("acOutwarehouseDel")->isEnabled());

    // Answers are used up in order: the first trigger is refused and both orders stay, the second
    // is confirmed and order 2 goes.
    app.prompter.answers = {false, true};
    app.action("acOutwarehouseDel")->trigger();
    QCOMPARE(app.prompter.confirmations,
             QStringList{"是否删除|是否删除当前选中的出库单[2]2024/03/05,客户:A？"});
    QCOMPARE(list->topLevelItemCount(), 2);
    app.action("acOutwarehouseDel")->trigger();
    QCOMPARE(column(list, 0), QStringList{"1"});
    // The one message counted is the refused save from above.
    QCOMPARE(app.prompter.messages.size(), 1);  // no message for the deletion
    QCOMPARE(choice->currentIndex(), -1);
    QVERIFY(app.find<DateField>("edtCreateTime")->isEmpty());
    QCOMPARE(app.main().CurrentOutwarehouseId(), 0);
    // Nothing is selected after the reload: the delete action says so by being off.
    QVERIFY(!app.action("acOutwarehouseDel")->isEnabled());
}

void TestPages::orderOpensEditor() {
    App app([] {
        AddCustomer("甲公司", "", "", "", "");
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2024, 3, 1)));
    });
    app.showTab("tsOutbound");
    auto *list = app.find<QTreeWidget>("lvOutwarehouses");
    // Nothing selected: neither the menu entry nor a double click opens anything.
    app.action("acOutwarehouseEdit")->trigger();
    // The point lies below the single row, on the empty part of the list.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, 150));
    QVERIFY(app.prompter.shown.isEmpty());
    // A double click is a click (which selects) and then the double click.
    const QPoint row = list->visualItemRect(list->topLevelItem(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
    QCOMPARE(app.prompter.shown.size(), 1);
    // The prompter keeps the address of each window shown, so this checks that it is the
    // application's own editor window and not another one.
    QCOMPARE(app.prompter.shown.first(), &app.windows->frmOutwarehouse);
    QCOMPARE(app.windows->frmOutwarehouse.EditingOutwarehouseId(), 1);
    app.action("acOutwarehouseEdit")->trigger();
    // The row is still selected, so the menu entry opens the editor once more without a click.
    QCOMPARE(app.prompter.shown.size(), 2);
}

// A customer saved on the customers tab changes the entries of the order form's choice, so an
// index chosen before could point to somebody else; the choice is therefore cleared, while the
// date depends on no customer and is kept.
void TestPages::customerChangesClearTheChoice() {
    App app([] { AddCustomer("甲公司", "", "", "", ""); });
    app.showTab("tsOutbound");
    auto *choice = app.find<QComboBox>("cbCustomers");
    auto *date = app.find<DateField>("edtCreateTime");
    choice->setCurrentIndex(0);
    date->setDate(QDate(2024, 1, 2));
    app.find<QLineEdit>("edtCnameFull")->setText("乙公司");
    QTest::mouseClick(app.find<QPushButton>("btnCustomerSave"), Qt::LeftButton);
    QCOMPARE(choice->currentIndex(), -1);
    QCOMPARE(choice->count(), 2);
    QCOMPARE(date->date(), QDate(2024, 1, 2));  // the date stays
}

void TestPages::popupMenus() {
    App app([] {
        AddCustomer("甲公司", "", "", "", "");
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2024, 3, 1)));
    });
    // The orders menu shows the state the list's last click left; opening it changes nothing.
    app.showTab("tsOutbound");
    auto *orders = app.find<QTreeWidget>("lvOutwarehouses");
    clickRow(orders, 0);
    // Set against the selection on purpose: the row is selected, so if opening the menu worked the
    // state out again, the action would come back on.
    app.action("acOutwarehouseDel")->setEnabled(false);
    // The signal is emitted directly, as a real right click could change the selection by itself
    // and blur what the menu does.
    emit orders->customContextMenuRequested(QPoint(5, 5));
    auto *ordersMenu = app.find<QMenu>("popmOutwareHouse");
    QVERIFY(ordersMenu->isVisible());
    QVERIFY(!app.action("acOutwarehouseDel")->isEnabled());
    ordersMenu->close();
    // The customers menu re-evaluates its delete action from the selection.
    app.showTab("tsCustomer");
    auto *customers = app.find<QListWidget>("lvCustomers");
    QTest::mouseClick(customers->viewport(), Qt::LeftButton, {},
                      customers->visualItemRect(customers->item(0)).center());
    // The same contradiction as for the orders, with the opposite result: here opening the menu
    // must turn the action on again.
    app.action("acCustomerDel")->setEnabled(false);
    emit customers->customContextMenuRequested(QPoint(5, 5));
    QVERIFY(app.action("acCustomerDel")->isEnabled());
    app.find<QMenu>("popmCustomer")->close();
}

// An order opened, the list turned to another page with nothing selected, another
// customer chosen: the save adds a new order and leaves order 24 as it was.
void TestPages::pageTurnStartsANewOrder() {
    App app([] {
        AddCustomer("甲公司", "", "", "", "");
        AddCustomer("乙公司", "", "", "", "");
        for (int i = 1; i <= 30; ++i) {
            AddOutwarehouse(1, UnixTimeOfDate(QDate(2024, 1, 1).addDays(i)));
        }
    });
    app.showTab("tsOutbound");
    auto *list = app.find<QTreeWidget>("lvOutwarehouses");
    auto *mode = app.find<QLabel>("lblOutwarehouseMode");
    QCOMPARE(mode->text(), "新建出库单");
    // Page 1 holds orders 30 down to 11, so 24 stands in row 6; looking it up keeps the test free
    // of that position.
    const int row = int(column(list, 0).indexOf("24"));
    clickRow(list, row);
    QCOMPARE(app.main().CurrentOutwarehouseId(), 24);
    QCOMPARE(mode->text(), "编辑出库单 NO.24");
    QTest::mouseClick(app.find<QPushButton>("btnOhlPageNext"), Qt::LeftButton);
    QCOMPARE(app.main().CurrentOutwarehouseId(), 0);
    QCOMPARE(mode->text(), "新建出库单");
    auto *choice = app.find<QComboBox>("cbCustomers");
    QCOMPARE(choice->currentIndex(), -1);
    choice->setCurrentIndex(choice->findText("乙公司"));
    app.find<DateField>("edtCreateTime")->setDate(QDate(2024, 5, 1));
    QTest::mouseClick(app.find<QPushButton>("btnOHSave"), Qt::LeftButton);
    // If the number 24 had outlived the page turn, this save would have given order 24 to customer
    // 2 and there would be no order 31.
    QCOMPARE(GetOutwarehouse(24).cid, 1);
    QCOMPARE(GetOutwarehouse(31).cid, 2);

    // The same rule on the other tabs: a reload forgets the record being edited.
    app.showTab("tsProduct");
    // Written straight to the database, so the list does not show it until the click on the first
    // page button loads the page again.
    AddProduct("府绸", "", "", "", "");
    auto *products = app.find<QTreeWidget>("lvProducts");
    QTest::mouseClick(app.find<QPushButton>("btnPlPageOne"), Qt::LeftButton);
    clickRow(products, 0);
    QCOMPARE(app.find<QLabel>("lblProductMode")->text(), "编辑产品：府绸");
    // Page 1 is already showing: loading the same page again forgets the product just as turning
    // to another one does.
    QTest::mouseClick(app.find<QPushButton>("btnPlPageOne"), Qt::LeftButton);
    QCOMPARE(app.main().CurrentProductId(), 0);
    QCOMPARE(app.find<QLabel>("lblProductMode")->text(), "新建产品");
    QCOMPARE(app.find<QLineEdit>("edtPname")->text(), "");
}

void TestPages::deleteActionsFollowTheSelection_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("click on an empty spot") << "empty";
    QTest::newRow("Ctrl+click on the selected row") << "ctrl";
    QTest::newRow("right click on an empty spot") << "right";
    QTest::newRow("middle click on an empty spot") << "middle";
}

// However the selection goes away, the delete action goes off with it, and the form
// starts a new record (the operator let go of the one shown).
void TestPages::deleteActionsFollowTheSelection() {
    QFETCH(QString, how);
    App app([] {
        AddCustomer("甲公司", "", "", "", "");
        AddProduct("府绸", "", "", "", "");
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2024, 3, 5)));
    });
    // Both lists go through the same steps in one App, so the product form must also stay cleared
    // while the orders tab is used; the current numbers are checked after the loop.
    for (const auto &[tab, listName, actionName] :
         {std::tuple{"tsProduct", "lvProducts", "acProductDel"},
          std::tuple{"tsOutbound", "lvOutwarehouses", "acOutwarehouseDel"}}) {
        app.showTab(tab);
        auto *list = app.find<QTreeWidget>(listName);
        list->setFocus(Qt::MouseFocusReason);
        clickRow(list, 0);
        QVERIFY(app.action(actionName)->isEnabled());
        // Each list holds a single row at the top, so the bottom right corner of the viewport is
        // free of rows.
        const QPoint empty = list->viewport()->rect().bottomRight() - QPoint(5, 5);
        const QPoint onRow = list->visualItemRect(list->topLevelItem(0)).center();
        if (how == "empty") {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, empty);
        } else if (how == "ctrl") {
            // Ctrl with a click toggles the row, so on the selected one it takes the selection
            // away.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, onRow);
        } else if (how == "right") {
            QTest::mouseClick(list->viewport(), Qt::RightButton, {}, empty);
            // Gives a context menu the chance to open, then closes it; an open popup would catch
            // the mouse events meant for the next list.
            QApplication::processEvents();
            if (QWidget *popup = QApplication::activePopupWidget()) {
                popup->close();
            }
        } else {
            QTest::mouseClick(list->viewport(), Qt::MiddleButton, {}, empty);
        }
        // The tab and action names serve as failure messages, as both passes of the loop share
        // these lines.
        QVERIFY2(list->selectedItems().isEmpty(), tab);
        QVERIFY2(!app.action(actionName)->isEnabled(), actionName);
    }
    QCOMPARE(app.main().CurrentProductId(), 0);
    QCOMPARE(app.main().CurrentOutwarehouseId(), 0);
}

// The position label wraps rather than cuts, whatever the size of the list, and keeps
// its text as what a screen reader reads.
void TestPages::positionLabelNeverClipped() {
    App app([] {
        for (int i = 1; i <= 45; ++i) {
            AddProduct(QString::number(i), "", "", "", "");
        }
    });
    app.showTab("tsProduct");
    auto *label = app.find<QLabel>("lblProductTotal");
    QCOMPARE(label->text(), "第 1 / 3 页\n共 45 条");
    for (const QString &text : {QStringLiteral("第 3 / 9,799 页\n共 195,980 条"),
                                QStringLiteral("第 99,999 / 99,999 页\n共 1,999,999 条")}) {
        // Written into the label directly, since totals this large would need millions of rows;
        // the events processed next let the layout react to the new text.
        label->setText(text);
        QApplication::processEvents();
        // The height the wrapped text needs at the present width must not exceed the height the
        // label has, or the lower lines would be cut.
        QVERIFY2(label->heightForWidth(label->contentsRect().width()) <= label->height(),
                 qPrintable(text));
        // Word wrap breaks at spaces, not inside a number such as 1,999,999, so each piece must
        // fit the width by itself. The pattern splits at the line break as well as at the spaces.
        for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s")))) {
            QVERIFY2(label->fontMetrics().horizontalAdvance(word) <= label->contentsRect().width(),
                     qPrintable(word));
        }
    }
    // Its two parts keep a line each, with room to spare for a font that a scaled screen
    // draws a little wider: the label never breaks inside "共 45 条".
    app.find<QPushButton>("btnPlPageOne")->click();
    QFont large = label->font();
    // A font of 10 points is measured as 11.5, while the width available stays that of the real
    // label.
    large.setPointSizeF(large.pointSizeF() * 1.15);
    const QStringList parts = label->text().split(u'\n');
    QCOMPARE(parts, (QStringList{"第 1 / 3 页", "共 45 条"}));
    for (const QString &part : parts) {
        // Lays the text out by hand with the label's width and counts the lines it takes; more
        // than one means that the part would wrap.
        QTextLayout layout(part, large);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how much text the line takes, so it has to be set before the next
            // line is created; createLine returns an invalid line once the text is used up, which
            // ends the loop.
            line.setLineWidth(label->contentsRect().width());
            ++lines;
        }
        layout.endLayout();
        QVERIFY2(lines == 1, qPrintable(part));
    }
    // Asks for what a screen reader would be given, so an accessible name that differs from the
    // visible text would fail here.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), label->text());
}

// These tests need widgets, focus and mouse events, so they use this main and not the GUILESS one
// of tst_names.cpp.
LANTING_TEST_MAIN(TestPages)
#include "tst_pages.moc"
