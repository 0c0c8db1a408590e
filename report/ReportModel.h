#pragma once

#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace report {

// --- the template, as loaded (lengths in millimetres, font sizes in points) ---------

enum class BandType {
    PageHeader,    // top of every page
    ReportTitle,   // once, on the first page
    ColumnHeader,  // below the title, once
    MasterHeader,  // before the first row; again on each new page when repeated
    GroupHeader,   // before the first row of every group of master rows
    MasterData,    // once per row of its data set
    GroupFooter,   // after the last row of every group, with that row's values
    MasterFooter,  // after the last row
    SecondHeader,  // a second data band after the master's footer: its header,
    SecondData,    // once per row of its own data set,
    SecondFooter,  // and its footer
    ThirdHeader,   // a third data band after the second's footer, likewise
    ThirdData,
    ThirdFooter,
    FourthHeader,  // a fourth and a fifth, likewise
    FourthData,
    FourthFooter,
    FifthHeader,
    FifthData,
    FifthFooter,
    ReportSummary,  // at the very end
    PageFooter,     // bottom of every page
};

struct FontSpec {
    QString family;  // empty: the report's default face
    double size = 10;
    bool bold = false;
    bool italic = false;
};

struct TemplateObject {
    enum class Kind { Text, Line, Rect, Qr };
    Kind kind = Kind::Text;
    double x = 0, y = 0, w = 0, h = 0;  // for a line: from (x, y) to (x + w, y + h)
    QString content;                    // literal text with [expression] parts
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft;
    Qt::Alignment valign = Qt::AlignTop;
    bool wrap = false;     // break long lines at words, or characters where there are none
    bool stretch = false;  // grow downwards to hold every line
    // Fit: lower the font size until the text fits its box, never below minSize; a text
    // that does not fit even then is broken into lines at minSize.
    bool shrink = false;
    double minSize = 5;
    QString frame;  // sides drawn: any of "LTRB"
    double frameWidth = 0.2;
};

struct TemplateBand {
    BandType type = BandType::MasterData;
    double height = 0;
    QString dataset;      // MasterData: the data set it runs over
    bool repeat = false;  // MasterHeader, SecondHeader: again on every page
    // GroupHeader: an expression; a master row whose value differs from the row before
    // starts a new group (an order's items, grouped by the order's number).
    QString condition;
    bool stretch = false;  // grow to hold its stretched objects
    // An expression: the band prints only where it gives a text other than "" and "0".
    // Of several bands of one type, the first that prints is used (an order sheet with a
    // column of its own for each line's product name, say). Empty: always.
    QString visible;
    std::vector<TemplateObject> objects;
};

struct PageSetup {
    QSizeF paper{210, 297};  // A4
    QString paperName = QStringLiteral("A4");
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};
    int columns = 1;
    int rows = 0;  // label rows per page; 0: as many as fit
    double columnGap = 0;
    double rowGap = 0;
    bool orderAcross = true;  // labels fill a row first ("across") or a column ("down")

    QSizeF size() const { return landscape ? paper.transposed() : paper; }
};

struct ReportTemplate {
    PageSetup page;
    std::vector<TemplateBand> bands;
    bool isEmpty() const { return bands.empty(); }
};

// --- the prepared report: device independent, positions in integer micrometres ------

struct Box {
    int x = 0, y = 0, w = 0, h = 0;  // micrometres
    int bottom() const { return y + h; }
};

struct PreparedItem {
    enum class Kind { Text, Line, Rect, Qr };
    Kind kind = Kind::Text;
    Box box;
    FontSpec font;
    QStringList lines;   // text already broken, drawn line by line
    int lineHeight = 0;  // micrometres
    Qt::Alignment align = Qt::AlignLeft;
    Qt::Alignment valign = Qt::AlignTop;
    QString frame;
    int frameWidth = 200;  // micrometres
    QString qrText;
};

struct PreparedPage {
    std::vector<PreparedItem> items;
};

struct PreparedReport {
    PageSetup page;
    std::vector<PreparedPage> pages;
};

// The room between a text box and its text, on every side.
constexpr int TextPaddingUm = 300;

constexpr int toUm(double mm) {
    return int(mm * 1000.0 + (mm >= 0 ? 0.5 : -0.5));
}
constexpr double toMm(int um) {
    return um / 1000.0;
}

}  // namespace report
