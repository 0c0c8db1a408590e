#pragma once

#include <QString>

#include <vector>

class QPainter;
class QRectF;

namespace report {

// A QR Code symbol (ISO/IEC 18004) made by libqrencode from a text's UTF-8 bytes.
class QrSymbol {
public:
    static constexpr int QuietZone = 4;  // modules of white around the symbol

    static QrSymbol encode(const QString &text);

    bool isNull() const { return m_size == 0; }
    int size() const { return m_size; }  // modules per side, without the quiet zone
    bool dark(int x, int y) const { return m_modules[size_t(y) * m_size + x]; }

    // Black modules on white, quiet zone included, centred in the square that fits the
    // target. With wholePixels every module is the same whole number of device pixels
    // and the drawing is cut down to the largest whole multiple.
    void paint(QPainter &painter, const QRectF &target, bool wholePixels) const;

private:
    int m_size = 0;
    std::vector<bool> m_modules;
};

}  // namespace report
