/*
 * Holds one statement in m_statement and shows it as rows, totals and two summary lines.
 * showStatement reads the customer and the dates from the fields, replaces m_statement and calls
 * fill, which redraws everything from it. The preview and the workbook are made from the same
 * m_statement, which is read first only when there is none, so they match the rows on screen
 * rather than later edits of the fields. The batch actions leave m_statement alone and hand only
 * the two dates to m_batch. The buttons that read, print or export run under a handler name with
 * m_prompter.
 */
#include "StatementWindow.h"

#include "Clock.h"
#include "CustomerChoice.h"
#include "DateField.h"
#include "ExcelExport.h"
#include "HandlerGuard.h"
#include "Keys.h"
#include "ListViews.h"
#include "PageWidgets.h"
#include "Prompter.h"
#include "StatementBatch.h"
#include "StatementPrintWindow.h"
#include "StatementReport.h"
#include "StatementSheets.h"
#include "umdlMain.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The object name is plain ASCII, so Latin-1 is enough for it; the caption holds Chinese and has
// to be decoded as UTF-8.
QPushButton *button(QWidget *owner, const char *name, const char *text) {
    auto *b = new QPushButton(QString::fromUtf8(text), owner);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

StatementWindow::StatementWindow(Prompter &prompter, PrintService &printer, QWidget *parent)
    : QDialog(parent),
      m_prompter(prompter),
      m_printer(printer),
      m_batch(std::make_unique<StatementBatch>(this, prompter, printer)) {
    setObjectName(QStringLiteral("frmStatement"));
    setWindowTitle(QStringLiteral("对账单"));
    build();
    // Has to follow build, which creates the date fields that this fills.
    choosePeriod(Period::LastMonth);
}

// Defaulted here and not in the header, because unique_ptr needs the complete StatementBatch to
// delete it and the header only declares that class.
StatementWindow::~StatementWindow() = default;

void StatementWindow::build() {
    cbStatementCustomer = new CustomerChoice(this);
    cbStatementCustomer->setObjectName(QStringLiteral("cbStatementCustomer"));
    edtStatementFrom = new DateField(this);
    edtStatementFrom->setObjectName(QStringLiteral("edtStatementFrom"));
    edtStatementTo = new DateField(this);
    edtStatementTo->setObjectName(QStringLiteral("edtStatementTo"));
    auto *form = new QGridLayout;
    form->addWidget(
        PageWidgets::makeBuddyLabel(this, "lblStatementCustomer", "客户：", cbStatementCustomer), 0,
        0);
    form->addWidget(cbStatementCustomer, 0, 1, 1, 4);
    form->addWidget(
        PageWidgets::makeBuddyLabel(this, "lblStatementFrom", "起始日期：", edtStatementFrom), 1,
        0);
    form->addWidget(edtStatementFrom, 1, 1);
    form->addWidget(
        PageWidgets::makeBuddyLabel(this, "lblStatementTo", "截止日期：", edtStatementTo), 1, 2);
    form->addWidget(edtStatementTo, 1, 3);
    // Column 4, at the end of the date row; the customer field above spans columns 1 to 4, so it
    // reaches over these buttons as well.
    form->addLayout(buildPeriodButtons(), 1, 4);

    // The order of these twelve columns is a contract with fill, which passes twelve texts per row
    // by position, and with finishRow, which aligns columns 7 to 11 (匹数 to 金额). A column added or
    // moved here has to be followed in both.
    lvStatement = MakeReportList(this, QStringLiteral("lvStatement"), QStringLiteral("对账单"),
                                 {{QStringLiteral("单号"), 60},
                                  {QStringLiteral("出库日期"), 90},
                                  {QStringLiteral("品名"), 110},
                                  {QStringLiteral("规格"), 90},
                                  {QStringLiteral("色别"), 60},
                                  {QStringLiteral("缸号"), 80},
                                  {QStringLiteral("合同编号"), 90},
                                  {QStringLiteral("匹数"), 50},
                                  {QStringLiteral("米数"), 80},
                                  {QStringLiteral("公斤数"), 80},
                                  {QStringLiteral("单价"), 75},
                                  {QStringLiteral("金额"), 85}});
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lvStatement, 1);
    // The customer's own fabric in a line: its contracts stand in the print and the workbook.
    lblStatementFabric = new QLabel(this);
    lblStatementFabric->setObjectName(QStringLiteral("lblStatementFabric"));
    // Hidden until fill finds balance lines in a statement.
    lblStatementFabric->setVisible(false);
    layout->addWidget(lblStatementFabric);
    // The money of the period in a line: the payments stand in the print and the workbook.
    lblStatementMoney = new QLabel(this);
    lblStatementMoney->setObjectName(QStringLiteral("lblStatementMoney"));
    layout->addWidget(lblStatementMoney);
    layout->addLayout(buildButtons());
    resize(980, 560);  // every column in view, the amounts too
}

// The layout returned has no parent yet; addLayout in build takes it over. The label and the
// buttons belong to the window from the start.
QLayout *StatementWindow::buildButtons() {
    lblStatementTotal = new QLabel(this);
    lblStatementTotal->setObjectName(QStringLiteral("lblStatementTotal"));
    btnShowStatement = button(this, "btnShowStatement", "显示");
    btnShowStatement->setDefault(true);
    btnShowStatement->setToolTip(QStringLiteral("显示（Enter）"));
    btnStatementPreview = button(this, "btnStatementPreview", "打印预览(&P)");
    btnStatementExcel = button(this, "btnStatementExcel", "导出Excel(&X)");
    btnStatementBatchPdf = button(this, "btnStatementBatchPdf", "批量导出对账单(&B)");
    btnStatementBatchPrint = button(this, "btnStatementBatchPrint", "批量打印对账单(&R)");
    QPushButton *close = button(this, "btnClose", "关闭");
    close->setToolTip(QStringLiteral("关闭（Esc）"));
    auto *buttons = new QGridLayout;
    buttons->addWidget(lblStatementTotal, 0, 0, 1, 4);
    buttons->addWidget(btnStatementBatchPdf, 1, 0);
    buttons->addWidget(btnStatementBatchPrint, 1, 1);
    // The empty column 2 takes the spare width, which keeps the batch buttons at the left edge and
    // the others at the right.
    buttons->setColumnStretch(2, 1);
    auto *right = new QHBoxLayout;
    for (QPushButton *b : {btnShowStatement, btnStatementPreview, btnStatementExcel, close}) {
        right->addWidget(b);
    }
    buttons->addLayout(right, 1, 3);
    // One row per button: its handler name and the method it runs. The table is needed only while
    // connecting, so it can be a local.
    const struct {
        QPushButton *button;
        const char *handler;
        void (StatementWindow::*method)();
    } handlers[] = {
        {btnShowStatement, "btnShowStatementClick", &StatementWindow::showStatement},
        {btnStatementPreview, "btnStatementPreviewClick", &StatementWindow::previewStatement},
        {btnStatementExcel, "btnStatementExcelClick", &StatementWindow::exportStatement},
        {btnStatementBatchPdf, "btnStatementBatchPdfClick", &StatementWindow::exportBatch},
        {btnStatementBatchPrint, "btnStatementBatchPrintClick", &StatementWindow::printBatch},
    };
    for (const auto &h : handlers) {
        connect(h.button, &QPushButton::clicked, this,
                Guarded(m_prompter, h.handler, this, h.method));
    }
    // Esc ends in the same reject, as QDialog does by itself.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Ctrl+P as everywhere a window prints.
    Keys::bindKey(this, QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
        // Passes the same handler name as the preview button, so key and click are one action to
        // RunHandler.
        RunHandler(m_prompter, "btnStatementPreviewClick", [this] { previewStatement(); });
    });
    return buttons;
}

QLayout *StatementWindow::buildPeriodButtons() {
    auto *periods = new QHBoxLayout;
    const struct {
        const char *name;
        const char *caption;
        Period period;
    } quick[] = {{"btnLastMonth", "上月(&L)", Period::LastMonth},
                 {"btnThisMonth", "本月(&M)", Period::ThisMonth},
                 {"btnThisYear", "本年(&Y)", Period::ThisYear}};
    for (const auto &q : quick) {
        QPushButton *b = button(this, q.name, q.caption);
        // The period is captured by value, since q and the quick array are gone once this function
        // returns.
        connect(b, &QPushButton::clicked, this, [this, period = q.period] {
            // The dates go into the fields first, because showStatement reads them back from
            // there. With no customer chosen the new dates stay and the operator is asked for one.
            choosePeriod(period);
            RunHandler(m_prompter, "btnStatementPeriodClick", [this] { showStatement(); });
        });
        periods->addWidget(b);
    }
    periods->addStretch(1);
    return periods;
}

void StatementWindow::setCustomers(const std::vector<TCustomer> &customers) {
    cbStatementCustomer->setCustomers(customers);
}

// Works from the first day of the current month, so month lengths, leap years and the turn of the
// year need no cases of their own. On 15 March 2024, LastMonth gives 1 to 29 February, ThisMonth 1
// to 31 March, and ThisYear 1 January to 31 December.
void StatementWindow::choosePeriod(Period period) {
    // Read once, so both ends of the period come from the same day even if midnight passes
    // meanwhile.
    const QDate today = Clock::now().date();
    const QDate thisMonth(today.year(), today.month(), 1);
    switch (period) {
        case Period::LastMonth:
            // In January this steps into the year before: 1 January 2025 becomes 1 December 2024.
            edtStatementFrom->setDate(thisMonth.addMonths(-1));
            edtStatementTo->setDate(thisMonth.addDays(-1));
            break;
        case Period::ThisMonth:
            edtStatementFrom->setDate(thisMonth);
            // The last day of the whole month, not today, so the end usually lies in the future.
            edtStatementTo->setDate(thisMonth.addMonths(1).addDays(-1));
            break;
        case Period::ThisYear:
            edtStatementFrom->setDate(QDate(today.year(), 1, 1));
            edtStatementTo->setDate(QDate(today.year(), 12, 31));
            break;
    }
}

// Customer and period must be set before showStatement, which takes both from the widgets and not
// from arguments.
void StatementWindow::showFor(int cid) {
    cbStatementCustomer->choose(cid);
    choosePeriod(Period::LastMonth);
    showStatement();
}

bool StatementWindow::periodIsValid() {
    // Tested before the comparison below, which means something only when both dates are there.
    if (edtStatementFrom->isEmpty() || edtStatementTo->isEmpty()) {
        m_prompter.message(QStringLiteral("请选择起始日期和截止日期"));
        return false;
    }
    // Equal dates pass: they make a period of one day.
    if (edtStatementFrom->date() > edtStatementTo->date()) {
        m_prompter.message(QStringLiteral("起始日期不能晚于截止日期"));
        return false;
    }
    return true;
}

// Each early return leaves m_statement and the rows as they were, so a refused request keeps the
// earlier statement on screen.
void StatementWindow::showStatement() {
    const int cid = cbStatementCustomer->chosenCid();
    // 0 stands for no customer chosen.
    if (cid == 0) {
        m_prompter.message(QStringLiteral("请选择一个客户"));
        return;
    }
    if (!periodIsValid()) {
        return;
    }
    // If the read throws, the assignment does not happen and fill is not reached, so the rows
    // still agree with m_statement.
    m_statement = GetStatement(cid, edtStatementFrom->date(), edtStatementTo->date());
    fill();
}

namespace {

// Numbers right-aligned, so their digits stand under each other; a subtotal or the
// total in bold.
void finishRow(QTreeWidgetItem *row, bool sum) {
    // 匹数, 米数, 公斤数, 单价 and 金额, counted from 0 in the column list of build.
    for (int column = 7; column <= 11; ++column) {
        row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (sum) {
        QFont bold = row->font(0);
        bold.setBold(true);
        for (int column = 0; column < row->columnCount(); ++column) {
            row->setFont(column, bold);
        }
    }
}

}  // namespace

// Rebuilds the list from nothing: for each order its item rows and then a subtotal, and at the end
// the grand total. Two orders with 3 and 1 items give 4 + 2 + 1 = 7 rows; a statement without
// orders still gets its 合计 row.
void StatementWindow::fill() {
    lvStatement->clear();
    const auto number = [](Quantity q) { return QuantityToText(q); };
    // The texts stand by column: 规格 to 合同编号 and 单价 stay blank in a sum. A subtotal repeats the
    // order's number and date and has its label under 品名, while the grand total has its label in
    // the first column.
    const auto sumRow = [this, &number](const QString &id, const QString &day, const QString &what,
                                        int rolls, Quantity metres, Quantity kilograms,
                                        const QString &amount) {
        finishRow(AddReportRow(lvStatement, {id, day, what, QString(), QString(), QString(),
                                             QString(), QString::number(rolls), number(metres),
                                             number(kilograms), QString(), amount}),
                  true);
    };
    int items = 0;
    for (const TStatementOrder &order : m_statement.orders) {
        const QString id = QString::number(order.order.owid);
        const QString day =
            DateOfUnix(order.order.create_time).toString(QStringLiteral("yyyy-MM-dd"));
        for (const TOutwareHouseItem &item : order.items) {
            const TProduct &p = item.product;
            // May hold nothing; the 金额 cell is then left blank instead of showing a zero.
            const std::optional<Money> amount = item.amount();
            finishRow(
                AddReportRow(
                    lvStatement,
                    {id, day, p.pname, p.pspec, p.pcolor_type, p.plot_no, p.ppro_no,
                     QString::number(item.rollCount()), number(item.total_m), number(item.total_w),
                     item.price ? PriceToText(item.price->price) + u'/' + item.price->unit
                                : QStringLiteral("未定价"),
                     amount ? MoneyToText(*amount) : QString()}),
                false);
        }
        // Counts items over all orders, so the grand total can give PricedAmountText the number of
        // unpriced items against the number of all items, as each subtotal does for its own order.
        items += int(order.items.size());
        sumRow(id, day, QStringLiteral("小计"), order.rolls, order.metres, order.kilograms,
               PricedAmountText(order.amount, order.unpriced, int(order.items.size())));
    }
    // The totals come ready in m_statement and are not added up from the rows, so a change to the
    // rows above does not alter them.
    sumRow(QStringLiteral("合计"), QString(), QString(), m_statement.rolls, m_statement.metres,
           m_statement.kilograms,
           PricedAmountText(m_statement.account.delivered, m_statement.account.unpriced, items));
    lblStatementTotal->setText(QStringLiteral("共 %1 张出库单，%2 匹，%3 米，%4 公斤")
                                   .arg(m_statement.orders.size())
                                   .arg(m_statement.rolls)
                                   .arg(number(m_statement.metres), number(m_statement.kilograms)));
    lblStatementTotal->setAccessibleName(lblStatementTotal->text());
    // Folds all balance lines into one set of figures; %1 in the text below still tells how many
    // lines there were.
    const TContractBalance fabric = BalanceTotals(m_statement.balance);
    lblStatementFabric->setText(
        QStringLiteral("来坯与结存（%1 行，明细见打印和Excel）：期初 %2 米，来坯 %3 米，出库 %4 "
                       "米，损耗 %5 米，结存 %6 米")
            .arg(m_statement.balance.size())
            .arg(QuantityToFigure(fabric.opening.metres), QuantityToFigure(fabric.received.metres),
                 QuantityToFigure(fabric.shipped.metres), QuantityToFigure(fabric.loss.metres),
                 QuantityToFigure(fabric.closing.metres)) +
        (NoReceiptWords(m_statement.balance).isEmpty()
             ? QString()
             : QStringLiteral("；") + NoReceiptWords(m_statement.balance)));
    lblStatementFabric->setAccessibleName(lblStatementFabric->text());
    // Decided at every fill, so the line goes away again when the next customer has no balance
    // lines.
    lblStatementFabric->setVisible(!m_statement.balance.empty());
    showMoney();
}

void StatementWindow::showMoney() {
    const TAccount &a = m_statement.account;
    // Each arg call fills the lowest place markers left: the three amounts take %1 to %3, the
    // number of payments %4 and the closing amount %5. Reordering the calls would put figures
    // under the wrong words.
    QString text = QStringLiteral(
                       "期初应收 %1 元，本期发货 %2 元，本期收款 %3 元（%4 笔），"
                       "期末应收 %5 元")
                       .arg(MoneyToText(a.opening), MoneyToText(a.delivered), MoneyToText(a.paid))
                       .arg(a.payments.size())
                       .arg(MoneyToText(a.closing));
    // With 2 unpriced items the line ends in "；2 项未定价，不计入金额"; with none, nothing is added.
    if (a.unpriced > 0) {
        text += QStringLiteral("；%1 项未定价，不计入金额").arg(a.unpriced);
    }
    lblStatementMoney->setText(text);
    lblStatementMoney->setAccessibleName(text);
}

// A customer cid of 0 means no statement has been read. showStatement may still refuse for want of
// a customer or a valid period; it has then told the operator why, so callers just return.
bool StatementWindow::ensureStatement() {
    if (m_statement.customer.cid == 0) {
        showStatement();
    }
    return m_statement.customer.cid != 0;
}

void StatementWindow::exportStatement() {
    if (!ensureStatement()) {
        return;
    }
    // A copy for the reader, which runs on the worker thread and so must not reach into the
    // window's own m_statement.
    const TStatement statement = m_statement;
    // Read before the export starts, so the reader itself works only on values it already holds.
    const QString company = GetSetting(QStringLiteral("company_name")).value;
    ExportBookToExcel(this, m_prompter,
                      StatementFileName(statement.customer, statement.from, statement.to),
                      [statement, company] {
                          return StatementForExcel(statement, company, Clock::now().date());
                      });
}

void StatementWindow::previewStatement() {
    if (!ensureStatement()) {
        return;
    }
    if (!m_print) {
        // Made once with this window as its parent, which deletes it; later previews reuse it, so
        // the report is loaded anew each time.
        m_print = new StatementPrintWindow(m_prompter, m_printer, this);
    }
    // The window opens only when the report was loaded.
    if (m_print->LoadReport(m_statement, GetSetting(QStringLiteral("company_name")).value,
                            Clock::now().date())) {
        m_prompter.showModal(*m_print);
    }
}

// The chosen customer plays no part here. periodIsValid tells the operator itself, so a bad period
// needs no other branch.
void StatementWindow::exportBatch() {
    if (periodIsValid()) {
        m_batch->exportPdfs(edtStatementFrom->date(), edtStatementTo->date());
    }
}

void StatementWindow::printBatch() {
    if (periodIsValid()) {
        m_batch->print(edtStatementFrom->date(), edtStatementTo->date());
    }
}
