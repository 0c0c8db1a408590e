#include "TextMeasure.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr double kReferenceDpi = 1200.0;

// The reference device: an image that claims 1200 dots per inch.
QPaintDevice &reference() {
    static QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dpm = int(std::lround(kReferenceDpi / 0.0254));
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return image;
}

double umToRef(int um) {
    return um / 25400.0 * kReferenceDpi;
}
int refToUm(double px) {
    return int(std::lround(px / kReferenceDpi * 25400.0));
}

}  // namespace

QFont ToQFont(const FontSpec &spec) {
    QFont font;
    QStringList families;
    if (!spec.family.isEmpty()) {
        families << spec.family;
    }
    // WenQuanYi Zen Hei before Noto CJK: Noto draws the Kangxi radicals with the glyphs
    // of the ideographs, and a PDF made with it reads back "行" as the radical "⾏", so a
    // customer searching or copying the text of a mailed sheet would find nothing.
    families << QStringLiteral("WenQuanYi Zen Hei") << QStringLiteral("Microsoft YaHei")
             << QStringLiteral("SimHei") << QStringLiteral("Noto Sans CJK SC");
    font.setFamilies(families);
    font.setPointSizeF(spec.size > 0 ? spec.size : 10);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    // Same glyph advances at every resolution: no hinting that depends on the device.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

QStringList BreakLines(const QString &text, const FontSpec &spec, int widthUm, bool wrap) {
    return TextMeasurer().breakLines(text, spec, widthUm, wrap);
}

int LineHeightUm(const FontSpec &spec) {
    return TextMeasurer().lineHeightUm(spec);
}

int LineWidthUm(const QString &line, const FontSpec &spec) {
    return TextMeasurer().lineWidthUm(line, spec);
}

FittedText FitText(const QString &text, const FontSpec &font, double minSize, int widthUm,
                   int heightUm, bool wrap) {
    return TextMeasurer().fit(text, font, minSize, widthUm, heightUm, wrap);
}

const TextMeasurer::Measured &TextMeasurer::measured(const FontSpec &spec) {
    auto &slot = m_fonts[{spec.family, spec.size, spec.bold, spec.italic}];
    if (!slot) {
        const QFont font(ToQFont(spec), &reference());
        slot = std::make_unique<Measured>(Measured{font, QFontMetricsF(font, &reference())});
    }
    return *slot;
}

QStringList TextMeasurer::breakLines(const QString &text, const FontSpec &spec, int widthUm,
                                     bool wrap) {
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    const QStringList paragraphs = normalized.split(u'\n');
    if (!wrap || widthUm <= 0) {
        return paragraphs;
    }
    const QFont &font = measured(spec).font;
    QStringList lines;
    for (const QString &paragraph : paragraphs) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font, &reference());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(umToRef(widthUm));
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

int TextMeasurer::lineHeightUm(const FontSpec &spec) {
    return refToUm(measured(spec).metrics.height());
}

int TextMeasurer::lineWidthUm(const QString &line, const FontSpec &spec) {
    return refToUm(measured(spec).metrics.horizontalAdvance(line));
}

FittedText TextMeasurer::fit(const QString &text, const FontSpec &font, double minSize, int widthUm,
                             int heightUm, bool wrap) {
    auto layoutAt = [&](double size, bool wrapLines) {
        FittedText fitted{font, {}, 0};
        fitted.font.size = size;
        fitted.lines = breakLines(text, fitted.font, widthUm, wrapLines);
        fitted.lineHeight = lineHeightUm(fitted.font);
        return fitted;
    };
    auto fits = [&](const FittedText &fitted) {
        if (int(fitted.lines.size()) * fitted.lineHeight > heightUm) {
            return false;
        }
        return std::all_of(fitted.lines.begin(), fitted.lines.end(), [&](const QString &line) {
            return lineWidthUm(line, fitted.font) <= widthUm;
        });
    };
    minSize = std::min(minSize, font.size);
    if (widthUm <= 0 || heightUm <= 0) {
        return layoutAt(font.size, wrap);
    }
    // A text that can stand on one line does, shrunk if need be: a code such as
    // "HT-2026-1210" broken over two lines reads as two. Only a text that cannot is
    // wrapped, at its word boundaries where it has them.
    if (wrap && !text.contains(u'\n') && !text.contains(u'\r')) {
        // Glyph widths scale with the size: start near the answer, then step down.
        const double width = std::max(1, lineWidthUm(text, font));
        double size = std::floor(font.size * std::min(1.0, widthUm / width) * 4) / 4;
        // Shrunk to the last quarter point, a glyph's ink (an italic J, a slash) may
        // stand a little beyond its advance: a line keeps a fifth of a millimetre spare.
        constexpr int kInkSpareUm = 200;
        for (size = std::min(size, font.size); size >= minSize; size -= 0.25) {
            FittedText single = layoutAt(size, false);
            if (fits(single) &&
                lineWidthUm(single.lines.value(0), single.font) <= widthUm - kInkSpareUm) {
                return single;
            }
        }
    }
    FittedText fitted = layoutAt(font.size, wrap);
    if (fits(fitted)) {
        return fitted;
    }
    // Glyph widths scale with the size: start near the answer, then step down.
    double widest = 1;
    for (const QString &line : breakLines(text, font, widthUm, false)) {
        widest = std::max(widest, double(lineWidthUm(line, font)));
    }
    double size = std::floor(font.size * std::min(1.0, widthUm / widest) * 4) / 4;
    size = std::clamp(size, minSize, font.size - 0.25);
    for (; size >= minSize; size -= 0.25) {
        fitted = layoutAt(size, wrap);
        if (fits(fitted)) {
            return fitted;
        }
    }
    return layoutAt(minSize, true);
}

}  // namespace report
