#include "AppFixture.h"
#include "AppInfo.h"
#include "CustomerPage.h"
#include "Notice.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace {

// Keeps the order of the rows, so a comparison with a literal list checks the sorting as well as
// the names.
QStringList iconTexts(QListWidget *list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
    }
    return texts;
}

// Read the same way as the icon list, so that the two can be compared directly: both have to name
// the same customers in the same order.
QStringList choiceTexts(QComboBox *box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) {
        texts << box->itemText(i);
    }
    return texts;
}

// The item's rectangle is in viewport coordinates, so the click has to go to the viewport and not
// to the list itself. The row must exist, since item() gives null for one out of range.
void clickIcon(QListWidget *list, int row) {
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// The names stand in the same order as in fields(); a change to one has to be made in the other,
// or what is written and what is read back no longer match. A list shorter than five leaves the
// remaining fields empty, because value() gives an empty string past the end.
void setFields(App &app, const QStringList &texts) {
    const char *names[] = {"edtCnameFull", "edtCnameShort", "edtCustomerContact",
                           "edtCustomerPhone", "edtCustomerEmail"};
    for (int i = 0; i < 5; ++i) {
        app.find<QLineEdit>(names[i])->setText(texts.value(i));
    }
}

QStringList fields(App &app) {
    QStringList texts;
    for (const char *name : {"edtCnameFull", "edtCnameShort", "edtCustomerContact",
                             "edtCustomerPhone", "edtCustomerEmail"}) {
        texts << app.find<QLineEdit>(name)->text();
    }
    return texts;
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void firstShow();
    void frame();
    void imagesAreSharpAtEveryScale_data();
    void imagesAreSharpAtEveryScale();
    void customerSaveRefused();
    void successIsANoticeThatFades();
    void sharedFullNamesAreToldApart();
    void dashboardShowsTheOperatorsWork();
    void customerAddUpdateAndNew();
    void customerNewAction();
    void customerDelete();
    void customerFocusLossKeepsRecord();
    void customerQRCode();
    void databaseErrorIsReportedAndProgramGoesOn();
};

void TestMainWindow::firstShow() {
    App app([] {
        AddCustomer("甲公司", "甲", "", "", "");
        for (int i = 0; i < 3; ++i) {
            AddProduct(QString::number(i), "", "", "", "");
            AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 1, 1)));
        }
        DeleteProduct(1);
    });
    QCOMPARE(app.main().windowTitle(), ProgramTitleWithVersion());
    auto *tabs = app.find<QTabWidget>("pcnMain");
    QCOMPARE(tabs->currentWidget()->objectName(), "tsIndex");
    for (const char *name : {"acCustomerDel", "acProductDel", "acOutwarehouseDel", "acOhitemDel"}) {
        QVERIFY2(!app.action(name)->isEnabled(), name);
    }
    QCOMPARE(app.find<QLineEdit>("edtPlPage")->text(), "1");
    QCOMPARE(app.find<QLineEdit>("edtOhlPage")->text(), "1");
    QCOMPARE(app.find<QLabel>("lblProductTotal")->text(), "第 1 / 1 页\n共 2 条");
    QCOMPARE(app.find<QLabel>("lblOutwarehouseTotal")->text(), "第 1 / 1 页\n共 3 条");
    QCOMPARE(app.main().CurrentCustomerId(), 0);
    QCOMPARE(app.main().CurrentProductId(), 0);
    QCOMPARE(app.main().CurrentOutwarehouseId(), 0);
    // 900×700 on a screen with room; the tests' screen is 1366×728, less the frame.
    QCOMPARE(app.main().size(), QSize(900, 688));
}

void TestMainWindow::frame() {
    App app;
    auto *tabs = app.find<QTabWidget>("pcnMain");
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i) {
        captions << tabs->tabText(i);
    }
    QCOMPARE(captions,
             (QStringList{"统计报表", "出库单", "来坯", "产品管理", "客户管理", "系统设置"}));
    const struct {
        const char *name;
        const char *caption;
        bool enabled;
        bool image;
    } actions[] = {
        {"acCustomerAdd", "新建客户", true, true},
        {"acCustomerDel", "删除客户", false, true},
        {"acProductAdd", "新建产品", true, true},
        {"acProductDel", "删除产品", false, true},
        {"acOutwarehouseAdd", "新建出库单", true, true},
        {"acOutwarehouseDel", "删除出库单", false, true},
        {"acOutwarehouseEdit", "出库单详情", true, false},
        {"acOhitemAdd", "增加项目", true, true},
        {"acOhitemDel", "删除项目", false, true},
        {"acPrintOh", "打印出库单", true, true},
        {"acPrintLabel", "打印标签贴", true, true},
    };
    for (const auto &a : actions) {
        QAction *action = app.action(a.name);
        QCOMPARE(action->text(), QString::fromUtf8(a.caption));
        QCOMPARE(action->isEnabled(), a.enabled);
        QCOMPARE(!action->icon().isNull(), a.image);
        if (a.image) {
            QVERIFY(!action->icon().pixmap(QSize(16, 16)).isNull());
        }
    }
    for (const char *bar : {"tbCustomer", "tbProduct", "tbProduct1"}) {
        auto *toolBar = app.find<QToolBar>(bar);
        QCOMPARE(toolBar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        // add, separator, delete; the customers' then a separator, "对账单", "坯布结存",
        // "收款" and "单价"; every one then a separator and "修改记录"; the customers' and
        // the products' last "导入"
        const bool customers = QByteArray(bar) == "tbCustomer";
        const bool imports = QByteArray(bar) != "tbProduct1";
        QCOMPARE(toolBar->actions().size(), (customers ? 10 : 5) + (imports ? 1 : 0));
        QVERIFY(toolBar->actions().at(1)->isSeparator());
        if (customers) {
            QCOMPARE(toolBar->actions().at(4)->text(), "对账单");
            QCOMPARE(toolBar->actions().at(5)->text(), "坯布结存");
            QCOMPARE(toolBar->actions().at(6)->text(), "收款");
            QCOMPARE(toolBar->actions().at(7)->text(), "单价");
        }
        QAction *history = toolBar->actions().at(toolBar->actions().size() - (imports ? 2 : 1));
        QCOMPARE(history->text(), "修改记录");
        QCOMPARE(history->toolTip(), "修改记录（Ctrl+H）");
        if (imports) {
            QCOMPARE(toolBar->actions().last()->text(), "导入");
            QCOMPARE(toolBar->actions().last()->toolTip(), "导入（Ctrl+I）");
        }
    }
    const QList<QAction *> orderMenu = app.find<QMenu>("popmOutwareHouse")->actions();
    QCOMPARE(orderMenu.size(), 4);
    QCOMPARE(orderMenu.at(0), app.action("acOutwarehouseEdit"));
    QCOMPARE(orderMenu.at(3), app.action("acOutwarehouseDel"));
    QVERIFY(!app.main().windowIcon().isNull());
}

void TestMainWindow::imagesAreSharpAtEveryScale_data() {
    QTest::addColumn<int>("size");
    // A toolbar's and a menu's images from 100 % to 200 % scaling.
    for (const int size : {16, 20, 24, 32, 40, 48}) {
        QTest::addRow("%d px", size) << size;
    }
}

// The images are drawn at build time (no SVG at run time): each size must be one of the
// drawn ones, not a smaller one scaled up, and must hold the drawing.
void TestMainWindow::imagesAreSharpAtEveryScale() {
    QFETCH(int, size);
    App app;
    for (const char *name : {"acCustomerAdd", "acCustomerDel", "acPrintOh", "acPrintLabel"}) {
        const QIcon icon = app.action(name)->icon();
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)), name);
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        int opaque = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                opaque += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
            }
        }
        QVERIFY2(opaque > size * size / 8, name);
    }
    QVERIFY(app.main().windowIcon().availableSizes().contains(QSize(256, 256)));
}

// A save without a full name has to leave no trace: one message, the other four fields as typed,
// and no customer in the database.
void TestMainWindow::customerSaveRefused() {
    App app;
    setFields(app, {"", "简", "联系人", "138", "e@x"});
    QTest::mouseClick(app.find<QPushButton>("btnCustomerSave"), Qt::LeftButton);
    QCOMPARE(app.prompter.messages, QStringList{"公司全名不能为空"});
    QCOMPARE(fields(app), (QStringList{"", "简", "联系人", "138", "e@x"}));
    QVERIFY(GetCustomers(1, 999).empty());
    // A name of blanks is a name.
    app.find<QLineEdit>("edtCnameFull")->setText("  ");
    // The check is for an empty text and does not trim it, so two spaces pass and the customer is
    // saved.
    QTest::mouseClick(app.find<QPushButton>("btnCustomerSave"), Qt::LeftButton);
    QCOMPARE(app.prompter.successes.last(), "保存客户成功");
}

// A save that worked says so at the foot of the window, without a box to close: the work
// goes on at once, a screen reader hears it, and the notice fades by itself.
void TestMainWindow::successIsANoticeThatFades() {
    App app;
    app.showTab("tsCustomer");
    auto *name = app.find<QLineEdit>("edtCnameFull");
    name->setFocus();
    QVERIFY(TypeIntoFocus("江南印染"));
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(app.prompter.messages.isEmpty());  // no box to close
    QLabel *notice = Notice::of(&app.main());
    QVERIFY(notice);
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), "保存客户成功");
    // What a screen reader reads of it (its alert cannot be heard without one).
    QCOMPARE(QAccessible::queryAccessibleInterface(notice)->text(QAccessible::Name),
             "保存客户成功");
    // At the foot, inside the window, over its contents; the keyboard stays where it was.
    const QRect box = notice->geometry();
    QVERIFY(app.main().rect().contains(box));
    QVERIFY(box.bottom() > app.main().height() * 9 / 10);
    QVERIFY(name->hasFocus());
    // The next record is typed at once; its save replaces the notice.
    QVERIFY(TypeIntoFocus("苏州丝绸"));
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(app.prompter.successes, (QStringList{"保存客户成功", "保存客户成功"}));
    QCOMPARE(app.main().findChildren<QLabel *>("lblNotice").size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), Notice::ShownMilliseconds + 10000);
}

// Two customers of one full name: the short name follows it in brackets wherever the
// lists name a customer; a full name of its own stands alone.
void TestMainWindow::sharedFullNamesAreToldApart() {
    // The ids follow the order of adding, 1 to 5, and each customer gets one order so that the
    // orders list names them all. The two 华美布业 were given no short name, so their numbers, 4 and
    // 5, have to tell them apart.
    App app([] {
        AddCustomer("恒丰纺织有限公司", "恒丰一厂", "", "", "");
        AddCustomer("恒丰纺织有限公司", "恒丰二厂", "", "", "");
        AddCustomer("江南印染", "江南", "", "", "");
        AddCustomer("华美布业", "", "", "", "");
        AddCustomer("华美布业", "", "", "", "");
        for (int cid = 1; cid <= 5; ++cid) {
            AddOutwarehouse(cid, UnixTimeOfDate(QDate(2026, 12, cid)));
        }
    });
    const QStringList expected{"恒丰纺织有限公司（恒丰一厂）", "恒丰纺织有限公司（恒丰二厂）",
                               "江南印染", "华美布业（编号4）", "华美布业（编号5）"};
    app.showTab("tsCustomer");
    QStringList shown = iconTexts(app.find<QListWidget>("lvCustomers"));
    // Both sides are sorted because only the names matter here; the order of the list is checked
    // in customerAddUpdateAndNew.
    std::sort(shown.begin(), shown.end());
    QStringList sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(shown, sorted);
    app.showTab("tsOutbound");
    auto *orders = app.find<QTreeWidget>("lvOutwarehouses");
    QStringList named;
    for (int i = 0; i < orders->topLevelItemCount(); ++i) {
        // Column 2 of the orders list holds the customer's name.
        named << orders->topLevelItem(i)->text(2);
    }
    std::sort(named.begin(), named.end());
    QCOMPARE(named, sorted);
    // So does the history of one of them.
    app.showTab("tsCustomer");
    auto *customers = app.find<QListWidget>("lvCustomers");
    // Found by its text instead of a fixed row, as this test makes no claim about the order. The
    // full match also proves that the bracketed name belongs to exactly one item.
    const QList<QListWidgetItem *> second =
        customers->findItems("恒丰纺织有限公司（恒丰二厂）", Qt::MatchExactly);
    QCOMPARE(second.size(), 1);
    QTest::mouseClick(customers->viewport(), Qt::LeftButton, {},
                      customers->visualItemRect(second.first()).center());
    QString heading;
    // Runs while the history window is being shown, in place of an operator, and copies the
    // heading out at that moment. It has to be set before the action is triggered; returning
    // Rejected ends the window as if it had been closed.
    app.prompter.onShowModal = [&heading](QDialog &window) {
        heading = child<QLabel>(&window, "lblHistoryRecord")->text();
        return int(QDialog::Rejected);
    };
    app.action("acCustomerHistory")->trigger();
    QVERIFY2(heading.startsWith("客户 恒丰纺织有限公司（恒丰二厂） 的修改记录"),
             qPrintable(heading));
    // Deleted, the second 恒丰 leaves the first one's name alone.
    DeleteCustomer(2);
    // The customer was deleted straight in the database, which the window does not hear of, so the
    // list has to be loaded again before it is read.
    app.main().LoadCustomers();
    QVERIFY(iconTexts(app.find<QListWidget>("lvCustomers")).contains("恒丰纺织有限公司"));
}

// The operator's own work shows on the dashboard when it is next brought to the front.
void TestMainWindow::dashboardShowsTheOperatorsWork() {
    App app;
    auto *customers = app.find<QLabel>("lblOhiValue3");
    QCOMPARE(customers->text(), "0");
    app.showTab("tsCustomer");
    setFields(app, {"江南印染", "", "", "", ""});
    QTest::mouseClick(app.find<QPushButton>("btnCustomerSave"), Qt::LeftButton);
    QCOMPARE(app.prompter.successes, QStringList{"保存客户成功"});
    app.showTab("tsIndex");
    QCOMPARE(customers->text(), "1");
}

void TestMainWindow::customerAddUpdateAndNew() {
    App app;
    auto *list = app.find<QListWidget>("lvCustomers");
    auto *choice = app.find<QComboBox>("cbCustomers");
    auto *save = app.find<QPushButton>("btnCustomerSave");

    setFields(app, {"江南印染", "", "张三", "138", "a@b.c"});
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(app.prompter.successes, QStringList{"保存客户成功"});
    QCOMPARE(fields(app), QStringList(5, ""));
    QCOMPARE(iconTexts(list), QStringList{"江南印染"});
    QCOMPARE(choiceTexts(choice), QStringList{"江南印染"});
    setFields(app, {"苏州丝绸", "苏丝", "", "", ""});
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(iconTexts(list), (QStringList{"苏州丝绸", "江南印染"}));  // newest first
    QCOMPARE(list->selectedItems().size(), 0);

    // Selecting loads the customer; the short name came from the full name.
    choice->setCurrentIndex(1);
    clickIcon(list, 1);
    QCOMPARE(fields(app), (QStringList{"江南印染", "江南印染", "张三", "138", "a@b.c"}));
    QCOMPARE(app.main().CurrentCustomerId(), 1);
    QVERIFY(app.action("acCustomerDel")->isEnabled());

    app.find<QLineEdit>("edtCnameFull")->setText("江南印染集团");
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(app.prompter.successes.last(), "修改客户成功");
    QCOMPARE(GetCustomer(1).cname_full, "江南印染集团");
    QCOMPARE(fields(app), QStringList(5, ""));
    QCOMPARE(choice->currentIndex(), -1);  // the orders tab's choice was refilled
    // The emptied fields stand for a new customer: the next save adds one and leaves
    // the customer just changed alone.
    QCOMPARE(app.main().CurrentCustomerId(), 0);
    setFields(app, {"宁波华美", "", "", "", ""});
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(app.prompter.successes.last(), "保存客户成功");
    QCOMPARE(GetCustomer(1).cname_full, "江南印染集团");
    QCOMPARE(iconTexts(list), (QStringList{"宁波华美", "苏州丝绸", "江南印染集团"}));
    // The choice by name in pinyin order: 江 jiang, 宁 ning, 苏 su.
    QCOMPARE(choiceTexts(choice), (QStringList{"江南印染集团", "宁波华美", "苏州丝绸"}));
}

// Starts from a chosen customer, so that the action has something to undo: the fields, the current
// id, the selection and the delete action all have to be reset, and the cursor put where typing
// begins.
void TestMainWindow::customerNewAction() {
    App app([] { AddCustomer("甲", "", "", "", ""); });
    auto *list = app.find<QListWidget>("lvCustomers");
    clickIcon(list, 0);
    QCOMPARE(app.main().CurrentCustomerId(), 1);
    app.action("acCustomerAdd")->trigger();
    QCOMPARE(fields(app), QStringList(5, ""));
    QCOMPARE(app.main().CurrentCustomerId(), 0);
    QVERIFY(!app.action("acCustomerDel")->isEnabled());
    QVERIFY(list->selectedItems().isEmpty());
    QCOMPARE(QApplication::focusWidget(), app.find<QLineEdit>("edtCnameFull"));
    setFields(app, {"乙", "", "", "", ""});
    QTest::mouseClick(app.find<QPushButton>("btnCustomerSave"), Qt::LeftButton);
    QCOMPARE(app.prompter.successes.last(), "保存客户成功");
    // Two records prove that 乙 was added and did not replace 甲, which had been selected before.
    QCOMPARE(GetCustomers(1, 999).size(), size_t(2));
}

// Goes through the delete action with nothing chosen, then declined, then confirmed, and ends with
// what the emptied form does afterwards.
void TestMainWindow::customerDelete() {
    App app([] {
        AddCustomer("甲公司", "甲", "张三", "138", "z@x");
        AddCustomer("乙公司", "乙", "", "", "");
    });
    auto *list = app.find<QListWidget>("lvCustomers");
    auto *choice = app.find<QComboBox>("cbCustomers");

    // Triggering a disabled action does nothing in Qt, so it is enabled by hand to reach the check
    // inside the handler. That check must give a message and not ask for a confirmation.
    app.action("acCustomerDel")->setEnabled(true);  // as a stale state would leave it
    app.action("acCustomerDel")->trigger();
    QCOMPARE(app.prompter.messages, QStringList{"请选中要删除的客户名称"});
    QVERIFY(app.prompter.confirmations.isEmpty());

    clickIcon(list, 1);
    // The answer is queued before the trigger, because the question is asked while the trigger is
    // still running. Declined, the list and the current id have to stay as they were.
    app.prompter.answers = {false};
    app.action("acCustomerDel")->trigger();
    QCOMPARE(app.prompter.confirmations, QStringList{"是否删除|是否删除当前选中的客户[甲公司]？"});
    QCOMPARE(iconTexts(list), (QStringList{"乙公司", "甲公司"}));
    QCOMPARE(app.main().CurrentCustomerId(), 1);

    app.prompter.answers = {true};
    // Gives the orders tab's choice a value first, so that the -1 expected below shows it was
    // refilled after the deletion.
    choice->setCurrentIndex(0);
    app.action("acCustomerDel")->trigger();
    QCOMPARE(app.prompter.successes.last(), "成功删除选中的客户");
    QCOMPARE(iconTexts(list), QStringList{"乙公司"});
    QCOMPARE(choiceTexts(choice), QStringList{"乙公司"});
    QCOMPARE(choice->currentIndex(), -1);
    // The reloaded list has nothing selected: the form stands for a new customer, and
    // the delete action follows the selection.
    QCOMPARE(fields(app), QStringList(5, ""));
    QCOMPARE(app.main().CurrentCustomerId(), 0);
    QVERIFY(!app.action("acCustomerDel")->isEnabled());

    // With the current id at 0 the QR code button has no customer to show and says so, and saving
    // the empty form is refused just like a new customer without a name.
    QTest::mouseClick(app.find<QPushButton>("btnCustomerQRcode"), Qt::LeftButton);
    QCOMPARE(app.prompter.messages.last(), "请选择一个客户");
    QTest::mouseClick(app.find<QPushButton>("btnCustomerSave"), Qt::LeftButton);
    QCOMPARE(app.prompter.messages.last(), "公司全名不能为空");
    app.find<QLineEdit>("edtCnameFull")->setText("丙公司");
    QTest::mouseClick(app.find<QPushButton>("btnCustomerSave"), Qt::LeftButton);
    QCOMPARE(app.prompter.successes.last(), "保存客户成功");
    // The third customer added has id 3, so the save did not write into either of the earlier two;
    // the empty short name was filled from the full name.
    QCOMPARE(GetCustomer(3), (TCustomer{3, "丙公司", "丙公司", "", "", ""}));
}

// Selection and current customer are two things: moving into a field drops the first and must keep
// the second, or an edit of a selected customer would be saved as a new one.
void TestMainWindow::customerFocusLossKeepsRecord() {
    App app([] {
        AddCustomer("甲公司", "", "", "", "");
        AddCustomer("乙公司", "", "", "", "");
    });
    app.showTab("tsCustomer");
    auto *list = app.find<QListWidget>("lvCustomers");
    list->setFocus(Qt::MouseFocusReason);
    clickIcon(list, 1);
    QVERIFY(app.action("acCustomerDel")->isEnabled());

    // Into an edit field: the list loses its selection and the delete action, the
    // fields keep the customer, and saving changes that same customer.
    auto *full = app.find<QLineEdit>("edtCnameFull");
    full->setFocus(Qt::TabFocusReason);
    QVERIFY(list->selectedItems().isEmpty());
    QVERIFY(!app.action("acCustomerDel")->isEnabled());
    QCOMPARE(full->text(), "甲公司");
    QCOMPARE(app.main().CurrentCustomerId(), 1);
    full->setText("甲公司（新）");
    QTest::mouseClick(app.find<QPushButton>("btnCustomerSave"), Qt::LeftButton);
    QCOMPARE(app.prompter.successes.last(), "修改客户成功");
    QCOMPARE(GetCustomer(1).cname_full, "甲公司（新）");

    // Back into the list and its popup menu: the state follows the selection.
    list->setFocus(Qt::TabFocusReason);
    clickIcon(list, 0);
    // Put into the wrong state by hand, with 乙公司 still selected, so that only the popup handler
    // can enable the action again.
    app.action("acCustomerDel")->setEnabled(false);
    app.main().customerPage()->popmCustomerPopup();
    QVERIFY(app.action("acCustomerDel")->isEnabled());
}

void TestMainWindow::customerQRCode() {
    App app([] { AddCustomer("甲公司", "", "", "", ""); });
    clickIcon(app.find<QListWidget>("lvCustomers"), 0);
    QTest::mouseClick(app.find<QPushButton>("btnCustomerQRcode"), Qt::LeftButton);
    QCOMPARE(app.prompter.shown.size(), 1);
    // Compares addresses, so the window shown has to be the application's own QR code window,
    // already loaded with the clicked customer.
    QCOMPARE(app.prompter.shown.first(), &app.windows->frmCustomQR);
    QCOMPARE(app.windows->frmCustomQR.LoadedCustomerId(), 1);
}

void TestMainWindow::databaseErrorIsReportedAndProgramGoesOn() {
    App app;
    // Takes the table away beneath the running program, so the next save fails in the database
    // itself and not in a check of the form.
    app.db.raw("drop table customers");
    app.find<QLineEdit>("edtCnameFull")->setText("甲");
    QTest::mouseClick(app.find<QPushButton>("btnCustomerSave"), Qt::LeftButton);
    QCOMPARE(app.prompter.messages.size(), 1);
    QVERIFY2(app.prompter.messages.first().startsWith("数据库操作失败："),
             qPrintable(app.prompter.messages.first()));
    // The Chinese message has to carry the database's own error text along, so that the cause can
    // be read from it.
    QVERIFY(app.prompter.messages.first().contains("no such table"));
    QCOMPARE(app.find<QLineEdit>("edtCnameFull")->text(), "甲");  // nothing was lost
    // The program goes on: the next action works, on the same database.
    app.showTab("tsProduct");
    app.find<QLineEdit>("edtPname")->setText("府绸");
    QTest::mouseClick(app.find<QPushButton>("btnProductSave"), Qt::LeftButton);
    QCOMPARE(app.prompter.successes.last(), "保存产品成功");
    QCOMPARE(GetProductCount(), 1);
    QCOMPARE(app.find<QTreeWidget>("lvProducts")->topLevelItemCount(), 1);

    // A customer list that cannot be loaded leaves no old customers to choose on the
    // orders tab.
    auto *choice = app.find<QComboBox>("cbCustomers");
    // Written by hand, this table has to keep the columns that saving and listing customers use; a
    // new column there is needed here too. The save that follows puts one customer into the
    // choice, without which the final count of 0 would prove nothing.
    app.db.raw(
        "create table customers (cid integer primary key, cname_full varchar, "
        "cname_short varchar, contact varchar, phone varchar, email varchar, "
        "create_time integer default 0, delete_time integer default 0)");
    app.find<QLineEdit>("edtCnameFull")->setText("乙");
    QTest::mouseClick(app.find<QPushButton>("btnCustomerSave"), Qt::LeftButton);
    QCOMPARE(choice->count(), 1);
    app.db.raw("drop table customers");
    // Called directly, the load lets its exception through to the test, whereas the failed click
    // above ended in a message. The choice must be empty even though the load did not finish.
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             app.main().findChild<CustomerPage *>()->LoadCustomers());
    QCOMPARE(choice->count(), 0);
}

LANTING_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
