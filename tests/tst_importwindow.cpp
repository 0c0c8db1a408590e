// The import window from the keyboard: opened with Ctrl+I on the customers and products
// tabs, a file chosen with Ctrl+O and read by the readers' own program, its rows' verdicts
// shown, a column's match changed, the import confirmed and taken back, the template
// written, and a file no list could be refused with its reason.
#include "AppFixture.h"
#include "AppPaths.h"
#include "ImportWindow.h"
#include "ListQueries.h"
#include "SheetReaderProgram.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTreeWidget>

namespace {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("test file not written");
    }
    file.write(bytes);
    return path;
}

// The preview's column as shown.
QStringList column(const QTableView *view, int c) {
    QStringList texts;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        texts << view->model()->index(r, c).data().toString();
    }
    return texts;
}

// Shows the window the program would show modally and makes it the active one.
bool activate(QDialog &window) {
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

// Presses Tab until the focus is on target; false when a round of the window never gets
// there.
bool tabTo(QWidget *target) {
    for (int i = 0; i < 30 && !HasFocus(target); ++i) {
        if (!KeyIntoFocus(Qt::Key_Tab)) {
            return false;
        }
    }
    return HasFocus(target);
}

}  // namespace

class TestImportWindow : public QObject {
    Q_OBJECT
private slots:
    void customersImportedByKeys();
    void aColumnMatchedByKeys();
    void theTemplateReadsBack();
    void aFileNoListCouldBeIsRefused();
    void anImportTakenBackByKeys();
};

void TestImportWindow::customersImportedByKeys() {
    App app([] { AddCustomer("恒丰纺织", "恒丰", "李", "138", ""); });
    QTemporaryDir dir;
    // As the plain "CSV" of a Chinese Excel writes it: GBK.
    const QString path =
        writeFile(dir, "客户.csv",
                  QTextCodec::codecForName("GB18030")->fromUnicode(
                      "客户名称,简称,手机\r\n恒丰纺织,恒丰,139\r\n华美布业,华美,\r\n重庆布业,,\r\n,"
                      "无名,\r\n"));
    // What stood before the import is kept among the backups, named so.
    QTemporaryDir backups;
    app.find<QLineEdit>("dedtDBTo")->setText(backups.path());
    app.showTab("tsCustomer");
    app.find<QListWidget>("lvCustomers")->setFocus();
    bool shown = false;
    app.prompter.onShowModal = [&](QDialog &window) {
        shown = true;
        if (!activate(window)) {
            return int(QDialog::Rejected);
        }
        auto *preview = child<QTableView>(&window, "lvImportPreview");
        [&] { QVERIFY(HasFocus(child<QPushButton>(&window, "btnImportChoose"))); }();
        app.prompter.openFiles = {path};
        if (!KeyIntoFocus(Qt::Key_O, Qt::ControlModifier)) {
            return int(QDialog::Rejected);
        }
        [&] {
            QCOMPARE(column(preview, 1), (QStringList{"更新", "新增", "新增", "错误"}));
            QCOMPARE(column(preview, 2).at(0), "将修改：电话");
            QCOMPARE(column(preview, 2).at(3), "客户全称为空");
            QCOMPARE(child<QLabel>(&window, "lblImportCounts")->text(),
                     "共 4 行：新增 2，更新 1，跳过 0，错误 1");
            // An error stops the import until the operator leaves its row out (Alt+S).
            QVERIFY(!child<QPushButton>(&window, "btnImportRun")->isEnabled());
            QVERIFY(KeyIntoFocus(Qt::Key_S, Qt::AltModifier));
            QTRY_VERIFY(child<QCheckBox>(&window, "chkImportSkipErrors")->isChecked());
            QVERIFY(child<QPushButton>(&window, "btnImportRun")->isEnabled());
            app.prompter.answers = {true};
            QVERIFY(KeyIntoFocus(Qt::Key_I, Qt::AltModifier));
            QTRY_COMPARE(app.prompter.questions.size(), 1);
            QVERIFY(
                app.prompter.questions.front().contains("将新增 2 个客户，更新 1 个客户，1 "
                                                        "行错误不导入"));
            // The counts agree with the question's: the row of an error said apart.
            QCOMPARE(app.prompter.successes.last(),
                     "导入完成：新增 2 个，更新 1 个，跳过 0 行，1 行错误未导入");
            // Read again: what was written is now the same.
            QCOMPARE(column(preview, 1), (QStringList{"跳过", "跳过", "跳过", "错误"}));
        }();
        return int(QDialog::Rejected);
    };
    QVERIFY(KeyIntoFocus(Qt::Key_I, Qt::ControlModifier));
    QVERIFY(shown);
    QCOMPARE(GetCustomer(1).phone, "139");
    QCOMPARE(CountCustomers(QString()), 3);
    const QStringList kept = QDir(backups.path()).entryList({"*-导入前.backup"}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    // The tab's list read again, with the new customers in it.
    QCOMPARE(app.find<QListWidget>("lvCustomers")->count(), 3);
}

// A title no field knows: its column chosen in 列的对应, by keys.
void TestImportWindow::aColumnMatchedByKeys() {
    App app;
    QTemporaryDir dir;
    const QString path =
        writeFile(dir, "产品.csv", "名称,色,批号\n全棉府绸,藏青,G1\n涤棉平布,大红,G2\n");
    app.showTab("tsProduct");
    app.find<QWidget>("lvProducts")->setFocus();
    app.prompter.onShowModal = [&](QDialog &window) {
        if (!activate(window)) {
            return int(QDialog::Rejected);
        }
        auto *preview = child<QTableView>(&window, "lvImportPreview");
        app.prompter.openFiles = {path};
        if (!KeyIntoFocus(Qt::Key_O, Qt::ControlModifier)) {
            return int(QDialog::Rejected);
        }
        [&] {
            // 品名 from 名称, 缸号 from 批号; 色 is no field's title.
            QCOMPARE(column(preview, 3), (QStringList{"全棉府绸", "涤棉平布"}));
            QCOMPARE(column(preview, 5), (QStringList{"", ""}));
            QCOMPARE(column(preview, 6), (QStringList{"G1", "G2"}));
            auto *colour = child<QComboBox>(&window, "cbImportColumn2");
            QCOMPARE(colour->currentText(), "（不导入）");
            QVERIFY(tabTo(colour));
            QVERIFY(KeyIntoFocus(Qt::Key_Down));
            QVERIFY(KeyIntoFocus(Qt::Key_Down));
            QCOMPARE(colour->currentText(), "B 列：色");
            QCOMPARE(column(preview, 5), (QStringList{"藏青", "大红"}));
            app.prompter.answers = {true};
            QVERIFY(KeyIntoFocus(Qt::Key_I, Qt::AltModifier));
            QTRY_VERIFY(!app.prompter.successes.isEmpty());
        }();
        return int(QDialog::Rejected);
    };
    QVERIFY(KeyIntoFocus(Qt::Key_I, Qt::ControlModifier));
    QCOMPARE(app.prompter.successes.last(), "导入完成：新增 2 个，更新 0 个，跳过 0 行");
    QCOMPARE(GetProducts(1, 20, "qmfc").front().pcolor_type, "藏青");
}

void TestImportWindow::theTemplateReadsBack() {
    App app;
    QTemporaryDir dir;
    const QString path = dir.filePath("客户导入模板.xlsx");
    app.showTab("tsCustomer");
    app.prompter.onShowModal = [&](QDialog &window) {
        if (activate(window)) {
            app.prompter.saveFiles = {path};
            if (!KeyIntoFocus(Qt::Key_T, Qt::AltModifier)) {
                return int(QDialog::Rejected);
            }
            [&] { QTRY_VERIFY(!app.prompter.offeredActions.isEmpty()); }();
        }
        return int(QDialog::Rejected);
    };
    app.action("acCustomerImport")->trigger();
    const SheetRead read =
        ReadSheetWithProgram(HelperProgramPath(QStringLiteral("lanting_sheet_reader")), path);
    QVERIFY2(read.sheet, qPrintable(read.problem));
    QCOMPARE(read.sheet->rows.size(), size_t(2));
    QCOMPARE(read.sheet->rows[0].cells,
             (QStringList{"客户全称", "简称", "联系人", "电话", "邮箱"}));
    QCOMPARE(read.sheet->rows[1].cells.at(0), "恒丰纺织有限公司");
    // The template, filled in, is read as the import reads it.
    const std::vector<int> columns = MatchColumns(ImportKind::Customers, read.sheet->rows[0].cells);
    QCOMPARE(QList<int>(columns.begin(), columns.end()), (QList<int>{0, 1, 2, 3, 4}));
}

void TestImportWindow::aFileNoListCouldBeIsRefused() {
    App app;
    QTemporaryDir dir;
    const QString path =
        writeFile(dir, "客户.xlsx", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    app.showTab("tsCustomer");
    app.prompter.onShowModal = [&](QDialog &window) {
        if (activate(window)) {
            app.prompter.openFiles = {path};
            if (!KeyIntoFocus(Qt::Key_O, Qt::ControlModifier)) {
                return int(QDialog::Rejected);
            }
            [&] {
                QCOMPARE(child<QTableView>(&window, "lvImportPreview")->model()->rowCount(), 0);
                QVERIFY(!child<QPushButton>(&window, "btnImportRun")->isEnabled());
            }();
        }
        return int(QDialog::Rejected);
    };
    app.action("acCustomerImport")->trigger();
    QCOMPARE(app.prompter.messages.size(), 1);
    QVERIFY2(app.prompter.messages.front().contains("无法导入“客户.xlsx”"),
             qPrintable(app.prompter.messages.front()));
    QVERIFY(app.prompter.messages.front().contains("不是 Excel 工作簿"));
}

void TestImportWindow::anImportTakenBackByKeys() {
    App app;
    QTemporaryDir dir;
    const QString path = writeFile(dir, "客户.csv", "客户全称\n华美布业\n重庆布业\n");
    app.showTab("tsCustomer");
    app.prompter.onShowModal = [&](QDialog &window) {
        if (!activate(window)) {
            return int(QDialog::Rejected);
        }
        if (window.objectName() == u"frmImportHistory") {
            auto *imports = child<QTreeWidget>(&window, "lvImports");
            [&] {
                QCOMPARE(imports->topLevelItemCount(), 1);
                QCOMPARE(imports->topLevelItem(0)->text(2), "客户.csv");
                app.prompter.answers = {true};
                QVERIFY(KeyIntoFocus(Qt::Key_U, Qt::AltModifier));
                QTRY_COMPARE(app.prompter.successes.last(), "已撤销导入“客户.csv”");
                QVERIFY(imports->topLevelItem(0)->text(5).startsWith("已撤销"));
            }();
            return int(QDialog::Rejected);
        }
        app.prompter.openFiles = {path};
        if (!KeyIntoFocus(Qt::Key_O, Qt::ControlModifier)) {
            return int(QDialog::Rejected);
        }
        app.prompter.answers = {true};
        if (!KeyIntoFocus(Qt::Key_I, Qt::AltModifier)) {
            return int(QDialog::Rejected);
        }
        [&] { QTRY_COMPARE(CountCustomers(QString()), 2); }();
        if (!KeyIntoFocus(Qt::Key_R, Qt::AltModifier)) {
            return int(QDialog::Rejected);
        }
        [&] { QTRY_VERIFY(app.prompter.shown.size() == 2); }();
        return int(QDialog::Rejected);
    };
    app.action("acCustomerImport")->trigger();
    QCOMPARE(CountCustomers(QString()), 0);
    QCOMPARE(app.find<QListWidget>("lvCustomers")->count(), 0);
}

LANTING_TEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
