/*
 * Shows what customers owe as of a chosen day, with totals, and exports the same lines to Excel. A
 * change of the day, F5 and showToday all lead to reload, which fills m_receivables and the rows
 * in the same order, so row n belongs to element n. Opening a customer and exporting read that
 * vector and do not query again. The window does not show orders itself: it emits ordersRequested
 * with the customer's id and leaves the rest to the receiver.
 */
#include "ReceivablesWindow.h"

#include "AppInfo.h"
#include "DateField.h"
#include "ExcelExport.h"
#include "HandlerGuard.h"
#include "Keys.h"
#include "ListViews.h"
#include "PageWidgets.h"
#include "Prompter.h"
#include "UnixTime.h"
#include "WindowPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>

namespace {

// "2 项 150.00 米": delivered items without a price, in no amount; empty when none.
QString unpricedText(int items, Quantity metres) {
    return items == 0 ? QString()
                      : QStringLiteral("%1 项 %2 米").arg(items).arg(QuantityToFigure(metres));
}

// The list and the exported sheet share these titles, so reload and exportLines must both supply
// their cells in this order: name, balance, four ages, oldest days, unpriced.
const QStringList &columnTitles() {
    static const QStringList titles{QStringLiteral("客户"),           QStringLiteral("应收余额"),
                                    QStringLiteral("30天内"),         QStringLiteral("31～60天"),
                                    QStringLiteral("61～90天"),       QStringLiteral("90天以上"),
                                    QStringLiteral("最早未收（天）"), QStringLiteral("未定价")};
    return titles;
}

}  // namespace

ReceivablesWindow::ReceivablesWindow(Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter) {
    setObjectName(QStringLiteral("frmReceivables"));
    setWindowTitle(WindowTitle(QStringLiteral("应收账款")));
    edtReceivableDay = new DateField(this);
    edtReceivableDay->setObjectName(QStringLiteral("edtReceivableDay"));
    std::vector<std::pair<QString, int>> columns;
    for (const QString &title : columnTitles()) {
        // Every column in view at the window's smallest usual width (about 780).
        columns.emplace_back(title, title == u"客户" ? 180 : title.size() > 5 ? 110 : 90);
    }
    lvReceivables = MakeReportList(this, QStringLiteral("lvReceivables"),
                                   QStringLiteral("应收账款列表"), columns);
    lblReceivableTotals = new QLabel(this);
    lblReceivableTotals->setObjectName(QStringLiteral("lblReceivableTotals"));
    btnReceivableExport = new QPushButton(QStringLiteral("导出Excel(&X)"), this);
    btnReceivableExport->setObjectName(QStringLiteral("btnReceivableExport"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in the day
    // field could then start an export.
    btnReceivableExport->setAutoDefault(false);
    auto *top = new QHBoxLayout;
    top->addWidget(
        PageWidgets::makeBuddyLabel(this, "lblReceivableDay", "截至日期：", edtReceivableDay));
    top->addWidget(edtReceivableDay);
    top->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblReceivableTotals, 1);
    bottom->addWidget(btnReceivableExport);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lvReceivables, 1);
    layout->addLayout(bottom);
    connect(edtReceivableDay, &DateField::dateChanged, this,
            Guarded(m_prompter, "ReceivablesReload", this, &ReceivablesWindow::reload));
    connect(btnReceivableExport, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnReceivableExportClick", this, &ReceivablesWindow::exportLines));
    Keys::bindKey(this, QKeySequence(Qt::Key_F5),
                  Guarded(m_prompter, "ReceivablesReload", this, &ReceivablesWindow::reload));
    // Enter (or a double click) on a customer: its orders, where the unpriced ones say so.
    const auto open = [this] {
        if (QTreeWidgetItem *row = lvReceivables->currentItem()) {
            // The row's position is used directly as the index into m_receivables, so the rows
            // must stay in the order reload added them; sorting the list would open another
            // customer's orders.
            emit ordersRequested(
                m_receivables.at(size_t(lvReceivables->indexOfTopLevelItem(row))).cid);
        }
    };
    Keys::bindKey(lvReceivables, QKeySequence(Qt::Key_Return), open);
    Keys::bindKey(lvReceivables, QKeySequence(Qt::Key_Enter), open);
    connect(lvReceivables, &QTreeWidget::itemDoubleClicked, this, open);
    lvReceivables->setToolTip(QStringLiteral("Enter 或双击：查看该客户的出库单"));
    WindowPlacement::restoreSize(*this, QStringLiteral("receivables"), QSize(900, 560));
}

void ReceivablesWindow::showToday() {
    {
        // With the signal blocked, setting the day does not reload by itself. The call below then
        // reads the list once, whether or not the day was already today.
        const QSignalBlocker quiet(edtReceivableDay);
        edtReceivableDay->setDate(DateOfUnix(UnixNow()));
    }
    reload();
    lvReceivables->setFocus();
}

void ReceivablesWindow::reload() {
    lvReceivables->clear();
    // Emptied before the day is checked, so that without a day the rows, the totals and the lines
    // to export are all empty together.
    m_receivables.clear();
    if (edtReceivableDay->isEmpty()) {
        lblReceivableTotals->clear();
        return;
    }
    m_receivables = GetReceivables(edtReceivableDay->date());
    Money total;
    // One sum for each age column. The loop below indexes it by the position in r.aged, so a fifth
    // age there would need a fifth place here, and a title too.
    std::array<Money, 4> aged{};
    int unpriced = 0;
    Quantity unpricedMetres;
    for (const TReceivable &r : m_receivables) {
        QStringList texts{r.cname, MoneyToText(r.balance)};
        for (size_t n = 0; n < r.aged.size(); ++n) {
            texts << MoneyToText(r.aged[n]);
            aged[n] += r.aged[n];
        }
        texts << QString::number(r.oldestDays) << unpricedText(r.unpriced, r.unpricedMetres);
        unpriced += r.unpriced;
        unpricedMetres += r.unpricedMetres;
        QTreeWidgetItem *row = AddReportRow(lvReceivables, texts);
        // Starts at 1: the name in column 0 stays on the left, the figures line up on the right.
        for (int c = 1; c < texts.size(); ++c) {
            row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        total += r.balance;
    }
    if (lvReceivables->topLevelItemCount() > 0) {
        lvReceivables->setCurrentItem(lvReceivables->topLevelItem(0));
    }
    // Over 60 days means the last two ages together, 61 to 90 and above 90: with ages summing to
    // 100, 50, 30 and 20 the text shows 50. The first arg fills %1, the second call %2 and %3.
    QString totals = QStringLiteral("共 %1 个客户　应收合计：%2 元　其中超过60天：%3 元")
                         .arg(m_receivables.size())
                         .arg(MoneyToText(total), MoneyToText(aged[2] + aged[3]));
    // Unpriced items have no amount and so are in none of the sums; they are named separately, and
    // left out when there are none.
    if (unpriced > 0) {
        totals += QStringLiteral("　另有未定价：") + unpricedText(unpriced, unpricedMetres);
    }
    lblReceivableTotals->setText(totals);
}

void ReceivablesWindow::exportLines() {
    const QDate day = edtReceivableDay->date();
    // The lines and the day are captured by value, so the sheet is built from what was listed when
    // the export began, even if the list is reloaded meanwhile.
    ExportToExcel(this, m_prompter, QStringLiteral("应收账款"), [lines = m_receivables, day] {
        Spreadsheet::Sheet sheet;
        sheet.name = QStringLiteral("应收账款");
        sheet.above = {{QStringLiteral("应收账款（截至%1）").arg(DateText(day))}};
        sheet.titles = columnTitles();
        for (const TReceivable &r : lines) {
            Spreadsheet::Row row{r.cname, Spreadsheet::AmountCell(r.balance)};
            for (const Money &amount : r.aged) {
                row.push_back(Spreadsheet::AmountCell(amount));
            }
            // Passed as a number, not as text as in the list, while the unpriced items beside it
            // remain a text.
            row.push_back(qint64(r.oldestDays));
            row.push_back(unpricedText(r.unpriced, r.unpricedMetres));
            sheet.rows.push_back(std::move(row));
        }
        return sheet;
    });
}
