/*
 * Turns the XML of a report template into a ReportTemplate. ParseTemplate walks the children of
 * the root element, and the helpers turn attributes into checked values, throwing FormatError at
 * the first one they refuse. ParseTemplate catches it and returns an empty report with the line
 * reached, so a half-read template never gets out. All helpers share one forward-only reader:
 * whoever handles an element must leave the reader on its end tag, or the loops above it lose
 * their place.
 */
#include "TemplateLoader.h"

#include <QFile>
#include <QXmlStreamReader>

#include <cmath>
#include <map>
#include <stdexcept>

namespace report {

namespace {

// Carries a message from the helpers to the catch in ParseTemplate and does not leave this source
// file. The text is UTF-8, as toStdString writes it and fromStdString reads it back.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Sane ranges: nothing on paper is longer than two metres, no font larger than 500 pt,
// no sheet holds more than 100 label columns or 1000 rows. Anything outside (or not
// finite: "nan", "-inf", "1e10") is a fault of the template, not something to lay out.
constexpr double kMaxLength = 2000;  // millimetres
// Both ends belong to the range: a length of 0 or 2000 passes, 2000.1 is refused.
struct Range {
    double min;
    double max;
};
constexpr Range kPosition{-kMaxLength, kMaxLength};
constexpr Range kLength{0, kMaxLength};
constexpr Range kFontSize{0.5, 500};
constexpr Range kColumns{1, 100};
constexpr Range kRows{0, 1000};

// Elements nest inside a text object only by mistake; a deep nest must not exhaust the
// stack of whatever reads it.
constexpr int kMaxNesting = 64;

double number(const QXmlStreamAttributes &a, const char *name, double fallback, Range range) {
    const QStringView text = a.value(QLatin1String(name));
    // A missing attribute and an empty one look the same here and both give the fallback, which is
    // not itself checked against the range.
    if (text.isEmpty()) {
        return fallback;
    }
    bool ok = false;
    // QStringView::toDouble reads the C locale: "12.5" everywhere, never "12,5".
    const double v = text.toDouble(&ok);
    // The finite test has to stand apart from the range test: "nan" converts successfully, and
    // since every comparison with it is false, it would slip through below.
    if (!ok || !std::isfinite(v)) {
        throw FormatError(QStringLiteral("%1 is not a number: %2")
                              .arg(QLatin1String(name), text.toString())
                              .toStdString());
    }
    if (v < range.min || v > range.max) {
        throw FormatError(QStringLiteral("%1 out of range (%2 to %3): %4")
                              .arg(QLatin1String(name))
                              .arg(range.min)
                              .arg(range.max)
                              .arg(text.toString())
                              .toStdString());
    }
    return v;
}

int count(const QXmlStreamAttributes &a, const char *name, int fallback, Range range) {
    // The range check comes first, so the conversion to int below cannot overflow. "3.0" and "3"
    // both give 3, "2.5" is refused.
    const double v = number(a, name, fallback, range);
    if (v != std::floor(v)) {
        throw FormatError(QStringLiteral("%1 must be a whole number: %2")
                              .arg(QLatin1String(name))
                              .arg(v)
                              .toStdString());
    }
    return int(v);
}

// The text of an element, children's texts included, read without recursion.
QString elementText(QXmlStreamReader &xml) {
    // Expects the reader on the element's start tag and leaves it on the matching end tag. For
    // <text>a<b>c</b>d</text> the depth goes 1, 2, 1, 0 and the result is "acd".
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                // The object itself counts as depth 1, so 63 levels below it pass and the 64th
                // throws.
                if (++depth > kMaxNesting) {
                    throw FormatError("elements nested too deeply");
                }
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            case QXmlStreamReader::Characters:
            case QXmlStreamReader::EntityReference:
                text += xml.text();
                break;
            default:
                break;
        }
    }
    // The loop also ends when the input breaks off inside the element; without this check the part
    // read so far would pass for the whole text.
    if (xml.hasError()) {
        throw FormatError(xml.errorString().toStdString());
    }
    return text;
}

bool flag(const QXmlStreamAttributes &a, const char *name) {
    // Exact, lower-case matches only. Anything else, "True" or a missing attribute included, is
    // false and not an error, unlike a bad number.
    const QStringView v = a.value(QLatin1String(name));
    return v == u"1" || v == u"true" || v == u"yes";
}

Qt::Alignment alignment(QStringView v, bool vertical) {
    if (vertical) {
        // An unknown or missing word falls back to top here, and to left below, without an error.
        return v == u"center" ? Qt::AlignVCenter : v == u"bottom" ? Qt::AlignBottom : Qt::AlignTop;
    }
    return v == u"center" ? Qt::AlignHCenter : v == u"right" ? Qt::AlignRight : Qt::AlignLeft;
}

BandType bandType(QStringView v) {
    static const std::map<QString, BandType> types = {
        {QStringLiteral("PageHeader"), BandType::PageHeader},
        {QStringLiteral("ReportTitle"), BandType::ReportTitle},
        {QStringLiteral("ColumnHeader"), BandType::ColumnHeader},
        {QStringLiteral("MasterHeader"), BandType::MasterHeader},
        {QStringLiteral("MasterData"), BandType::MasterData},
        {QStringLiteral("MasterFooter"), BandType::MasterFooter},
        {QStringLiteral("GroupHeader"), BandType::GroupHeader},
        {QStringLiteral("GroupFooter"), BandType::GroupFooter},
        {QStringLiteral("SecondHeader"), BandType::SecondHeader},
        {QStringLiteral("SecondData"), BandType::SecondData},
        {QStringLiteral("SecondFooter"), BandType::SecondFooter},
        {QStringLiteral("ThirdHeader"), BandType::ThirdHeader},
        {QStringLiteral("ThirdData"), BandType::ThirdData},
        {QStringLiteral("ThirdFooter"), BandType::ThirdFooter},
        {QStringLiteral("FourthHeader"), BandType::FourthHeader},
        {QStringLiteral("FourthData"), BandType::FourthData},
        {QStringLiteral("FourthFooter"), BandType::FourthFooter},
        {QStringLiteral("FifthHeader"), BandType::FifthHeader},
        {QStringLiteral("FifthData"), BandType::FifthData},
        {QStringLiteral("FifthFooter"), BandType::FifthFooter},
        {QStringLiteral("ReportSummary"), BandType::ReportSummary},
        {QStringLiteral("PageFooter"), BandType::PageFooter},
    };
    // The match is case-sensitive. A band without a type looks up the empty string, finds nothing
    // and is refused as well.
    const auto it = types.find(v.toString());
    if (it == types.end()) {
        throw FormatError(QStringLiteral("unknown band type: %1").arg(v).toStdString());
    }
    return it->second;
}

void readPage(const QXmlStreamAttributes &a, PageSetup &page) {
    const QString paper = a.value(QLatin1String("paper")).toString();
    // A4 and no paper at all leave the size PageSetup starts with.
    if (!paper.isEmpty() && paper != u"A4") {
        if (paper == u"A5") {
            page.paper = QSizeF(148, 210);
        } else if (paper == u"Letter") {
            page.paper = QSizeF(215.9, 279.4);
        } else {
            throw FormatError(QStringLiteral("unknown paper: %1").arg(paper).toStdString());
        }
        page.paperName = paper;
    }
    // Comes after the named paper so that it can override it one side at a time: paper "A5" with
    // only width 100 gives 100 x 210, named Custom.
    if (a.hasAttribute(QLatin1String("width")) || a.hasAttribute(QLatin1String("height"))) {
        page.paper = QSizeF(number(a, "width", page.paper.width(), {1, kMaxLength}),
                            number(a, "height", page.paper.height(), {1, kMaxLength}));
        page.paperName = QStringLiteral("Custom");
    }
    page.landscape = a.value(QLatin1String("orientation")) == u"landscape";
    const QString margins = a.value(QLatin1String("margins")).toString();
    if (!margins.isEmpty()) {
        const QStringList parts = margins.split(u' ', Qt::SkipEmptyParts);
        // ok carries the state through the loop: a wrong count skips it, and the first bad number
        // ends it. QMarginsF takes the four as left, top, right, bottom.
        bool ok = parts.size() == 4;
        double v[4] = {0, 0, 0, 0};
        for (int i = 0; ok && i < 4; ++i) {
            v[i] = parts[i].toDouble(&ok);
            ok = ok && std::isfinite(v[i]) && v[i] >= 0 && v[i] <= kMaxLength;
        }
        if (!ok) {
            throw FormatError(
                QStringLiteral("margins need four numbers: %1").arg(margins).toStdString());
        }
        page.margins = QMarginsF(v[0], v[1], v[2], v[3]);
    }
    page.columns = count(a, "columns", 1, kColumns);
    page.rows = count(a, "rows", 0, kRows);
    page.columnGap = number(a, "column-gap", 0, kLength);
    page.rowGap = number(a, "row-gap", 0, kLength);
    // Asked only now that paper, orientation and margins are settled. Margins that exactly use up
    // the sheet are refused too: 74 + 74 on a width of 148 leaves nothing.
    const QSizeF size = page.size();
    if (page.margins.left() + page.margins.right() >= size.width() ||
        page.margins.top() + page.margins.bottom() >= size.height()) {
        throw FormatError("the margins leave no room on the page");
    }
    page.orderAcross = a.value(QLatin1String("order")) != u"down";
}

TemplateObject readObject(QXmlStreamReader &xml) {
    const QXmlStreamAttributes a = xml.attributes();
    TemplateObject o;
    // A view into the reader's own data, good only until the reader moves on; elementText does
    // that at the end, so use it before then.
    const QStringView tag = xml.name();
    if (tag == u"text") {
        o.kind = TemplateObject::Kind::Text;
    } else if (tag == u"line") {
        o.kind = TemplateObject::Kind::Line;
    } else if (tag == u"rect") {
        o.kind = TemplateObject::Kind::Rect;
    } else if (tag == u"qr") {
        o.kind = TemplateObject::Kind::Qr;
    } else {
        throw FormatError(QStringLiteral("unknown object: %1").arg(tag).toStdString());
    }
    o.x = number(a, "x", 0, kPosition);
    o.y = number(a, "y", 0, kPosition);
    // A line may run left or up; a box has a size.
    const Range extent = o.kind == TemplateObject::Kind::Line ? kPosition : kLength;
    o.w = number(a, "w", 0, extent);
    o.h = number(a, "h", 0, extent);
    o.font.family = a.value(QLatin1String("font")).toString();
    o.font.size = number(a, "size", 10, kFontSize);
    o.font.bold = flag(a, "bold");
    o.font.italic = flag(a, "italic");
    o.align = alignment(a.value(QLatin1String("align")), false);
    o.valign = alignment(a.value(QLatin1String("valign")), true);
    o.wrap = flag(a, "wrap");
    o.stretch = flag(a, "stretch");
    o.shrink = flag(a, "shrink");
    // Keeps the minimum from exceeding the font's own size: size 4 without a min-size gives 4, not
    // the fallback 5.
    o.minSize = std::min(o.font.size, number(a, "min-size", 5, kFontSize));
    o.frame = a.value(QLatin1String("frame")).toString().toUpper();
    o.frameWidth =
        number(a, "frame-width", o.kind == TemplateObject::Kind::Text ? 0.2 : 0.3, {0, 10});
    // Must be called for every kind, even a line without text, and last: it is what moves the
    // reader to this object's end tag, where the band's loop goes on.
    o.content = elementText(xml);
    return o;
}

}  // namespace

LoadResult ParseTemplate(const QByteArray &bytes) {
    LoadResult result;
    QXmlStreamReader xml(bytes);
    try {
        // Empty input has no start element and so is an error, whereas LoadTemplate treats a
        // missing file as a valid empty report.
        if (!xml.readNextStartElement() || xml.name() != u"report") {
            throw FormatError("the file is not a report template");
        }
        while (xml.readNextStartElement()) {
            if (xml.name() == u"page") {
                readPage(xml.attributes(), result.report.page);
                // Passes over any children up to the end tag of the page. Without it the next
                // readNextStartElement would meet that end tag, return false and end the loop
                // before the bands.
                xml.skipCurrentElement();
            } else if (xml.name() == u"band") {
                const QXmlStreamAttributes a = xml.attributes();
                TemplateBand band;
                band.type = bandType(a.value(QLatin1String("type")));
                band.height = number(a, "height", 0, kLength);
                band.dataset = a.value(QLatin1String("dataset")).toString();
                band.repeat = flag(a, "repeat");
                band.stretch = flag(a, "stretch");
                band.visible = a.value(QLatin1String("visible")).toString();
                band.condition = a.value(QLatin1String("condition")).toString();
                while (xml.readNextStartElement()) {
                    band.objects.push_back(readObject(xml));
                }
                result.report.bands.push_back(std::move(band));
            } else {
                throw FormatError(
                    QStringLiteral("unknown element: %1").arg(xml.name()).toStdString());
            }
        }
        // readNextStartElement returns false both at the end tag and on broken XML, so a band cut
        // short is stored first and the error is noticed only here.
        if (xml.hasError()) {
            throw FormatError(xml.errorString().toStdString());
        }
    } catch (const FormatError &e) {
        // Throws away whatever page and bands were already read. A fresh LoadResult has ok set to
        // true, so it must be cleared afterwards.
        result = LoadResult{};
        result.ok = false;
        result.error =
            QStringLiteral("line %1: %2")
                .arg(xml.lineNumber())
                .arg(xml.hasError() ? xml.errorString() : QString::fromStdString(e.what()));
    }
    return result;
}

LoadResult LoadTemplate(const QString &path) {
    QFile file(path);
    if (!file.exists()) {
        return {};
    }
    // The file exists but cannot be opened: the system's message is passed on, without a line
    // number since nothing was parsed.
    if (!file.open(QIODevice::ReadOnly)) {
        LoadResult result;
        result.ok = false;
        result.error = file.errorString();
        return result;
    }
    return ParseTemplate(file.readAll());
}

}  // namespace report
