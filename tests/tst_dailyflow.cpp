#include "AppFixture.h"
#include "AppPaths.h"
#include "Clock.h"
#include "CustomerChoice.h"
#include "DateField.h"
#include "FirstRunSetupDialog.h"
#include "ProductPicker.h"
#include "RollChecks.h"
#include "RollValuesFixture.h"
#include "TestMain.h"
#include "TypedDate.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

// A day's work by the keyboard alone: every key goes where a real keyboard sends it,
// to an open list (offers, drop-down, calendar) first, else to the focused field, and
// Chinese text arrives as an input method commits it.
namespace {

void type(const QString &text) {
    QVERIFY(TypeIntoFocus(text));
}

void seedCustomers() {
    AddCustomer("江南印染有限公司", "江南", "王", "13800000001", "");
    AddCustomer("恒丰纺织", "恒丰", "李", "13800000002", "");
    AddCustomer("华美布业", "华美东厂", "赵", "13800000003", "");
    AddCustomer("华美布业", "华美西厂", "钱", "13800000004", "");
    AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
    AddProduct("涤棉平布", "45x45", "米白", "G2", "HT-2");
    AddProduct("全棉贡缎", "50x50", "浅灰", "G3", "HT-3");
}

// The orders tab in front, its customer field focused, today 2026-12-16.
void startOrder(App &app) {
    app.showTab("tsOutbound");
    app.action("acOutwarehouseAdd")->trigger();
    QVERIFY(HasFocus(app.find<CustomerChoice>("cbCustomers")));
}

}  // namespace

class TestDailyFlow : public QObject {
    Q_OBJECT
private slots:
    void init() { m_clock.emplace(QDateTime(QDate(2026, 12, 16), QTime(9, 30))); }
    void cleanup() { m_clock.reset(); }
    void typedDates_data();
    void typedDates();
    void dateFieldTakesTypedDates_data();
    void dateFieldTakesTypedDates();
    void dateSetByAccessibilityCountsAtOnce();
    void impossibleDateIsRefusedWhereTyped();
    void calendarOpensByKeyAndEnterTakesTheDate();
    void customerChosenByKeys_data();
    void customerChosenByKeys();
    void sharedNamesAreToldApart();
    void productPickedByKeys();
    void wholeOrderByKeys();
    void ordersListFollowsTheEditor();
    void focusReturnsToTheFirstField_data();
    void focusReturnsToTheFirstField();
    void fileDialogsOpenWhereTheLastOneEnded_data();
    void anExportOpensWhereTheLastExportWent();
    void fileDialogsOpenWhereTheLastOneEnded();
    void closingWithTheFocusInAList_data();
    void closingWithTheFocusInAList();
    void firstStartAsksForTheCompanyAndBackups_data();
    void firstStartAsksForTheCompanyAndBackups();

private:
    std::optional<ScopedClock> m_clock;
};

void TestDailyFlow::typedDates_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("expected");  // invalid: refused
    const QDate today(2026, 12, 16);
    QTest::newRow("slashes") << "2026/12/16" << today << QDate(2026, 12, 16);
    QTest::newRow("dashes") << "2026-12-16" << today << QDate(2026, 12, 16);
    QTest::newRow("digits") << "20261216" << today << QDate(2026, 12, 16);
    QTest::newRow("one-digit month and day") << "2026/3/5" << today << QDate(2026, 3, 5);
    QTest::newRow("blanks around") << " 2026/12/16 " << today << QDate(2026, 12, 16);
    QTest::newRow("full-width") << "２０２６／１２／１６" << today << QDate(2026, 12, 16);
    QTest::newRow("no year") << "12/16" << today << QDate(2026, 12, 16);
    QTest::newRow("no year, dashes") << "3-5" << today << QDate(2026, 3, 5);
    // Within six months ahead: this year; further: last year's.
    QTest::newRow("no year, in January for December")
        << "12/28" << QDate(2027, 1, 10) << QDate(2026, 12, 28);
    QTest::newRow("no year, six months ahead")
        << "6/16" << QDate(2026, 12, 16) << QDate(2026, 6, 16);
    QTest::newRow("no year, five months ahead")
        << "6/10" << QDate(2027, 1, 10) << QDate(2027, 6, 10);
    QTest::newRow("no year, seven months ahead")
        << "8/10" << QDate(2027, 1, 10) << QDate(2026, 8, 10);
    QTest::newRow("30 February") << "2026/02/30" << today << QDate();
    QTest::newRow("29 February of a common year") << "20270229" << today << QDate();
    QTest::newRow("29 February of a leap year") << "2028-02-29" << today << QDate(2028, 2, 29);
    QTest::newRow("month 13") << "13/01" << today << QDate();
    QTest::newRow("day 0") << "2026/12/00" << today << QDate();
    QTest::newRow("letters") << "abc" << today << QDate();
    QTest::newRow("one number") << "16" << today << QDate();
    QTest::newRow("short digits") << "2026121" << today << QDate();
}

void TestDailyFlow::typedDates() {
    QFETCH(QString, typed);
    QFETCH(QDate, today);
    QFETCH(QDate, expected);
    const std::optional<QDate> date = ParseTypedDate(typed, today);
    QCOMPARE(date.value_or(QDate()), expected);
}

// Typed into the order's date and into the filters, a date counts when the operator
// leaves the field; it is then shown as every date is.
void TestDailyFlow::dateFieldTakesTypedDates_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("order date") << "edtCreateTime"
                                << "20261203" << QDate(2026, 12, 3);
    QTest::newRow("order date without year") << "edtCreateTime"
                                             << "12-1" << QDate(2026, 12, 1);
    QTest::newRow("filter from") << "edtFilterFrom"
                                 << "2026/11/30" << QDate(2026, 11, 30);
    QTest::newRow("filter to") << "edtFilterTo"
                               << "11/30" << QDate(2026, 11, 30);
}

void TestDailyFlow::dateFieldTakesTypedDates() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QDate, expected);
    App app(seedCustomers);
    app.showTab("tsOutbound");
    auto *date = app.find<DateField>(qPrintable(field));
    date->setFocus();
    QVERIFY(HasFocus(date));
    type(typed);
    QVERIFY(KeyIntoFocus(Qt::Key_Tab));
    QCOMPARE(date->date(), expected);
    QCOMPARE(date->text(), DateText(expected));
    QVERIFY(!date->isRefused());
}

// Dictation and screen readers set a field's text through the accessibility interface,
// with no key and no leaving of the field: the date shown is the date used at once.
void TestDailyFlow::dateSetByAccessibilityCountsAtOnce() {
    DateField field;
    field.setDate(QDate(2026, 11, 1));
    QSignalSpy changed(&field, &DateField::dateChanged);
    QAccessibleInterface *editor = QAccessible::queryAccessibleInterface(field.editor());
    QVERIFY(editor);
    editor->setText(QAccessible::Value, QStringLiteral("2026/11/30"));
    QCOMPARE(field.text(), "2026/11/30");
    QCOMPARE(field.date(), QDate(2026, 11, 30));
    QCOMPARE(changed.size(), 1);
    // A text that names no date is refused as a typed one is; the date stays.
    editor->setText(QAccessible::Value, QStringLiteral("11/31"));
    QVERIFY(field.isRefused());
    QCOMPARE(field.date(), QDate(2026, 11, 30));
}

void TestDailyFlow::impossibleDateIsRefusedWhereTyped() {
    App app(seedCustomers);
    startOrder(app);
    type("恒丰纺织");
    QVERIFY(KeyIntoFocus(Qt::Key_Tab));
    auto *date = app.find<DateField>("edtCreateTime");
    QVERIFY(HasFocus(date));
    // An impossible date stops Enter: red, the field keeps its date, nothing saved.
    type("2026/02/30");
    QVERIFY(KeyIntoFocus(Qt::Key_Return));
    QVERIFY(date->isRefused());
    QVERIFY(date->isEmpty());
    QCOMPARE(date->text(), "2026/02/30");  // kept for correction
    QVERIFY(!date->editor()->styleSheet().isEmpty());
    QVERIFY(app.prompter.messages.isEmpty());
    QCOMPARE(GetOutwarehouseCount(), 0);
    // Emptied, the save says what is missing, as before.
    date->editor()->selectAll();
    QVERIFY(KeyIntoFocus(Qt::Key_Backspace));
    QVERIFY(!date->isRefused());
    QVERIFY(KeyIntoFocus(Qt::Key_Return));
    QCOMPARE(app.prompter.messages, QStringList{"请选择出库时间"});
    QCOMPARE(GetOutwarehouseCount(), 0);
    // A date that was there stays when an impossible one is typed over it.
    date->setDate(QDate(2026, 12, 1));
    date->editor()->selectAll();
    type("12/32");
    QVERIFY(KeyIntoFocus(Qt::Key_Tab));
    QVERIFY(date->isRefused());
    QCOMPARE(date->date(), QDate(2026, 12, 1));
}

void TestDailyFlow::calendarOpensByKeyAndEnterTakesTheDate() {
    App app(seedCustomers);
    startOrder(app);
    auto *date = app.find<DateField>("edtCreateTime");
    QVERIFY(KeyIntoFocus(Qt::Key_Tab));
    QVERIFY(HasFocus(date));
    // Empty: the calendar opens at today.
    QVERIFY(KeyIntoFocus(Qt::Key_F4));
    QTRY_VERIFY(QApplication::activePopupWidget());
    QCOMPARE(date->calendar()->selectedDate(), QDate(2026, 12, 16));
    QVERIFY(KeyIntoFocus(Qt::Key_Escape));
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // With a date: at that date; the arrows move, Enter takes the date and saves nothing.
    date->setDate(QDate(2026, 3, 5));
    QVERIFY(KeyIntoFocus(Qt::Key_Down, Qt::AltModifier));
    QTRY_VERIFY(QApplication::activePopupWidget());
    QCOMPARE(date->calendar()->selectedDate(), QDate(2026, 3, 5));
    QVERIFY(KeyIntoFocus(Qt::Key_Right));
    QVERIFY(KeyIntoFocus(Qt::Key_Return));
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(date->date(), QDate(2026, 3, 6));
    QVERIFY(app.prompter.messages.isEmpty());
    QCOMPARE(GetOutwarehouseCount(), 0);
    QVERIFY(HasFocus(date));
}

// How the customer is given, and whom the order is then for (empty: refused with
// "请选择一个客户", the text left as typed).
void TestDailyFlow::customerChosenByKeys_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("customer");
    const QList<int> none;
    QTest::newRow("part, Down and Enter")
        << "恒丰" << QList<int>{Qt::Key_Down, Qt::Key_Return} << "恒丰纺织";
    QTest::newRow("part of the short name, Down and Tab")
        << "江南" << QList<int>{Qt::Key_Down, Qt::Key_Tab} << "江南印染有限公司";
    // In pinyin, without switching the input method.
    QTest::newRow("pinyin initials")
        << "hf" << QList<int>{Qt::Key_Down, Qt::Key_Return} << "恒丰纺织";
    QTest::newRow("whole pinyin") << "jiangnan" << QList<int>{Qt::Key_Down, Qt::Key_Tab}
                                  << "江南印染有限公司";
    QTest::newRow("a character and pinyin")
        << "恒f" << QList<int>{Qt::Key_Down, Qt::Key_Return} << "恒丰纺织";
    QTest::newRow("the short name's initials")
        << "hmxc" << QList<int>{Qt::Key_Down, Qt::Key_Return} << "华美布业";
    const QList<int> tab{Qt::Key_Escape, Qt::Key_Tab};  // the offers closed, on to the date
    QTest::newRow("the whole full name") << "恒丰纺织" << tab << "恒丰纺织";
    QTest::newRow("the whole short name") << "江南" << tab << "江南印染有限公司";
    QTest::newRow("a short name told apart") << "华美西厂" << tab << "华美布业";
    QTest::newRow("a full name two share") << "华美布业" << tab << "";
    QTest::newRow("a part only") << "恒" << tab << "";
    QTest::newRow("nobody") << "天虹" << tab << "";
    QTest::newRow("the whole short name, saved at once") << "恒丰" << none << "恒丰纺织";
    // Down in the empty field steps onto the first entry: the first name in pinyin order
    // (恒 heng before 华 hua before 江 jiang).
    QTest::newRow("Down in the empty field") << "" << QList<int>{Qt::Key_Down} << "恒丰纺织";
}

void TestDailyFlow::customerChosenByKeys() {
    QFETCH(QString, typed);
    QFETCH(QList<int>, keys);
    QFETCH(QString, customer);
    App app(seedCustomers);
    startOrder(app);
    auto *choice = app.find<CustomerChoice>("cbCustomers");
    if (!typed.isEmpty()) {
        type(typed);
    }
    for (const int k : keys) {
        if (k == Qt::Key_Down && !typed.isEmpty()) {
            QTRY_VERIFY(choice->completer()->popup()->isVisible());
        }
        QVERIFY(KeyIntoFocus(Qt::Key(k)));
    }
    const QString shown = choice->currentText();
    if (!customer.isEmpty() && !keys.isEmpty()) {
        QCOMPARE(shown, customer);  // the field shows whom it chose
    }
    app.find<DateField>("edtCreateTime")->setDate(QDate(2026, 12, 16));
    app.find<QPushButton>("btnOHSave")->click();
    if (customer.isEmpty()) {
        QCOMPARE(app.prompter.messages, QStringList{"请选择一个客户"});
        QCOMPARE(GetOutwarehouseCount(), 0);
        QCOMPARE(choice->currentText(), shown);
        return;
    }
    QVERIFY2(app.prompter.messages.isEmpty(), qPrintable(app.prompter.messages.join(',')));
    QCOMPARE(GetOutwarehouseCount(), 1);
    QCOMPARE(GetOutwarehouse(1).customer.cname_full, customer);
    if (typed == u"华美西厂" || typed == u"hmxc") {
        QCOMPARE(GetOutwarehouse(1).cid, 4);
    }
}

// Two customers of one name: the offers show each one's short name and phone, and the
// one taken is the one the order gets.
void TestDailyFlow::sharedNamesAreToldApart() {
    App app(seedCustomers);
    startOrder(app);
    auto *choice = app.find<CustomerChoice>("cbCustomers");
    type("华美");
    QTRY_VERIFY(choice->completer()->popup()->isVisible());
    QStringList offers;
    const QAbstractItemModel *model = choice->completer()->completionModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        offers << model->index(row, 0).data().toString();
    }
    // One name: the older customer first.
    QCOMPARE(offers, (QStringList{"华美布业（华美东厂，13800000003）",
                                  "华美布业（华美西厂，13800000004）"}));
    QVERIFY(KeyIntoFocus(Qt::Key_Down));
    QVERIFY(KeyIntoFocus(Qt::Key_Return));
    QCOMPARE(choice->currentText(), "华美布业");
    QCOMPARE(choice->chosenCid(), 3);  // 华美东厂
    QVERIFY(KeyIntoFocus(Qt::Key_Tab));
    type("12/16");
    QVERIFY(KeyIntoFocus(Qt::Key_Return));
    QCOMPARE(GetOutwarehouseCount(), 1);
    QCOMPARE(GetOutwarehouse(1).cid, 3);
}

// In the editor: part of a product's texts, the arrows through the offers, Enter takes
// one; the rolls by Tab; Enter saves the item.
void TestDailyFlow::productPickedByKeys() {
    App app([] {
        seedCustomers();
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 16)));
    });
    TfrmOutwarehouse &editor = app.windows->frmOutwarehouse;
    editor.LoadOutwarehouse(1);
    editor.show();
    QApplication::setActiveWindow(&editor);
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    auto *picker = child<ProductPicker>(&editor, "cbCustomers");
    picker->setFocus();
    type("全棉");
    QVERIFY(KeyIntoFocus(Qt::Key_Down));
    QTRY_VERIFY(picker->view()->isVisible());
    QCOMPARE(picker->count(), 2);             // 全棉府绸 and 全棉贡缎, by 品名 in pinyin
    QCOMPARE(picker->currentText(), "全棉");  // the typed text stays
    QVERIFY(KeyIntoFocus(Qt::Key_Down));
    QVERIFY(KeyIntoFocus(Qt::Key_Return));
    QTRY_VERIFY(!picker->view()->isVisible());
    QCOMPARE(picker->chosenPid(), 3);  // the second offer: 全棉贡缎
    QVERIFY(app.prompter.messages.isEmpty());
    QVERIFY(KeyIntoFocus(Qt::Key_Tab));
    type("50.5");
    QVERIFY(KeyIntoFocus(Qt::Key_Tab));
    type("12");
    QVERIFY(KeyIntoFocus(Qt::Key_Return));
    QCOMPARE(app.prompter.successes, QStringList{"成功添加一个出库项目"});
    const std::vector<TOutwareHouseItem> items = GetOutwarehouseItems(1);
    QCOMPARE(items.size(), size_t(1));
    QCOMPARE(items[0].pid, 3);
    QCOMPARE(items[0].metres(1), q("50.5"));
    QCOMPARE(items[0].kilograms(1), q("12"));
    // Ctrl+S saves as Enter does; without a product chosen it says so.
    app.prompter.clear();
    QVERIFY(KeyIntoFocus(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(app.prompter.messages, QStringList{"请选择一个产品"});
    editor.close();
}

// One order, start to end, by keys alone.
void TestDailyFlow::wholeOrderByKeys() {
    App app(seedCustomers);
    app.showTab("tsOutbound");
    app.find<QTreeWidget>("lvOutwarehouses")->setFocus();
    QVERIFY(KeyIntoFocus(Qt::Key_N, Qt::ControlModifier));
    QVERIFY(HasFocus(app.find<CustomerChoice>("cbCustomers")));
    type("恒丰");
    QTRY_VERIFY(app.find<CustomerChoice>("cbCustomers")->completer()->popup()->isVisible());
    QVERIFY(KeyIntoFocus(Qt::Key_Down));
    QVERIFY(KeyIntoFocus(Qt::Key_Return));
    QVERIFY(KeyIntoFocus(Qt::Key_Tab));
    type("12/16");
    QVERIFY(KeyIntoFocus(Qt::Key_Return));
    QVERIFY2(app.prompter.messages.isEmpty(), qPrintable(app.prompter.messages.join(',')));
    QCOMPARE(GetOutwarehouseCount(), 1);
    // The new order is chosen in the list and has the focus: Enter opens it.
    auto *list = app.find<QTreeWidget>("lvOutwarehouses");
    QVERIFY(HasFocus(list));
    QCOMPARE(list->currentItem()->text(0), "1");
    TfrmOutwarehouse &editor = app.windows->frmOutwarehouse;
    bool editorDone = false;
    app.prompter.onShowModal = [&](QDialog &window) {
        if (&window != &editor) {
            return int(QDialog::Rejected);  // the print window, recorded
        }
        editor.show();
        QApplication::setActiveWindow(&editor);
        [&] {
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            QCOMPARE(editor.EditingOutwarehouseId(), 1);
            QVERIFY(
                KeyIntoFocus(Qt::Key_N, Qt::ControlModifier));  // the product field takes the focus
            type("平布");
            QVERIFY(KeyIntoFocus(Qt::Key_Down));
            QVERIFY(KeyIntoFocus(Qt::Key_Return));
            for (const char *value : {"100.5", "20.25", "99", "20"}) {
                QVERIFY(KeyIntoFocus(Qt::Key_Tab));
                type(QString::fromLatin1(value));
            }
            QVERIFY(KeyIntoFocus(Qt::Key_Return));
            QCOMPARE(app.prompter.successes, QStringList{"成功添加一个出库项目"});
            QVERIFY(KeyIntoFocus(Qt::Key_P, Qt::ControlModifier));
            QCOMPARE(app.prompter.shown.last(), &app.windows->frmOwPrint);
            editorDone = true;
        }();
        editor.close();
        return int(QDialog::Accepted);
    };
    QVERIFY(KeyIntoFocus(Qt::Key_Return));
    QVERIFY(editorDone);
    const std::vector<TOutwareHouseItem> items = GetOutwarehouseItems(1);
    QCOMPARE(items.size(), size_t(1));
    QCOMPARE(items[0].pid, 2);
    QCOMPARE(items[0].metres(2), q("99"));
    QCOMPARE(items[0].total_m, q("199.5"));
    QCOMPARE(GetOutwarehouse(1).customer.cname_full, "恒丰纺织");
    QCOMPARE(GetOutwarehouse(1).create_time, UnixTimeOfDate(QDate(2026, 12, 16)));
}

// The orders list shows an order's figures as the editor leaves them, while the editor
// is still open, without turning the page, losing the selection or emptying the form.
void TestDailyFlow::ordersListFollowsTheEditor() {
    App app([] {
        seedCustomers();
        for (int i = 0; i < 25; ++i) {
            AddOutwarehouse(2, UnixTimeOfDate(QDate(2026, 12, 1).addDays(i % 10)));
        }
    });
    app.showTab("tsOutbound");
    auto *list = app.find<QTreeWidget>("lvOutwarehouses");
    list->setFocus();
    QVERIFY(KeyIntoFocus(Qt::Key_PageDown, Qt::ControlModifier));  // page 2
    QCOMPARE(app.main().OutwarehousePageIndex(), 2);
    list->setFocus();
    QVERIFY(KeyIntoFocus(Qt::Key_Down));
    QTreeWidgetItem *row = list->currentItem();
    QVERIFY(row && row->isSelected());
    const int owid = row->text(0).toInt();
    QCOMPARE(app.main().CurrentOutwarehouseId(), owid);
    TfrmOutwarehouse &editor = app.windows->frmOutwarehouse;
    QStringList whileOpen;
    QString afterScan;
    app.prompter.onShowModal = [&](QDialog &window) {
        if (&window == &editor) {
            AddOutwarehouseItem(owid, 1, rolls({{"10", "2"}, {"5", "0"}}));
            editor.LoadOutwarehouseItems(owid);
            // An item saved in the editor.
            editor.LoadOutwarehouseItem(GetOutwarehouseItems(owid)[0].owi_id);
            editor.btnOHSaveClick();
            const QTreeWidgetItem *shown = list->currentItem();
            whileOpen = {shown->text(3), shown->text(4), shown->text(5)};
            // One roll scanned in the scan check.
            editor.acRollCheckExecute();
            afterScan = list->currentItem()->text(6);
        } else {
            const int owi_id = GetOutwarehouseItems(owid)[0].owi_id;
            CheckScannedRoll(owid, QStringLiteral("LT1-%1-%2-1").arg(owid).arg(owi_id));
        }
        return int(QDialog::Accepted);
    };
    QVERIFY(KeyIntoFocus(Qt::Key_Return));
    QCOMPARE(whileOpen, (QStringList{"15", "2", "2"}));
    QCOMPARE(afterScan, "1/2");
    QCOMPARE(app.main().OutwarehousePageIndex(), 2);
    QCOMPARE(list->currentItem()->text(0), QString::number(owid));
    QVERIFY(list->currentItem()->isSelected());
    QCOMPARE(app.main().CurrentOutwarehouseId(), owid);
    QCOMPARE(app.find<QLabel>("lblOutwarehouseMode")->text(),
             QStringLiteral("编辑出库单 NO.%1").arg(owid));
}

void TestDailyFlow::focusReturnsToTheFirstField_data() {
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("fields");  // the first field first, the last one last
    QTest::newRow("customer") << "tsCustomer" << QStringList{"edtCnameFull", "edtCustomerEmail"};
    QTest::newRow("product") << "tsProduct" << QStringList{"edtPname", "edtPproNO"};
}

void TestDailyFlow::focusReturnsToTheFirstField() {
    QFETCH(QString, tab);
    QFETCH(QStringList, fields);
    App app;
    app.showTab(qPrintable(tab));
    auto *first = app.find<QLineEdit>(qPrintable(fields.first()));
    auto *last = app.find<QLineEdit>(qPrintable(fields.last()));
    first->setFocus();
    type("新记录");
    last->setFocus();
    type("x");
    QVERIFY(KeyIntoFocus(Qt::Key_Return));
    QCOMPARE(app.prompter.successes.size(), 1);
    QVERIFY(first->text().isEmpty());
    QVERIFY(HasFocus(first));
}

// The export, PDF and backup-folder dialogs open in the documents folder the first time,
// then in the folder last chosen for that kind of file, remembered across starts.
void TestDailyFlow::fileDialogsOpenWhereTheLastOneEnded_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("proposed");      // the file name offered; empty for a folder
    QTest::addColumn<bool>("documentsFolder");  // the account has one
    QTest::newRow("Excel") << "excel"
                           << "客户列表.xlsx" << true;
    QTest::newRow("PDF") << "pdf"
                         << "出库单-NO.1.pdf" << true;
    QTest::newRow("backup folder") << "backup"
                                   << "" << true;
    // Without a documents folder the first dialog opens in the home folder, never in the
    // program's or the working folder.
    QTest::newRow("PDF, no documents folder") << "pdf"
                                              << "出库单-NO.1.pdf" << false;
    QTest::newRow("backup folder, no documents folder") << "backup"
                                                        << "" << false;
}

void TestDailyFlow::fileDialogsOpenWhereTheLastOneEnded() {
    QFETCH(QString, kind);
    QFETCH(QString, proposed);
    QFETCH(bool, documentsFolder);
    QTemporaryDir chosen;
#ifdef Q_OS_WIN
    if (!documentsFolder) {
        QSKIP("Windows gives every account its documents folder");
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#else
    QTemporaryDir home;
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    const auto restoreHome = qScopeGuard([&previousHome] { qputenv("HOME", previousHome); });
    if (documentsFolder) {
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    }
    const QString documents =
        documentsFolder ? home.filePath(QStringLiteral("Documents")) : home.path();
#endif
    const auto open = [&kind](App &app) {
        if (kind == u"excel") {
            app.showTab("tsCustomer");
            app.find<QPushButton>("btnCustomerExport")->click();
        } else if (kind == u"pdf") {
            const ScopedTemplateDirectory templates(QStringLiteral(LANTING_SOURCE_DIR));
            app.windows->frmOwPrint.LoadReport(1);
            child<QPushButton>(&app.windows->frmOwPrint, "btnExportPdf")->click();
        } else {
            app.find<QLineEdit>("dedtDBTo")->clear();
            app.find<QToolButton>("btnChooseFolder")->click();
        }
    };
    const auto seed = [] {
        seedCustomers();
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 16)));
        AddOutwarehouseItem(1, 1, rolls({{"10", "2"}}));
    };
    const QString answer = proposed.isEmpty() ? chosen.path() : chosen.filePath(proposed);
    QString settingsFolder;
    {
        App app(seed);
        settingsFolder = app.db.dir();
        app.prompter.saveFiles = {answer};
        app.prompter.folders = {answer};
        open(app);
        QCOMPARE(app.prompter.dialogStarts,
                 QStringList{proposed.isEmpty() ? documents : QDir(documents).filePath(proposed)});
        app.prompter.dialogStarts.clear();
        open(app);
        const QString again = proposed.isEmpty() ? chosen.path() : chosen.filePath(proposed);
        QCOMPARE(app.prompter.dialogStarts, QStringList{again});
    }
}

// Every export shares its folder: the workbook's save dialog opens where the PDF went.
void TestDailyFlow::anExportOpensWhereTheLastExportWent() {
    QTemporaryDir chosen;
    App app([] {
        seedCustomers();
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 16)));
        AddOutwarehouseItem(1, 1, rolls({{"10", "2"}}));
    });
    const ScopedTemplateDirectory templates(QStringLiteral(LANTING_SOURCE_DIR));
    app.prompter.saveFiles = {chosen.filePath("出库单-NO.1.pdf"), chosen.filePath("客户列表.xlsx")};
    app.windows->frmOwPrint.LoadReport(1);
    child<QPushButton>(&app.windows->frmOwPrint, "btnExportPdf")->click();
    QVERIFY(QFile::exists(chosen.filePath("出库单-NO.1.pdf")));
    app.prompter.dialogStarts.clear();
    app.showTab("tsCustomer");
    app.find<QPushButton>("btnCustomerExport")->click();
    QCOMPARE(app.prompter.dialogStarts, QStringList{chosen.filePath("客户列表.xlsx")});
}

// The windows close (the program ends) while a list has the focus: the list's handlers
// are not run on a page that is going.
void TestDailyFlow::closingWithTheFocusInAList_data() {
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("list");
    QTest::newRow("orders") << "tsOutbound"
                            << "lvOutwarehouses";
    QTest::newRow("products") << "tsProduct"
                              << "lvProducts";
    QTest::newRow("customers") << "tsCustomer"
                               << "lvCustomers";
}

void TestDailyFlow::closingWithTheFocusInAList() {
    QFETCH(QString, tab);
    QFETCH(QString, list);
    App app(seedCustomers);
    app.showTab(qPrintable(tab));
    auto *view = app.find<QAbstractItemView>(qPrintable(list));
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    app.windows.reset();
}

// A new database asks once for the company's name and the backup folder ("备份" in the
// data folder offered); confirmed, the daily backup is on and runs at once. "以后再说"
// keeps the seeds; a database that already existed asks nothing.
void TestDailyFlow::firstStartAsksForTheCompanyAndBackups_data() {
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("confirm");
    QTest::newRow("new, confirmed") << false << true;
    QTest::newRow("new, later") << false << false;
    QTest::newRow("an existing database") << true << true;
}

void TestDailyFlow::firstStartAsksForTheCompanyAndBackups() {
    QFETCH(bool, existing);
    QFETCH(bool, confirm);
    TestDatabase db(true);
    if (existing) {
        CloseDatabase();
        OpenDatabase();
    }
    QCOMPARE(DatabaseWasCreated(), !existing);
    ScriptedPrompter prompter;
    bool asked = false;
    prompter.onShowModal = [&](QDialog &dialog) {
        asked = true;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        if (!QTest::qWaitForWindowActive(&dialog)) {
            return int(QDialog::Rejected);
        }
        const QString offered = child<QLineEdit>(&dialog, "edtSetupBackupTo")->text();
        if (offered != QDir::toNativeSeparators(QDir(db.dir()).filePath("备份"))) {
            qWarning() << "offered" << offered;
            return int(QDialog::Rejected);
        }
        if (!confirm) {
            child<QPushButton>(&dialog, "btnSetupLater")->click();
        } else {
            // The name typed into the field that has the focus; Enter confirms.
            type("锦华印染有限公司");
            if (!KeyIntoFocus(Qt::Key_Return)) {
                return int(QDialog::Rejected);
            }
        }
        return dialog.result();
    };
    QCOMPARE(FirstRunSetupDialog::askIfNew(prompter), !existing && confirm);
    QCOMPARE(asked, !existing);
    // The seed rows are all there, with their labels; the answers replaced two values.
    QCOMPARE(GetSettings().size(), size_t(8));
    QCOMPARE(GetSetting("company_name").label, "公司名称");
    const bool saved = !existing && confirm;
    QCOMPARE(GetSetting("company_name").value,
             saved ? QStringLiteral("锦华印染有限公司") : QStringLiteral("岚汀软件"));
    const QString folder = QDir(db.dir()).filePath("备份");
    QCOMPARE(GetSetting("backup_to").value, saved ? QDir::toNativeSeparators(folder) : QString());
    QCOMPARE(GetSetting("auto_backup").value, saved ? QStringLiteral("1") : QStringLiteral("0"));
    // The settings tab shows it, and the first start's automatic backup is made.
    WindowPlacement::setUserSettingsFolder(db.dir());
    FakePrintService printer;
    AppWindows windows(prompter, printer);
    QCOMPARE(child<QCheckBox>(&windows.frmMain, "cbAutoBackup")->isChecked(), saved);
    QCOMPARE(QDir(folder).entryList({"database-*.backup"}, QDir::Files).size(), saved ? 1 : 0);
    WindowPlacement::setUserSettingsFolder(QString());
}

LANTING_TEST_MAIN(TestDailyFlow)
#include "tst_dailyflow.moc"
