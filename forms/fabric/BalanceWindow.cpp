/*
 * Shows the fabric balance per contract, either one customer's between two days or all customers'
 * on hand at an end day, and exports it to a workbook. A change of filter by the operator ends in
 * reload, which fills m_lines, m_count and m_total and then calls showMoreLines to add the first
 * page of rows. For all customers m_lines may hold just the pages read so far while m_count and
 * m_total cover the whole, and reaching the list's end brings the next page. Each row carries its
 * index into m_lines, which openLine and openLosses use to tell the receiver which customer and
 * contract to open. The list and the workbook both take their cells from cellsOf, so the two
 * agree.
 */
#include "BalanceWindow.h"

#include "AppInfo.h"
#include "Clock.h"
#include "CustomerChoice.h"
#include "DateField.h"
#include "ExcelExport.h"
#include "HandlerGuard.h"
#include "Keys.h"
#include "ListViews.h"
#include "LongWork.h"
#include "PageWidgets.h"
#include "Prompter.h"
#include "UnixTime.h"
#include "WindowPlacement.h"
#include "umdlMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kFirstFigure = 3;  // 客户, 合同编号, 品名, then the figures
// Both the rows added by one showMoreLines and the lines asked of the reader at a time, so a page
// just read is shown whole.
constexpr size_t kPageLines = 200;
// The steps of every customer's sum, for its progress: its ranges of orders.
constexpr qint64 kEveryCustomerSteps = 33;

// The workbook's headings as they stand, and the source of the list's. The order is that of the
// cells in cellsOf, and other code refers to columns by number (0, 1, 2 and 18 in build), so a
// column added or moved must be changed in all of these places.
const QStringList &columnTitles() {
    static const QStringList titles{
        QStringLiteral("客户"),       QStringLiteral("合同编号"),   QStringLiteral("品名"),
        QStringLiteral("期初米数"),   QStringLiteral("期初公斤数"), QStringLiteral("期初匹数"),
        QStringLiteral("来坯米数"),   QStringLiteral("来坯公斤数"), QStringLiteral("来坯匹数"),
        QStringLiteral("出库米数"),   QStringLiteral("出库公斤数"), QStringLiteral("出库匹数"),
        QStringLiteral("损耗米数"),   QStringLiteral("损耗公斤数"), QStringLiteral("结存米数"),
        QStringLiteral("结存公斤数"), QStringLiteral("结存匹数"),   QStringLiteral("成品率"),
        QStringLiteral("最早来坯"),   QStringLiteral("库龄（天）")};
    return titles;
}

// The list's headings: each figure under its part of the balance, on two lines (期初 over
// 米), so the columns can be as narrow as their figures.
QStringList shownTitles() {
    QStringList titles;
    for (const QString &title : columnTitles()) {
        // Where the unit starts, or -1 for a title without one. 期初公斤数 gives 2: the first line is
        // 期初, and the second is 5 - 2 - 1 = 2 characters, 公斤, with the closing 数 dropped.
        const qsizetype unit =
            title.indexOf(QRegularExpression(QStringLiteral("米数|公斤数|匹数")));
        titles << (unit > 0 ? title.left(unit) + u'\n' + title.mid(unit, title.size() - unit - 1)
                   : title == QStringLiteral("库龄（天）") ? QStringLiteral("库龄\n（天）")
                                                           : title);
    }
    return titles;
}

// Words in place of the number where shipments have no receipt. They are for display: the handlers
// test noReceipt and send an empty contract instead.
QString contractText(const TContractBalance &line) {
    return line.noReceipt ? QStringLiteral("无来坯记录") : line.contract_no;
}

// A line's cells as the list and the workbook show them: figures exact, in order.
std::vector<Spreadsheet::Cell> cellsOf(const TContractBalance &line, QDate end) {
    // Must yield one cell per title of columnTitles, in the same order: 3 names, 3 x 3 figures, 5
    // for loss and closing, then yield, oldest day and age, 20 in all.
    std::vector<Spreadsheet::Cell> cells{line.cname, contractText(line),
                                         line.fabrics.join(QStringLiteral("、"))};
    for (const FabricFigures *f : {&line.opening, &line.received, &line.shipped}) {
        cells.insert(cells.end(), {f->metres, f->kilograms, qint64(f->rolls)});
    }
    // Loss has no count of rolls, so it takes two columns where the other parts take three.
    cells.insert(cells.end(), {line.loss.metres, line.loss.kilograms, line.closing.metres,
                               line.closing.kilograms, qint64(line.closing.rolls)});
    // A missing yield, day or age still puts in an empty cell. Leaving it out would move the cells
    // after it one column to the left.
    const std::optional<Quantity> yield = line.yieldPercent();
    cells.push_back(yield ? Spreadsheet::Cell(QuantityToFigure(*yield) + u'%')
                          : Spreadsheet::Cell(QString()));
    cells.push_back(line.oldestOnHand ? Spreadsheet::Cell(*line.oldestOnHand)
                                      : Spreadsheet::Cell(QString()));
    const std::optional<int> age = line.ageInDays(end);
    cells.push_back(age ? Spreadsheet::Cell(qint64(*age)) : Spreadsheet::Cell(QString()));
    return cells;
}

// Turns a cell into the list's text by the type it holds. The workbook gets the cells themselves,
// so there numbers and dates keep their types. A cell holding none of these four types shows as
// empty.
QString shown(const Spreadsheet::Cell &cell) {
    if (const auto *q = std::get_if<Quantity>(&cell)) {
        return QuantityToFigure(*q);
    }
    if (const auto *n = std::get_if<qint64>(&cell)) {
        return QString::number(*n);
    }
    if (const auto *d = std::get_if<QDate>(&cell)) {
        return DateText(*d);
    }
    if (const auto *t = std::get_if<QString>(&cell)) {
        return *t;
    }
    return {};
}

}  // namespace

// The first and last day of a period, both included. For 15 March 2026, LastMonth gives 1 to 28
// February, ThisMonth 1 to 31 March, and ThisYear 1 January to 31 December, so the end may lie
// after today. Chosen has no days of its own and gets this month's.
std::pair<QDate, QDate> BalanceWindow::PeriodDays(Period period, QDate today) {
    const QDate monthStart(today.year(), today.month(), 1);
    switch (period) {
        case Period::LastMonth: {
            // Stepping back from the first of the month also crosses the year: from January it
            // gives 1 December of the year before.
            const QDate start = monthStart.addMonths(-1);
            return {start, monthStart.addDays(-1)};
        }
        case Period::ThisYear:
            return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
        case Period::ThisMonth:
        case Period::Chosen:
            break;
    }
    return {monthStart, monthStart.addMonths(1).addDays(-1)};
}

BalanceWindow::BalanceWindow(Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter) {
    setObjectName(QStringLiteral("frmBalance"));
    setWindowTitle(WindowTitle(QStringLiteral("坯布结存")));
    // The widgets must exist before the handlers and keys are tied to them. Nothing is read here:
    // showCustomer, showAll or a change of filter loads the list.
    build();
    connectHandlers();
    bindKeys();
    WindowPlacement::restoreSize(*this, QStringLiteral("balance"), QSize(1200, 600));
}

void BalanceWindow::build() {
    cbBalanceCustomer = new CustomerChoice(this);
    cbBalanceCustomer->setObjectName(QStringLiteral("cbBalanceCustomer"));
    chkBalanceAll = new QCheckBox(QStringLiteral("全部结存"), this);
    chkBalanceAll->setToolTip(QStringLiteral("所有客户在库的坯布"));
    chkBalanceAll->setObjectName(QStringLiteral("chkBalanceAll"));
    cbBalancePeriod = new QComboBox(this);
    cbBalancePeriod->setObjectName(QStringLiteral("cbBalancePeriod"));
    // The order must match the values of Period, since the index is cast to and from it.
    cbBalancePeriod->addItems({QStringLiteral("上月"), QStringLiteral("本月"),
                               QStringLiteral("本年"), QStringLiteral("自选日期")});
    edtBalanceFrom = new DateField(this);
    edtBalanceFrom->setObjectName(QStringLiteral("edtBalanceFrom"));
    edtBalanceTo = new DateField(this);
    edtBalanceTo->setObjectName(QStringLiteral("edtBalanceTo"));
    std::vector<std::pair<QString, int>> columns;
    for (const QString &title : shownTitles()) {
        columns.emplace_back(title, 56);
    }
    lvBalance =
        MakeReportList(this, QStringLiteral("lvBalance"), QStringLiteral("坯布结存列表"), columns);
    // The names take the room the figures leave; the figures are as wide as they are
    // (fitColumns), so 结存 and 库龄 stand in the window with the rest.
    lvBalance->header()->setSectionResizeMode(QHeaderView::Interactive);
    // 品名 takes the width left over, which is why fitColumns leaves column 2 alone.
    lvBalance->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    lvBalance->setColumnWidth(0, 150);
    lvBalance->setColumnWidth(1, NumberColumnWidth(lvBalance, QStringLiteral("HT-2026-0001")));
    WindowPlacement::restoreColumns(*lvBalance->header(), QStringLiteral("balance"));
    // Where the screen's font is wider, the customer's name and the day of the oldest
    // fabric give way first (whole in their tooltips); the figures never do.
    KeepColumnsInView(lvBalance, {0, 1, 18}, 56);
    lblBalanceTotals = new QLabel(this);
    lblBalanceTotals->setObjectName(QStringLiteral("lblBalanceTotals"));
    const auto button = [this](const char *name, const char *text, const char *tip) {
        return PageWidgets::makeButton(this, name, text, tip);
    };
    btnBalanceReceipts = button("btnBalanceReceipts", "查看来坯单", "选中一行的来坯单（Enter）");
    btnBalanceOrders = button("btnBalanceOrders", "查看出库单", "选中一行的出库单（Ctrl+Enter）");
    btnBalanceLosses = button("btnBalanceLosses", "损耗", "选中合同的损耗，记一笔损耗（Ctrl+U）");
    btnBalanceExport = button("btnBalanceExport", "导出Excel(&X)", "导出结存列表");

    auto *filters = new QHBoxLayout;
    filters->addWidget(
        PageWidgets::makeBuddyLabel(this, "lblBalanceCustomer", "客户：", cbBalanceCustomer));
    filters->addWidget(cbBalanceCustomer, 2);
    filters->addWidget(chkBalanceAll);
    filters->addWidget(
        PageWidgets::makeBuddyLabel(this, "lblBalancePeriod", "期间：", cbBalancePeriod));
    filters->addWidget(cbBalancePeriod);
    filters->addWidget(PageWidgets::makeBuddyLabel(this, "lblBalanceFrom", "从：", edtBalanceFrom));
    filters->addWidget(edtBalanceFrom, 1);
    filters->addWidget(PageWidgets::makeBuddyLabel(this, "lblBalanceTo", "到：", edtBalanceTo));
    filters->addWidget(edtBalanceTo, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblBalanceTotals, 1);
    buttons->addWidget(btnBalanceReceipts);
    buttons->addWidget(btnBalanceOrders);
    buttons->addWidget(btnBalanceLosses);
    buttons->addWidget(btnBalanceExport);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(lvBalance, 1);
    layout->addLayout(buttons);
}

void BalanceWindow::connectHandlers() {
    const auto reloadGuarded = Guarded(m_prompter, "BalanceReload", this, &BalanceWindow::reload);
    // This signal also comes when code changes the choice, so setCustomers and showCustomer block
    // it to avoid extra readings.
    connect(cbBalanceCustomer, &QComboBox::currentIndexChanged, this, reloadGuarded);
    connect(chkBalanceAll, &QCheckBox::toggled, this, reloadGuarded);
    // activated comes from the operator's choice, not from setCurrentIndex. Code that sets the
    // period therefore calls periodChosen itself, and the date fields can switch the box to Chosen
    // without the dates being set again.
    connect(cbBalancePeriod, &QComboBox::activated, this,
            Guarded(m_prompter, "cbBalancePeriodChange", this, &BalanceWindow::periodChosen));
    for (DateField *field : {edtBalanceFrom, edtBalanceTo}) {
        // A date changed by hand no longer fits a named period, so the box moves to 自选日期 before
        // the list is read again.
        connect(field, &DateField::dateChanged, this, [this, reloadGuarded] {
            cbBalancePeriod->setCurrentIndex(int(Period::Chosen));
            reloadGuarded();
        });
    }
    connect(btnBalanceReceipts, &QPushButton::clicked, this, [this] { openLine(true); });
    connect(btnBalanceOrders, &QPushButton::clicked, this, [this] { openLine(false); });
    connect(btnBalanceLosses, &QPushButton::clicked, this, [this] { openLosses(); });
    connect(btnBalanceExport, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnBalanceExportClick", this, &BalanceWindow::exportLines));
    connect(lvBalance, &QTreeWidget::itemDoubleClicked, this, [this] { openLine(true); });
    // The list's end reached by keys (End, Page Down, Down) or by the scroll bar.
    const auto more = Guarded(m_prompter, "BalanceMore", this, &BalanceWindow::showMoreLines);
    connect(lvBalance, &QTreeWidget::currentItemChanged, this, [this, more](QTreeWidgetItem *row) {
        // A page is added when the current row is the last one and lines remain. With 450 lines,
        // moving to row 200 brings the list to 400, and moving to row 400 brings the last 50.
        if (row && m_shown < m_count &&
            lvBalance->indexOfTopLevelItem(row) + 1 == lvBalance->topLevelItemCount()) {
            more();
        }
    });
    connect(lvBalance->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this, more](int value) {
                if (m_shown < m_count && value == lvBalance->verticalScrollBar()->maximum()) {
                    more();
                }
            });
}

void BalanceWindow::bindKeys() {
    Keys::bindKey(lvBalance, QKeySequence(Qt::Key_Return), [this] { openLine(true); });
    // Qt tells the main Return key from the keypad's Enter, so each needs its own binding.
    Keys::bindKey(lvBalance, QKeySequence(Qt::Key_Enter), [this] { openLine(true); });
    Keys::bindKey(lvBalance, QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { openLine(false); });
    Keys::bindKey(this, QKeySequence(Qt::CTRL | Qt::Key_U), [this] { openLosses(); });
    Keys::bindKey(this, QKeySequence(Qt::Key_F5),
                  Guarded(m_prompter, "BalanceReload", this, &BalanceWindow::reload));
}

void BalanceWindow::setCustomers(const std::vector<TCustomer> &customers) {
    // Refilling the box can change its index, which would otherwise reload the list. The lines on
    // show stay as they are until the next reload.
    const QSignalBlocker quiet(cbBalanceCustomer);
    cbBalanceCustomer->refreshCustomers(customers);
}

bool BalanceWindow::allCustomers() const {
    return chkBalanceAll->isChecked();
}

// Opens the window on one customer's current month; cid 0 stands for no customer. The signals of
// both filters are held back so that the list is read once, by periodChosen, after all the filters
// are set.
void BalanceWindow::showCustomer(int cid) {
    {
        const QSignalBlocker quietCustomer(cbBalanceCustomer);
        const QSignalBlocker quietAll(chkBalanceAll);
        cbBalanceCustomer->choose(cid);
        chkBalanceAll->setChecked(false);
    }
    cbBalancePeriod->setCurrentIndex(int(Period::ThisMonth));
    periodChosen();
    // No customer chosen yet: the window opens where the operator types one.
    if (cid == 0) {
        cbBalanceCustomer->setFocus();
    } else {
        lvBalance->setFocus();
    }
}

// Opens the window on all customers' fabric. The customer box keeps its choice, so clearing 全部结存
// goes back to that customer.
void BalanceWindow::showAll() {
    {
        const QSignalBlocker quiet(chkBalanceAll);
        chkBalanceAll->setChecked(true);
    }
    cbBalancePeriod->setCurrentIndex(int(Period::ThisMonth));
    periodChosen();
    lvBalance->setFocus();
}

void BalanceWindow::periodChosen() {
    const auto period = Period(cbBalancePeriod->currentIndex());
    if (period != Period::Chosen) {
        const auto [from, to] = PeriodDays(period, DateOfUnix(UnixNow()));
        // Without the blockers each setDate would run the date handler, which turns the period to
        // 自选日期 and reloads, the first time with one new date and one old.
        const QSignalBlocker quietFrom(edtBalanceFrom);
        const QSignalBlocker quietTo(edtBalanceTo);
        edtBalanceFrom->setDate(from);
        edtBalanceTo->setDate(to);
    }
    reload();
}

// Reads the balance afresh for the filters as they stand and shows its first page. The old lines,
// count and totals are emptied first, because readEveryCustomer leaves them untouched when it is
// cancelled or fails.
void BalanceWindow::reload() {
    const bool all = allCustomers();
    // Every customer's fabric is what is on hand at the period's end.
    cbBalanceCustomer->setEnabled(!all);
    edtBalanceFrom->setEnabled(!all);
    lvBalance->setColumnHidden(0, !all);  // one customer's lines need no customer column
    lvBalance->clear();
    m_lines.clear();
    m_count = 0;
    m_total = {};
    const QDate from = edtBalanceFrom->date();
    // An empty end date counts as today; exportLines applies the same rule.
    const QDate to = edtBalanceTo->isEmpty() ? DateOfUnix(UnixNow()) : edtBalanceTo->date();
    bool complete = true;
    if (all) {
        complete = readEveryCustomer(to);
    } else {
        // With no customer chosen or no valid start day nothing is read, and the list stays empty
        // with a count of 0.
        if (cbBalanceCustomer->chosenCid() != 0 && from.isValid()) {
            m_lines = GetFabricBalance(cbBalanceCustomer->chosenCid(), from, to);
        }
        // One customer's lines are read whole, so the count equals m_lines.size() and
        // showMoreLines pages through memory without reading more.
        m_count = m_lines.size();
        m_total = BalanceTotals(m_lines);
    }
    // showMoreLines works from m_to, m_complete and m_shown, so all three must be set before it is
    // called.
    m_to = to;
    m_complete = complete;
    m_shown = 0;
    showMoreLines();
    if (lvBalance->topLevelItemCount() > 0) {
        // Makes the first line current, so that Enter and the buttons have a line to act on at
        // once.
        lvBalance->setCurrentItem(lvBalance->topLevelItem(0));
    }
}

void BalanceWindow::showMoreLines() {
    // Every contract of ten years is more than anyone reads: a page is shown, the next
    // when the list reaches its end, and the workbook holds them all.
    if (m_shown == m_lines.size() && m_lines.size() < m_count && allCustomers()) {
        if (std::optional<FabricOnHandPage> page =
                GetFabricOnHandPage(m_to, m_lines.size(), kPageLines)) {
            std::move(page->lines.begin(), page->lines.end(), std::back_inserter(m_lines));
        }
    }
    // The age of what is on hand, counted to the period's end, or to today within it.
    const QDate ageDay = std::min(m_to, DateOfUnix(UnixNow()));
    // Stops at the lines held: one customer's 450 lines appear as 200, 400, then 450.
    const size_t upTo = std::min(m_lines.size(), m_shown + kPageLines);
    for (size_t n = m_shown; n < upTo; ++n) {
        QStringList texts;
        for (const Spreadsheet::Cell &cell : cellsOf(m_lines[n], ageDay)) {
            texts << shown(cell);
        }
        QTreeWidgetItem *row = AddReportRow(lvBalance, texts);
        for (int c = kFirstFigure; c < texts.size(); ++c) {
            row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        // The index into m_lines, read back by openLine and openLosses. While rows are on show,
        // m_lines may grow at its end but must not be reordered or shortened.
        row->setData(0, Qt::UserRole, int(n));
    }
    m_shown = upTo;
    fitColumns();
    // The count and totals are those of all the lines, not just the rows shown so far, so they
    // stay the same as pages are added.
    QString text = QStringLiteral("共 %1 行　结存合计：%2 米，%3 公斤，%4 匹")
                       .arg(m_count)
                       .arg(QuantityToFigure(m_total.closing.metres),
                            QuantityToFigure(m_total.closing.kilograms))
                       .arg(m_total.closing.rolls);
    const QString unreceived = allCustomers() ? QString() : NoReceiptWords(m_lines);
    if (!unreceived.isEmpty()) {
        text += QStringLiteral("；") + unreceived;
    }
    if (!m_complete) {
        // Replaces the whole text rather than adding to it, since after an unfinished sum the
        // count and totals are just the zeros set by reload.
        text = QStringLiteral("全部结存未汇总完（已取消或无法读取），请按 F5 重试");
    } else if (m_shown < m_count) {
        text += QStringLiteral("（已显示最早的 %1 行，翻到列表末尾显示更多，导出Excel可得全部）")
                    .arg(m_shown);
    }
    lblBalanceTotals->setText(text);
}

// Runs after each page, because new rows may hold longer figures than those already shown.
void BalanceWindow::fitColumns() {
    for (int c = kFirstFigure; c < lvBalance->columnCount(); ++c) {
        lvBalance->resizeColumnToContents(c);
    }
    if (!lvBalance->isColumnHidden(0)) {
        lvBalance->resizeColumnToContents(0);
        // A long customer name is cut at 180 pixels, so that it does not crowd out the figures.
        lvBalance->setColumnWidth(0, std::min(lvBalance->columnWidth(0), 180));
    }
    // Its own width again each time, not what it gave up to a narrower list before.
    lvBalance->setColumnWidth(1, NumberColumnWidth(lvBalance, QStringLiteral("HT-2026-0001")));
    ColumnsSized(lvBalance);
}

// Reads the first page of all customers' lines with the count and totals of the whole. Returns
// false if the work was cancelled or gave no page, and then changes no member.
bool BalanceWindow::readEveryCustomer(QDate to) {
    // Where the sums must be taken from every item of every contract with a receipt: on a
    // worker, with its progress and 取消, the window answering meanwhile.
    std::optional<FabricOnHandPage> found;
    const bool done = LongWork::run(this, QStringLiteral("正在汇总所有客户的坯布结存…"), true,
                                    [&found, to](const LongWork::Report &report) {
                                        const ThreadReader reader;
                                        qint64 step = 0;
                                        found = GetFabricOnHandPage(to, 0, kPageLines, [&] {
                                            // Called as the reading goes on, with step counting 0,
                                            // 1, 2 and so on against kEveryCustomerSteps. The
                                            // answer is turned round on its way: report says
                                            // whether to go on, while the reader is told whether
                                            // to stop.
                                            return !report(step++, kEveryCustomerSteps);
                                        });
                                        return found.has_value();
                                    });
    // The worker fills just the local page. The members that the list and handlers use are set
    // here, once run has returned.
    if (done && found) {
        m_lines = std::move(found->lines);
        m_count = found->count;
        m_total = found->totals;
    }
    return done && found;
}

// Asks for the receipts or the orders of the current line's contract. Nothing happens without a
// current line, and a line with no receipt gives a message when receipts are wanted.
void BalanceWindow::openLine(bool receipts) {
    QTreeWidgetItem *row = lvBalance->currentItem();
    if (!row) {
        return;
    }
    const TContractBalance &line = m_lines.at(size_t(row->data(0, Qt::UserRole).toInt()));
    // The shipments of no receipt are the customer's orders; there is no receipt to show.
    const QString contract = line.noReceipt ? QString() : line.contract_no;
    if (receipts && line.noReceipt) {
        m_prompter.message(QStringLiteral("这些出库没有对应的来坯单"));
        return;
    }
    emit(receipts ? receiptsRequested(line.cid, contract) : ordersRequested(line.cid, contract));
}

void BalanceWindow::openLosses() {
    QTreeWidgetItem *row = lvBalance->currentItem();
    if (!row) {
        // Losses can be opened without a line, unlike receipts and orders: the chosen customer is
        // sent with an empty contract.
        emit lossesRequested(cbBalanceCustomer->chosenCid(), QString());
        return;
    }
    const TContractBalance &line = m_lines.at(size_t(row->data(0, Qt::UserRole).toInt()));
    emit lossesRequested(line.cid, line.noReceipt ? QString() : line.contract_no);
}

void BalanceWindow::exportLines() {
    const bool all = allCustomers();
    const QDate from = edtBalanceFrom->date();
    const QDate to = edtBalanceTo->isEmpty() ? DateOfUnix(UnixNow()) : edtBalanceTo->date();
    const QString title =
        all ? QStringLiteral("全部结存（截至%1）").arg(DateText(to))
            : QStringLiteral("%1 坯布结存 %2 至 %3")
                  .arg(cbBalanceCustomer->currentText(), DateText(from), DateText(to));
    // The work gets its own copies of the lines, title and days, so it does not depend on the
    // window's members. more is true when some of all customers' lines are not yet held: with 200
    // of 450 the whole is read again, with 120 of 120 the copy serves.
    ExportToExcel(this, m_prompter, all ? QStringLiteral("全部结存") : QStringLiteral("坯布结存"),
                  [lines = m_lines, more = all && m_lines.size() < m_count, title, to,
                   ageDay = std::min(to, DateOfUnix(UnixNow()))] {
                      Spreadsheet::Sheet sheet;
                      sheet.name = QStringLiteral("结存");
                      sheet.above = {{title}};
                      // The one-line titles, not the list's two-line ones.
                      sheet.titles = columnTitles();
                      // The list shows the oldest contracts; the workbook has them all.
                      for (const TContractBalance &line : more ? GetFabricOnHand(to) : lines) {
                          // The same cells and the same limit on the age's day as in the list: for
                          // a period ending after today, ages are counted to today.
                          sheet.rows.push_back(cellsOf(line, ageDay));
                      }
                      return sheet;
                  });
}
