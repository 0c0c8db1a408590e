#include "QrSymbol.h"

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace report {

QrSymbol QrSymbol::encode(const QString &text) {
    QrSymbol symbol;
    const QByteArray bytes = text.toUtf8();
    const std::unique_ptr<QRinput, decltype(&QRinput_free)> input(QRinput_new2(0, QR_ECLEVEL_M),
                                                                  &QRinput_free);
    if (!input) {
        return symbol;
    }
    // Plain ASCII needs no designator, and a warehouse scanner types it as it is. Any
    // other text declares UTF-8 (ECI 26): without it, readers guess the byte encoding and
    // several read Chinese names as other characters.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii && QRinput_appendECIheader(input.get(), 26) != 0) {
        return symbol;
    }
    if (QRinput_append(input.get(), QR_MODE_8, int(bytes.size()),
                       reinterpret_cast<const unsigned char *>(bytes.constData())) != 0) {
        return symbol;
    }
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeInput(input.get()),
                                                               &QRcode_free);
    if (!code) {
        return symbol;
    }
    symbol.m_size = code->width;
    symbol.m_modules.resize(size_t(code->width) * code->width);
    for (int i = 0; i < code->width * code->width; ++i) {
        symbol.m_modules[size_t(i)] = (code->data[i] & 1) != 0;
    }
    return symbol;
}

void QrSymbol::paint(QPainter &painter, const QRectF &target, bool wholePixels) const {
    if (isNull()) {
        return;
    }
    const int modules = m_size + 2 * QuietZone;
    const double side = std::min(target.width(), target.height());
    double module = side / modules;
    if (wholePixels) {
        module = std::floor(module);
        if (module < 1) {
            module = 1;
        }
    }
    const double drawn = module * modules;
    const QPointF origin(target.x() + (target.width() - drawn) / 2,
                         target.y() + (target.height() - drawn) / 2);
    const QPointF start =
        wholePixels ? QPointF(std::round(origin.x()), std::round(origin.y())) : origin;
    // Vector squares, one rectangle per run of dark modules in a row: sharp at every
    // resolution (a PDF, a 203 dpi label printer), lossless, and no image a PDF writer
    // could compress into grey blotches. The quiet zone is painted white, so a label's
    // background or frame never reaches the symbol.
    QPainterPath dark;
    for (int y = 0; y < m_size; ++y) {
        for (int x = 0; x < m_size;) {
            if (!this->dark(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < m_size && this->dark(end, y)) {
                ++end;
            }
            dark.addRect(QRectF(start.x() + (x + QuietZone) * module,
                                start.y() + (y + QuietZone) * module, (end - x) * module, module));
            x = end;
        }
    }
    dark.setFillRule(Qt::WindingFill);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRectF(start, QSizeF(drawn, drawn)), Qt::white);
    painter.setBrush(Qt::black);
    painter.drawPath(dark);
    painter.restore();
}

}  // namespace report
