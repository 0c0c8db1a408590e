/*
 * The text is encoded once, when it is set; painting and resizing reuse the stored symbol.
 */
#include "QrWidget.h"

#include <QPainter>

QrWidget::QrWidget(QWidget *parent) : QWidget(parent) {
    setAutoFillBackground(false);
    setAccessibleName(QStringLiteral("二维码"));
}

void QrWidget::setText(const QString &text) {
    m_text = text;
    m_symbol = report::QrSymbol::encode(text);
    update();
}

int QrWidget::modulePixels() const {
    if (m_symbol.isNull()) {
        return 0;
    }
    const int modules = m_symbol.size() + 2 * report::QrSymbol::QuietZone;
    // The cast covers the product alone, so the division is whole: 200 * 1.5 = 300 pixels over 37
    // modules gives 8.
    return int(std::min(width(), height()) * devicePixelRatioF()) / modules;
}

void QrWidget::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Whole device pixels: draw in device pixels, then let Qt map them back.
    const double ratio = devicePixelRatioF();
    painter.scale(1 / ratio, 1 / ratio);
    m_symbol.paint(painter, QRectF(0, 0, width() * ratio, height() * ratio), true);
}
