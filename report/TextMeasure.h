#pragma once

#include "ReportModel.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>

#include <map>
#include <memory>
#include <tuple>

namespace report {

// The report's fonts: the face asked for, then the machine's CJK faces.
QFont ToQFont(const FontSpec &spec);

// Breaks text into lines once, at a fixed high resolution, so that preview, printer and
// PDF draw the very same lines: first at "\r\n" and "\n", then (when wrapping) at word
// boundaries, or between any two characters where there are none (Chinese).
QStringList BreakLines(const QString &text, const FontSpec &font, int widthUm, bool wrap);
int LineHeightUm(const FontSpec &font);
// The width of one line of text as drawn, measured like BreakLines.
int LineWidthUm(const QString &line, const FontSpec &font);

struct FittedText {
    FontSpec font;
    QStringList lines;
    int lineHeight = 0;
};
// The largest size from font.size down to minSize (in quarter points) at which the text
// fits a box of widthUm x heightUm; at minSize, lines that still do not fit are broken.
FittedText FitText(const QString &text, const FontSpec &font, double minSize, int widthUm,
                   int heightUm, bool wrap);

// The same measures, with each font and its metrics made once: preparing a report
// measures thousands of texts in a handful of fonts. One per thread at a time.
class TextMeasurer {
public:
    QStringList breakLines(const QString &text, const FontSpec &font, int widthUm, bool wrap);
    int lineHeightUm(const FontSpec &font);
    int lineWidthUm(const QString &line, const FontSpec &font);
    FittedText fit(const QString &text, const FontSpec &font, double minSize, int widthUm,
                   int heightUm, bool wrap);

private:
    struct Measured {
        QFont font;
        QFontMetricsF metrics;
    };
    const Measured &measured(const FontSpec &font);

    std::map<std::tuple<QString, double, bool, bool>, std::unique_ptr<Measured>> m_fonts;
};

}  // namespace report
