#include "TemplateLoader.h"

#include <QFile>
#include <QXmlStreamReader>

#include <map>
#include <stdexcept>

namespace report {

namespace {

struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

double number(const QXmlStreamAttributes &a, const char *name, double fallback) {
    const QStringView text = a.value(QLatin1String(name));
    if (text.isEmpty()) {
        return fallback;
    }
    bool ok = false;
    // QStringView::toDouble reads the C locale: "12.5" everywhere, never "12,5".
    const double v = text.toDouble(&ok);
    if (!ok) {
        throw FormatError(QStringLiteral("%1 is not a number: %2")
                              .arg(QLatin1String(name), text.toString())
                              .toStdString());
    }
    return v;
}

bool flag(const QXmlStreamAttributes &a, const char *name) {
    const QStringView v = a.value(QLatin1String(name));
    return v == u"1" || v == u"true" || v == u"yes";
}

Qt::Alignment alignment(QStringView v, bool vertical) {
    if (vertical) {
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
        {QStringLiteral("ReportSummary"), BandType::ReportSummary},
        {QStringLiteral("PageFooter"), BandType::PageFooter},
    };
    const auto it = types.find(v.toString());
    if (it == types.end()) {
        throw FormatError(QStringLiteral("unknown band type: %1").arg(v).toStdString());
    }
    return it->second;
}

void readPage(const QXmlStreamAttributes &a, PageSetup &page) {
    const QString paper = a.value(QLatin1String("paper")).toString();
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
    if (a.hasAttribute(QLatin1String("width")) || a.hasAttribute(QLatin1String("height"))) {
        page.paper = QSizeF(number(a, "width", page.paper.width()),
                            number(a, "height", page.paper.height()));
        page.paperName = QStringLiteral("Custom");
    }
    page.landscape = a.value(QLatin1String("orientation")) == u"landscape";
    const QString margins = a.value(QLatin1String("margins")).toString();
    if (!margins.isEmpty()) {
        const QStringList parts = margins.split(u' ', Qt::SkipEmptyParts);
        bool ok = parts.size() == 4;
        double v[4] = {0, 0, 0, 0};
        for (int i = 0; ok && i < 4; ++i) {
            v[i] = parts[i].toDouble(&ok);
        }
        if (!ok) {
            throw FormatError(
                QStringLiteral("margins need four numbers: %1").arg(margins).toStdString());
        }
        page.margins = QMarginsF(v[0], v[1], v[2], v[3]);
    }
    page.columns = std::max(1, int(number(a, "columns", 1)));
    page.rows = std::max(0, int(number(a, "rows", 0)));
    page.columnGap = number(a, "column-gap", 0);
    page.rowGap = number(a, "row-gap", 0);
    page.orderAcross = a.value(QLatin1String("order")) != u"down";
}

TemplateObject readObject(QXmlStreamReader &xml) {
    const QXmlStreamAttributes a = xml.attributes();
    TemplateObject o;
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
    o.x = number(a, "x", 0);
    o.y = number(a, "y", 0);
    o.w = number(a, "w", 0);
    o.h = number(a, "h", 0);
    o.font.family = a.value(QLatin1String("font")).toString();
    o.font.size = number(a, "size", 10);
    o.font.bold = flag(a, "bold");
    o.font.italic = flag(a, "italic");
    o.align = alignment(a.value(QLatin1String("align")), false);
    o.valign = alignment(a.value(QLatin1String("valign")), true);
    o.wrap = flag(a, "wrap");
    o.stretch = flag(a, "stretch");
    o.frame = a.value(QLatin1String("frame")).toString().toUpper();
    o.frameWidth = number(a, "frame-width", o.kind == TemplateObject::Kind::Text ? 0.2 : 0.3);
    o.content = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    return o;
}

}  // namespace

LoadResult ParseTemplate(const QByteArray &bytes) {
    LoadResult result;
    QXmlStreamReader xml(bytes);
    try {
        if (!xml.readNextStartElement() || xml.name() != u"report") {
            throw FormatError("the file is not a report template");
        }
        while (xml.readNextStartElement()) {
            if (xml.name() == u"page") {
                readPage(xml.attributes(), result.report.page);
                xml.skipCurrentElement();
            } else if (xml.name() == u"band") {
                const QXmlStreamAttributes a = xml.attributes();
                TemplateBand band;
                band.type = bandType(a.value(QLatin1String("type")));
                band.height = number(a, "height", 0);
                band.dataset = a.value(QLatin1String("dataset")).toString();
                band.repeat = flag(a, "repeat");
                band.stretch = flag(a, "stretch");
                while (xml.readNextStartElement()) {
                    band.objects.push_back(readObject(xml));
                }
                result.report.bands.push_back(std::move(band));
            } else {
                throw FormatError(
                    QStringLiteral("unknown element: %1").arg(xml.name()).toStdString());
            }
        }
        if (xml.hasError()) {
            throw FormatError(xml.errorString().toStdString());
        }
    } catch (const FormatError &e) {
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
    if (!file.open(QIODevice::ReadOnly)) {
        LoadResult result;
        result.ok = false;
        result.error = file.errorString();
        return result;
    }
    return ParseTemplate(file.readAll());
}

}  // namespace report
