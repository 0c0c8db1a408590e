/*
 * Paints prepared pages on a Qt paint device and drives that painting for a printer or a PDF file.
 * PaintPage is the shared path: it scales micrometres to device units by the device's resolution
 * and draws the items in their stored order. PrintReport and ExportPdf set the page layout before
 * painting begins, call PaintPage for each page and ask the progress callback whether to go on.
 * Failure and cancelling both return false, with the reason in the optional error text.
 */
#include "ReportOutput.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "AppInfo.h"
#include "PdfRestriction.h"
#include "QrSymbol.h"
#include "TextMeasure.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>

namespace report {

namespace {

constexpr int kPadding = TextPaddingUm;

// Device units per micrometre, kept apart for the two axes because their resolutions may differ.
// At 1200 dpi the factor is 1200 / 25400, so 210 mm becomes about 9921 units.
struct DeviceScale {
    double x;
    double y;
    QPointF point(int xUm, int yUm) const { return {xUm * x, yUm * y}; }
    QRectF rect(const Box &b) const { return {b.x * x, b.y * y, b.w * x, b.h * y}; }
};

void drawFrame(QPainter &p, const DeviceScale &s, const PreparedItem &item) {
    if (item.frame.isEmpty()) {
        return;
    }
    QPen pen(Qt::black);
    // Never thinner than one device unit: 200 micrometres at 96 dpi would be only 0.76.
    pen.setWidthF(std::max(1.0, item.frameWidth * s.x));
    // Square caps extend each side by half the pen's width, which fills the corners where two
    // sides meet.
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    const QRectF r = s.rect(item.box);
    if (item.frame.contains(u'L')) {
        p.drawLine(r.topLeft(), r.bottomLeft());
    }
    if (item.frame.contains(u'T')) {
        p.drawLine(r.topLeft(), r.topRight());
    }
    if (item.frame.contains(u'R')) {
        p.drawLine(r.topRight(), r.bottomRight());
    }
    if (item.frame.contains(u'B')) {
        p.drawLine(r.bottomLeft(), r.bottomRight());
    }
}

void drawText(QPainter &p, const DeviceScale &s, const PreparedItem &item) {
    QFont font = ToQFont(item.font);
    // Ties the font to the device, so that its point size and the metrics below follow the
    // device's resolution and not the screen's.
    font = QFont(font, p.device());
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetricsF metrics(font, p.device());
    const QRectF box = s.rect(item.box);
    // The line spacing comes from the prepared layout, not from this device's font metrics, so the
    // lines fall in the same places on each device.
    const double lineHeight = item.lineHeight * s.y;
    const double inner = (item.box.h - 2 * kPadding) * s.y;
    const double block = lineHeight * item.lines.size();
    double top = item.box.y * s.y + kPadding * s.y;
    // A 10000 box has 9400 inside its padding; two lines of 4000 leave 1400, so centring starts
    // the text 700 lower. A block taller than the room gives a negative shift, and the clip cuts
    // what sticks out.
    if (item.valign & Qt::AlignVCenter) {
        top += (inner - block) / 2;
    } else if (item.valign & Qt::AlignBottom) {
        top += inner - block;
    }
    // The clip must end with this text, or it would cut the outer half of the frame drawn next,
    // and later items too.
    p.save();
    p.setClipRect(box);
    for (int i = 0; i < item.lines.size(); ++i) {
        const QString &line = item.lines[i];
        const double width = metrics.horizontalAdvance(line);
        double x = (item.box.x + kPadding) * s.x;
        const double room = (item.box.w - 2 * kPadding) * s.x;
        if (item.align & Qt::AlignHCenter) {
            x += (room - width) / 2;
        } else if (item.align & Qt::AlignRight) {
            x += room - width;
        }
        // drawText takes a baseline: the font's height is centred in the line's height, then the
        // ascent leads down to the baseline.
        const double baseline =
            top + i * lineHeight + (lineHeight - metrics.height()) / 2 + metrics.ascent();
        p.drawText(QPointF(x, baseline), line);
    }
    p.restore();
}

}  // namespace

// The index counts from 0, and one out of range paints nothing. Positions count from the paper's
// corner, so the painter's origin must lie there as well.
void PaintPage(QPainter &painter, const PreparedReport &report, int index) {
    if (index < 0 || index >= int(report.pages.size())) {
        return;
    }
    QPaintDevice *device = painter.device();
    const DeviceScale s{device->logicalDpiX() / 25400.0, device->logicalDpiY() / 25400.0};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PreparedItem &item : report.pages[size_t(index)].items) {
        switch (item.kind) {
            case PreparedItem::Kind::Text:
                drawText(painter, s, item);
                drawFrame(painter, s, item);
                break;
            case PreparedItem::Kind::Line: {
                QPen pen(Qt::black);
                pen.setWidthF(std::max(1.0, item.frameWidth * s.x));
                painter.setPen(pen);
                painter.drawLine(s.point(item.box.x, item.box.y),
                                 s.point(item.box.x + item.box.w, item.box.y + item.box.h));
                break;
            }
            case PreparedItem::Kind::Rect: {
                QPen pen(Qt::black);
                pen.setWidthF(std::max(1.0, item.frameWidth * s.x));
                painter.setPen(pen);
                // Without this, a brush already set on the painter would fill the rectangle and
                // hide items drawn before it.
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(s.rect(item.box));
                break;
            }
            case PreparedItem::Kind::Qr:
                QrSymbol::encode(item.qrText).paint(painter, s.rect(item.box), false);
                drawFrame(painter, s, item);
                break;
        }
    }
    painter.restore();
}

// Accepts one page or a range, counted from 1 with both ends included: "3" gives 3 to 3 and "2 -
// 5" gives 2 to 5. Empty text, "5-2" and a range past pageCount are refused, not trimmed.
std::optional<PageRange> ParsePageRange(const QString &text, int pageCount) {
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(\d+)\s*(?:-\s*(\d+)\s*)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    bool ok1 = false;
    // Starts true because the second number may be absent; toInt clears it when a given number is
    // too large for an int.
    bool ok2 = true;
    const int from = m.captured(1).toInt(&ok1);
    const int to = m.captured(2).isEmpty() ? from : m.captured(2).toInt(&ok2);
    if (!ok1 || !ok2 || from < 1 || to < from || to > pageCount) {
        return std::nullopt;
    }
    return PageRange{from, to};
}

static QPageLayout layoutFor(const PreparedReport &report) {
    // The unturned paper size is needed here, since the orientation below turns it; size() would
    // turn a landscape page twice. The margins are 0 because the item positions already include
    // them.
    const QSizeF size = report.page.paper;
    const QPageSize pageSize = report.page.paperName == u"A4"
                                   ? QPageSize(QPageSize::A4)
                                   : QPageSize(size, QPageSize::Millimeter);
    return QPageLayout(pageSize,
                       report.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool PrintReport(const PreparedReport &report, QPrinter &printer, const QString &pages, int copies,
                 QString *error, const PageProgress &progress) {
    const std::optional<PageRange> range = ParsePageRange(pages, int(report.pages.size()));
    if (!range) {
        if (error) {
            *error = QStringLiteral("页码范围无效：%1").arg(pages);
        }
        return false;
    }
    copies = std::max(1, copies);
    // Puts the origin at the paper's corner instead of the printable area's, as PaintPage expects.
    // This and the layout must be set before the painter begins.
    printer.setFullPage(true);
    printer.setPageLayout(layoutFor(report));
    // A PDF file takes no copy count: our own loop makes them there.
    const bool printerCopies =
        printer.outputFormat() == QPrinter::NativeFormat && printer.supportsMultipleCopies();
    // Collation is the operator's choice in the print dialog, kept on the printer.
    const bool collate = printer.collateCopies();
    // When the loop below makes the copies, the printer must be told 1, or the copies would
    // multiply.
    printer.setCopyCount(printerCopies ? copies : 1);
    const int loops = printerCopies ? 1 : copies;
    // Our own loop: collated, each copy whole (1 2 3, 1 2 3); else each page repeated
    // (1 1, 2 2, 3 3).
    const int copyLoops = collate ? loops : 1;
    const int pageRepeats = collate ? 1 : loops;
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error) {
            *error = QStringLiteral("无法开始打印");
        }
        return false;
    }
    bool first = true;
    // Counts the pages painted here, not the sheets: pages 2 to 4 in two copies give 6 with our
    // own loop, but 3 when the printer makes the copies.
    const int total = copyLoops * (range->to - range->from + 1) * pageRepeats;
    int done = 0;
    for (int c = 0; c < copyLoops; ++c) {
        for (int i = range->from; i <= range->to; ++i) {
            for (int r = 0; r < pageRepeats; ++r) {
                // Beginning to paint already opens the first page, so a new one is asked for only
                // between pages.
                if (!first) {
                    printer.newPage();
                }
                first = false;
                PaintPage(painter, report, i - 1);
                if (progress && !progress(++done, total)) {
                    // What is painted is dropped, not sent half.
                    printer.abort();
                    painter.end();
                    if (error) {
                        *error = QStringLiteral("已取消打印");
                    }
                    return false;
                }
            }
        }
    }
    painter.end();
    return true;
}

int RemoveUnfinishedPdfs(const QString &folder) {
    // An empty path would make QDir list the current directory, and files there would be deleted.
    if (folder.isEmpty()) {
        return 0;
    }
    // QSaveFile writes beside its target, under the target's name and six letters.
    static const QRegularExpression unfinished(QStringLiteral("\\.pdf\\.[A-Za-z0-9]{6}$"),
                                               QRegularExpression::CaseInsensitiveOption);
    // A file changed within the last ten minutes may belong to an export still running, so it is
    // left alone.
    const QDateTime settled = QDateTime::currentDateTime().addSecs(-600);  // files' own clock
    int removed = 0;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        // Removal comes last in the condition, so it is tried only on a file that has both the
        // name and the age; one that cannot be removed is not counted.
        if (unfinished.match(file.fileName()).hasMatch() && file.lastModified() < settled &&
            QFile::remove(file.absoluteFilePath())) {
            ++removed;
        }
    }
    return removed;
}

namespace {

// Sets the error and returns false in one expression, so that callers can return it directly or
// put it after ||.
bool failed(QString *error, const QString &why) {
    if (error) {
        *error = why;
    }
    return false;
}

// Draws every page as a PDF into target; false with error set when it cannot be drawn
// or was cancelled.
bool drawPdf(const PreparedReport &report, QIODevice &target, const QString &path, QString *error,
             const PageProgress &progress) {
    QPdfWriter writer(&target);
    // Must be set before painting begins, since PaintPage takes its scale from the writer's
    // resolution.
    writer.setResolution(1200);
    writer.setCreator(ProgramTitle());
    writer.setPageLayout(layoutFor(report));
    QPainter painter;
    if (!painter.begin(&writer)) {
        return failed(error, QStringLiteral("无法写入文件：%1").arg(path));
    }
    const int total = int(report.pages.size());
    for (int i = 0; i < total; ++i) {
        if (i > 0) {
            writer.newPage();
        }
        PaintPage(painter, report, i);
        // Asked after each page, the last one included. On cancelling, target keeps whatever was
        // written, and the caller has to discard it.
        if (progress && !progress(i + 1, total)) {
            painter.end();
            return failed(error, QStringLiteral("已取消导出"));
        }
    }
    painter.end();
    return true;
}

}  // namespace

bool ExportPdf(const PreparedReport &report, const QString &path, QString *error,
               const PageProgress &progress, PdfEditing editing) {
    if (report.pages.empty()) {
        return failed(error, QStringLiteral("没有可导出的页面"));
    }
    // Written beside the target and renamed over it when whole: a cancelled or failed
    // export leaves neither half a document nor a missing earlier one.
    QSaveFile file(path);
    // A lambda, so that the file's error text is read when the failure happens and not here.
    const auto cannotWrite = [&file, &path] {
        return QStringLiteral("无法写入文件：%1（%2）").arg(path, file.errorString());
    };
    if (!file.open(QIODevice::WriteOnly)) {
        return failed(error, cannotWrite());
    }
    // A locked PDF is drawn in memory first, then written locked.
    QBuffer drawn;
    drawn.open(QIODevice::WriteOnly);
    const bool restricted = editing == PdfEditing::Restricted;
    // The cast gives both branches the common type QIODevice, so that drawPdf writes either to
    // memory or straight to the file.
    if (!drawPdf(report, restricted ? static_cast<QIODevice &>(drawn) : file, path, error,
                 progress)) {
        file.cancelWriting();
        return false;
    }
    if (restricted) {
        const std::optional<QByteArray> locked = RestrictEditing(drawn.data(), error);
        if (!locked) {
            file.cancelWriting();
            return false;
        }
        // A short write counts as a failure, so a truncated document never replaces the earlier
        // file.
        if (file.write(*locked) != locked->size()) {
            file.cancelWriting();
            return failed(error, cannotWrite());
        }
    }
    // The target is replaced only here. commit() also reports write errors from the drawing, such
    // as a full disk, which drawPdf does not check.
    return file.commit() || failed(error, cannotWrite());
}

}  // namespace report
