#include "AppFixture.h"
#include "DateField.h"
#include "HostTools.h"
#include "OrderSheetExport.h"
#include "RollValuesFixture.h"
#include "SearchBox.h"
#include "TestMain.h"
#include "uFrmOutwarehouse.h"
#include "ufrmOwPrint.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Gives the texts of column c from top to bottom as displayed, so one comparison checks which rows
// are listed and in what order.
QStringList column(QTreeWidget *list, int c) {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        texts << list->topLevelItem(i)->text(c);
    }
    return texts;
}

// Types into a search field and presses Enter, which runs the search at once rather
// than after the pause that follows the last key.
void search(App &app, const char *field, const QString &text) {
    auto *edit = app.find<QLineEdit>(field);
    edit->setFocus();
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Orders 1 and 3 belong to customer 1 (1 and 9 March), order 2 to customer 2 (5 March). Only order
// 2 has an item, product 2 with two rolls: 100.5 + 99.5 = 200 metres and 25.25 kilograms, while
// the other orders must show 0. The calls have to keep their order, since later ones refer to
// earlier rows by the ids they are expected to get.
void seedOrders() {
    AddCustomer("杭州锦绣纺织品有限公司", "锦绣", "", "", "");
    AddCustomer("绍兴柯桥恒丰布业", "恒丰", "", "", "");
    AddProduct("全棉府绸", "40x40", "藏青", "G2401", "HT-2026-001");
    AddProduct("涤棉平布", "45x45", "大红", "G2402", "HT-2026-002");
    AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 3, 1)));
    AddOutwarehouse(2, UnixTimeOfDate(QDate(2026, 3, 5)));
    AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 3, 9)));
    RollValues rolls;
    rolls.metres[0] = *Quantity::parse(QStringLiteral("100.5"));
    rolls.kilograms[0] = *Quantity::parse(QStringLiteral("25.25"));
    rolls.metres[1] = *Quantity::parse(QStringLiteral("99.5"));
    AddOutwarehouseItem(2, 2, rolls);
}

}  // namespace

class TestListSearch : public QObject {
    Q_OBJECT
private slots:
    void customerGridHasEveryCustomer();
    void customerSearchFiltersTheGrid();
    void customersByNameInPinyinOrder();
    void productSearchAndSort();
    void orderFiltersAndSums();
    void ordersOfACustomer();
    void customerChoiceCompletes();
    void exportWritesTheFilteredList();
    void editorExportsTheOrderAsPrinted();
    void aDamagedRollValueCountsAsNothing_data();
    void aDamagedRollValueCountsAsNothing();
};

void TestListSearch::customerGridHasEveryCustomer() {
    App app([]() {});
    // 1005 rows make five full pages of 200 and a last one of 5. The creation time rises with the
    // number, so 客户1 is the oldest.
    app.db.raw(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1005) "
        "insert into customers (cname_full, cname_short, create_time) "
        "select '客户' || i, '', i from n");
    app.main().LoadCustomers();
    app.showTab("tsCustomer");
    auto *grid = app.find<QListWidget>("lvCustomers");
    QCOMPARE(grid->count(), 200);  // the first page; more as the operator scrolls
    // Moving the scroll bar to its end asks for the next page. From 200 rows it takes five rounds
    // (400, 600, 800, 1000, 1005); the limit of six makes the count below fail, instead of looping
    // for ever, when no page comes.
    for (int page = 0; page < 6 && grid->count() < 1005; ++page) {
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        QApplication::processEvents();
    }
    QCOMPARE(grid->count(), 1005);
    QCOMPARE(grid->item(1004)->text(), "客户1");
    // The order form's choice has all of them too.
    QCOMPARE(app.find<QComboBox>("cbCustomers")->count(), 1005);
}

void TestListSearch::customerSearchFiltersTheGrid() {
    App app([] {
        AddCustomer("杭州锦绣纺织品有限公司", "锦绣", "王建国", "13905710001", "");
        AddCustomer("绍兴柯桥恒丰布业", "恒丰", "李美华", "13858500002", "");
    });
    app.showTab("tsCustomer");
    auto *grid = app.find<QListWidget>("lvCustomers");
    // 美华 stands in neither name of the second customer, only in the value after them, so the
    // search must reach beyond the text the grid shows.
    search(app, "edtCustomerSearch", "美华");
    QCOMPARE(grid->count(), 1);
    QCOMPARE(grid->item(0)->text(), "绍兴柯桥恒丰布业");
    // Enter searches at once.
    auto *field = app.find<QLineEdit>("edtCustomerSearch");
    field->setText("1390");
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(grid->count(), 1);
    QCOMPARE(grid->item(0)->text(), "杭州锦绣纺织品有限公司");
    // Ctrl+F from anywhere in the tab goes to the search field.
    app.find<QLineEdit>("edtCnameFull")->setFocus();
    // The focus was put in another field first, so the check below can only pass if the shortcut
    // moved it.
    QTest::keySequence(app.find<QLineEdit>("edtCnameFull"), QKeySequence::Find);
    QCOMPARE(QApplication::focusWidget(), field);
}

// The grid's order chosen by keys (Alt+O, Down), and a search by pinyin initials.
void TestListSearch::customersByNameInPinyinOrder() {
    App app([] {
        for (const char *name : {"长城布业", "阿里纺织", "北方印染", "恒丰纺织"}) {
            AddCustomer(QString::fromUtf8(name), "", "", "", "");
        }
    });
    app.showTab("tsCustomer");
    auto *grid = app.find<QListWidget>("lvCustomers");
    const auto names = [grid] {
        QStringList texts;
        for (int i = 0; i < grid->count(); ++i) {
            texts << grid->item(i)->text();
        }
        return texts;
    };
    QCOMPARE(names(), (QStringList{"恒丰纺织", "北方印染", "阿里纺织", "长城布业"}));  // newest
    app.find<QLineEdit>("edtCnameFull")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), app.find<QComboBox>("cbCustomerSort"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(names(), (QStringList{"阿里纺织", "北方印染", "长城布业", "恒丰纺织"}));
    search(app, "edtCustomerSearch", "hf");
    QCOMPARE(names(), QStringList{"恒丰纺织"});
    search(app, "edtCustomerSearch", "f");  // 方 fang and 丰 feng, still by name
    QCOMPARE(names(), (QStringList{"阿里纺织", "北方印染", "恒丰纺织"}));
}

void TestListSearch::productSearchAndSort() {
    App app([] {
        for (int i = 1; i <= 45; ++i) {
            AddProduct(
                i % 3 == 0 ? QStringLiteral("府绸%1").arg(i) : QStringLiteral("平布%1").arg(i),
                "40x40", "藏青", QStringLiteral("G%1").arg(1000 + i),
                QStringLiteral("HT-%1").arg(100 + i));
        }
    });
    app.showTab("tsProduct");
    auto *list = app.find<QTreeWidget>("lvProducts");
    search(app, "edtProductSearch", "府绸");
    QCOMPARE(list->topLevelItemCount(), 15);
    QCOMPARE(app.find<QLabel>("lblProductTotal")->text(), "第 1 / 1 页\n共 15 条");
    // Without Enter the search runs by itself once the operator stops typing.
    app.find<QLineEdit>("edtProductSearch")->setText("");
    QTRY_COMPARE(app.find<QLabel>("lblProductTotal")->text(), "第 1 / 3 页\n共 45 条");
    // A click on 合同编号 sorts every page by it; a second click turns the order.
    QHeaderView *header = list->header();
    const auto clickTitle = [header](int section) {
        const int x = header->sectionViewportPosition(section) + 5;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    };
    clickTitle(5);
    QCOMPARE(list->topLevelItem(0)->text(5), "HT-101");
    clickTitle(5);
    QCOMPARE(list->topLevelItem(0)->text(5), "HT-145");
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QTest::keySequence(list, QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    QCOMPARE(list->topLevelItem(0)->text(5), "HT-125");
    // By 品名 in pinyin order: 府绸 (fu) before 平布 (ping), numbers by their value.
    clickTitle(1);
    QCOMPARE(list->topLevelItem(0)->text(1), "府绸3");
    QCOMPARE(list->topLevelItem(1)->text(1), "府绸6");
    // Found by the 品名's pinyin initials.
    search(app, "edtProductSearch", "pb");
    QCOMPARE(app.find<QLabel>("lblProductTotal")->text(), "第 1 / 2 页\n共 30 条");
}

void TestListSearch::orderFiltersAndSums() {
    App app(seedOrders);
    app.showTab("tsOutbound");
    auto *list = app.find<QTreeWidget>("lvOutwarehouses");
    QCOMPARE(column(list, 0), (QStringList{"3", "2", "1"}));
    QCOMPARE(list->headerItem()->text(3), "米数");
    QCOMPARE(column(list, 3), (QStringList{"0", "200", "0"}));
    QCOMPARE(column(list, 4), (QStringList{"0", "25.25", "0"}));
    QCOMPARE(column(list, 5), (QStringList{"0", "2", "0"}));
    search(app, "edtOrderSearch", "HT-2026-002");  // a product among the items
    QCOMPARE(column(list, 0), QStringList{"2"});
    search(app, "edtOrderSearch", "锦绣");
    QCOMPARE(column(list, 0), (QStringList{"3", "1"}));
    // The date adds to the search still in force: 锦绣 leaves orders 3 and 1, and starting from 2
    // March drops order 1, dated 1 March.
    app.find<DateField>("edtFilterFrom")->setDate(QDate(2026, 3, 2));
    QCOMPARE(column(list, 0), QStringList{"3"});
    QCOMPARE(app.find<QLabel>("lblOutwarehouseTotal")->text(), "第 1 / 1 页\n共 1 条");
    QTest::mouseClick(app.find<QPushButton>("btnClearFilters"), Qt::LeftButton);
    QCOMPARE(column(list, 0), (QStringList{"3", "2", "1"}));
    QVERIFY(app.find<QLineEdit>("edtOrderSearch")->text().isEmpty());
    // The last day is included: order 2 is dated 5 March itself and stays, order 3 of 9 March
    // goes.
    app.find<DateField>("edtFilterTo")->setDate(QDate(2026, 3, 5));
    QCOMPARE(column(list, 0), (QStringList{"2", "1"}));
}

void TestListSearch::ordersOfACustomer() {
    App app(seedOrders);
    app.showTab("tsCustomer");
    auto *grid = app.find<QListWidget>("lvCustomers");
    // The row has to be current before the action is triggered, as it decides whose orders are
    // shown.
    grid->setCurrentRow(grid->count() - 1);  // the oldest: 杭州锦绣
    auto *menu = app.find<QMenu>("popmCustomer");
    QAction *orders = nullptr;
    for (QAction *a : menu->actions()) {
        if (a->text() == "查看出库单") {
            orders = a;
        }
    }
    QVERIFY(orders);
    orders->trigger();
    QCOMPARE(app.find<QTabWidget>("pcnMain")->currentWidget(), app.find<QWidget>("tsOutbound"));
    QCOMPARE(column(app.find<QTreeWidget>("lvOutwarehouses"), 0), (QStringList{"3", "1"}));
    QCOMPARE(app.find<QLabel>("lblCustomerFilter")->text(), "客户：杭州锦绣纺织品有限公司");
}

void TestListSearch::customerChoiceCompletes() {
    App app([] {
        AddCustomer("Jiangnan Dyeing", "江南", "", "", "");
        AddCustomer("绍兴柯桥恒丰布业", "恒丰", "", "", "");
    });
    app.showTab("tsOutbound");
    auto *choice = app.find<QComboBox>("cbCustomers");
    QCompleter *completer = choice->completer();
    QVERIFY(completer);
    // The offers for what is typed into the field.
    const auto matches = [choice, completer](const QString &typed) {
        choice->lineEdit()->clear();
        choice->lineEdit()->setFocus();
        QStringList found;
        if (!TypeIntoFocus(typed)) {
            return found;
        }
        const QAbstractItemModel *offers = completer->completionModel();
        for (int row = 0; completer->popup()->isVisible() && row < offers->rowCount(); ++row) {
            found << offers->index(row, 0).data(Qt::EditRole).toString();
        }
        return found;
    };
    QCOMPARE(matches("dye"), QStringList{"Jiangnan Dyeing"});    // any case, anywhere
    QCOMPARE(matches("恒丰"), QStringList{"绍兴柯桥恒丰布业"});  // the short name too
    QCOMPARE(matches("柯桥"), QStringList{"绍兴柯桥恒丰布业"});
    QCOMPARE(matches("不存在"), QStringList{});
    QCOMPARE(matches("sxkq"), QStringList{"绍兴柯桥恒丰布业"});  // by pinyin
    QCOMPARE(matches("hf"), QStringList{"绍兴柯桥恒丰布业"});    // the short name's
    QCOMPARE(matches("jn"), QStringList{"Jiangnan Dyeing"});     // 江南
    QCOMPARE(matches("y"), (QStringList{"Jiangnan Dyeing", "绍兴柯桥恒丰布业"}));  // Dyeing, 业
}

void TestListSearch::exportWritesTheFilteredList() {
    App app(seedOrders);
    app.showTab("tsOutbound");
    search(app, "edtOrderSearch", "恒丰");
    QTemporaryDir dir;
    const QString path = dir.filePath("orders.xlsx");
    app.prompter.saveFiles = {path};
    QTest::mouseClick(app.find<QPushButton>("btnOrderExport"), Qt::LeftButton);
    QVERIFY(QFile::exists(path));
    // Said in a notice that offers the folder; no question stops the work.
    QVERIFY(app.prompter.questions.isEmpty());
    QCOMPARE(app.prompter.offeredActions, QStringList{"打开文件夹"});
    const QString xml = HostTools::run("unzip", {"-p", path, "xl/worksheets/sheet1.xml"});
    // The one order of 恒丰: its number, date and sums as numbers; nothing of the others.
    QVERIFY2(xml.contains(QRegularExpression("<c r=\"A2\"[^>]*><v>2</v>")), qPrintable(xml));
    QVERIFY(xml.contains(QRegularExpression("<c r=\"D2\"[^>]*><v>200</v>")));
    QVERIFY(xml.contains(QRegularExpression("<c r=\"E2\"[^>]*><v>25.25</v>")));
    QVERIFY(!xml.contains("r=\"A3\""));
}

void TestListSearch::editorExportsTheOrderAsPrinted() {
    App app(seedOrders);
    TfrmOutwarehouse &editor = app.windows->frmOutwarehouse;
    editor.LoadOutwarehouse(2);
    QTemporaryDir dir;
    const QString path = dir.filePath("NO.2.xlsx");
    app.prompter.saveFiles = {path};
    app.prompter.answers = {false};
    child<QAction>(&editor, "acOhExportExcel")->trigger();
    // The texts are looked for in the sheet's own XML, so the export has to write them there, not
    // in a shared-strings part.
    const QString xml = HostTools::run("unzip", {"-p", path, "xl/worksheets/sheet1.xml"});
    const auto number = [&xml](const char *cell, const char *value) {
        return xml.contains(
            QRegularExpression(QStringLiteral("<c r=\"%1\"[^>]*><v>%2</v>")
                                   .arg(QString::fromLatin1(cell), QString::fromLatin1(value))));
    };
    // Three lines above, the titles on row 4, the item on row 5, the totals on row 6.
    QVERIFY2(xml.contains("恒丰") && xml.contains("HT-2026-002"), qPrintable(xml));
    QVERIFY(xml.contains("品名"));
    // F to O leave ten columns for metres before their sum in P, and Q to Z ten for kilograms
    // before their sum in AA.
    QVERIFY(number("F5", "100.5"));   // roll 1, metres
    QVERIFY(number("G5", "99.5"));    // roll 2, metres
    QVERIFY(number("P5", "200"));     // 小计M
    QVERIFY(number("Q5", "25.25"));   // roll 1, kilograms
    QVERIFY(number("AA5", "25.25"));  // 小计W
    QVERIFY(number("P6", "200"));     // 合计
    QVERIFY(number("AA6", "25.25"));
    QVERIFY(xml.contains("2匹"));
}

// A roll value that is no number from 0 to 9999.99, written straight into the database
// by another tool: it counts as 0 in every sum, and only it; the other rolls still count.
// The editor, the sheet and the export show it as "数据异常".
void TestListSearch::aDamagedRollValueCountsAsNothing_data() {
    // The text is pasted into an SQL statement as it stands, so 'abc' brings its own quotes and
    // NULL has none.
    QTest::addColumn<QString>("value");  // as written into roll 3's metres
    // numeric(14,4) has ten digits before the point: 10000 and -5 fit, but 922337203686 has twelve
    // and does not.
    QTest::addColumn<bool>("fileOnly");  // a server's numeric column cannot hold it
    QTest::newRow("1e308") << "1e308" << true;
    QTest::newRow("infinity") << "9e999" << true;
    QTest::newRow("NULL") << "NULL" << false;
    QTest::newRow("text") << "'abc'" << true;
    QTest::newRow("NaN") << (TestDatabase::onServer() ? "'NaN'" : "0.0/0") << false;
    QTest::newRow("beyond the quantity range") << "922337203686" << true;
    QTest::newRow("too large for a roll") << "10000" << false;
    QTest::newRow("negative") << "-5" << false;
    QTest::newRow("hugely negative") << "-922337203686" << true;
}

void TestListSearch::aDamagedRollValueCountsAsNothing() {
    QFETCH(QString, value);
    QFETCH(bool, fileOnly);
    if (fileOnly && TestDatabase::onServer()) {
        QSKIP("a server's numeric(14,4) column cannot hold this value");
    }
    const UnixTime day = UnixTimeOfDate(QDate(2026, 12, 1));
    App app([day] {
        AddCustomer("甲公司", "甲", "", "", "");
        AddProduct("全棉府绸", "40x40", "藏青", "G1", "HT-1");
        AddOutwarehouse(1, day);
        // Each pair is a roll's metres and kilograms: 10 + 20 = 30 and 1 + 2 = 3. Roll 3 starts at
        // zero, so damaging its metres must leave both sums as they are.
        AddOutwarehouseItem(1, 1, rolls({{"10", "1"}, {"20", "2"}, {"0", "0"}}));
    });
    // Raw SQL puts the value in the column without passing it through Quantity, as the add
    // function would.
    app.db.raw("update outwarehouses_items set addrow3_m = " + value + " where owi_id = 1");
    const Quantity thirty = Quantity::fromText(QStringLiteral("30"));
    // The item, the orders list and the period's sums.
    const std::vector<TOutwareHouseItem> items = GetOutwarehouseItems(1);
    QCOMPARE(items.size(), size_t(1));
    QVERIFY(items[0].metresDamaged(3));
    // Damage is told for each value: roll 3's kilograms stay good though its metres are not.
    QVERIFY(!items[0].metresDamaged(1) && !items[0].kilogramsDamaged(3));
    QCOMPARE(items[0].total_m, thirty);
    QCOMPARE(items[0].rollText(3, true), "数据异常");
    QCOMPARE(items[0].rollText(2, true), "20");
    const std::vector<TOrderRow> orders = FindOrders(OrderQuery{}, 1, 0);
    QCOMPARE(orders.size(), size_t(1));
    QCOMPARE(orders[0].metres, thirty);
    QCOMPARE(orders[0].rolls, 2);
    // The dashboard's figures count items by the time they were added.
    const UnixTime added = items[0].create_time;
    // Start and end are the same moment, so the item is found only if both bounds are inclusive.
    QCOMPARE(SumLengthBetween(added, added), thirty);
    QCOMPARE(SumWeightBetween(added, added), Quantity::fromText(QStringLiteral("3")));
    // The editor's list, the sheet and the export.
    TfrmOutwarehouse &editor = app.windows->frmOutwarehouse;
    editor.LoadOutwarehouse(1);
    auto *list = child<QTableWidget>(&editor, "lvOhitem");
    QStringList shown;
    for (int c = 0; c < list->columnCount(); ++c) {
        shown << (list->item(0, c) ? list->item(0, c)->text() : QString());
    }
    QVERIFY2(shown.contains("数据异常") && shown.contains("30"), qPrintable(shown.join(u'|')));
    TfrmOwPrint &sheet = app.windows->frmOwPrint;
    sheet.LoadReport(1);
    QCOMPARE(sheet.sgdMain()->item(0, 6)->text(), "数据异常");  // roll 3's metres
    QCOMPARE(sheet.AllTotalM(), thirty);
    const Spreadsheet::Sheet exported = OrderSheetForExcel(1, GetOutwarehouse(1));
    QCOMPARE(exported.rows.size(), size_t(2));  // the item and the totals
    const Spreadsheet::Row &row = exported.rows[0];
    QVERIFY(std::find(row.begin(), row.end(), Spreadsheet::Cell(QStringLiteral("数据异常"))) !=
            row.end());
    QVERIFY(std::find(row.begin(), row.end(), Spreadsheet::Cell(thirty)) != row.end());
}

LANTING_TEST_MAIN(TestListSearch)
#include "tst_listsearch.moc"
