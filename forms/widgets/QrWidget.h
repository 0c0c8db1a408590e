#pragma once

#include "QrSymbol.h"

#include <QWidget>

// Draws a text as a QR Code symbol, black on white with its quiet zone, every module a
// whole number of pixels; the drawing is cut down to the largest whole multiple.
class QrWidget : public QWidget {
    Q_OBJECT
public:
    explicit QrWidget(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    const report::QrSymbol &symbol() const { return m_symbol; }
    // Device pixels per module at the widget's present size.
    int modulePixels() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    report::QrSymbol m_symbol;
};
