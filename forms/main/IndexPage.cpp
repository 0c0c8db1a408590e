#include "IndexPage.h"

#include "Fonts.h"
#include "UnixTime.h"
#include "umdlMain.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QGraphicsLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtConcurrent>

#include <cstdlib>

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kGrey(128, 128, 128);

// Flat is tested before rose, because an unchanged figure also has rose false and would otherwise
// turn green. The label's own palette is adapted, so its other colours stay.
void showChange(QLabel *label, const FigureChange &change) {
    label->setText(change.text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, change.flat ? kGrey : change.rose ? kRed : kGreen);
    label->setPalette(palette);
}

QFrame *bevel(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel *greyNote(const QString &name, const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::gray);
    label->setPalette(palette);
    return label;
}

}  // namespace

// Gives the change from earlier to current as text and direction. 120 after 100 gives "↑20%", 1
// after 3 gives "↓66%", equal values count as flat, and anything after 0 is shown as new.
FigureChange ChangeOf(qint64 current, qint64 earlier) {
    const qint64 difference = current - earlier;
    if (difference == 0) {
        return {QStringLiteral("持平"), false, true};
    }
    const bool rose = difference > 0;
    if (earlier == 0) {
        return {QStringLiteral("新增"), rose};  // no percentage of nothing
    }
    // Multiplied before dividing, since 2 / 3 in whole numbers would already be 0; 2 * 100 / 3
    // gives 66, with the fraction dropped. Both values are taken as absolute because the arrow
    // carries the sign.
    const qint64 percentage = std::llabs(difference) * 100 / std::llabs(earlier);
    return {(rose ? QStringLiteral("↑") : QStringLiteral("↓")) + QString::number(percentage) +
                QStringLiteral("%"),
            rose};
}

IndexPage::IndexPage(QWidget *parent) : QWidget(parent) {
    // The week's figures, with the chart of orders per day below them.
    auto *gbOhi = new QGroupBox(QStringLiteral("订单出库统计"), this);
    gbOhi->setObjectName(QStringLiteral("gbOhi"));
    auto *ohi = new QVBoxLayout(gbOhi);
    ohi->addLayout(
        figureRow(gbOhi, {{m_orders, "pnOhi1", "订单数量", "lblOhiValue", "lblOhiPercent"},
                          {m_metres, "pnOhi3", "米数", "lblOhiValue2", "lblOhiPercent2"},
                          {m_kilograms, "pnOhi2", "公斤数", "lblOhiValue1", "lblOhiPercent1"}}));
    ohi->addWidget(greyNote(QStringLiteral("lblOhiInfo"), QStringLiteral("与过去7天相比"), gbOhi));
    ohi->addWidget(buildChart(gbOhi));

    // The half month's new customers and products.
    auto *gbAddon = new QGroupBox(QStringLiteral("系统统计"), this);
    gbAddon->setObjectName(QStringLiteral("gbAddon"));
    auto *addon = new QVBoxLayout(gbAddon);
    QHBoxLayout *addonFigures = figureRow(
        gbAddon, {{m_customers, "pnOhi4", "客户数量", "lblOhiValue3", "lblOhiPercent3"},
                  {m_products, "pnOhi5", "产品数量", "lblOhiValue4", "lblOhiPercent4"},
                  {m_fabric, "pnFabric", "在库坯布（米）", "lblFabricOnHand", "lblFabricOld"},
                  {m_receivable, "pnReceivable", "应收账款（元）", "lblReceivable",
                   "lblReceivableOverdue"}});
    addonFigures->addStretch(1);
    addon->addLayout(addonFigures);
    addon->addWidget(
        greyNote(QStringLiteral("lblOhiInfo1"), QStringLiteral("与过去15天相比"), gbAddon));

    // These two figures arrive later from the worker, so "…" stands in place of the initial 0,
    // which would read as a real result. The labels exist only after figureRow has run above.
    for (const Figure *slow : {&m_fabric, &m_receivable}) {
        slow->value->setText(QStringLiteral("…"));
        slow->percent->clear();
    }
    // The watcher belongs to the page, so its signal is handled in the page's thread, where labels
    // may be changed.
    connect(&m_fabricWatcher, &QFutureWatcher<SlowFigures>::finished, this,
            &IndexPage::showFabricOnHand);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(gbOhi);
    layout->addWidget(gbAddon);
    layout->addStretch(1);
}

// A bevel goes before each panel except the first. The row has no parent here; the layout it is
// added to becomes its owner.
QHBoxLayout *IndexPage::figureRow(QWidget *group, std::initializer_list<FigureEntry> figures) {
    auto *row = new QHBoxLayout;
    for (const FigureEntry &entry : figures) {
        if (row->count() > 0) {
            row->addWidget(bevel(group));
        }
        row->addWidget(figurePanel(entry));
    }
    return row;
}

// The view owns the chart, and the chart owns the series and both axes once they are added, so the
// member pointers need no deletion of their own.
QChartView *IndexPage::buildChart(QWidget *group) {
    m_series = new QLineSeries;
    m_series->setObjectName(QStringLiteral("chtILSOw"));
    m_series->setName(QStringLiteral("订单增长"));
    m_series->setPointsVisible(true);
    m_chart = new QChart;
    m_chart->setObjectName(QStringLiteral("chtIndex"));
    QFont titleFont = Fonts::heiTi(16);
    titleFont.setBold(true);
    m_chart->setTitleFont(titleFont);
    m_chart->setTitleBrush(Qt::black);
    m_chart->legend()->setVisible(true);
    m_chart->legend()->setAlignment(Qt::AlignTop);
    m_chart->setMargins(QMargins(4, 0, 18, 0));  // room for the last date label
    m_chart->layout()->setContentsMargins(0, 0, 0, 0);
    m_chart->setBackgroundRoundness(0);
    m_chart->addSeries(m_series);
    m_axisX = new QCategoryAxis;
    m_axisX->setObjectName(QStringLiteral("chtIndexAxisX"));
    m_axisX->setTitleText(QStringLiteral("日期"));
    // Labels stand at their value instead of between two values, so that a date lies directly
    // under its point.
    m_axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_axisY = new QValueAxis;
    m_axisY->setObjectName(QStringLiteral("chtIndexAxisY"));
    m_axisY->setTitleText(QStringLiteral("数量"));  // drawn vertically beside the axis
    m_axisY->setLabelFormat(QStringLiteral("%d"));
    QFont small = m_axisX->labelsFont();
    small.setPointSizeF(7.5);
    m_axisX->setLabelsFont(small);
    // A named CJK face: with the default one the rotated title measures too wide and is
    // cut down to "…".
    const QFont axisTitle = Fonts::heiTi(12);
    m_axisX->setTitleFont(axisTitle);
    m_axisY->setTitleFont(axisTitle);
    // An axis must belong to the chart before the series can be attached to it. Without the
    // attachment the points would not follow the ranges set in LoadTongji.
    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    m_chart->addAxis(m_axisY, Qt::AlignLeft);
    m_series->attachAxis(m_axisX);
    m_series->attachAxis(m_axisY);
    m_chartView = new QChartView(m_chart, group);
    m_chartView->setObjectName(QStringLiteral("chtIndexView"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setFixedHeight(258);
    return m_chartView;
}

QWidget *IndexPage::figurePanel(const FigureEntry &entry) {
    auto *panel = new QWidget(this);
    panel->setObjectName(QString::fromLatin1(entry.panelName));
    // Four side by side fit the main window at its smallest (900 wide); a long figure
    // widens its own panel.
    panel->setMinimumWidth(180);
    auto *column = new QVBoxLayout(panel);
    const QString caption = QString::fromUtf8(entry.caption);
    auto *title = new QLabel(caption, panel);
    title->setAlignment(Qt::AlignHCenter);
    auto *value = new QLabel(QStringLiteral("0"), panel);
    value->setObjectName(QString::fromLatin1(entry.valueName));
    value->setFont(Fonts::songTi(29));
    QPalette black = value->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    value->setPalette(black);
    // The figure itself is what a screen reader reads; the caption says what it counts.
    value->setAccessibleDescription(caption);
    auto *percent = new QLabel(panel);
    percent->setObjectName(QString::fromLatin1(entry.percentName));
    showChange(percent, ChangeOf(0, 0));
    column->addWidget(title);
    column->addWidget(value);
    column->addWidget(percent);
    entry.figure = {value, percent};
    return panel;
}

IndexPage::~IndexPage() {
    // The worker reads through its own connection, which must close before the program's.
    stopFabricOnHand();
}

// Raises the flag, waits for the worker, then puts a new flag in place. The worker holds its own
// share of the old flag, so the new one cannot revive a run that was told to stop.
void IndexPage::stopFabricOnHand() {
    // Told to stop, the worker ends after the range of orders it is reading; the next
    // reading starts with a flag of its own.
    m_fabricStop->store(true);
    m_fabricWatcher.waitForFinished();
    m_fabricStop = std::make_shared<std::atomic_bool>(false);
}

// Starts at most one reading at a time; a call during a running one changes nothing.
void IndexPage::LoadFabricOnHand() {
    if (m_fabricWatcher.isRunning()) {
        return;  // its answer is on the way
    }
    const QDate today = DateOfUnix(UnixNow());
    // The date and the flag are copied into the worker, so it never reaches into the page.
    m_fabricWatcher.setFuture(QtConcurrent::run([today, stop = m_fabricStop]() -> SlowFigures {
        // Nothing here reaches the operator: a failure leaves the figure unknown, and
        // the log says why.
        SlowFigures figures;
        try {
            // The connection lives only for this reading and closes when the block is left, also
            // after an exception.
            const ThreadReader reader;
            FabricOnHandFigures fabric =
                GetFabricOnHandFigures(today, 90, [&stop] { return stop->load(); });
            if (stop->load()) {
                return {};  // stopped part way: no figure rather than a wrong one
            }
            // Stored before the receivables are read: if those fail, the fabric figure is still
            // returned. The reverse does not hold, since a failure in the fabric reading skips the
            // receivables.
            figures.fabric = fabric;
            figures.money = GetReceivableFigures(today);
        } catch (const std::exception &e) {
            qWarning() << "fabric on hand or receivables not read:" << e.what();
        }
        return figures;
    }));
}

// Each figure is shown by itself, so one can be unknown while the other is fine. Money comes first
// because missing fabric figures end the method early.
void IndexPage::showFabricOnHand() {
    const SlowFigures slow = m_fabricWatcher.result();
    if (slow.money) {
        const bool overdue = slow.money->overdue > Money{};
        m_receivable.value->setText(MoneyToText(slow.money->total));
        m_receivable.percent->setText(
            overdue ? QStringLiteral("超过60天 %1 元").arg(MoneyToText(slow.money->overdue))
                    : QStringLiteral("无超过60天的应收"));
        // The empty style sheet takes away the red of an earlier load once nothing is overdue; the
        // fabric label below is handled the same way.
        m_receivable.percent->setStyleSheet(overdue ? QStringLiteral("color: #c00000;")
                                                    : QString());
    } else {
        m_receivable.value->setText(QStringLiteral("—"));
        m_receivable.percent->setText(QStringLiteral("无法读取"));
    }
    const std::optional<FabricOnHandFigures> &figures = slow.fabric;
    if (!figures) {
        m_fabric.value->setText(QStringLiteral("—"));
        m_fabric.percent->setText(QStringLiteral("无法读取"));
        return;
    }
    m_fabric.value->setText(QuantityToFigure(figures->metres));
    m_fabric.percent->setText(figures->oldContracts > 0
                                  ? QStringLiteral("%1 个合同超过90天").arg(figures->oldContracts)
                                  : QStringLiteral("无超过90天的合同"));
    m_fabric.percent->setStyleSheet(figures->oldContracts > 0 ? QStringLiteral("color: #c00000;")
                                                              : QString());
}

void IndexPage::setChartTitle(const QString &title) {
    m_chart->setTitle(title);
}

void IndexPage::LoadTongji() {
    // Equal periods of whole days that end with today, each day counted once: the 7 days
    // up to and including today against the 7 before them, and 15 against 15. Unequal
    // ones made a business with the same orders every day read as falling; ending with
    // yesterday hid the day's work.
    const UnixTime today = UnixTimeOfDate(DateOfUnix(UnixNow()));
    const auto daysBack = [today](int days) { return today - days * SecondsPerDay; };
    // Each period ends one second before the next begins. If today is the 30th, the week is the
    // 24th to the 30th and the one before the 17th to the 23rd; the half month is the 16th to the
    // 30th and the earlier one the 1st to the 15th.
    const UnixTime weekFrom = daysBack(6), weekTo = daysBack(-1) - 1;
    const UnixTime beforeFrom = daysBack(13), beforeTo = weekFrom - 1;
    const UnixTime halfFrom = daysBack(14), halfTo = weekTo;
    const UnixTime earlierFrom = daysBack(29), earlierTo = halfFrom - 1;

    // All figures come from one call, before any label is touched, so if it throws the page keeps
    // its old contents. In each pair index 0 is the current period and index 1 the earlier one.
    const DashboardFigures figures =
        GetDashboardFigures({{{{weekFrom, weekTo}, {beforeFrom, beforeTo}}},
                             {{{halfFrom, halfTo}, {earlierFrom, earlierTo}}},
                             {daysBack(15), halfTo}});
    showChange(m_orders.percent, ChangeOf(figures.orders[0], figures.orders[1]));
    // Quantities are compared by their whole-number units, which keeps ChangeOf in integers.
    showChange(m_metres.percent, ChangeOf(figures.metres[0].units(), figures.metres[1].units()));
    showChange(m_kilograms.percent,
               ChangeOf(figures.kilograms[0].units(), figures.kilograms[1].units()));
    showChange(m_customers.percent, ChangeOf(figures.customers[0], figures.customers[1]));
    showChange(m_products.percent, ChangeOf(figures.products[0], figures.products[1]));

    m_orders.value->setText(QString::number(figures.orders[0]));
    m_metres.value->setText(QuantityToText(figures.metres[0]));
    m_kilograms.value->setText(QuantityToText(figures.kilograms[0]));
    m_customers.value->setText(QString::number(figures.customers[0]));
    m_products.value->setText(QString::number(figures.products[0]));

    // The chart: the 16 calendar days up to and including today, drawn anew on every load.
    m_series->clear();
    // The old dates must go first, because a category axis needs unique labels and most dates
    // return on the next load. The loop runs over a copy of the list, so removing does not disturb
    // it.
    for (const QString &label : m_axisX->categoriesLabels()) {
        m_axisX->remove(label);
    }
    const std::vector<TOhResult> &points = figures.daily;
    int highest = 0;
    for (int i = 0; i < int(points.size()); ++i) {
        // Points stand 10 apart: 16 days take the positions 0 to 150.
        m_series->append(10 * i, points[size_t(i)].Count);
        // Each point's "MM-DD" stands under its own x position.
        m_axisX->append(points[size_t(i)].DateLabel, 10 * i);
        highest = std::max(highest, points[size_t(i)].Count);
    }
    // With one point or none the range is still 0 to 10, never empty.
    m_axisX->setRange(0, 10 * std::max<int>(1, int(points.size()) - 1));
    // Whole numbers on the left axis: a top that four steps divide.
    const int top = std::max(4, (highest + 3) / 4 * 4);
    // The highest count is rounded up to a multiple of 4, and 5 ticks make 4 equal steps: 9 orders
    // give a top of 12 with ticks at 0, 3, 6, 9 and 12. Without orders the top is 4.
    m_axisY->setRange(0, top);
    m_axisY->setTickCount(5);
}
