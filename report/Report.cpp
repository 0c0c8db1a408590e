/*
 * Turns a banded template into pages of positioned items, measured in integer micrometres from the
 * paper's top left corner. prepare() picks either the flowing layout or the label grid, then adds
 * the page footers and fills in the page total. A band's texts are expanded against m_host, laid
 * out relative to the band's own corner, and then moved to their place on a page. Data sets are
 * cursors, so a row's texts must be expanded before the set steps on. Page numbers travel as marks
 * until the band reaches its page, and the total until all pages exist.
 */
#include "Report.h"

#include "TemplateLoader.h"
#include "TextMeasure.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <optional>

namespace report {

namespace {

Q_LOGGING_CATEGORY(lcReport, "lanting.report")

// Placeholders for the page numbers, filled in when the page is known.
const QString kPageMark = QStringLiteral("\u0001");
const QString kTotalMark = QStringLiteral("\u0002");

// Moves items from band coordinates to page coordinates, so it must run once for an item, before
// the item joins a page.
void offset(std::vector<PreparedItem> &items, int dx, int dy) {
    for (PreparedItem &item : items) {
        item.box.x += dx;
        item.box.y += dy;
    }
}

// Works on lines that are already broken and fitted, so the number's width has no influence on
// line breaks or font size. QR texts are included because they are encoded later, when painted.
void replaceInLines(std::vector<PreparedItem> &items, const QString &mark, const QString &text) {
    for (PreparedItem &item : items) {
        for (QString &line : item.lines) {
            line.replace(mark, text);
        }
        item.qrText.replace(mark, text);
    }
}

}  // namespace

// With the marks in the host, an expression that shows a page number yields a mark, which putBand,
// addLabelPage or prepareLabels later replaces.
Report::Report() {
    m_host.pageText = kPageMark;
    m_host.totalPagesText = kTotalMark;
}

bool Report::loadFromFile(const QString &path) {
    LoadResult loaded = LoadTemplate(path);
    m_template = loaded.report;
    m_error = loaded.error;
    // Pages made from the previous template are dropped, so pageCount() is 0 until prepare() runs
    // again.
    m_prepared = PreparedReport{};
    if (!loaded.ok) {
        qCWarning(lcReport) << "template" << path << loaded.error;
    }
    return loaded.ok;
}

void Report::setTemplate(const ReportTemplate &report) {
    m_template = report;
    m_error.clear();
    m_prepared = PreparedReport{};
}

Value Report::evaluate(const QString &expression) {
    Evaluator evaluator(m_host);
    return evaluator.evaluate(expression);
}

// Picks the first band of the type whose visible expression lets it print. The expression is
// evaluated on each call, so the answer can change with the current row. Surrounding blanks are
// ignored: " 0 " hides the band, while "0.0" prints it. The pointer leads into m_template and is
// valid until the template is replaced.
const TemplateBand *Report::band(BandType type) {
    for (const TemplateBand &b : m_template.bands) {
        if (b.type != type) {
            continue;
        }
        if (b.visible.isEmpty()) {
            return &b;
        }
        Evaluator evaluator(m_host);
        const QString shown = evaluator.expand(b.visible).trimmed();
        if (!shown.isEmpty() && shown != u"0") {
            return &b;
        }
    }
    return nullptr;
}

Report::BandInstance Report::evaluateBand(const TemplateBand &band, int widthUm) {
    Q_UNUSED(widthUm);
    return layoutBand(band, expandBand(band));
}

// Gives one text per object, in the same order. Lines and rectangles get an empty string, which
// keeps the indexes in step for layoutBand.
std::vector<QString> Report::expandBand(const TemplateBand &band) {
    std::vector<QString> texts;
    texts.reserve(band.objects.size());
    Evaluator evaluator(m_host);
    for (const TemplateObject &o : band.objects) {
        const bool expanded =
            o.kind == TemplateObject::Kind::Text || o.kind == TemplateObject::Kind::Qr;
        texts.push_back(expanded ? evaluator.expand(o.content) : QString());
    }
    return texts;
}

Report::BandInstance Report::layoutBand(const TemplateBand &band,
                                        const std::vector<QString> &texts) {
    BandInstance instance;
    // The template's height is the minimum; the band grows past it only when it is marked stretch.
    instance.height = toUm(band.height);
    for (size_t i = 0; i < band.objects.size(); ++i) {
        const TemplateObject &o = band.objects[i];
        const QString &text = texts[i];
        PreparedItem item;
        item.box = Box{toUm(o.x), toUm(o.y), toUm(o.w), toUm(o.h)};
        item.font = o.font;
        item.align = o.align;
        item.valign = o.valign;
        item.frame = o.frame;
        item.frameWidth = toUm(o.frameWidth);
        switch (o.kind) {
            case TemplateObject::Kind::Text: {
                item.kind = PreparedItem::Kind::Text;
                // Fitting may lower the font size, so the font and line height must come from the
                // result and not from the template. The text room is the box less the padding on
                // both sides: a 50 mm box leaves 49400 micrometres.
                if (o.shrink) {
                    FittedText fitted =
                        m_measurer.fit(text, o.font, o.minSize, item.box.w - 2 * TextPaddingUm,
                                       item.box.h - 2 * TextPaddingUm, o.wrap);
                    item.font = fitted.font;
                    item.lines = std::move(fitted.lines);
                    item.lineHeight = fitted.lineHeight;
                } else {
                    item.lines =
                        m_measurer.breakLines(text, o.font, item.box.w - 2 * TextPaddingUm, o.wrap);
                    item.lineHeight = m_measurer.lineHeightUm(o.font);
                }
                // The box grows but never shrinks: three lines of 4000 need 12600 with padding, so
                // a 5000 box becomes 12600 while a 20000 box stays.
                if (o.stretch) {
                    item.box.h = std::max(
                        item.box.h, int(item.lines.size()) * item.lineHeight + 2 * TextPaddingUm);
                }
                instance.hasPageNumber = instance.hasPageNumber || text.contains(kPageMark);
                break;
            }
            case TemplateObject::Kind::Line:
                item.kind = PreparedItem::Kind::Line;
                break;
            case TemplateObject::Kind::Rect:
                item.kind = PreparedItem::Kind::Rect;
                break;
            case TemplateObject::Kind::Qr:
                item.kind = PreparedItem::Kind::Qr;
                item.qrText = text;
                break;
        }
        if (band.stretch) {
            instance.height = std::max(instance.height, item.box.bottom());
        }
        instance.items.push_back(std::move(item));
    }
    return instance;
}

// Steps the data set from its first row and calls onRow while each row is current. onRow must take
// what it needs from the row before returning, because next() follows at once.
void Report::runRows(const TemplateBand &data, const std::function<void()> &onRow) {
    const auto it = m_dataSets.find(data.dataset);
    if (it == m_dataSets.end()) {
        // A data band without a data set prints once, as a plain band.
        onRow();
        return;
    }
    const DataSet &set = it->second;
    if (set.first) {
        set.first();
    }
    int rows = 0;
    // A set without an eof function counts as already at its end and gives no rows.
    while (!(set.eof ? set.eof() : true)) {
        // The count is raised before the test, so exactly MaxRows rows are run and the warning
        // comes only if another one follows.
        if (++rows > MaxRows) {
            qCWarning(lcReport) << "data set" << data.dataset << "stopped after" << MaxRows
                                << "rows";
            break;
        }
        onRow();
        if (set.next) {
            set.next();
        }
    }
}

// The order matters: the page footers need the final page count, and the total marks can be
// replaced only when no more pages will be added. The page setup is copied so that the output
// needs nothing but the prepared report.
bool Report::prepare() {
    m_prepared = PreparedReport{};
    m_prepared.page = m_template.page;
    if (m_template.isEmpty()) {
        return false;
    }
    // More than one column or a fixed number of rows means labels; one column with rows at 0
    // flows.
    if (m_template.page.columns > 1 || m_template.page.rows > 0) {
        prepareLabels();
    } else {
        prepareFlowing();
    }
    placePageFooters();
    const QString total = QString::number(m_prepared.pages.size());
    for (PreparedPage &page : m_prepared.pages) {
        replaceInLines(page.items, kTotalMark, total);
    }
    return !m_prepared.pages.empty();
}

// Appends to the last page without checking the room, which is placeBand's task. A page must
// already exist, and its number is simply the count of pages so far.
void Report::putBand(Flow &flow, BandInstance instance) {
    PreparedPage &page = m_prepared.pages.back();
    replaceInLines(instance.items, kPageMark, QString::number(m_prepared.pages.size()));
    offset(instance.items, flow.left, flow.y);
    for (PreparedItem &item : instance.items) {
        page.items.push_back(std::move(item));
    }
    flow.y += instance.height;
}

void Report::startPage(Flow &flow) {
    m_prepared.pages.emplace_back();
    flow.y = flow.top;
    flow.pageHasContent = false;
    // The headers go through putBand so that pageHasContent stays false. Otherwise a band too tall
    // for the remaining room would leave behind a page with nothing but headers.
    if (flow.pageHeader) {
        putBand(flow, evaluateBand(*flow.pageHeader, flow.width));
    }
    if (flow.dataHeader && flow.dataHeader->repeat) {
        putBand(flow, evaluateBand(*flow.dataHeader, flow.width));
    }
}

// A band that does not fit starts a new page; one taller than an empty page is cut at the
// page's end, once.
void Report::placeBand(Flow &flow, BandInstance instance) {
    if (flow.y + instance.height > flow.bottom && flow.pageHasContent) {
        startPage(flow);
    }
    if (flow.y + instance.height > flow.bottom) {
        // The room is measured from the band's top, like the item positions. With 247000 left, an
        // item at 240000 that is 20000 high is cut to 7000, and one starting at 250000 is dropped.
        const int room = std::max(0, flow.bottom - flow.y);
        std::vector<PreparedItem> kept;
        for (PreparedItem &item : instance.items) {
            if (item.box.y >= room) {
                continue;
            }
            item.box.h = std::min(item.box.h, room - item.box.y);
            kept.push_back(std::move(item));
        }
        instance.items = std::move(kept);
        instance.height = room;
        qCWarning(lcReport) << "a band taller than the page was cut";
    }
    putBand(flow, std::move(instance));
    flow.pageHasContent = true;
}

void Report::prepareFlowing() {
    const PageSetup &setup = m_template.page;
    const QSizeF size = setup.size();
    Flow flow;
    flow.left = toUm(setup.margins.left());
    flow.top = toUm(setup.margins.top());
    flow.width = toUm(size.width() - setup.margins.left() - setup.margins.right());
    const TemplateBand *footer = band(BandType::PageFooter);
    // The footer's height is reserved here, before any band is placed. A4 with 10 mm margins and a
    // 10 mm footer gives 297 - 10 - 10 = 277 mm, so bands may reach 277000.
    flow.bottom =
        toUm(size.height() - setup.margins.bottom()) - (footer ? toUm(footer->height) : 0);
    flow.pageHeader = band(BandType::PageHeader);

    startPage(flow);
    for (BandType type : {BandType::ReportTitle, BandType::ColumnHeader}) {
        if (const TemplateBand *b = band(type)) {
            placeBand(flow, evaluateBand(*b, flow.width));
        }
    }
    runBlock(flow, {BandType::MasterHeader, BandType::MasterData, BandType::MasterFooter, true});
    runBlock(flow, {BandType::SecondHeader, BandType::SecondData, BandType::SecondFooter, false});
    runBlock(flow, {BandType::ThirdHeader, BandType::ThirdData, BandType::ThirdFooter, false});
    runBlock(flow, {BandType::FourthHeader, BandType::FourthData, BandType::FourthFooter, false});
    runBlock(flow, {BandType::FifthHeader, BandType::FifthData, BandType::FifthFooter, false});
    if (const TemplateBand *b = band(BandType::ReportSummary)) {
        placeBand(flow, evaluateBand(*b, flow.width));
    }
}

// The header, every row, the footer. A template without the block's data band prints
// its header and footer alone, as before there were rows.
void Report::runBlock(Flow &flow, const Block &block) {
    // The header and data bands are chosen before runRows rewinds the set, so their visible
    // expressions see the state at this point, and the chosen data band serves all rows of the
    // block.
    const TemplateBand *header = band(block.header);
    const TemplateBand *data = band(block.data);
    if (!header && !data && !band(block.footer)) {
        return;
    }
    if (header) {
        BandInstance placed = evaluateBand(*header, flow.width);
        // A header never stands alone at a page's foot: with no room for its first row
        // (or, without a data band, its footer) under it, it starts the next page.
        const TemplateBand *next = data ? data : band(block.footer);
        // The next band counts with its template height, since its row has not been read yet. With
        // the bottom at 277000, a 6000 header at 270000 followed by a 5000 row would end at
        // 281000, so both move on.
        if (next && flow.pageHasContent &&
            flow.y + placed.height + toUm(next->height) > flow.bottom) {
            startPage(flow);
        }
        placeBand(flow, std::move(placed));
    }
    // Set only after the header itself is placed; set earlier, a page break before the header
    // would print it twice when it repeats.
    flow.dataHeader = header;
    if (data && block.grouped && band(BandType::GroupHeader)) {
        runGroupedRows(flow, *data);
    } else if (data) {
        runRows(*data, [&] { placeBand(flow, evaluateBand(*data, flow.width)); });
    }
    // Cleared before the footer, so that a footer pushed to a new page does not bring the repeated
    // header with it.
    flow.dataHeader = nullptr;
    if (const TemplateBand *b = band(block.footer)) {
        placeBand(flow, evaluateBand(*b, flow.width));
    }
}

// A group starts where the header's condition changes value from one row to the next.
// Its footer shows the group's last row, which is no longer current once the next row
// tells that the group ended: so its texts are taken with every row, and laid out and
// placed when the group ends.
void Report::runGroupedRows(Flow &flow, const TemplateBand &data) {
    // Relied on to be found, as runBlock comes here only after band() has returned a group header.
    const TemplateBand *groupHeader = band(BandType::GroupHeader);
    const TemplateBand *groupFooter = band(BandType::GroupFooter);
    // Starts without a value, which differs even from an empty key, so the first row opens a group
    // in any case.
    std::optional<QString> group;
    std::optional<std::vector<QString>> pendingFooter;
    runRows(data, [&] {
        // The row is laid out before the group's header is placed, because its real height decides
        // whether both fit on this page.
        BandInstance row = evaluateBand(data, flow.width);
        const QString key = Evaluator(m_host).expand(groupHeader->condition);
        // For the keys A, A, B: row 1 opens A, row 2 replaces the pending footer texts with its
        // own, and row 3 places A's footer with row 2's values before it opens B.
        if (group != key) {
            if (pendingFooter) {
                placeBand(flow, layoutBand(*groupFooter, *pendingFooter));
                pendingFooter.reset();
            }
            group = key;
            BandInstance head = evaluateBand(*groupHeader, flow.width);
            // A group's header never stands alone at the foot of a page.
            if (flow.y + head.height + row.height > flow.bottom && flow.pageHasContent) {
                startPage(flow);
            }
            placeBand(flow, std::move(head));
        }
        placeBand(flow, std::move(row));
        // Expanding is cheap enough for every row. A page mark in these texts stays a mark, so the
        // footer shows the page it finally lands on.
        if (groupFooter) {
            pendingFooter = expandBand(*groupFooter);
        }
    });
    // No further row comes to close the last group, so its footer is placed here.
    if (pendingFooter) {
        placeBand(flow, layoutBand(*groupFooter, *pendingFooter));
    }
}

void Report::addLabelPage(const TemplateBand *pageHeader, int contentWidth) {
    m_prepared.pages.emplace_back();
    if (!pageHeader) {
        return;
    }
    BandInstance header = evaluateBand(*pageHeader, contentWidth);
    replaceInLines(header.items, kPageMark, QString::number(m_prepared.pages.size()));
    offset(header.items, toUm(m_template.page.margins.left()), toUm(m_template.page.margins.top()));
    for (PreparedItem &item : header.items) {
        m_prepared.pages.back().items.push_back(std::move(item));
    }
}

// A label taller than the page is cut at the page's end.
void Report::cutAndPut(BandInstance label, int limit, PreparedPage &page) {
    // The items are already in page coordinates here, so limit is a position on the page and not a
    // remaining height.
    std::erase_if(label.items, [limit](const PreparedItem &item) { return item.box.y >= limit; });
    for (PreparedItem &item : label.items) {
        item.box.h = std::min(item.box.h, limit - item.box.y);
        page.items.push_back(std::move(item));
    }
}

void Report::prepareLabels() {
    const PageSetup &setup = m_template.page;
    const QSizeF size = setup.size();
    const TemplateBand *data = band(BandType::MasterData);
    const TemplateBand *pageHeader = band(BandType::PageHeader);
    const TemplateBand *footer = band(BandType::PageFooter);
    const double left = setup.margins.left();
    const double contentWidth = size.width() - setup.margins.left() - setup.margins.right();
    // The gaps lie between columns only: 190 mm with three columns and 2 mm gaps gives (190 - 4) /
    // 3 = 62 mm each.
    const double columnWidth =
        (contentWidth - (setup.columns - 1) * setup.columnGap) / setup.columns;
    const double dataTop = setup.margins.top() + (pageHeader ? pageHeader->height : 0);
    const double dataBottom =
        size.height() - setup.margins.bottom() - (footer ? footer->height : 0);
    const double labelHeight = data ? data->height : 0;
    int rows = setup.rows;
    if (rows <= 0) {
        // n labels need n heights and n - 1 gaps, hence one gap is added to the room: 277 mm with
        // 35 mm labels and 2 mm gaps gives 279 / 37 = 7.54, so 7 rows. The tiny addition keeps an
        // exact fit from being rounded down a row by floating point error.
        rows =
            labelHeight > 0
                ? int(std::floor(
                      (dataBottom - dataTop + setup.rowGap) / (labelHeight + setup.rowGap) + 1e-9))
                : 1;
    }
    // At least one row even when the label is taller than the room; rows is also a divisor below.
    rows = std::max(1, rows);
    const int perPage = rows * setup.columns;

    auto ensurePage = [&](int index) {
        while (int(m_prepared.pages.size()) <= index) {
            addLabelPage(pageHeader, toUm(contentWidth));
        }
    };

    int k = 0;
    if (data) {
        runRows(*data, [&] {
            // The slot of label k comes from k alone, never from adding up positions.
            const int page = k / perPage;
            // With 3 columns and 7 rows, label 25 is on page index 1 with s = 4. Across, that is
            // column 1, row 1; down, it is column 0, row 4.
            const int s = k % perPage;
            const int column = setup.orderAcross ? s % setup.columns : s / rows;
            const int row = setup.orderAcross ? s / setup.columns : s % rows;
            const double x = left + column * (columnWidth + setup.columnGap);
            const double y = dataTop + row * (labelHeight + setup.rowGap);
            ensurePage(page);
            BandInstance label = evaluateBand(*data, toUm(columnWidth));
            replaceInLines(label.items, kPageMark, QString::number(page + 1));
            // Millimetres are rounded once per slot, so rounding errors don't add up down the
            // page.
            offset(label.items, toUm(x), toUm(y));
            cutAndPut(std::move(label), toUm(dataBottom), m_prepared.pages[size_t(page)]);
            ++k;
        });
    }
    // With no labels, one page is still made if it has a header or footer to show; otherwise there
    // is no page and prepare() returns false.
    if (k == 0 && (pageHeader || footer)) {
        ensurePage(0);
    }
}

// Runs after all rows, so footer expressions see the data as it stands at the end. Page number and
// total are real numbers here, not marks, so they are measured at their true width.
void Report::placePageFooters() {
    const TemplateBand *footer = band(BandType::PageFooter);
    if (!footer) {
        return;
    }
    const PageSetup &setup = m_template.page;
    const QSizeF size = setup.size();
    const int width = toUm(size.width() - setup.margins.left() - setup.margins.right());
    const int y = toUm(size.height() - setup.margins.bottom() - footer->height);
    const QString savedPage = m_host.pageText;
    const QString savedTotal = m_host.totalPagesText;
    m_host.totalPagesText = QString::number(m_prepared.pages.size());
    for (size_t i = 0; i < m_prepared.pages.size(); ++i) {
        m_host.pageText = QString::number(i + 1);
        BandInstance instance = evaluateBand(*footer, width);
        offset(instance.items, toUm(setup.margins.left()), y);
        for (PreparedItem &item : instance.items) {
            m_prepared.pages[i].items.push_back(std::move(item));
        }
    }
    // The marks must come back, or the next prepare() would print the last page's number in all
    // its bands.
    m_host.pageText = savedPage;
    m_host.totalPagesText = savedTotal;
}

}  // namespace report
