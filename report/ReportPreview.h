#pragma once

#include "ReportModel.h"

#include <QWidget>

#include <map>

class QLabel;
class QScrollArea;
class QToolButton;

namespace report {

class PagesView;

// Shows prepared pages one below the other inside a window, with zoom and scrolling.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(QWidget *parent = nullptr);

    void setReport(const PreparedReport &report);
    int pageCount() const;
    double zoom() const;
    void setZoom(double zoom);  // 1.0: the page at its real size on a 96 dpi screen
    void zoomIn();
    void zoomOut();
    // Fits the page's width into the window, now and whenever the window is resized,
    // until the operator zooms by hand.
    void fitWidth();
    QString pageCountText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateInfo();
    void applyFit();

    bool m_fitWidth = true;
    PagesView *m_pages = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_info = nullptr;
};

// The pages themselves, drawn through the same paint function as printer and PDF.
class PagesView : public QWidget {
    Q_OBJECT
public:
    explicit PagesView(QWidget *parent = nullptr);
    void setReport(const PreparedReport &report);
    const PreparedReport &report() const { return m_report; }
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize pageSizePx() const;
    QImage renderPage(int index) const;

    PreparedReport m_report;
    double m_zoom = 1.0;
    mutable std::map<int, QImage> m_cache;
};

}  // namespace report
