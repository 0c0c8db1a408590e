#pragma once

#include "Accounts.h"
#include "FabricBalance.h"

#include <QFutureWatcher>
#include <QWidget>

#include <atomic>
#include <memory>

#include <initializer_list>

class QCategoryAxis;
class QChart;
class QChartView;
class QHBoxLayout;
class QLabel;
class QLineSeries;
class QValueAxis;

// The statistics dashboard: five figures against an earlier period and a line chart of
// outbound orders per day, and the customer's fabric on hand (its metres, and how many
// contracts hold fabric older than 90 days, read on a worker when the main window is
// created and on F5).
class IndexPage : public QWidget {
    Q_OBJECT
public:
    explicit IndexPage(QWidget *parent = nullptr);
    ~IndexPage() override;

    void LoadTongji();
    void setChartTitle(const QString &title);
    // The customer's fabric on hand and what the customers owe, read on a worker: they read
    // every contract and every order.
    void LoadFabricOnHand();
    bool fabricOnHandLoading() const { return m_fabricWatcher.isRunning(); }
    // Stops the worker reading the fabric on hand (at its next range of orders) and waits
    // for it: the file it reads is about to be replaced.
    void stopFabricOnHand();

    QChart *chtIndex() const { return m_chart; }
    QLineSeries *chtILSOw() const { return m_series; }

private:
    // One figure of the dashboard: its value and its change against the earlier period.
    struct Figure {
        QLabel *value = nullptr;
        QLabel *percent = nullptr;
    };
    // A figure's panel: its caption, the value and the change below, by object name.
    struct FigureEntry {
        Figure &figure;
        const char *panelName;
        const char *caption;  // UTF-8
        const char *valueName;
        const char *percentName;
    };
    void showFabricOnHand();
    // What the worker reads: none where it failed or was stopped.
    struct SlowFigures {
        std::optional<FabricOnHandFigures> fabric;
        std::optional<ReceivableFigures> money;
    };
    QHBoxLayout *figureRow(QWidget *group, std::initializer_list<FigureEntry> figures);
    QWidget *figurePanel(const FigureEntry &entry);
    QChartView *buildChart(QWidget *group);

    Figure m_orders;
    Figure m_metres;
    Figure m_kilograms;
    Figure m_customers;
    Figure m_products;
    Figure m_fabric;
    Figure m_receivable;
    QFutureWatcher<SlowFigures> m_fabricWatcher;
    // Set when the page goes: the worker stops at its next range of orders.
    std::shared_ptr<std::atomic_bool> m_fabricStop = std::make_shared<std::atomic_bool>(false);
    QChart *m_chart = nullptr;
    QCategoryAxis *m_axisX = nullptr;
    QValueAxis *m_axisY = nullptr;
    QChartView *m_chartView = nullptr;
    QLineSeries *m_series = nullptr;
};

// The change of a figure: "↑30%" when it rose, "↓…%" when it fell, the percentage
// |current − earlier| × 100 / earlier rounded down, computed in integers; "新增" when it
// rose from nothing (no percentage of 0), "持平" when it stayed.
struct FigureChange {
    QString text;
    bool rose = false;  // red; a fall is green
    bool flat = false;  // no change: grey
};
FigureChange ChangeOf(qint64 current, qint64 earlier);
