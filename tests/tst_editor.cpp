/*
 * Drives the window that edits one order through its widgets, and checks the outcome in the list,
 * in the prompts recorded by the App and in the stored items. A test builds an App with a function
 * that seeds data, then an Editor that loads an order into the App's own order window. The list
 * gives an item two rows, metres above kilograms, with the newest item first, so of two items the
 * first lies at rows 2 and 3. Clicking either row makes that item the one the next save changes;
 * with no item being edited, a save adds a new one.
 */
#include "AppFixture.h"
#include "AppInfo.h"
#include "Prices.h"
#include "ProductPicker.h"
#include "RollValuesFixture.h"
#include "TestMain.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

namespace {

// A cell without an item reads as an empty string, so the result has one text per column and a
// blank cell compares the same whether or not an item was set there. Hidden columns are included:
// the ID comes first.
QStringList rowTexts(QTableWidget *table, int row) {
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c) {
        texts << (table->item(row, c) ? table->item(row, c)->text() : QString());
    }
    return texts;
}

// The editor of an App, opened on an order as the orders page opens it.
struct Editor {
    // Holds references only: the App must outlive the Editor, and the window stays with the App
    // when the Editor goes. A second Editor on the same App therefore meets the same window, with
    // whatever state the first one left in it.
    explicit Editor(App &app, int owid) : app(app), window(app.windows->frmOutwarehouse) {
        window.LoadOutwarehouse(owid);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    template <class T>
    T *find(const char *name) {
        return child<T>(&window, name);
    }
    QTableWidget *list() { return find<QTableWidget>("lvOhitem"); }
    ProductPicker *picker() { return find<ProductPicker>("cbCustomers"); }
    // The unit is 'm' for metres or 'w' for kilograms, and rolls count from 1: spin(3, 'w') looks
    // for "edtAddrow3_w".
    QDoubleSpinBox *spin(int roll, char unit) {
        return find<QDoubleSpinBox>(
            qPrintable(QStringLiteral("edtAddrow%1_%2").arg(roll).arg(unit)));
    }
    // Writes into the spin box's inner line edit instead of calling setValue(), so the text stays
    // as given: "5" is not turned into "5.00", and an empty text can be tried too.
    void type(int roll, char unit, const QString &text) {
        spin(roll, unit)->findChild<QLineEdit *>()->setText(text);
    }
    // Aims at column 1 because column 0, the ID, is hidden and has no area to click. The click
    // goes to the viewport, as a real one would, so the table's own selection handling runs.
    void clickRow(int row) {
        const QRect rect = list()->visualRect(list()->model()->index(row, 1));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void save() { QTest::mouseClick(find<QPushButton>("btnOHSave"), Qt::LeftButton); }
    QString total() { return find<QLabel>("lblTotal")->text(); }

    App &app;
    TfrmOutwarehouse &window;
};

// The tests name these records by number: customer 1, orders 1 and 2, products 1 to 25. The order
// of the calls matters, since product 3 has to be 布3 with lot G3 and contract HT-3. Twenty-five
// products are more than the twenty the picker lists.
void seedOrders() {
    AddCustomer("江南印染有限公司", "江南", "", "", "");
    AddOutwarehouse(1, UnixTimeOfDate(QDate(2024, 3, 5)));
    AddOutwarehouse(1, UnixTimeOfDate(QDate(2024, 3, 6)));
    for (int i = 1; i <= 25; ++i) {
        AddProduct(QStringLiteral("布%1").arg(i), QStringLiteral("40x%1").arg(i), "藏青",
                   QStringLiteral("G%1").arg(i), QStringLiteral("HT-%1").arg(i));
    }
}

}  // namespace

class TestEditor : public QObject {
    Q_OBJECT
private slots:
    void layout();
    void emptyOrder();
    void rowsAndTotals();
    void selectingEitherRowLoadsTheItem();
    void pickerSearch_data();
    void pickerSearch();
    void saveAddsExactly();
    void saveRefusedWithoutProduct();
    void updateThroughSelectedRow();
    void deleteItem();
    void reopeningNeverCarriesAnItemAcross();
    void printActionsOpenThePrintWindows();
    void numberColumnsShowWholeValues();
    void failedItemFetchChangesNothing();
};

void TestEditor::layout() {
    App app(seedOrders);
    Editor editor(app, 1);
    QCOMPARE(editor.window.windowTitle(), WindowTitle("出库单编辑"));
    // 958×778 on a screen with room; the tests' screen is 1366×728, less the frame.
    QCOMPARE(editor.window.size(), QSize(958, 688));
    for (int roll = 1; roll <= 10; ++roll) {
        for (char unit : {'m', 'w'}) {
            QDoubleSpinBox *box = editor.spin(roll, unit);
            QCOMPARE(box->minimum(), 0.0);
            QCOMPARE(box->maximum(), 9999.0);
            QCOMPARE(box->decimals(), 2);
            QCOMPARE(box->singleStep(), 1.0);
            // The text is compared as well as the value: it shows that an untouched field reads as
            // two decimals, with no unit added by the box.
            QCOMPARE(box->text(), "0.00");
        }
        const auto *group =
            editor.find<QGroupBox>(qPrintable(QStringLiteral("gbAddrow%1").arg(roll)));
        QCOMPARE(group->title(), QStringLiteral("标签%1").arg(roll));
    }
    // Odd rolls on the left, even on the right.
    QVERIFY(editor.find<QGroupBox>("gbAddrow1")->x() < editor.find<QGroupBox>("gbAddrow2")->x());
    QCOMPARE(editor.find<QGroupBox>("gbAddrow1")->x(), editor.find<QGroupBox>("gbAddrow9")->x());
    QStringList captions;
    for (int c = 0; c < editor.list()->columnCount(); ++c) {
        captions << editor.list()->horizontalHeaderItem(c)->text();
    }
    // Other tests reach columns by these positions: 6 to 15 are the ten rolls, 16 the subtotal, 17
    // the unit price and 18 the amount. A column added or moved here shifts the indexes used
    // there.
    QCOMPARE(captions, (QStringList{"ID", "品名", "加工编号", "色别", "规格", "缸号", "1", "2", "3",
                                    "4", "5", "6", "7", "8", "9", "10", "小计", "单价", "金额"}));
    QVERIFY(editor.list()->isColumnHidden(0));
    QVERIFY(editor.find<QLabel>("lblWarn")->text().startsWith("备注：客户收货后若发现质量问题"));
    QVERIFY(editor.picker()->isEditable());
    QCOMPARE(editor.find<QToolButton>("tbtnPrintLabel")->defaultAction(),
             app.action("acPrintLabel"));
}

void TestEditor::emptyOrder() {
    App app(seedOrders);
    // Changed after the App is built and before the order is loaded, so the label below has to
    // show a name read no earlier than this.
    UpdateSetting("company_name", "岚汀纺织");
    Editor editor(app, 1);
    QCOMPARE(editor.list()->rowCount(), 0);
    QCOMPARE(editor.total(), "0米/0公斤/0匹");
    QCOMPARE(editor.find<QLabel>("lblOwID")->text(), "NO.1");
    QCOMPARE(editor.find<QLabel>("lblCompanyName")->text(), "岚汀纺织");
    // The customer's short name is shown, not the full 江南印染有限公司.
    QCOMPARE(editor.find<QLabel>("lblCustomer")->text(), "客户:江南");
    QCOMPARE(editor.find<QLabel>("lblCreateTime")->text(), "2024/03/05");
    QCOMPARE(editor.find<QLabel>("lblProductName")->text(), "品名：");
    QCOMPARE(editor.picker()->count(), 20);
    // The picker offers products but chooses none; an index of 0 here would let a save book the
    // first entry without anyone having picked it.
    QCOMPARE(editor.picker()->currentIndex(), -1);
    // The twenty newest (布6 to 布25), by 品名 in pinyin order, numbers by their value.
    QCOMPARE(editor.picker()->itemText(0), "[6]布6-规格:40x6-色别:藏青-缸号:G6-合同编号:HT-6");
    QCOMPARE(editor.picker()->itemText(19),
             "[25]布25-规格:40x25-色别:藏青-缸号:G25-合同编号:HT-25");
}

void TestEditor::rowsAndTotals() {
    App app([] {
        seedOrders();
        TPrice price;  // 布3's, for every customer: 3.00 a metre
        price.pname = QStringLiteral("布3");
        price.unit = QStringLiteral("米");
        price.price = *Price::parse(u"3");
        AddPrice(price);
        // Each pair is one roll, metres first and kilograms second. At 3.00 a metre this item
        // comes to 12.5 × 3.00 = 37.50.
        AddOutwarehouseItem(1, 3, rolls({{"12.5", "3"}}));
        // Kilograms without metres: in the kilograms total, not in the roll count.
        AddOutwarehouseItem(1, 4, rolls({{"0", "4.25"}, {"100", "20"}}));
    });
    Editor editor(app, 1);
    QTableWidget *list = editor.list();
    QCOMPARE(list->rowCount(), 4);
    // Newest item first, its metres row then its kilograms row; an empty slot is blank,
    // not a roll of 0.
    QCOMPARE(rowTexts(list, 0), (QStringList{"2", "布4", "HT-4", "藏青", "40x4", "G4", "", "100",
                                             "", "", "", "", "", "", "", "", "100", "未定价", ""}));
    // A kilograms row repeats the item's ID but leaves the product, price and amount cells blank.
    // Its subtotal is 4.25 + 20 = 24.25.
    QCOMPARE(rowTexts(list, 1), (QStringList{"2", "", "", "", "", "", "4.25", "20", "", "", "", "",
                                             "", "", "", "", "24.25", "", ""}));
    QCOMPARE(rowTexts(list, 2),
             (QStringList{"1", "布3", "HT-3", "藏青", "40x3", "G3", "12.5", "", "", "", "", "", "",
                          "", "", "", "12.5", "3.00/米", "37.50"}));
    QCOMPARE(rowTexts(list, 3), (QStringList{"1", "", "", "", "", "", "3", "", "", "", "", "", "",
                                             "", "", "", "3", "", ""}));
    // Two fabrics: each line names its own, the header none.
    QCOMPARE(editor.find<QLabel>("lblProductName")->text(), "品名：");
    // Metres are 12.5 + 100 and kilograms 3 + 4.25 + 20. Three slots hold a value, but only the
    // two with metres count as rolls.
    QCOMPARE(editor.total(), "112.5米/27.25公斤/2匹");
    // The amount: the priced item's, the other one apart.
    QCOMPARE(editor.find<QLabel>("lblAmountTotal")->text(), "金额合计：37.50 元（1 项未定价）");
}

void TestEditor::selectingEitherRowLoadsTheItem() {
    App app([] {
        seedOrders();
        AddOutwarehouseItem(1, 3, rolls({{"12.5", "3"}, {"7.25", "1.5"}}));
    });
    Editor editor(app, 1);
    // The kilograms row shows no product, so the item has to be found by other means than the
    // row's visible texts. The checks then read metres of one roll, kilograms of another and a
    // third roll that was not filled.
    editor.clickRow(1);  // the kilograms row
    QCOMPARE(editor.window.EditingOutwarehouseItemId(), 1);
    QCOMPARE(editor.spin(1, 'm')->text(), "12.50");
    QCOMPARE(editor.spin(2, 'w')->text(), "1.50");
    QCOMPARE(editor.spin(3, 'm')->text(), "0.00");
    // The twenty entries offered before give way to the item's own product, which is then the
    // chosen one.
    QCOMPARE(editor.picker()->count(), 1);
    QCOMPARE(editor.picker()->currentText(), "[3]布3-规格:40x3-色别:藏青-缸号:G3-合同编号:HT-3");
    QVERIFY(app.action("acOhitemDel")->isEnabled());
}

void TestEditor::pickerSearch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    // The newest twenty found, by 品名 in pinyin order.
    QTest::newRow("empty: the 20 newest") << "" << 20 << "[6]布6";
    // 布1 itself and 布10 to 布19 make eleven.
    QTest::newRow("name part") << "布1" << 11 << "[1]布1";
    // 布2 itself and 布20 to 布25 make seven.
    QTest::newRow("pinyin of the name") << "bu2" << 7 << "[2]布2";
    // Both words have to match, whatever the number of spaces between them. All products are 藏青,
    // so the lot decides, and G7 is no part of G17.
    QTest::newRow("colour and lot") << "藏青  G7" << 1 << "[7]布7";
    QTest::newRow("nothing") << "绸" << 0 << "";
}

void TestEditor::pickerSearch() {
    QFETCH(QString, typed);
    QFETCH(int, count);
    QFETCH(QString, first);
    App app(seedOrders);
    Editor editor(app, 1);
    editor.picker()->setEditText(typed);
    editor.picker()->showPopup();
    editor.picker()->hidePopup();
    // Counted after the popup has opened and closed again: closing it must leave the found entries
    // in the picker.
    QCOMPARE(editor.picker()->count(), count);
    // With nothing found there is no first entry to compare.
    QVERIFY(count == 0 || editor.picker()->itemText(0).startsWith(first));
    // A search only offers entries. Even a single hit is not chosen by itself.
    QCOMPARE(editor.picker()->currentIndex(), -1);
}

void TestEditor::saveAddsExactly() {
    App app(seedOrders);
    Editor editor(app, 1);
    editor.picker()->setCurrentIndex(2);  // [8]: 布6, 布7, 布8
    // Ten times 0.1 is exactly 1: the values are read from the texts, not through double.
    for (int roll = 1; roll <= 10; ++roll) {
        editor.type(roll, 'm', "0.10");
    }
    editor.type(1, 'w', "30.25");
    editor.type(2, 'w', "");  // an empty text counts as 0
    editor.save();
    QCOMPARE(app.prompter.successes, QStringList{"成功添加一个出库项目"});
    const std::vector<TOutwareHouseItem> items = GetOutwarehouseItems(1);
    QCOMPARE(items.size(), size_t(1));
    QCOMPARE(items[0].pid, 8);
    QCOMPARE(items[0].total_m, q("1"));
    QCOMPARE(items[0].addrow1_w, q("30.25"));
    // All ten rolls have metres and so count, while only the first has kilograms.
    QCOMPARE(editor.total(), "1米/30.25公斤/10匹");
    QCOMPARE(editor.list()->rowCount(), 2);
    // The fields are emptied and stand for a new item.
    QCOMPARE(editor.spin(1, 'm')->text(), "0.00");
    QCOMPARE(editor.picker()->currentIndex(), -1);
    QCOMPARE(editor.window.EditingOutwarehouseItemId(), 0);

    // All twenty at zero: an item without rolls, adding nothing to the totals.
    editor.picker()->setCurrentIndex(0);
    // The fields still stand at zero from the save before, so choosing a product is all this item
    // needs.
    editor.save();
    QCOMPARE(editor.list()->rowCount(), 4);
    // Eleven cells from column 6: the ten rolls are blank, while the subtotal says 0.
    QCOMPARE(rowTexts(editor.list(), 0).mid(6, 11), QStringList(10, "") << "0");
    QCOMPARE(editor.total(), "1米/30.25公斤/10匹");
}

void TestEditor::saveRefusedWithoutProduct() {
    App app(seedOrders);
    Editor editor(app, 1);
    editor.type(1, 'm', "5");
    editor.save();
    QCOMPARE(app.prompter.messages, QStringList{"请选择一个产品"});
    // A refused save leaves the typed value alone, down to its text, so the operator can pick a
    // product and save again.
    QCOMPARE(editor.spin(1, 'm')->cleanText(), "5");
    // Text typed over a chosen entry is no choice either.
    editor.picker()->setCurrentIndex(0);
    // A plain QComboBox keeps its current index when only its edit text is set, so a save that
    // looked at the index alone would still book the entry chosen before.
    editor.picker()->setEditText("布");
    editor.save();
    QCOMPARE(app.prompter.messages.last(), "请选择一个产品");
    QVERIFY(GetOutwarehouseItems(1).empty());
}

void TestEditor::updateThroughSelectedRow() {
    App app([] {
        seedOrders();
        AddOutwarehouseItem(1, 3, rolls({{"12.5", "3"}}));
    });
    Editor editor(app, 1);
    editor.clickRow(0);
    editor.type(1, 'm', "13");
    editor.save();
    QCOMPARE(app.prompter.successes, QStringList{"成功修改出库项目"});
    // Still one item: the save changed it in place instead of adding a second.
    QCOMPARE(GetOutwarehouseItems(1).size(), size_t(1));
    QCOMPARE(GetOutwarehouseItem(1)->addrow1_m, q("13"));
    // Only the metres were typed. The kilograms survive because the click had loaded them into the
    // fields that the save writes back.
    QCOMPARE(GetOutwarehouseItem(1)->addrow1_w, q("3"));
    // The item saved is no longer being edited: the next save adds.
    QCOMPARE(editor.window.EditingOutwarehouseItemId(), 0);
    editor.picker()->setCurrentIndex(0);
    editor.type(1, 'm', "1");
    editor.save();
    QCOMPARE(GetOutwarehouseItems(1).size(), size_t(2));
    QCOMPARE(GetOutwarehouseItem(1)->addrow1_m, q("13"));

    // "增加项目" empties the fields and stands for a new item.
    editor.clickRow(2);
    // The item added last took rows 0 and 1, so row 2 is now the first item's metres row.
    QCOMPARE(editor.window.EditingOutwarehouseItemId(), 1);
    app.action("acOhitemAdd")->trigger();
    QCOMPARE(editor.window.EditingOutwarehouseItemId(), 0);
    QCOMPARE(editor.spin(1, 'm')->text(), "0.00");
    QVERIFY(!app.action("acOhitemDel")->isEnabled());
    QVERIFY(editor.picker()->count() > 0);  // the picker keeps its entries
}

void TestEditor::deleteItem() {
    App app([] {
        seedOrders();
        AddOutwarehouseItem(1, 3, rolls({{"12.5", "3"}}));
        AddOutwarehouseItem(1, 4, rolls({{"10", "2"}}));
    });
    Editor editor(app, 1);
    // Triggering a disabled action does nothing, so it is enabled by hand to reach the message
    // given when no item is selected.
    app.action("acOhitemDel")->setEnabled(true);
    app.action("acOhitemDel")->trigger();
    QCOMPARE(app.prompter.messages, QStringList{"请选中要删除的出库项目"});

    editor.clickRow(2);
    // An edit not yet saved, there to show that answering No to the deletion keeps it.
    editor.type(1, 'm', "99");
    // Set before the trigger, because the question is asked and answered while the action runs.
    app.prompter.answers = {false};
    app.action("acOhitemDel")->trigger();
    QCOMPARE(app.prompter.confirmations,
             QStringList{"是否删除|是否删除当前选中的出库项目[1]加工编号:HT-3？"});
    // A deleting confirmation: No by default, with the question icon.
    QCOMPARE(app.prompter.confirmIcons, QList<Prompter::Icon>{Prompter::Icon::Question});
    QCOMPARE(editor.list()->rowCount(), 4);
    QCOMPARE(editor.spin(1, 'm')->cleanText(), "99");
    QCOMPARE(editor.window.EditingOutwarehouseItemId(), 1);

    editor.clickRow(1);  // a kilograms row: no contract number in the question
    app.prompter.answers = {true};
    app.action("acOhitemDel")->trigger();
    QCOMPARE(app.prompter.confirmations.last(),
             "是否删除|是否删除当前选中的出库项目[2]加工编号:？");
    QCOMPARE(app.prompter.successes.last(), "成功删除选中的出库项目");
    QCOMPARE(editor.list()->rowCount(), 2);
    QCOMPARE(rowTexts(editor.list(), 0).first(), "1");
    QCOMPARE(editor.total(), "12.5米/3公斤/1匹");
    QCOMPARE(editor.window.EditingOutwarehouseItemId(), 0);
    QCOMPARE(editor.spin(1, 'm')->text(), "0.00");
    // The remaining item has moved up to the rows of the deleted one. Without a selection, a
    // second delete cannot hit it by accident.
    QVERIFY(editor.list()->selectionModel()->selectedRows().isEmpty());

    // "撤销删除" brings the item back with its number and values, once; a new opening
    // forgets what was deleted.
    QAction *undo = child<QAction>(&editor.window, "acOhUndoDelete");
    QVERIFY(undo->isEnabled());
    undo->trigger();
    QCOMPARE(app.prompter.messages.last(), "已撤销删除，出库项目[2]已恢复");
    QCOMPARE(editor.list()->rowCount(), 4);
    // metres() and kilograms() count rolls from 1, unlike the arrays of RollValues, which are
    // indexed from 0.
    QCOMPARE(GetOutwarehouseItem(2)->metres(1), q("10"));
    QCOMPARE(GetOutwarehouseItem(2)->kilograms(1), q("2"));
    QCOMPARE(editor.total(), "22.5米/5公斤/2匹");
    QVERIFY(!undo->isEnabled());
    // The restored item sorts by its old number, so it is back at rows 0 and 1 and row 1 is its
    // kilograms row again.
    editor.clickRow(1);
    app.prompter.answers = {true};
    app.action("acOhitemDel")->trigger();
    QVERIFY(undo->isEnabled());
    // Loading the same order is enough to drop the undo, and the item then stays deleted.
    editor.window.LoadOutwarehouse(1);
    QVERIFY(!undo->isEnabled());
    QVERIFY(!GetOutwarehouseItem(2));
}

void TestEditor::reopeningNeverCarriesAnItemAcross() {
    App app([] {
        seedOrders();
        AddOutwarehouseItem(1, 3, rolls({{"12.5", "3"}}));
    });
    {
        Editor editor(app, 1);
        editor.clickRow(0);
        QCOMPARE(editor.window.EditingOutwarehouseItemId(), 1);
        editor.window.reject();  // the title-bar close
        QCOMPARE(editor.window.EditingOutwarehouseItemId(), 0);
        QCOMPARE(editor.spin(1, 'm')->text(), "0.00");
    }
    // The second way to leave an item behind: going to another order without closing the window.
    // Had the item's number been carried over, the save below would have changed item 1 of order 1
    // instead of adding to order 2.
    Editor editor(app, 1);
    editor.clickRow(0);
    editor.window.LoadOutwarehouse(2);
    QCOMPARE(editor.window.EditingOutwarehouseItemId(), 0);
    editor.picker()->setCurrentIndex(0);
    editor.type(1, 'm', "5");
    editor.save();
    QCOMPARE(GetOutwarehouseItem(1)->owid, 1);  // untouched
    QCOMPARE(GetOutwarehouseItems(2).size(), size_t(1));
}

void TestEditor::printActionsOpenThePrintWindows() {
    App app(seedOrders);
    // Opened on order 2, so a print window that simply took the first order would be noticed.
    Editor editor(app, 2);
    QTest::mouseClick(editor.find<QToolButton>("tbtnPrintOh"), Qt::LeftButton);
    QTest::mouseClick(editor.find<QToolButton>("tbtnPrintLabel"), Qt::LeftButton);
    QCOMPARE(app.prompter.shown.size(), 2);
    QCOMPARE(app.prompter.shown.at(0), &app.windows->frmOwPrint);
    QCOMPARE(app.prompter.shown.at(1), &app.windows->frmLabelPrint);
    // Both print the order the editor holds, not another one.
    QCOMPARE(app.windows->frmOwPrint.OutwarehouseId(), 2);
    QCOMPARE(app.windows->frmLabelPrint.OutwarehouseId(), 2);
    editor.window.LoadOutwarehouse(1);
    QTest::mouseClick(editor.find<QToolButton>("tbtnPrintOh"), Qt::LeftButton);
    QCOMPARE(app.windows->frmOwPrint.OutwarehouseId(), 1);
}

// Every roll value up to 9999.99 and every subtotal shows whole, right-aligned.
void TestEditor::numberColumnsShowWholeValues() {
    App app([] {
        seedOrders();
        RollValues full;
        for (int roll = 0; roll < TOutwareHouseItem::RollCount; ++roll) {
            // Above the 9999 the fields accept, so the values are stored directly instead of being
            // typed.
            full.metres[roll] = q("9999.99");
            full.kilograms[roll] = q("100.25");
        }
        AddOutwarehouseItem(1, 3, full);
    });
    Editor editor(app, 1);
    QTableWidget *list = editor.list();
    // Qt's item delegate keeps this margin on both sides of a cell's text. What remains of the
    // column's width has to hold the text, or it would be cut short.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    // The ten roll columns and the subtotal, on the metres row and the kilograms row.
    for (int c = 6; c <= 16; ++c) {
        for (int row = 0; row < 2; ++row) {
            const QTableWidgetItem *cell = list->item(row, c);
            const int room = list->columnWidth(c) - 2 * margin;
            QVERIFY2(list->fontMetrics().horizontalAdvance(cell->text()) <= room,
                     qPrintable(cell->text()));
            QCOMPARE(cell->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
        }
    }
    // Ten times 9999.99 is 99999.90, and quantities are shown without trailing zeros.
    QCOMPARE(list->item(0, 16)->text(), "99999.9");
}

// A statement that fails while an item is chosen is reported, and the editor keeps
// the item it was editing: the next save cannot write these fields into another item.
void TestEditor::failedItemFetchChangesNothing() {
    App app([] {
        seedOrders();
        AddOutwarehouseItem(1, 3, rolls({{"12.5", "3"}}));
        AddOutwarehouseItem(1, 4, rolls({{"10", "2"}}));
    });
    Editor editor(app, 1);
    editor.clickRow(2);  // item 1
    QCOMPARE(editor.window.EditingOutwarehouseItemId(), 1);
    editor.type(1, 'm', "13");
    // Renamed only after the list is filled: the rows can still be clicked, but fetching an item
    // from the table now fails, with an error that names the table.
    app.db.raw("alter table outwarehouses_items rename to items_elsewhere");
    editor.clickRow(0);  // item 2
    QCOMPARE(app.prompter.messages.size(), 1);
    QVERIFY2(app.prompter.messages.first().contains("outwarehouses_items"),
             qPrintable(app.prompter.messages.first()));
    QCOMPARE(editor.window.EditingOutwarehouseItemId(), 1);
    // The unsaved 13 is still there too, so both the item's number and its fields are as they were
    // before the failed click.
    QCOMPARE(editor.spin(1, 'm')->cleanText(), "13");
}

LANTING_TEST_MAIN(TestEditor)
#include "tst_editor.moc"
