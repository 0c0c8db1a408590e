#pragma once

#include <QWidget>

class QChart;
class QChartView;
class QLabel;
class QLineSeries;

// The statistics dashboard: five figures against an earlier period and a line chart of
// outbound orders per day. Computed once, when the main window is created.
class IndexPage : public QWidget {
    Q_OBJECT
public:
    explicit IndexPage(QWidget *parent = nullptr);

    void LoadTongji();
    void setChartTitle(const QString &title);

    QChart *chtIndex() const { return m_chart; }
    QLineSeries *chtILSOw() const { return m_series; }

private:
    QWidget *figurePanel(const QString &name, const QString &caption, const QString &valueName,
                         const QString &percentName, bool startsFalling);

    QChart *m_chart = nullptr;
    QChartView *m_chartView = nullptr;
    QLineSeries *m_series = nullptr;
};

// The change of a figure: "↑30%" when it rose, "↓…%" otherwise; the percentage is
// |current − earlier| × 100 / earlier rounded down, computed in integers (0 when the
// earlier figure is 0).
struct FigureChange {
    QString text;
    bool rose = false;
};
FigureChange ChangeOf(qint64 current, qint64 earlier);
