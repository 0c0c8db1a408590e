/*
 * Ticks off an order's rolls as their labels are scanned. LoadRolls builds one list row for each
 * labelled roll and then marks those with a stored check; a row carries its item id and roll
 * number, by which rowOf finds it again. Enter in the scan field runs edtScanReturn, which lets
 * CheckScannedRoll judge the code and shows the outcome in the result line and, for a roll of this
 * order, in the list. m_rolls and m_checked are kept in step with the rows, and updateCount has to
 * follow a change to either.
 */
#include "RollCheckWindow.h"

#include "AppInfo.h"
#include "HandlerGuard.h"
#include "ListViews.h"
#include "MainImages.h"
#include "Prompter.h"
#include "WindowPlacement.h"
#include "umdlMain.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The order is shared by hand with the headings in buildRollList and the cells in LoadRolls; a
// column moved in one has to move in all three.
enum Column { ColItem = 0, ColContract, ColLot, ColRoll, ColMetres, ColKilograms, ColState };

constexpr int kItemRole = Qt::UserRole;
constexpr int kRollRole = Qt::UserRole + 1;

QString checkedText(UnixTime when) {
    const QDateTime at = DateTimeOfUnix(when);
    // A check from today shows its time to the second; one from another day shows the date and
    // drops the seconds.
    const bool today = at.date() == DateOfUnix(UnixNow());
    return QStringLiteral("已核对 ") +
           at.toString(today ? QStringLiteral("HH:mm:ss") : QStringLiteral("yyyy/MM/dd HH:mm"));
}

}  // namespace

RollCheckWindow::RollCheckWindow(Prompter &prompter, int owid, QWidget *parent)
    : QDialog(parent), m_prompter(prompter), m_owid(owid) {
    setObjectName(QStringLiteral("frmRollCheck"));
    setWindowTitle(WindowTitle(QStringLiteral("扫码核对")));
    setWindowIcon(MainImages::windowIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    beep = [] { QApplication::beep(); };

    auto *layout = new QVBoxLayout(this);
    // The order of these calls matters: buildOrderLabel sets m_emphasis, which buildScanRow uses,
    // and buildScanRow creates lblScanResult, which is added next.
    layout->addWidget(buildOrderLabel(owid));
    layout->addLayout(buildScanRow());
    layout->addWidget(lblScanResult);
    layout->addWidget(buildRollList(), 1);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setToolTip(QStringLiteral("关闭（Esc）"));
    close->setAutoDefault(false);  // Enter belongs to the scan field
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    WindowPlacement::restoreSize(*this, QStringLiteral("rollcheck"), QSize(820, 560));

    connect(edtScan, &QLineEdit::returnPressed, this,
            Guarded(prompter, "edtScanReturn", this, &RollCheckWindow::edtScanReturn));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // finished comes after accept and reject alike, so leaving by Esc saves the size just as the
    // button does.
    connect(this, &QDialog::finished, this,
            [this] { WindowPlacement::saveSize(*this, QStringLiteral("rollcheck")); });
    LoadRolls();
    edtScan->setFocus();
}

// The order and its customer, in the emphasised font the counts and results share.
QLabel *RollCheckWindow::buildOrderLabel(int owid) {
    const TOutwareHouse order = GetOutwarehouse(owid);
    auto *lblOrder =
        new QLabel(QStringLiteral("出库单 NO.%1　客户：%2")
                       .arg(owid)
                       .arg(order.customer.cname_short.isEmpty() ? order.customer.cname_full
                                                                 : order.customer.cname_short),
                   this);
    lblOrder->setObjectName(QStringLiteral("lblOrder"));
    m_emphasis = lblOrder->font();
    m_emphasis.setPointSizeF(m_emphasis.pointSizeF() * 1.2);
    m_emphasis.setBold(true);
    lblOrder->setFont(m_emphasis);
    return lblOrder;
}

// "扫码：", the scan field and the count; the result line below is made here too.
QHBoxLayout *RollCheckWindow::buildScanRow() {
    auto *caption = new QLabel(QStringLiteral("扫码："), this);
    edtScan = new QLineEdit(this);
    edtScan->setObjectName(QStringLiteral("edtScan"));
    edtScan->setPlaceholderText(QStringLiteral("用扫码枪扫描标签上的二维码，或输入标签码后按回车"));
    edtScan->setClearButtonEnabled(true);
    caption->setBuddy(edtScan);
    lblCheckCount = new QLabel(this);
    lblCheckCount->setObjectName(QStringLiteral("lblCheckCount"));
    lblCheckCount->setFont(m_emphasis);
    auto *scanRow = new QHBoxLayout;
    scanRow->addWidget(caption);
    scanRow->addWidget(edtScan, 1);
    scanRow->addSpacing(12);
    scanRow->addWidget(lblCheckCount);

    lblScanResult = new QLabel(this);
    lblScanResult->setObjectName(QStringLiteral("lblScanResult"));
    lblScanResult->setWordWrap(true);
    lblScanResult->setFont(m_emphasis);
    // Keeps room for two lines from the start, so a message that wraps once does not push the list
    // down.
    lblScanResult->setMinimumHeight(lblScanResult->fontMetrics().height() * 2);
    lblScanResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return scanRow;
}

QTreeWidget *RollCheckWindow::buildRollList() {
    lvRolls = MakeReportList(this, QStringLiteral("lvRolls"), QStringLiteral("本单的每一匹货"),
                             {{QStringLiteral("出库项目"), 200},
                              {QStringLiteral("合同编号"), 110},
                              {QStringLiteral("缸号"), 90},
                              {QStringLiteral("匹号"), 60},
                              {QStringLiteral("米数"), 70},
                              {QStringLiteral("公斤数"), 70},
                              {QStringLiteral("状态"), 150}});
    // The list is to look at; the scanner's keys always go to the scan field.
    lvRolls->setFocusPolicy(Qt::NoFocus);
    return lvRolls;
}

void RollCheckWindow::LoadRolls() {
    // Starts from nothing, so it can be called again while the window is open; row pointers taken
    // before this are dead afterwards.
    lvRolls->clear();
    m_rolls = 0;
    m_checked = 0;
    for (const TOutwareHouseItem &item : GetOutwarehouseItems(m_owid)) {
        const std::vector<int> rolls = item.labelledRolls();
        // Name and specification go in by one arg call, so a "%3" inside the name is not taken for
        // a place to fill. trimmed drops the blank left by an empty specification.
        const QString name = QStringLiteral("[%1] %2 %3")
                                 .arg(item.owi_id)
                                 .arg(item.product.pname, item.product.pspec)
                                 .trimmed();
        for (size_t i = 0; i < rolls.size(); ++i) {
            // The number stored is not the one shown: for rolls 2, 5 and 7 the second row reads
            // "2/3" but keeps 5, which is what checks and scanned codes are matched by.
            const int roll = rolls[i];
            QTreeWidgetItem *row = AddReportRow(
                lvRolls, {name, item.product.ppro_no, item.product.plot_no,
                          QStringLiteral("%1/%2").arg(i + 1).arg(rolls.size()),
                          QuantityToText(item.metres(roll)), QuantityToText(item.kilograms(roll)),
                          QStringLiteral("未核对")});
            row->setData(ColItem, kItemRole, item.owi_id);
            row->setData(ColItem, kRollRole, roll);
            for (const int c : {ColMetres, ColKilograms}) {
                row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            }
            ++m_rolls;
        }
    }
    for (const TRollCheck &check : GetRollChecks(m_owid)) {
        // A check whose roll is not in the list is passed over and not counted, so all rows must
        // be there before this loop runs.
        if (QTreeWidgetItem *row = rowOf(check.owi_id, check.roll)) {
            row->setText(ColState, checkedText(check.check_time));
            ++m_checked;
        }
    }
    updateCount();
    if (m_rolls == 0) {
        showResult(QStringLiteral("本单还没有可核对的货（没有米数或公斤数的匹不打标签）。"),
                   "#555555");
    }
}

QTreeWidgetItem *RollCheckWindow::rowOf(int owi_id, int roll) const {
    // Both parts have to match, as two items may each have a roll 1. The result is null when the
    // list has no such roll, and callers must expect that.
    for (int i = 0; i < lvRolls->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = lvRolls->topLevelItem(i);
        if (row->data(ColItem, kItemRole).toInt() == owi_id &&
            row->data(ColItem, kRollRole).toInt() == roll) {
            return row;
        }
    }
    return nullptr;
}

void RollCheckWindow::edtScanReturn() {
    const QString scanned = edtScan->text().trimmed();
    edtScan->clear();  // ready for the next roll, whatever this one was
    if (scanned.isEmpty()) {
        return;
    }
    const TScanResult result = CheckScannedRoll(m_owid, scanned);
    QTreeWidgetItem *row = rowOf(result.code.owi_id, result.code.roll);
    switch (result.outcome) {
        case ScanOutcome::Checked:
        case ScanOutcome::AlreadyChecked: {
            if (!row) {  // an item added since the window opened
                LoadRolls();
                row = rowOf(result.code.owi_id, result.code.roll);
            }
            const QString what =
                row ? QStringLiteral("%1 第%2匹").arg(row->text(ColItem), row->text(ColRoll))
                    : result.code.text();
            if (result.outcome == ScanOutcome::Checked) {
                // Counts a roll once: after a reload that already read this check, the state is no
                // longer 未核对 and m_checked includes it. The text must stay the same as the one
                // LoadRolls writes.
                if (row && row->text(ColState) == u"未核对") {
                    ++m_checked;
                }
                if (row) {
                    row->setText(ColState, checkedText(result.check_time));
                }
                showResult(QStringLiteral("已核对：%1").arg(what), "#1b7f2a");
            } else {
                // A repeated scan changes neither the state nor the count and does not beep; the
                // message gives the time of the check.
                showResult(QStringLiteral("这匹货已经核对过了（%1），不必重复扫描：%2")
                               .arg(checkedText(result.check_time), what),
                           "#b06000");
            }
            if (row) {
                lvRolls->setCurrentItem(row);
                lvRolls->scrollToItem(row);
            }
            updateCount();
            break;
        }
        case ScanOutcome::OtherOrder:
            // This refusal and the next one beep and show red, while the list and the count stay
            // as they were.
            beep();
            showResult(QStringLiteral("这匹货属于出库单 NO.%1，不属于本单").arg(result.rollOwid),
                       "#c00000");
            break;
        case ScanOutcome::Unknown:
            beep();
            showResult(QStringLiteral("无法识别的标签"), "#c00000");
            break;
    }
}

void RollCheckWindow::showResult(const QString &text, const char *colour) {
    lblScanResult->setText(text);
    lblScanResult->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
}

void RollCheckWindow::updateCount() {
    // The first test keeps an order without rolls from reading as finished, since 0 >= 0 holds.
    // With 12 rolls, 11 checked is not done and 12 is.
    const bool done = m_rolls > 0 && m_checked >= m_rolls;
    lblCheckCount->setText(done
                               ? QStringLiteral("全部核对完毕（%1/%2）").arg(m_checked).arg(m_rolls)
                               : QStringLiteral("已核对 %1/%2").arg(m_checked).arg(m_rolls));
    // The empty style takes the green away again when a reload finds new rolls.
    lblCheckCount->setStyleSheet(done ? QStringLiteral("color: #1b7f2a;") : QString());
}
