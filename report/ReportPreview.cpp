/*
 * Shows a prepared report as a scrolling column of page images under a zoom bar. The outer widget
 * settles the zoom, by hand or from the viewport's width, and passes report and zoom to the inner
 * view. There both kinds of change go through PagesView::setReport, which drops the cached images
 * and resizes the view. A page is rendered only when paintEvent finds it in the area to redraw.
 */
#include "ReportPreview.h"

#include "ReportOutput.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace report {

namespace {

constexpr int kGap = 12;  // pixels between pages and around them
constexpr double kScreenDpi = 96.0;

}  // namespace

ReportPreview::ReportPreview(QWidget *parent) : QWidget(parent) {
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    // Each with the keys every viewer has; the tooltip says which.
    const auto tool = [this](const char *name, const char *text, const QKeySequence &key) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(QString::fromUtf8(text));
        button->setShortcut(key);
        button->setToolTip(
            QStringLiteral("%1（%2）").arg(button->text(), key.toString(QKeySequence::NativeText)));
        return button;
    };
    auto *out = tool("btnZoomOut", "缩小", QKeySequence(Qt::CTRL | Qt::Key_Minus));
    auto *in = tool("btnZoomIn", "放大", QKeySequence(Qt::CTRL | Qt::Key_Equal));
    auto *fit = tool("btnZoomFit", "适合宽度", QKeySequence(Qt::CTRL | Qt::Key_0));
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("lblPreviewInfo"));
    bar->addWidget(out);
    bar->addWidget(in);
    bar->addWidget(fit);
    bar->addSpacing(12);
    bar->addWidget(m_info);
    bar->addStretch(1);

    // No parent is given because setWidget makes the scroll area its owner. The view keeps the
    // size that PagesView::setReport gives it.
    m_pages = new PagesView;
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrPreview"));
    m_scroll->setWidget(m_pages);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setFrameShape(QFrame::StyledPanel);
    m_scroll->setFrameShadow(QFrame::Sunken);
    // Always there, so fitting the width never makes it come and go.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(in, &QToolButton::clicked, this, &ReportPreview::zoomIn);
    connect(out, &QToolButton::clicked, this, &ReportPreview::zoomOut);
    connect(fit, &QToolButton::clicked, this, &ReportPreview::fitWidth);
    updateInfo();
}

void ReportPreview::setReport(const PreparedReport &report) {
    m_pages->setReport(report);
    applyFit();
    // Needed although applyFit updates the label too: after a zoom by hand applyFit returns early
    // and the page count would stay old.
    updateInfo();
}

void ReportPreview::fitWidth() {
    m_fitWidth = true;
    applyFit();
}

void ReportPreview::applyFit() {
    if (!m_fitWidth) {
        return;
    }
    // The page's width in pixels at zoom 1: 210 mm gives 793.7. In a viewport 1000 wide, room is
    // 976 and the zoom becomes 1.23. Without a page width or room the old zoom stays.
    const double pageWidth = m_pages->report().page.size().width() / 25.4 * kScreenDpi;
    const int room = m_scroll->viewport()->width() - 2 * kGap;
    if (pageWidth > 0 && room > 0) {
        m_pages->setZoom(std::clamp(room / pageWidth, 0.25, 4.0));
        updateInfo();
    }
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        applyFit();
    }
    return QWidget::eventFilter(watched, event);
}

int ReportPreview::pageCount() const {
    return int(m_pages->report().pages.size());
}
double ReportPreview::zoom() const {
    return m_pages->zoom();
}

void ReportPreview::setZoom(double zoom) {
    m_fitWidth = false;  // a zoom chosen by hand stays when the window is resized
    m_pages->setZoom(std::clamp(zoom, 0.25, 4.0));
    updateInfo();
}

void ReportPreview::zoomIn() {
    setZoom(zoom() * 1.25);
}
void ReportPreview::zoomOut() {
    setZoom(zoom() / 1.25);
}

QString ReportPreview::pageCountText() const {
    return m_info->text();
}

void ReportPreview::updateInfo() {
    m_info->setText(
        pageCount() == 0
            ? QStringLiteral("没有可显示的页面")
            : QStringLiteral("共 %1 页　缩放 %2%").arg(pageCount()).arg(qRound(zoom() * 100)));
}

PagesView::PagesView(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PagesView::setReport(const PreparedReport &report) {
    m_report = report;
    m_cache.clear();
    const QSize page = pageSizePx();
    const int n = int(m_report.pages.size());
    // One gap above each page and one below the last: two pages 1123 high need 2 * (1123 + 12) +
    // 12 = 2282. paintEvent places pages by the same spacing, so change both together.
    resize(page.width() + 2 * kGap, n == 0 ? 0 : n * (page.height() + kGap) + kGap);
    update();
}

void PagesView::setZoom(double zoom) {
    m_zoom = zoom;
    // A new zoom needs the same clearing, resizing and repainting as a new report. The copy keeps
    // setReport from assigning m_report to itself.
    setReport(PreparedReport(m_report));
}

QSize PagesView::pageSizePx() const {
    const QSizeF mm = m_report.page.size();
    const double scale = kScreenDpi * m_zoom / 25.4;
    return QSize(qRound(mm.width() * scale), qRound(mm.height() * scale));
}

QImage PagesView::renderPage(int index) const {
    const auto it = m_cache.find(index);
    if (it != m_cache.end()) {
        return it->second;
    }
    // Drawn at the screen's real pixel density, so text stays sharp on high-DPI screens.
    const double ratio = devicePixelRatioF();
    const QSize size = pageSizePx() * ratio;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // PaintPage draws at the device's resolution, so this must be set before the painter opens.
    // Zoom 1 at ratio 1 gives 3780 dots per metre.
    const int dpm = int(std::lround(kScreenDpi * m_zoom * ratio / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PaintPage(painter, m_report, index);
    }
    // Set only after painting: a painter opened on an image with a ratio scales by it, on top of
    // the resolution above. Now drawImage shows the page at its logical size.
    image.setDevicePixelRatio(ratio);
    // Bounds the memory: at most nine images are held, then the cache starts afresh.
    if (m_cache.size() > 8) {
        m_cache.clear();
    }
    m_cache[index] = image;
    return image;
}

void PagesView::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    const QSize page = pageSizePx();
    for (int i = 0; i < int(m_report.pages.size()); ++i) {
        const QRect rect(kGap, kGap + i * (page.height() + kGap), page.width(), page.height());
        if (!rect.intersects(event->rect())) {
            continue;
        }
        painter.fillRect(rect.translated(3, 3), QColor(0, 0, 0, 60));
        painter.drawImage(rect.topLeft(), renderPage(i));
        painter.setPen(QColor(160, 160, 160));
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

}  // namespace report
