#include "AppFixture.h"
#include "FirstRunPasswordDialog.h"
#include "LongWork.h"
#include "TestMain.h"
#include "uResourcelessLoginForm.h"

#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSemaphore>
#include <QSettings>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Title bar and borders around a window's own size, as on an office desktop.
const QSize kFrame(16, 40);

// The smallest size the window can take: fixed windows their size, others what their
// minimum and their layout allow.
QSize smallest(const QWidget &window) {
    QSize size = window.minimumSize();
    if (window.layout() && window.maximumSize() != window.minimumSize()) {
        size = size.expandedTo(window.layout()->totalMinimumSize());
    }
    return size;
}

}  // namespace

// Run at 100 %, 150 % and 200 % (QT_SCALE_FACTOR) on a 1366×728 screen: every window
// opens inside the screen and can be made no larger than it.
class TestWindows : public QObject {
    Q_OBJECT
private slots:
    void everyWindowFitsTheScreen();
    void listsTakeTheRoomOfALargerWindow();
    void sizesAreRemembered();
    void aSizeOfAnotherScaleIsNotUsed_data();
    void aSizeOfAnotherScaleIsNotUsed();
    void longWorkShowsItsProgress();
    void longNamesCanBeRead();
};

void TestWindows::everyWindowFitsTheScreen() {
    App app;
    TResourcelessLoginForm login;
    FirstRunPasswordDialog firstRun;
    const QList<QWidget *> windows{&login,
                                   &firstRun,
                                   &app.main(),
                                   &app.windows->frmOutwarehouse,
                                   &app.windows->frmOwPrint,
                                   &app.windows->frmLabelPrint,
                                   &app.windows->frmCustomQR};
    const QSize room = app.main().screen()->availableGeometry().size();
    qInfo() << "screen" << room << "scale" << qgetenv("QT_SCALE_FACTOR");
    for (QWidget *window : windows) {
        window->show();
        const QString name = window->objectName();
        QVERIFY2((smallest(*window) + kFrame).boundedTo(room) == smallest(*window) + kFrame,
                 qPrintable(name + QStringLiteral(" cannot be made small enough")));
        QVERIFY2((window->size() + kFrame).boundedTo(room) == window->size() + kFrame,
                 qPrintable(name + QStringLiteral(" opens larger than the screen")));
        window->hide();
    }
}

void TestWindows::listsTakeTheRoomOfALargerWindow() {
    App app;
    TfrmOutwarehouse &editor = app.windows->frmOutwarehouse;
    editor.LoadOutwarehouse(0);
    editor.resize(1000, 900);  // above what the content needs: nothing scrolls
    editor.show();
    QApplication::processEvents();
    auto *list = child<QTableWidget>(&editor, "lvOhitem");
    auto *entry = child<QWidget>(&editor, "gbOHitemEdit");
    const int listHeight = list->height();
    const int entryHeight = entry->height();
    editor.resize(1200, 1200);
    QApplication::processEvents();
    QVERIFY(list->height() > listHeight);
    QCOMPARE(entry->height(), entryHeight);
    editor.showMaximized();
    QApplication::processEvents();
    QVERIFY(editor.isMaximized());
    editor.hide();
}

void TestWindows::sizesAreRemembered() {
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size() - kFrame;
    const QSize chosen = QSize(600, 400).boundedTo(room);
    {
        App app;
        app.main().resize(chosen);
        app.main().close();
        TfrmOutwarehouse &editor = app.windows->frmOutwarehouse;
        editor.show();
        editor.resize(chosen);
        auto *list = child<QTableWidget>(&editor, "lvOhitem");
        list->horizontalHeader()->resizeSection(1, 123);
        editor.reject();
        // The next start reads them back from the same per-user place.
        WindowPlacement::setUserSettingsFolder(app.db.dir());
        AppWindows again(app.prompter, app.printer);
        QCOMPARE(again.frmMain.size(), chosen);
        QCOMPARE(again.frmOutwarehouse.size(), chosen);
        QCOMPARE(child<QTableWidget>(&again.frmOutwarehouse, "lvOhitem")
                     ->horizontalHeader()
                     ->sectionSize(1),
                 123);
    }
}

// A size remembered at another scale, or one the screen has no room for, gives way to
// the fitted default; at the same scale and within the screen it is used.
void TestWindows::aSizeOfAnotherScaleIsNotUsed_data() {
    QTest::addColumn<double>("scaleFactor");  // of the scale the size was saved at
    QTest::addColumn<bool>("larger");         // larger than the screen's room
    QTest::addColumn<bool>("used");
    QTest::newRow("same scale") << 1.0 << false << true;
    QTest::newRow("saved at 150 %") << 1.5 << false << false;
    QTest::newRow("saved at 67 %") << 1 / 1.5 << false << false;
    QTest::newRow("saved before scales were kept") << 0.0 << false << false;
    QTest::newRow("same scale, larger than the screen") << 1.0 << true << false;
}

void TestWindows::aSizeOfAnotherScaleIsNotUsed() {
    QFETCH(double, scaleFactor);
    QFETCH(bool, larger);
    QFETCH(bool, used);
    App app;
    TfrmOutwarehouse &editor = app.windows->frmOutwarehouse;
    const QSize room = editor.screen()->availableGeometry().size() - kFrame;
    const QSize saved = larger ? room + QSize(50, 50) : QSize(640, 420).boundedTo(room);
    {
        QSettings settings = WindowPlacement::userSettings();
        settings.setValue("editor/size", saved);
        if (scaleFactor > 0) {
            settings.setValue("editor/scale", WindowPlacement::screenScale(editor) * scaleFactor);
        } else {
            settings.remove("editor/scale");
        }
    }
    TfrmOutwarehouse again(app.main().actions(), app.prompter);
    const QSize fitted = WindowPlacement::fitOnScreen(again, TfrmOutwarehouse::kPreferredSize);
    QCOMPARE(again.size(), used ? saved : fitted);
}

// Work of more than 0.2 s shows a Chinese progress dialog that moves and cancels, the
// window keeps answering meanwhile, and the operator's clicks reach nothing else.
void TestWindows::longWorkShowsItsProgress() {
    App app;
    auto *save = app.find<QPushButton>("btnCustomerSave");
    int saves = 0;
    connect(save, &QPushButton::clicked, [&saves] { ++saves; });
    QProgressDialog *seen = nullptr;
    int seenValue = -1;
    QString seenLabel;
    QSemaphore seenByGui;
    QTimer gui;  // runs only while the GUI thread is free
    connect(&gui, &QTimer::timeout, [&] {
        auto *dialog = app.main().findChild<QProgressDialog *>("dlgProgress");
        if (dialog && dialog->isVisible() && dialog->value() > 0 && !seen) {
            seen = dialog;
            seenValue = dialog->value();
            seenLabel = dialog->labelText();
            QTest::mouseClick(save, Qt::LeftButton);  // blocked
            dialog->cancel();
            seenByGui.release();
        }
    });
    gui.start(20);
    int steps = 0;
    // The work reports its first step, then waits until the GUI thread has seen the
    // window and cancelled it: no sleep decides how far it got.
    const bool finished = LongWork::run(&app.main(), QStringLiteral("正在备份数据库…"), true,
                                        [&steps, &seenByGui](const LongWork::Report &report) {
                                            // Goes on until the cancel reaches it.
                                            for (steps = 1;; ++steps) {
                                                if (!report(std::min(steps, 99), 100)) {
                                                    return false;
                                                }
                                                if (steps == 1) {
                                                    seenByGui.acquire();
                                                }
                                                QThread::yieldCurrentThread();
                                            }
                                        });
    gui.stop();
    QVERIFY(!finished);  // cancelled
    QVERIFY(steps > 1);
    QVERIFY(seen);  // found by the GUI thread's own timer: it went on while the work ran
    QCOMPARE(seenLabel, "正在备份数据库…");
    QVERIFY(seenValue > 0);
    QCOMPARE(saves, 0);
}

void TestWindows::longNamesCanBeRead() {
    const QString company = QStringLiteral("浙江省绍兴市柯桥区恒丰纺织印染布业股份有限公司");  // 23
    const QString longest = company + QStringLiteral("总部");                                  // 25
    App app([&] {
        AddCustomer(company, "恒丰", "", "", "");
        AddProduct(company, "40x40 133x72 全棉府绸", "藏青", "G2401", "HT-2026-001");
        AddOutwarehouse(1, UnixTimeOfDate(QDate(2026, 12, 1)));
    });
    auto *fullName = app.find<QLineEdit>("edtCnameFull");
    fullName->setText(longest);
    const QMargins margins = fullName->textMargins();
    QVERIFY(fullName->width() - margins.left() - margins.right() - 8 >=
            fullName->fontMetrics().horizontalAdvance(longest));
    for (const char *name : {"lvProducts", "lvOutwarehouses"}) {
        auto *list = app.find<QTreeWidget>(name);
        QTreeWidgetItem *row = list->topLevelItem(0);
        for (int c = 0; c < list->columnCount(); ++c) {
            QCOMPARE(row->toolTip(c), row->text(c));
        }
    }
    QCOMPARE(app.find<QListWidget>("lvCustomers")->item(0)->toolTip(), company);
}

LANTING_TEST_MAIN(TestWindows)
#include "tst_windows.moc"
