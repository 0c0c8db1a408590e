// Every window and every tab at its default size on an office laptop's screen (1366×728
// less the frame), with believable records in it: no control lies outside the part of
// its parent that shows, no horizontal scroll bar shows, no column runs past its list's
// edge and no one-line label is cut. CTest runs it at 100 % and at 125 %
// (QT_SCALE_FACTOR), here and under Wine.
#include "AppFixture.h"
#include "BalanceWindow.h"
#include "ChangeLogWindow.h"
#include "FirstRunPasswordDialog.h"
#include "Fonts.h"
#include "ImportHistoryWindow.h"
#include "ImportWindow.h"
#include "LossWindow.h"
#include "PaymentWindow.h"
#include "Payments.h"
#include "PriceListWindow.h"
#include "Prices.h"
#include "ReceiptEditor.h"
#include "Receipts.h"
#include "ReceivablesWindow.h"
#include "RecordHistoryWindow.h"
#include "RecycleBinWindow.h"
#include "RollCheckWindow.h"
#include "RollValuesFixture.h"
#include "StatementWindow.h"
#include "TestMain.h"
#include "uResourcelessLoginForm.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Every seeded date comes from here, so all the records fall in December 2026: day(10) is the
// 10th.
UnixTime day(int d) {
    return UnixTimeOfDate(QDate(2026, 12, d));
}

// A month of a busy customer with a long name: contract numbers of twelve characters,
// items of ten rolls, prices, a receipt, a payment.
void seed() {
    // This customer has to be added first: the orders, the receipt and the payment below, and the
    // windows opened in everyWindowFits, refer to it by the number 1.
    AddCustomer("绍兴柯桥恒丰布业印染有限公司", "恒丰布业", "李美华", "13858500002", "a@b.cn");
    AddCustomer("杭州锦绣纺织品有限公司", "锦绣纺织", "王建国", "13905710001", "");
    const char *names[] = {"全棉府绸", "涤棉平布", "真丝双绉", "人棉印花布", "亚麻混纺"};
    for (int i = 0; i < 5; ++i) {
        // The counter makes each product distinct: i = 0 gives "40x40 133/72" and "HT-2026-1000",
        // i = 4 gives "40x40 137/72" and "HT-2026-1004". The receipt below and the losses window
        // name the first product's values literally, so a change to these patterns has to be made
        // there too.
        AddProduct(QString::fromUtf8(names[i]), QStringLiteral("40x40 %1/72").arg(133 + i),
                   QStringLiteral("藏青"), QStringLiteral("G2401-%1").arg(i),
                   QStringLiteral("HT-2026-%1").arg(1000 + i));
    }
    TPrice price;
    price.pname = QStringLiteral("全棉府绸");
    price.unit = QStringLiteral("米");
    price.price = Price::fromUnits(35000);
    // Dated the same day as the first order, so no seeded order is older than the price.
    price.from_time = day(1);
    AddPrice(price);
    for (int d = 1; d <= 3; ++d) {
        const int owid = CreateOutwarehouse(1, day(d));
        // Four items of ten rolls in each of three orders make 120 rolls. One item adds up to 1049
        // metres and 240.5 kilograms, so the totals are wide figures as well. The fifth product is
        // in no order.
        for (int pid = 1; pid <= 4; ++pid) {
            AddOutwarehouseItem(owid, pid,
                                rolls({{"105.5", "24.25"},
                                       {"99.5", "22.25"},
                                       {"102.5", "23.25"},
                                       {"105.5", "24.25"},
                                       {"108.5", "25.25"},
                                       {"111.5", "26.25"},
                                       {"114.5", "27.25"},
                                       {"97.5", "21.25"},
                                       {"100.5", "22.75"},
                                       {"103.5", "23.75"}}));
        }
    }
    TReceipt receipt;
    receipt.cid = 1;
    receipt.receive_time = day(1);
    // The same number as the first product's contract (1000 + 0), which ties the receipt to goods
    // that were also sent out.
    receipt.contract_no = QStringLiteral("HT-2026-1000");
    receipt.their_no = QStringLiteral("SH-20261201");
    TReceiptLine line;
    line.pname = QStringLiteral("全棉府绸");
    line.pspec = QStringLiteral("40x40 133/72");
    line.total_rolls = 120;
    // The text must be a valid quantity, because the parsed result is dereferenced at once; the
    // same holds for the weight and for the payment's amount.
    line.total_m = *Quantity::parse(QStringLiteral("123456.5"));
    line.total_w = *Quantity::parse(QStringLiteral("23456.25"));
    receipt.lines.push_back(line);
    AddReceipt(receipt);
    TPayment payment;
    payment.cid = 1;
    payment.pay_time = day(10);
    payment.amount = *Money::parse(QStringLiteral("123456.78"));
    payment.method = QStringLiteral("转账");
    payment.note = QStringLiteral("银承 12345678");
    AddPayment(payment);
}

// Gives a widget a name that can be found in a failure message. One without an object name or a
// text of its own is described by its class and then its parent, recursively, until an ancestor
// has a name: "QWidget in QFrame in tsOutbound".
QString nameOf(const QWidget *w) {
    if (!w->objectName().isEmpty()) {
        return w->objectName();
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        return QStringLiteral("button \"%1\"").arg(button->text());
    }
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        return QStringLiteral("label \"%1\"").arg(label->text().left(24));
    }
    return QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" in ") +
           (w->parentWidget() ? nameOf(w->parentWidget()) : QString());
}

// Whether w is drawn inside a scroll area's viewport (where it may lie beyond the part
// shown: scrolling reaches it).
bool scrolled(const QWidget *w) {
    // The walk goes through all the ancestors, so a control deep inside a form that scrolls is
    // found too.
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(p);
        // Being a descendant of the area is not enough. A list's header and its scroll bars stand
        // beside the viewport, not in it, and must still be checked like ordinary controls.
        if (area && area->viewport()->isAncestorOf(w)) {
            return true;
        }
    }
    return false;
}

// Adds a message when the sections together are wider than the room for them. The caller has
// already passed over widgets without a parent, so the header's parent can be named here.
void checkColumns(const QHeaderView *header, QStringList &out) {
    const auto *view = qobject_cast<const QAbstractScrollArea *>(header->parentWidget());
    // The viewport is what remains of the list after its frame and a vertical scroll bar, so
    // columns that fit the list's full width may still be too wide for it.
    const int room = view ? view->viewport()->width() : header->width();
    // One pixel of rounding is allowed: in a viewport of 800, columns of 801 pass and columns of
    // 802 are reported.
    if (header->length() > room + 1) {
        out << QStringLiteral("%1: its columns take %2 of %3 px")
                   .arg(nameOf(header->parentWidget()))
                   .arg(header->length())
                   .arg(room);
    }
}

void checkLabel(const QLabel *label, QStringList &out) {
    // These labels cannot be judged by the width of their text: a wrapped one breaks its own
    // lines, a picture is not text, and the tags of rich text would be measured as if they were
    // drawn.
    if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull() ||
        Qt::mightBeRichText(label->text())) {
        return;
    }
    int widest = 0;
    // A line break in the text starts a new line on screen, so the widest line counts and not the
    // sum. An & that marks an access key is not drawn, so it is taken out of a copy of the line
    // before measuring.
    for (const QString &line : label->text().split(u'\n')) {
        widest =
            std::max(widest, label->fontMetrics().horizontalAdvance(QString(line).remove(u'&')));
    }
    // The contents rectangle leaves out the label's frame and margins, where no text is drawn.
    if (widest > label->contentsRect().width() + 1) {
        out << QStringLiteral("label \"%1\" is cut: %2 of %3 px")
                   .arg(label->text().left(30))
                   .arg(widest)
                   .arg(label->contentsRect().width());
    }
}

// What is cut or needs a sideways scroll in window, as shown now.
QStringList problems(QWidget *window) {
    QStringList out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        QWidget *parent = w->parentWidget();
        // Pages of tabs that are not selected count as hidden and are passed over, which is why
        // everyTabFits selects each tab in turn. A child that is a window of its own is placed on
        // the screen, so its position says nothing about its parent.
        if (!parent || w->isWindow() || !w->isVisibleTo(window)) {
            continue;
        }
        if (const auto *bar = qobject_cast<QScrollBar *>(w)) {
            // A maximum above 0 means that something lies out of sight sideways; a bar with
            // nothing to scroll is let pass.
            if (bar->orientation() == Qt::Horizontal && bar->maximum() > 0) {
                // The bar stands in its area's container: the area is named.
                const QWidget *area =
                    bar->parentWidget() ? bar->parentWidget()->parentWidget() : nullptr;
                out << QStringLiteral("a horizontal scroll bar in %1 (%2 more)")
                           .arg(area ? nameOf(area) : nameOf(bar))
                           .arg(bar->maximum());
            }
            continue;
        }
        if (scrolled(w)) {
            // The parent of a scroll area's widget is the viewport, and the viewport's parent is
            // the area. Only the width is compared, since scrolling down is accepted. This also
            // catches a form of 900 in a viewport of 880 when the area's horizontal bar is
            // switched off and the check above sees none.
            const auto *area = qobject_cast<const QScrollArea *>(parent->parentWidget());
            if (area && area->widget() == w && w->width() > parent->width() + 1) {
                out << QStringLiteral("%1 is %2 wide in a scroll area of %3")
                           .arg(nameOf(w))
                           .arg(w->width())
                           .arg(parent->width());
            }
            continue;
        }
        // Geometry is in the parent's coordinates, so it can be held against the parent's own
        // rectangle: a control at x = 700 with a width of 120 ends at 820 and is reported in a
        // parent 800 wide. A widget with an empty rectangle draws nothing and is passed over.
        const QRect r = w->geometry();
        if (!r.isEmpty() && !parent->rect().contains(r)) {
            out << QStringLiteral("%1 lies outside %2 (%3,%4 %5×%6 in %7×%8)")
                       .arg(nameOf(w), nameOf(parent))
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height())
                       .arg(parent->width())
                       .arg(parent->height());
        }
        // A vertical header holds row titles, and its length is the height of the rows, so it has
        // no part in the column check.
        if (const auto *header = qobject_cast<QHeaderView *>(w);
            header && header->orientation() == Qt::Horizontal) {
            checkColumns(header, out);
        }
        if (const auto *label = qobject_cast<QLabel *>(w)) {
            checkLabel(label, out);
        }
    }
    return out;
}

// A key is how the operator reaches a button without the mouse: an access key in its text
// (Alt and the underlined letter), its own shortcut, or a key its tooltip names.
bool reachableByKey(const QAbstractButton *button) {
    static const QRegularExpression mnemonic(QStringLiteral("&[^&]"));
    // F\d matches F1 as well as F12 by the first digit, and \b keeps Del from matching the start
    // of a longer word. Case matters: a tooltip with "ctrl+s" does not count.
    static const QRegularExpression named(
        QStringLiteral("(Ctrl|Alt|Shift)\\+|Enter|Esc|Delete|Del\\b|F\\d|空格|Tab"));
    // Any one of the three is enough. For the tooltip only the wording is looked at; the key it
    // names is not pressed.
    return button->text().contains(mnemonic) || !button->shortcut().isEmpty() ||
           button->toolTip().contains(named);
}

QStringList buttonsWithoutKey(const QWidget *window) {
    QStringList out;
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // Check boxes and radio buttons are also abstract buttons, but no key is asked of them.
        const bool pushed =
            qobject_cast<const QPushButton *>(button) || qobject_cast<const QToolButton *>(button);
        // A button without text, such as one that shows only an icon, is not reported.
        if (pushed && button->isVisibleTo(window) && !button->text().isEmpty() &&
            !reachableByKey(button)) {
            out << (button->objectName().isEmpty() ? button->text() : button->objectName());
        }
    }
    return out;
}

// Shows the window at its default size, as it opens for the operator, and checks it.
void checkShown(QWidget *window) {
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Layout work still queued after the window appears is done here; measured earlier, controls
    // could have sizes that do not last.
    QApplication::processEvents();
    // Everything found is gathered before the one check at the end, so a single failure lists all
    // the window's faults. A failed check returns from this function alone, not from the test that
    // called it, so the call should stay the last step there.
    QStringList found = problems(window);
    for (const QString &button : buttonsWithoutKey(window)) {
        found << QStringLiteral("%1 has no key").arg(button);
    }
    QVERIFY2(found.isEmpty(), qPrintable(window->objectName() + QStringLiteral(" (") +
                                         QString::number(window->width()) + u'×' +
                                         QString::number(window->height()) + QStringLiteral("): ") +
                                         found.join(QStringLiteral("; "))));
}

}  // namespace

// Qt Test runs the private slots as tests, apart from everyWindowFits_data, which it calls to get
// the rows and then runs everyWindowFits once for each.
class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void everyTabFits();
    void everyWindowFits_data();
    void everyWindowFits();
};

void TestLayout::everyTabFits() {
    App app(seed);
    auto *tabs = app.find<QTabWidget>("pcnMain");
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        // The whole main window is measured again with each tab, because the controls around the
        // tabs share its space, while keys are asked only of the buttons on the selected page.
        QStringList found = problems(&app.main());
        for (const QString &button : buttonsWithoutKey(tabs->currentWidget())) {
            found << QStringLiteral("%1 has no key").arg(button);
        }
        // A failure ends the test, so the tabs after the first bad one are not reported in that
        // run.
        QVERIFY2(found.isEmpty(), qPrintable(tabs->tabText(i) + QStringLiteral(": ") +
                                             found.join(QStringLiteral("; "))));
    }
}

void TestLayout::everyWindowFits_data() {
    QTest::addColumn<QString>("window");
    // Each name has to match a branch in everyWindowFits. One without a branch leaves no window to
    // show and fails there instead of passing unnoticed.
    for (const char *name : {"editor", "sheet", "labels", "qr", "receipt", "balance", "losses",
                             "prices", "payments", "receivables", "statement", "import", "imports",
                             "changes", "history", "bin", "scan", "login", "password"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

void TestLayout::everyWindowFits() {
    QFETCH(QString, window);
#ifdef Q_OS_WIN
    // The order editor's ten rolls fit beside the product in the face the program draws
    // its windows in on Windows (微软雅黑); Wine has no such face, and its stand-in draws
    // figures a third wider.
    Fonts::UseChineseUiFont();
    // Only the editor's row is skipped; the other windows are still checked in whatever face is
    // there.
    if (window == QLatin1String("editor") &&
        Fonts::windowsUiFamily(QFontDatabase::families()).isEmpty()) {
        QSKIP("no Microsoft YaHei UI here (Wine): the editor's columns are made for it");
    }
#endif
    // Each row gets a newly seeded program, so what one window loads or changes cannot affect the
    // next. It is built after the font is chosen, so its windows are created with that font.
    App app(seed);
    TfrmMain &main = app.main();
    const auto is = [&window](const char *name) { return window == QLatin1String(name); };
    // Holds a window made here, as opposed to one that belongs to the program. It is declared
    // after app so that it is destroyed first: the window then leaves its parent while the main
    // window still exists. The other way round, the main window would delete its child and this
    // pointer would delete it again.
    std::unique_ptr<QWidget> own;
    QWidget *shown = nullptr;
    if (is("editor")) {
        app.windows->frmOutwarehouse.LoadOutwarehouse(1);
        shown = &app.windows->frmOutwarehouse;
    } else if (is("sheet")) {
        // Unlike the editor, the sheet, the labels and the QR window are shown without an order
        // being loaded here.
        shown = &app.windows->frmOwPrint;
    } else if (is("labels")) {
        shown = &app.windows->frmLabelPrint;
    } else if (is("qr")) {
        shown = &app.windows->frmCustomQR;
    } else if (is("receipt")) {
        shown = main.receiptEditor();
    } else if (is("balance")) {
        main.balanceWindow()->showCustomer(1);
        shown = main.balanceWindow();
    } else if (is("losses")) {
        // The contract number is that of the first product and of the receipt, so goods received
        // and goods sent out both exist for it.
        main.lossWindow()->showFor(1, QStringLiteral("HT-2026-1000"));
        shown = main.lossWindow();
    } else if (is("prices")) {
        main.priceListWindow()->showFor(0);
        shown = main.priceListWindow();
    } else if (is("payments")) {
        main.paymentWindow()->showCustomer(1);
        shown = main.paymentWindow();
    } else if (is("receivables")) {
        shown = main.receivablesWindow();
    } else if (is("statement")) {
        // Kept under its own type until it is filled, because own knows it only as a QWidget.
        auto statement = std::make_unique<StatementWindow>(app.prompter, app.printer, &main);
        statement->setCustomers(FindCustomers(QString(), 1, 0, CustomerSort::Name));
        statement->showFor(1);
        own = std::move(statement);
    } else if (is("import")) {
        own = std::make_unique<ImportWindow>(ImportKind::Customers, app.prompter, &main);
    } else if (is("imports")) {
        own = std::make_unique<ImportHistoryWindow>(app.prompter, &main);
    } else if (is("changes")) {
        own = std::make_unique<ChangeLogWindow>(app.prompter, &main);
    } else if (is("history")) {
        own = std::make_unique<RecordHistoryWindow>(&main);
    } else if (is("bin")) {
        own = std::make_unique<RecycleBinWindow>(app.prompter, &main);
    } else if (is("scan")) {
        own = std::make_unique<RollCheckWindow>(app.prompter, 1, &main);
    } else if (is("login")) {
        // This window and the password dialog get no parent, so own is their only owner.
        own = std::make_unique<TResourcelessLoginForm>();
    } else if (is("password")) {
        own = std::make_unique<FirstRunPasswordDialog>();
    }
    if (own) {
        shown = own.get();
    }
    QVERIFY(shown);
    checkShown(shown);
}

LANTING_TEST_MAIN(TestLayout)
#include "tst_layout.moc"
