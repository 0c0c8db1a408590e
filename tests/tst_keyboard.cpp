#include "AppFixture.h"
#include "AppPaths.h"
#include "Clock.h"
#include "DateField.h"
#include "IndexPage.h"
#include "ProductPicker.h"
#include "ReportPreview.h"
#include "RollValuesFixture.h"
#include "StatementWindow.h"
#include "TestMain.h"
#include "uFrmOutwarehouse.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

void seed() {
    AddCustomer("甲公司", "甲", "", "", "");
    for (int i = 1; i <= 25; ++i) {
        AddProduct(QStringLiteral("布%1").arg(i), "40x40", "藏青", QStringLiteral("G%1").arg(i),
                   QStringLiteral("HT-%1").arg(i));
    }
    AddOutwarehouse(1, UnixTimeOfDate(QDate(2024, 3, 5)));
}

// Gives the control the focus in its active window and presses the key there, as the
// operator's keyboard does (shortcuts included).
void press(QWidget *control, QKeySequence key) {
    QApplication::setActiveWindow(control->window());
    control->setFocus();
    QApplication::processEvents();
    QTest::keySequence(control, key);
    QApplication::processEvents();
}

// The order editor on order 1, shown and active, as Enter in the orders list leaves it.
TfrmOutwarehouse &openEditor(App &app) {
    TfrmOutwarehouse &editor = app.windows->frmOutwarehouse;
    editor.LoadOutwarehouse(1);
    editor.show();
    QApplication::setActiveWindow(&editor);
    return editor;
}

}  // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void enterSavesEachForm_data();
    void enterSavesEachForm();
    void ctrlSSavesFromAnywhereInTheTab();
    void newKeyStartsARecordWhereTheOperatorTypes_data();
    void newKeyStartsARecordWhereTheOperatorTypes();
    void deleteKeyAsksLikeTheButton();
    void refreshReloadsTheTabInFront();
    void pagesTurnWithCtrlPage();
    void tabsTurnWithCtrlTab();
    void enterOpensTheSelectedOrder();
    void editorKeys();
    void editorItemTableByKeys();
    void undoDeleteFromAnyField();
    void iconListTakesTheArrowsAtOnce();
    void downFromTheSearchChoosesTheFirstRow_data();
    void downFromTheSearchChoosesTheFirstRow();
    void customerSortIsKept();
    void escapeClosesDialogs();
    void tooltipsShowTheKeys();
    void everyButtonOfThePrintAndStatementWindowsHasAKey();
    void printWindowKeys();
    void statementPeriodKeys_data();
    void statementPeriodKeys();
};

// Enter in each form does what its save button does: the message of a save (or of the
// check that refused it) proves the button's handler ran.
void TestKeyboard::enterSavesEachForm_data() {
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("customer") << "tsCustomer"
                              << "edtCustomerEmail"
                              << "公司全名不能为空";
    QTest::newRow("product") << "tsProduct"
                             << "edtPproNO"
                             << "产品名称不能为空";
    QTest::newRow("order") << "tsOutbound"
                           << "edtCreateTime"
                           << "请选择一个客户";
    QTest::newRow("basic settings") << "tsSetting"
                                    << "edtSetEmail"
                                    << "成功保存基本设置";
    QTest::newRow("password") << "tsSetting"
                              << "edtSetRePwd"
                              << "原密码错误,无法继续修改";
}

void TestKeyboard::enterSavesEachForm() {
    QFETCH(QString, tab);
    QFETCH(QString, field);
    QFETCH(QString, message);
    App app(seed);
    app.showTab(qPrintable(tab));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        app.prompter.clear();
        press(app.find<QWidget>(qPrintable(field)), QKeySequence(key));
        // A success is a notice; a refusal stays a message box.
        QCOMPARE(message.startsWith("成功") ? app.prompter.successes : app.prompter.messages,
                 QStringList{message});
    }
}

void TestKeyboard::ctrlSSavesFromAnywhereInTheTab() {
    App app(seed);
    app.showTab("tsCustomer");
    app.find<QLineEdit>("edtCnameFull")->setText("乙公司");
    press(app.find<QListWidget>("lvCustomers"), QKeySequence::Save);
    QCOMPARE(app.prompter.successes, QStringList{"保存客户成功"});
    QCOMPARE(GetCustomers(1, 20).size(), size_t(2));
}

void TestKeyboard::newKeyStartsARecordWhereTheOperatorTypes_data() {
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("firstField");
    QTest::newRow("customer") << "tsCustomer"
                              << "lvCustomers"
                              << "edtCnameFull";
    QTest::newRow("product") << "tsProduct"
                             << "lvProducts"
                             << "edtPname";
    QTest::newRow("order") << "tsOutbound"
                           << "lvOutwarehouses"
                           << "cbCustomers";
}

void TestKeyboard::newKeyStartsARecordWhereTheOperatorTypes() {
    QFETCH(QString, tab);
    QFETCH(QString, list);
    QFETCH(QString, firstField);
    App app(seed);
    app.showTab(qPrintable(tab));
    auto *view = app.find<QAbstractItemView>(qPrintable(list));
    view->setCurrentIndex(view->model()->index(0, 0));
    press(view, QKeySequence::New);
    QVERIFY(view->selectionModel()->selectedIndexes().isEmpty());
    QVERIFY(HasFocus(app.find<QWidget>(qPrintable(firstField))));
}

void TestKeyboard::deleteKeyAsksLikeTheButton() {
    App app(seed);
    app.showTab("tsProduct");
    auto *list = app.find<QTreeWidget>("lvProducts");
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(0));
    app.prompter.answers = {false};
    press(list, QKeySequence(Qt::Key_Delete));
    QCOMPARE(app.prompter.confirmations.size(), 1);
    QCOMPARE(GetProducts(1, 100).size(), size_t(25));
    // In a text field Delete deletes a character, never the record.
    auto *name = app.find<QLineEdit>("edtPname");
    name->setText("ab");
    name->setCursorPosition(0);
    press(name, QKeySequence(Qt::Key_Delete));
    QCOMPARE(name->text(), "b");
    QCOMPARE(app.prompter.confirmations.size(), 1);
}

void TestKeyboard::refreshReloadsTheTabInFront() {
    App app(seed);
    app.showTab("tsCustomer");
    AddCustomer("乙公司", "乙", "", "", "");
    press(app.find<QListWidget>("lvCustomers"), QKeySequence::Refresh);
    QCOMPARE(app.find<QListWidget>("lvCustomers")->count(), 2);

    // The dashboard computes its figures and its chart anew, without doubling the chart.
    app.showTab("tsIndex");
    const int points = app.main().indexPage()->chtILSOw()->count();
    {
        ScopedClock clock(QDateTime::currentDateTime().addDays(-3));
        AddOutwarehouse(1, UnixNow());
    }
    QTest::keySequence(&app.main(), QKeySequence::Refresh);
    QCOMPARE(app.main().indexPage()->chtILSOw()->count(), points);
    QCOMPARE(app.find<QLabel>("lblOhiValue")->text(), "1");
}

void TestKeyboard::pagesTurnWithCtrlPage() {
    App app(seed);  // 25 products: two pages
    app.showTab("tsProduct");
    auto *list = app.find<QTreeWidget>("lvProducts");
    press(list, QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    QCOMPARE(app.main().ProductPageIndex(), 2);
    press(list, QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    QCOMPARE(app.main().ProductPageIndex(), 1);
}

void TestKeyboard::tabsTurnWithCtrlTab() {
    App app(seed);
    auto *tabs = app.find<QTabWidget>("pcnMain");
    // On the dashboard no field holds the focus: the keys are the window's own, both ways,
    // round the ends.
    app.showTab("tsIndex");
    if (QWidget *focus = QApplication::focusWidget()) {
        focus->clearFocus();
    }
    press(&app.main(), QKeySequence(Qt::CTRL | Qt::Key_Tab));
    QCOMPARE(tabs->currentWidget(), app.find<QWidget>("tsOutbound"));
    press(&app.main(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab));
    QCOMPARE(tabs->currentWidget(), app.find<QWidget>("tsIndex"));
    press(&app.main(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab));
    QCOMPARE(tabs->currentWidget(), app.find<QWidget>("tsSetting"));
    // From a field of a tab: one tab on, not two.
    app.showTab("tsOutbound");
    press(app.find<QTreeWidget>("lvOutwarehouses"), QKeySequence(Qt::CTRL | Qt::Key_Tab));
    QCOMPARE(tabs->currentWidget(), app.find<QWidget>("tsReceipt"));
    // The tab in front has the focus, so its own keys work at once.
    QVERIFY(tabs->currentWidget()->isAncestorOf(QApplication::focusWidget()));
}

void TestKeyboard::enterOpensTheSelectedOrder() {
    App app(seed);
    app.showTab("tsOutbound");
    auto *list = app.find<QTreeWidget>("lvOutwarehouses");
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(0));
    press(list, QKeySequence(Qt::Key_Return));
    QCOMPARE(app.prompter.shown.size(), 1);
    QCOMPARE(app.prompter.shown.first(), &app.windows->frmOutwarehouse);
}

void TestKeyboard::editorKeys() {
    App app(seed);
    TfrmOutwarehouse &editor = openEditor(app);
    auto *picker = child<ProductPicker>(&editor, "cbCustomers");
    auto *metres = child<QDoubleSpinBox>(&editor, "edtAddrow1_m");
    picker->setCurrentIndex(0);
    metres->findChild<QLineEdit *>()->setText("12.5");
    // Enter in a roll's field saves the item; the picker takes the focus for the next.
    press(metres, QKeySequence(Qt::Key_Return));
    QCOMPARE(app.prompter.successes, QStringList{"成功添加一个出库项目"});
    QCOMPARE(GetOutwarehouseItems(1).size(), size_t(1));
    QVERIFY(HasFocus(picker));
    // In the picker Enter opens the list of matching products; it saves nothing.
    app.prompter.clear();
    press(picker->lineEdit(), QKeySequence(Qt::Key_Return));
    QVERIFY(app.prompter.messages.isEmpty());
    QCOMPARE(GetOutwarehouseItems(1).size(), size_t(1));
    picker->hidePopup();
    // Ctrl+P and Ctrl+L open the print windows; Ctrl+N starts a new item.
    press(metres, QKeySequence::Print);
    press(metres, QKeySequence(Qt::CTRL | Qt::Key_L));
    QCOMPARE(app.prompter.shown.size(), 2);
    QCOMPARE(app.prompter.shown.at(0), &app.windows->frmOwPrint);
    QCOMPARE(app.prompter.shown.at(1), &app.windows->frmLabelPrint);
    metres->findChild<QLineEdit *>()->setText("3");
    press(metres, QKeySequence::New);
    QCOMPARE(metres->text(), "0.00");
    QVERIFY(HasFocus(picker));
    editor.close();
}

// The item table by keys: F6 reaches it, the arrows choose an item, Enter takes it into
// the form, and the correction is saved as a change; Tab after 保存 reaches it too.
void TestKeyboard::editorItemTableByKeys() {
    App app([] {
        seed();
        AddOutwarehouseItem(1, 1, rolls({{"12.5", "3"}}));
        AddOutwarehouseItem(1, 2, rolls({{"20", "4"}}));
    });
    TfrmOutwarehouse &editor = openEditor(app);
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    auto *picker = child<ProductPicker>(&editor, "cbCustomers");
    auto *table = child<QTableWidget>(&editor, "lvOhitem");
    auto *metres = child<QDoubleSpinBox>(&editor, "edtAddrow1_m");
    press(picker, QKeySequence(Qt::Key_F6));
    QVERIFY(HasFocus(table));
    const int first = table->item(0, 0)->text().toInt();
    // Two rows an item (metres, kilograms): two steps down is the second item.
    for (int step = 0; step < 3; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    }
    const int second = table->item(2, 0)->text().toInt();
    QVERIFY(second != first);
    QCOMPARE(metres->value(), second == 2 ? 20.0 : 12.5);  // loaded as a click loads it
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(HasFocus(metres));
    QVERIFY(app.prompter.successes.isEmpty());  // Enter in the table saves nothing
    QTest::keyClicks(QApplication::focusWidget(), "33");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(app.prompter.successes, QStringList{"成功修改出库项目"});
    QCOMPARE(GetOutwarehouseItem(second)->metres(1), Quantity::fromText(QStringLiteral("33")));
    QCOMPARE(GetOutwarehouseItems(1).size(), size_t(2));
    // Tab from 保存 goes on to the table, and on out of it.
    child<QPushButton>(&editor, "btnOHSave")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(HasFocus(table));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(!HasFocus(table));
    editor.close();
}

// Ctrl+Z brings back the item deleted last wherever the focus is in the editor.
void TestKeyboard::undoDeleteFromAnyField() {
    App app([] {
        seed();
        AddOutwarehouseItem(1, 1, rolls({{"12.5", "3"}}));
    });
    TfrmOutwarehouse &editor = openEditor(app);
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    auto *table = child<QTableWidget>(&editor, "lvOhitem");
    press(table, QKeySequence(Qt::Key_Down));
    app.prompter.answers = {true};  // yes, delete it
    press(table, QKeySequence(Qt::Key_Delete));
    QVERIFY(GetOutwarehouseItems(1).empty());
    for (const char *field : {"edtAddrow3_w", "cbCustomers"}) {
        QWidget *where = child<QWidget>(&editor, field);
        press(where, QKeySequence::Undo);
        QCOMPARE(GetOutwarehouseItems(1).size(), size_t(1));
        app.prompter.answers = {true};
        press(table, QKeySequence(Qt::Key_Down));
        press(table, QKeySequence(Qt::Key_Delete));
        QVERIFY2(GetOutwarehouseItems(1).empty(), field);
    }
    editor.close();
}

// The customers' icon list: the first arrow key already moves, from the first customer.
void TestKeyboard::iconListTakesTheArrowsAtOnce() {
    App app([] {
        AddCustomer("甲公司", "甲", "", "", "");
        AddCustomer("乙公司", "乙", "", "", "");
        AddCustomer("丙公司", "丙", "", "", "");
    });
    app.showTab("tsCustomer");
    auto *list = app.find<QListWidget>("lvCustomers");
    const QString firstShown = list->item(0)->text();
    const QString secondShown = list->item(1)->text();
    press(list, QKeySequence(Qt::Key_Right));
    QCOMPARE(list->currentItem()->text(), secondShown);
    QCOMPARE(app.find<QLineEdit>("edtCnameFull")->text(), secondShown);
    press(list, QKeySequence(Qt::Key_Left));
    QCOMPARE(app.find<QLineEdit>("edtCnameFull")->text(), firstShown);
}

void TestKeyboard::downFromTheSearchChoosesTheFirstRow_data() {
    QTest::addColumn<QByteArray>("tab");
    QTest::addColumn<QByteArray>("search");
    QTest::addColumn<QByteArray>("form");  // the field the chosen record fills
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    // One match too: ↓ chooses it.
    QTest::newRow("customers") << QByteArray("tsCustomer") << QByteArray("edtCustomerSearch")
                               << QByteArray("edtCnameFull") << "乙"
                               << "乙公司";
    QTest::newRow("products") << QByteArray("tsProduct") << QByteArray("edtProductSearch")
                              << QByteArray("edtPname") << "布25"
                              << "布25";
}

// ↓ in a list's search chooses its first row, as a click does; Ctrl+F comes back to the
// search with its text selected, so what is typed next replaces it.
void TestKeyboard::downFromTheSearchChoosesTheFirstRow() {
    QFETCH(QByteArray, tab);
    QFETCH(QByteArray, search);
    QFETCH(QByteArray, form);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    App app([] {
        seed();
        AddCustomer("乙公司", "乙", "", "", "");
    });
    app.showTab(tab.constData());
    auto *field = app.find<QLineEdit>(search.constData());
    press(field, QKeySequence::Find);
    QVERIFY(TypeIntoFocus(typed));
    QTest::keyClick(field, Qt::Key_Return);  // the search at once, not after its pause
    QVERIFY(KeyIntoFocus(Qt::Key_Down));
    QVERIFY(!field->hasFocus());
    QCOMPARE(app.find<QLineEdit>(form.constData())->text(), chosen);
    QVERIFY(KeyIntoFocus(Qt::Key_F, Qt::ControlModifier));  // from the list
    QVERIFY(field->hasFocus());
    QCOMPARE(field->selectedText(), typed);
    QVERIFY(TypeIntoFocus(QStringLiteral("x")));
    QCOMPARE(field->text(), "x");
}

// 排序 按名称 is the operator's until they choose again, the next start too.
void TestKeyboard::customerSortIsKept() {
    App app(seed);
    auto *sort = app.find<QComboBox>("cbCustomerSort");
    QCOMPARE(sort->currentText(), "最新在前");
    sort->setCurrentIndex(1);
    // The program started again: new windows on the same per-user settings.
    app.windows = std::make_unique<AppWindows>(app.prompter, app.printer);
    QCOMPARE(app.find<QComboBox>("cbCustomerSort")->currentText(), "按名称");
}

void TestKeyboard::escapeClosesDialogs() {
    App app(seed);
    QList<QDialog *> dialogs{&app.windows->frmOutwarehouse, &app.windows->frmOwPrint,
                             &app.windows->frmLabelPrint, &app.windows->frmCustomQR};
    for (QDialog *dialog : dialogs) {
        dialog->show();
        QApplication::setActiveWindow(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY2(!dialog->isVisible(), qPrintable(dialog->objectName()));
    }
}

void TestKeyboard::tooltipsShowTheKeys() {
    App app(seed);
    QCOMPARE(app.action("acCustomerAdd")->toolTip(), "新建客户（Ctrl+N）");
    QCOMPARE(app.action("acProductDel")->toolTip(), "删除产品（Del）");
    QCOMPARE(app.action("acPrintOh")->toolTip(), "打印出库单（Ctrl+P）");
    QCOMPARE(app.action("acPrintLabel")->toolTip(), "打印标签贴（Ctrl+L）");
    QCOMPARE(app.find<QPushButton>("btnCustomerSave")->toolTip(), "保存（Enter 或 Ctrl+S）");
}

// A button says its key in its text (a mnemonic) or in its tooltip.
void TestKeyboard::everyButtonOfThePrintAndStatementWindowsHasAKey() {
    App app(seed);
    StatementWindow statement(app.prompter, app.printer, &app.main());
    const QList<QWidget *> windows{&app.windows->frmOwPrint, &app.windows->frmLabelPrint,
                                   &statement};
    for (QWidget *window : windows) {
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            if (!button->isVisibleTo(window)) {
                continue;  // a hidden table's corner, a closed list's arrows
            }
            const bool mnemonic = button->text().contains(QRegularExpression("\\(&[A-Z]\\)$"));
            const bool told = button->toolTip().contains(QRegularExpression("（.+）$"));
            QVERIFY2(mnemonic || told,
                     qPrintable(window->objectName() + ": " + button->objectName()));
        }
    }
}

// The order sheet's window by keys: the zoom, Alt+E for the PDF, Ctrl+P to print.
void TestKeyboard::printWindowKeys() {
    const ScopedTemplateDirectory templates(QStringLiteral(LANTING_SOURCE_DIR));
    App app([] {
        seed();
        AddOutwarehouseItem(1, 1, rolls({{"12.5", "3"}}));
    });
    TfrmOwPrint &sheet = app.windows->frmOwPrint;
    sheet.LoadReport(1);
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    auto *preview = sheet.findChild<report::ReportPreview *>();
    const double zoom = preview->zoom();
    // The keys work wherever the focus is in the window: here, on its first button.
    QWidget *first = sheet.findChild<QWidget *>("btnZoomOut");
    // A button's key clicks it as the mouse does, with the press shown for a moment.
    press(first, QKeySequence(Qt::CTRL | Qt::Key_Equal));
    QTRY_VERIFY(preview->zoom() > zoom);
    press(first, QKeySequence(Qt::CTRL | Qt::Key_Minus));
    QTRY_VERIFY(preview->zoom() < zoom * 1.01);
    press(first, QKeySequence(Qt::CTRL | Qt::Key_Minus));
    QTRY_VERIFY(preview->zoom() < zoom);
    app.prompter.saveFiles << QString();  // the file dialog, cancelled
    press(first, QKeySequence(Qt::ALT | Qt::Key_E));
    QTRY_COMPARE(app.prompter.dialogStarts.size(), 1);
    QVERIFY(app.printer.jobs.isEmpty());
    press(first, QKeySequence(Qt::CTRL | Qt::Key_P));
    QCOMPARE(app.printer.jobs.size(), 1);
    sheet.close();
}

void TestKeyboard::statementPeriodKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("Alt+L last month")
        << int(Qt::Key_L) << QDate(2026, 11, 1) << QDate(2026, 11, 30);
    QTest::newRow("Alt+M this month")
        << int(Qt::Key_M) << QDate(2026, 12, 1) << QDate(2026, 12, 31);
    QTest::newRow("Alt+Y this year") << int(Qt::Key_Y) << QDate(2026, 1, 1) << QDate(2026, 12, 31);
}

void TestKeyboard::statementPeriodKeys() {
    QFETCH(int, key);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    const ScopedClock clock(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    App app(seed);
    StatementWindow statement(app.prompter, app.printer, &app.main());
    statement.showFor(1);
    statement.findChild<DateField *>("edtStatementFrom")->setDate(QDate(2020, 1, 1));
    statement.findChild<DateField *>("edtStatementTo")->setDate(QDate(2020, 1, 2));
    statement.show();
    QVERIFY(QTest::qWaitForWindowExposed(&statement));
    press(statement.findChild<QWidget *>("edtStatementFrom"), QKeySequence(Qt::ALT | key));
    // A button's key clicks it as the mouse does, with the press shown for a moment.
    QTRY_COMPARE(statement.findChild<DateField *>("edtStatementFrom")->date(), from);
    QCOMPARE(statement.findChild<DateField *>("edtStatementTo")->date(), to);
}

LANTING_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
