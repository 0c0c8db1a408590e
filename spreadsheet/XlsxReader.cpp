// The first sheet of an .xlsx workbook, read with QuaZip and Qt's streaming XML reader:
// shared and inline strings (rich text joined, phonetic guides left out), numbers as
// written, dates by their cell's number format, a formula's cached value, columns past Z.
// Every part is read through a counter, so a workbook that unpacks without end stops at
// the limit.
#include "SheetBuilder.h"
#include "SheetFile.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QDate>

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <optional>

#include <cmath>
#include <memory>

namespace {

QString tr(const char *text) {
    return SheetBuilder::tr(text);
}

// A part of the workbook as it unpacks, counted against what may unpack in all.
class CountedPart : public QIODevice {
public:
    CountedPart(QuaZipFile &part, qint64 &left) : m_part(part), m_left(left) {
        QIODevice::open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool exceeded() const { return m_exceeded; }

protected:
    qint64 readData(char *data, qint64 size) override {
        const qint64 n = m_part.read(data, size);
        if (n > 0) {
            m_left -= n;
            if (m_left < 0) {
                m_exceeded = true;
                return -1;
            }
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QuaZipFile &m_part;
    qint64 &m_left;
    bool m_exceeded = false;
};

struct Styles {
    QSet<int> dates;  // the cell formats (s="…") that show a date
    QSet<int> times;  // … a time of day (with the day, where dates has it too)
};

// Reading one part: the archive, what may still unpack, and how a part failed.
class Workbook {
public:
    Workbook(QIODevice &device, qint64 unpacked) : m_zip(&device), m_left(unpacked) {}

    bool open() { return m_zip.open(QuaZip::mdUnzip); }
    bool has(const QString &name) { return m_zip.setCurrentFile(name, QuaZip::csInsensitive); }
    bool exceeded() const { return m_exceeded; }

    // Runs read over the part's XML; false when the part is missing, broken, or unpacks
    // past the limit.
    bool read(const QString &name, const std::function<bool(QXmlStreamReader &)> &read) {
        if (!has(name)) {
            return false;
        }
        QuaZipFile part(&m_zip);
        if (!part.open(QIODevice::ReadOnly)) {
            return false;
        }
        CountedPart counted(part, m_left);
        QXmlStreamReader xml(&counted);
        xml.setEntityExpansionLimit(1024);
        const bool done = read(xml);
        m_exceeded = m_exceeded || counted.exceeded();
        return done && !xml.hasError() && !counted.exceeded();
    }

private:
    QuaZip m_zip;
    qint64 m_left;
    bool m_exceeded = false;
};

// A document type declaration has no place in a workbook: one is taken for a broken file.
bool nextElement(QXmlStreamReader &xml) {
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::DTD) {
            xml.raiseError(QStringLiteral("DTD"));
            return false;
        }
        if (token == QXmlStreamReader::StartElement) {
            return true;
        }
    }
    return false;
}

// A text as the workbook stores it, its characters XML cannot hold written "_x000D_".
QString unescaped(const QString &text) {
    if (!text.contains(QStringLiteral("_x"))) {
        return text;
    }
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool ok = false;
        const uint code = i + 7 <= text.size() && text.at(i) == u'_' && text.at(i + 1) == u'x' &&
                                  text.at(i + 6) == u'_'
                              ? QStringView(text).mid(i + 2, 4).toUInt(&ok, 16)
                              : 0;
        if (ok) {
            out += QChar(char16_t(code));
            i += 6;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

// The text of a string item (<si>, <is>): its <t>, or the <t> of each run; the phonetic
// guide (<rPh>) left out.
QString stringItem(QXmlStreamReader &xml) {
    const QString end = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh") {
                ++phonetic;
            } else if (xml.name() == u"t" && phonetic == 0) {
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"rPh") {
                --phonetic;
            } else if (xml.name() == end) {
                break;
            }
        }
    }
    return unescaped(text);
}

// The first sheet's part name, from the workbook and its relations.
QString firstSheet(Workbook &book) {
    QString id;
    book.read(QStringLiteral("xl/workbook.xml"), [&id](QXmlStreamReader &xml) {
        while (nextElement(xml)) {
            if (xml.name() == u"sheet") {
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    if (a.name() == u"id") {  // r:id
                        id = a.value().toString();
                    }
                }
                return true;
            }
        }
        return true;
    });
    QString target;
    book.read(QStringLiteral("xl/_rels/workbook.xml.rels"), [&](QXmlStreamReader &xml) {
        while (nextElement(xml)) {
            if (xml.name() == u"Relationship" &&
                xml.attributes().value(QLatin1StringView("Id")) == id) {
                target = xml.attributes().value(QLatin1StringView("Target")).toString();
            }
        }
        return true;
    });
    if (target.isEmpty()) {
        return QStringLiteral("xl/worksheets/sheet1.xml");
    }
    return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
}

// The letters of a format's code outside quotes and brackets (where its text and its
// colours are).
QString formatLetters(const QString &code) {
    QString letters;
    bool quoted = false;
    int bracket = 0;
    for (const QChar c : code) {
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && c == u'[') {
            ++bracket;
        } else if (!quoted && c == u']') {
            --bracket;
        } else if (!quoted && bracket == 0 && c.isLetter()) {
            letters += c.toLower();
        }
    }
    return letters;
}

// The number formats that show a day: Excel's own (14–17, 22) and any of the workbook's
// whose code has a year or a day (a month alone may be minutes).
bool isDateFormat(int id, const QString &code) {
    if ((id >= 14 && id <= 17) || id == 22) {
        return true;
    }
    const QString letters = formatLetters(code);
    return letters.contains(u'y') || letters.contains(u'd');
}

// The number formats that show a time of day: Excel's own (18–22, 45–47) and any of the
// workbook's whose code has hours or seconds.
bool isTimeFormat(int id, const QString &code) {
    if ((id >= 18 && id <= 22) || (id >= 45 && id <= 47)) {
        return true;
    }
    const QString letters = formatLetters(code);
    return letters.contains(u'h') || letters.contains(u's');
}

Styles readStyles(Workbook &book) {
    Styles styles;
    QHash<int, QString> codes;
    book.read(QStringLiteral("xl/styles.xml"), [&](QXmlStreamReader &xml) {
        bool inCellFormats = false;
        int index = 0;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
                inCellFormats = false;
            }
            if (token != QXmlStreamReader::StartElement) {
                continue;
            }
            if (xml.name() == u"numFmt") {
                codes.insert(xml.attributes().value(QLatin1StringView("numFmtId")).toInt(),
                             xml.attributes().value(QLatin1StringView("formatCode")).toString());
            } else if (xml.name() == u"cellXfs") {
                inCellFormats = true;
            } else if (inCellFormats && xml.name() == u"xf") {
                const int id = xml.attributes().value(QLatin1StringView("numFmtId")).toInt();
                if (isDateFormat(id, codes.value(id))) {
                    styles.dates.insert(index);
                }
                if (isTimeFormat(id, codes.value(id))) {
                    styles.times.insert(index);
                }
                ++index;
            }
        }
        return true;
    });
    return styles;
}

// "AB12" → column 27 (from 0); -1 without letters.
int columnOf(QStringView reference) {
    int column = 0;
    int letters = 0;
    for (const QChar c : reference) {
        if (c < u'A' || c > u'Z' || letters == 3) {
            break;
        }
        column = column * 26 + (c.unicode() - u'A' + 1);
        ++letters;
    }
    return letters == 0 ? -1 : column - 1;
}

int rowOf(QStringView reference) {
    qsizetype digits = 0;
    while (digits < reference.size() && reference.at(digits).isLetter()) {
        ++digits;
    }
    return reference.mid(digits).toInt();
}

// A number as Excel shows it in a cell of the General format, which is how the operator
// saw it: at most eleven characters, as written where that fits (a phone of eleven
// digits too), else rounded to fit, or with an exponent ("1.23457E+19").
QString numberText(const QString &value) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number)) {
        return value;
    }
    const bool exponent = value.contains(u'E') || value.contains(u'e');
    if (!exponent && value.size() <= 11) {
        return value;
    }
    const double size = std::abs(number);
    if (size == 0 || (size >= 1e-9 && size < 1e11)) {
        // Plain digits, rounded to what eleven characters hold.
        const int whole = size < 1 ? 1 : int(std::floor(std::log10(size))) + 1;
        const int decimals = std::max(0, 10 - whole - (number < 0 ? 1 : 0));
        QString plain = QString::number(number, 'f', decimals);
        if (plain.contains(u'.')) {
            while (plain.endsWith(u'0')) {
                plain.chop(1);
            }
            if (plain.endsWith(u'.')) {
                plain.chop(1);
            }
        }
        return plain;
    }
    // Six significant digits and an exponent, its trailing zeros dropped: 1E+19.
    QString scientific = QString::number(number, 'E', 5);
    const qsizetype e = scientific.indexOf(u'E');
    QString mantissa = scientific.left(e);
    while (mantissa.endsWith(u'0')) {
        mantissa.chop(1);
    }
    if (mantissa.endsWith(u'.')) {
        mantissa.chop(1);
    }
    QString power = scientific.mid(e + 1);  // "+19", "-010"
    const QChar sign = power.at(0);
    power = power.mid(1);
    while (power.size() > 2 && power.startsWith(u'0')) {
        power.remove(0, 1);
    }
    return mantissa + u'E' + sign + power;
}

// The time of day of a serial number as Excel shows it: "7:30:00".
QString timeText(double serial) {
    const auto seconds = qint64(std::llround((serial - std::floor(serial)) * 86400.0)) % 86400;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// A day (and, where the format shows one, its time) of a serial number; a time alone
// for a format of a time only.
QString dateText(const QString &value, bool day, bool time) {
    bool ok = false;
    const double serial = value.toDouble(&ok);
    if (!ok || !std::isfinite(serial) || serial < 0 || serial > 2958465 || (day && serial < 1)) {
        return value;  // nothing Excel can show: the number as it is
    }
    if (!day) {
        return timeText(serial);
    }
    // Day 1 is 1900-01-01; Excel counts a 29 February 1900 that never was (day 60).
    const auto days = qint64(std::floor(serial));
    const QDate date =
        days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
    return time ? date.toString(Qt::ISODate) + u' ' + timeText(serial) : date.toString(Qt::ISODate);
}

struct Cell {
    QString reference;
    QString type;
    int style = -1;
    QString value;
    QString inlineText;
    bool hasInline = false;
};

Cell readCell(QXmlStreamReader &xml) {
    Cell c;
    c.reference = xml.attributes().value(QLatin1StringView("r")).toString();
    c.type = xml.attributes().value(QLatin1StringView("t")).toString();
    c.style = xml.attributes().hasAttribute(QLatin1StringView("s"))
                  ? xml.attributes().value(QLatin1StringView("s")).toInt()
                  : -1;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"c") {
            break;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == u"v") {
            c.value = xml.readElementText();
        } else if (xml.name() == u"is") {
            c.inlineText = stringItem(xml);
            c.hasInline = true;
        }
        // <f>, a formula: its cached value is <v>; it is never calculated here.
    }
    return c;
}

// The cell's text; none when the workbook is damaged (a shared string that is not there).
std::optional<QString> cellText(const Cell &c, const QStringList &strings, const Styles &styles) {
    if (c.type == u"s") {
        bool ok = false;
        const int index = c.value.toInt(&ok);
        if (!ok || index < 0 || index >= strings.size()) {
            return std::nullopt;
        }
        return strings.at(index);
    }
    if (c.type == u"inlineStr" || c.hasInline) {
        return c.inlineText;
    }
    if (c.type == u"str" || c.type == u"e") {
        return c.value;
    }
    if (c.type == u"b") {
        return c.value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    if (c.type == u"d") {
        return c.value.left(10);  // an ISO date and time
    }
    const bool day = styles.dates.contains(c.style);
    const bool time = styles.times.contains(c.style);
    return day || time ? dateText(c.value, day, time) : numberText(c.value);
}

bool readRows(QXmlStreamReader &xml, const QStringList &strings, const Styles &styles,
              SheetBuilder &sheet, const QString &broken) {
    int row = 0;
    int column = 0;
    while (nextElement(xml)) {
        if (xml.name() == u"row") {
            const QStringView r = xml.attributes().value(QLatin1StringView("r"));
            row = r.isEmpty() ? row + 1 : r.toInt();
            column = 0;
        } else if (xml.name() == u"c") {
            const Cell c = readCell(xml);
            if (!c.reference.isEmpty()) {
                column = columnOf(c.reference);
                if (const int r = rowOf(c.reference); r > 0) {
                    row = r;
                }
            }
            const std::optional<QString> text = cellText(c, strings, styles);
            if (!text) {
                return sheet.fail(broken);
            }
            if (row <= 0 || column < 0 || !sheet.cell(row, column, *text)) {
                return sheet.failed() ? false : sheet.fail(tr("表格中有无法识别的单元格。"));
            }
            ++column;
        }
    }
    return true;
}

}  // namespace

SheetRead ReadXlsx(QIODevice &device, const SheetLimits &limits) {
    Workbook book(device, limits.unpackedBytes);
    const QString notAWorkbook =
        tr("这个文件不是 Excel 工作簿（.xlsx），也不是 CSV 文件，无法导入。");
    const QString broken =
        tr("这个 Excel 文件已损坏或不完整，无法读取。请在 Excel 中打开它，另存为 .xlsx 后再导入。");
    const QString bomb =
        tr("这个 Excel 文件展开后超过 %1 MB，不像是一份客户或产品清单，已停止读取。")
            .arg(limits.unpackedBytes / (qint64(1024) * 1024));
    if (!book.open()) {
        return {std::nullopt, notAWorkbook};
    }
    if (!book.has(QStringLiteral("xl/workbook.xml"))) {
        return {std::nullopt, notAWorkbook};
    }
    const QString sheetPart = firstSheet(book);
    const Styles styles = readStyles(book);
    QStringList strings;
    if (book.has(QStringLiteral("xl/sharedStrings.xml")) &&
        !book.read(QStringLiteral("xl/sharedStrings.xml"), [&strings](QXmlStreamReader &xml) {
            while (nextElement(xml)) {
                if (xml.name() == u"si") {
                    strings << stringItem(xml);
                }
            }
            return true;
        })) {
        return {std::nullopt, book.exceeded() ? bomb : broken};
    }
    SheetBuilder sheet(limits);
    const bool read = book.read(sheetPart, [&](QXmlStreamReader &xml) {
        return readRows(xml, strings, styles, sheet, broken);
    });
    if (sheet.failed()) {
        return sheet.take();
    }
    if (!read) {
        return {std::nullopt, book.exceeded() ? bomb : broken};
    }
    return sheet.take();
}
