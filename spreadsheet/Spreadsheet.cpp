#include "Spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

namespace Spreadsheet {

namespace {

// The rows whose values set the column widths.
constexpr size_t kSampledRows = 2000;

// Excel's column width is in characters of its default font; a Chinese character is
// about two of them.
double displayWidth(const QString &text) {
    double width = 0;
    for (const QChar c : text) {
        width += c.unicode() >= 0x2E80 ? 2.0 : 1.0;
    }
    return width;
}

QString cellText(const Cell &cell) {
    if (const auto *text = std::get_if<QString>(&cell)) {
        return *text;
    }
    if (const auto *quantity = std::get_if<Quantity>(&cell)) {
        return QuantityToText(*quantity);
    }
    if (std::holds_alternative<QDate>(cell)) {
        return QStringLiteral("2026/12/31");
    }
    if (const auto *number = std::get_if<qint64>(&cell)) {
        return QString::number(*number);
    }
    if (const auto *price = std::get_if<Price>(&cell)) {
        return PriceToText(*price);
    }
    return {};
}

struct Formats {
    lxw_format *title = nullptr;
    lxw_format *quantity = nullptr;
    lxw_format *date = nullptr;
    lxw_format *price = nullptr;
};

lxw_error writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const Cell &cell,
                    const Formats &formats) {
    if (const auto *text = std::get_if<QString>(&cell)) {
        return worksheet_write_string(sheet, row, col, text->toUtf8().constData(), nullptr);
    }
    if (const auto *quantity = std::get_if<Quantity>(&cell)) {
        return worksheet_write_number(sheet, row, col, quantity->toDouble(), formats.quantity);
    }
    if (const auto *date = std::get_if<QDate>(&cell)) {
        lxw_datetime when{date->year(), date->month(), date->day(), 0, 0, 0};
        return worksheet_write_datetime(sheet, row, col, &when, formats.date);
    }
    if (const auto *number = std::get_if<qint64>(&cell)) {
        return worksheet_write_number(sheet, row, col, double(*number), nullptr);
    }
    if (const auto *price = std::get_if<Price>(&cell)) {
        // Four decimals at most: the nearest double shows them exactly.
        return worksheet_write_number(sheet, row, col, double(price->units()) / Price::Scale,
                                      formats.price);
    }
    return LXW_NO_ERROR;
}

QString errorText(lxw_error error) {
    return QString::fromUtf8(lxw_strerror(error));
}

}  // namespace

namespace {

Formats addFormats(lxw_workbook *book) {
    Formats formats;
    formats.title = workbook_add_format(book);
    format_set_bold(formats.title);
    formats.quantity = workbook_add_format(book);
    format_set_num_format(formats.quantity, "0.00");
    formats.date = workbook_add_format(book);
    format_set_num_format(formats.date, "yyyy/mm/dd");
    formats.price = workbook_add_format(book);
    format_set_num_format(formats.price, "0.00##");
    return formats;
}

// Widths that fit: the widest of the titles and of the first rows' values, within reason.
std::vector<double> columnWidths(const QStringList &titles, const std::vector<Row> &rows) {
    const int columns = int(titles.size());
    std::vector<double> widths(size_t(columns), 6.0);
    for (int c = 0; c < columns; ++c) {
        widths[size_t(c)] = std::max(widths[size_t(c)], displayWidth(titles.at(c)));
    }
    const size_t sampled = std::min<size_t>(rows.size(), kSampledRows);
    for (size_t r = 0; r < sampled; ++r) {
        const Row &row = rows[r];
        for (size_t c = 0; c < row.size() && c < widths.size(); ++c) {
            widths[c] = std::max(widths[c], displayWidth(cellText(row[c])));
        }
    }
    for (double &width : widths) {
        width = std::min(60.0, width + 2.0);
    }
    return widths;
}

// Writes the sheet's rows in order, the lines above and the titles first. The column
// widths are set from the first rows, so those are held until there are enough of them
// (or no more); every later row is written and forgotten. Rows beyond what one worksheet
// holds (Excel's 1,048,576) go on to a next one, "出库单 (2)", under the same titles.
class RowStream {
public:
    RowStream(lxw_workbook *book, const Sheet &sheet, const Formats &formats,
              const Progress &progress)
        : m_book(book),
          m_sheet(sheet),
          m_formats(formats),
          m_progress(progress),
          m_total(qint64(sheet.rows.size()) + sheet.moreRows) {}

    // False once the export cannot go on: error() says why.
    bool take(const Row &values) {
        if (!m_ws) {
            m_sample.push_back(values);
            return m_sample.size() < kSampledRows || start();
        }
        return write(values);
    }
    bool finish() { return m_ws || start(); }
    const QString &error() const { return m_error; }

private:
    bool start() {
        m_widths = columnWidths(m_sheet.titles, m_sample);
        if (!beginSheet()) {
            return false;
        }
        const std::vector<Row> held = std::exchange(m_sample, {});
        return std::all_of(held.begin(), held.end(), [this](const Row &r) { return write(r); });
    }
    bool beginSheet() {
        ++m_sheets;
        const QString base = m_sheet.name.isEmpty() ? QStringLiteral("Sheet1") : m_sheet.name;
        const QByteArray name =
            (m_sheets == 1 ? base : QStringLiteral("%1 (%2)").arg(base).arg(m_sheets)).toUtf8();
        m_ws = workbook_add_worksheet(m_book, name.constData());
        if (!m_ws) {
            m_error = QStringLiteral("无法添加工作表");
            return false;
        }
        m_row = 0;
        for (size_t c = 0; c < m_widths.size(); ++c) {
            worksheet_set_column(m_ws, lxw_col_t(c), lxw_col_t(c), m_widths[c], nullptr);
        }
        for (const Row &line : m_sheet.above) {
            if (!writeCells(line)) {
                return false;
            }
        }
        for (int c = 0; c < int(m_sheet.titles.size()); ++c) {
            const QByteArray title = m_sheet.titles.at(c).toUtf8();
            worksheet_write_string(m_ws, m_row, lxw_col_t(c), title.constData(), m_formats.title);
        }
        ++m_row;
        worksheet_freeze_panes(m_ws, m_row, 0);
        return true;
    }
    bool write(const Row &values) {
        if (m_row >= LXW_ROW_MAX && !beginSheet()) {
            return false;
        }
        if (!writeCells(values)) {
            return false;
        }
        ++m_written;
        if (m_progress && m_written % 1000 == 0 &&
            !m_progress(m_written, std::max(m_total, m_written))) {
            m_error = QStringLiteral("已取消导出");
            return false;
        }
        return true;
    }
    bool writeCells(const Row &values) {
        for (size_t c = 0; c < values.size(); ++c) {
            if (const lxw_error e = writeCell(m_ws, m_row, lxw_col_t(c), values[c], m_formats)) {
                m_error = errorText(e);
                return false;
            }
        }
        ++m_row;
        return true;
    }

    lxw_workbook *m_book;
    const Sheet &m_sheet;
    const Formats &m_formats;
    const Progress &m_progress;
    qint64 m_total;
    qint64 m_written = 0;
    lxw_worksheet *m_ws = nullptr;
    lxw_row_t m_row = 0;
    int m_sheets = 0;
    std::vector<double> m_widths;
    std::vector<Row> m_sample;
    QString m_error;
};

// The lines above, the titles (frozen below them) and the rows; an error text, or empty
// when every cell was written.
QString writeRows(lxw_workbook *book, const Sheet &sheet, const Formats &formats,
                  const Progress &progress) {
    RowStream stream(book, sheet, formats, progress);
    bool going = std::all_of(sheet.rows.begin(), sheet.rows.end(),
                             [&stream](const Row &row) { return stream.take(row); });
    if (going && sheet.more) {
        sheet.more([&stream, &going](const Row &row) {
            going = going && stream.take(row);
            return going;
        });
    }
    going = going && stream.finish();
    const qint64 total = qint64(sheet.rows.size()) + sheet.moreRows;
    if (going && progress && !progress(total, total)) {
        return QStringLiteral("已取消导出");
    }
    return going ? QString() : stream.error();
}

bool replaceWith(const QString &partial, const QString &path) {
    std::error_code renamed;
    std::filesystem::rename(partial.toStdU16String(), path.toStdU16String(), renamed);
    return !renamed;
}

// A file's name as the library opens it: on Windows UTF-8, which it opens with the wide
// file functions; elsewhere the system's own encoding.
QByteArray libraryFileName(const QString &path) {
#ifdef Q_OS_WIN
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

}  // namespace

bool Write(const Sheet &sheet, const QString &path, QString *error, const Progress &progress) {
    return WriteBook({&sheet}, path, error, progress);
}

bool WriteBook(const std::vector<const Sheet *> &sheets, const QString &path, QString *error,
               const Progress &progress) {
    const auto fail = [error](const QString &why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    const QFileInfo target(path);
    if (!target.absoluteDir().exists()) {
        return fail(
            QStringLiteral("目录不存在：%1").arg(QDir::toNativeSeparators(target.absolutePath())));
    }
    // Written beside the target first: a failed or cancelled export leaves the file that
    // was there as it was.
    const QString partial = path + QStringLiteral(".part");
    const QByteArray partialName = libraryFileName(partial);
    // Rows are written in order and forgotten: 200,000 orders need little memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(partialName.constData(), &options);
    if (!book) {
        return fail(QStringLiteral("无法创建文件：%1").arg(QDir::toNativeSeparators(path)));
    }
    bool closed = false;
    const auto discard = [&] {
        if (!closed) {
            workbook_close(book);
            closed = true;
        }
        QFile::remove(partial);
    };
    const Formats formats = addFormats(book);
    QString why;
    try {
        for (const Sheet *sheet : sheets) {
            why = writeRows(book, *sheet, formats, progress);
            if (!why.isEmpty()) {
                break;
            }
        }
    } catch (...) {
        discard();  // the rows' source failed (a database error): no half file stays
        throw;
    }
    if (!why.isEmpty()) {
        discard();
        return fail(why);
    }
    const lxw_error closing = workbook_close(book);
    closed = true;
    if (closing != LXW_NO_ERROR) {
        discard();
        return fail(QStringLiteral("无法写入文件：%1").arg(errorText(closing)));
    }
    // Takes the old file's place in one step, on every system.
    if (!replaceWith(partial, path)) {
        QFile::remove(partial);
        return fail(QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(path)));
    }
    return true;
}

}  // namespace Spreadsheet
