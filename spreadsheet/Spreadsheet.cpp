#include "Spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace Spreadsheet {

namespace {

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
    return {};
}

struct Formats {
    lxw_format *title = nullptr;
    lxw_format *quantity = nullptr;
    lxw_format *date = nullptr;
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
    return formats;
}

// Widths that fit: the widest of the titles and the values, within reason.
void setColumnWidths(lxw_worksheet *ws, const Sheet &sheet) {
    const int columns = int(sheet.titles.size());
    std::vector<double> widths(size_t(columns), 6.0);
    for (int c = 0; c < columns; ++c) {
        widths[size_t(c)] = std::max(widths[size_t(c)], displayWidth(sheet.titles.at(c)));
    }
    const size_t sampled = std::min<size_t>(sheet.rows.size(), 2000);
    for (size_t r = 0; r < sampled; ++r) {
        const Row &row = sheet.rows[r];
        for (size_t c = 0; c < row.size() && c < widths.size(); ++c) {
            widths[c] = std::max(widths[c], displayWidth(cellText(row[c])));
        }
    }
    for (int c = 0; c < columns; ++c) {
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c),
                             std::min(60.0, widths[size_t(c)] + 2.0), nullptr);
    }
}

// The lines above, the titles (frozen below them) and the rows; an error text, or empty
// when every cell was written.
QString writeRows(lxw_worksheet *ws, const Sheet &sheet, const Formats &formats,
                  const Progress &progress) {
    lxw_row_t row = 0;
    for (const Row &line : sheet.above) {
        for (size_t c = 0; c < line.size(); ++c) {
            if (const lxw_error e = writeCell(ws, row, lxw_col_t(c), line[c], formats)) {
                return errorText(e);
            }
        }
        ++row;
    }
    for (int c = 0; c < int(sheet.titles.size()); ++c) {
        const QByteArray title = sheet.titles.at(c).toUtf8();
        worksheet_write_string(ws, row, lxw_col_t(c), title.constData(), formats.title);
    }
    ++row;
    worksheet_freeze_panes(ws, row, 0);
    const qint64 total = qint64(sheet.rows.size());
    for (qint64 i = 0; i < total; ++i, ++row) {
        const Row &values = sheet.rows[size_t(i)];
        for (size_t c = 0; c < values.size(); ++c) {
            if (const lxw_error e = writeCell(ws, row, lxw_col_t(c), values[c], formats)) {
                return errorText(e);
            }
        }
        if (progress && (i % 1000 == 999 || i + 1 == total) && !progress(i + 1, total)) {
            return QStringLiteral("已取消导出");
        }
    }
    return {};
}

}  // namespace

bool Write(const Sheet &sheet, const QString &path, QString *error, const Progress &progress) {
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
    const QByteArray partialName = QFile::encodeName(partial);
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
    const QByteArray name = (sheet.name.isEmpty() ? QStringLiteral("Sheet1") : sheet.name).toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(book, name.constData());
    const Formats formats = addFormats(book);
    setColumnWidths(ws, sheet);
    if (const QString why = writeRows(ws, sheet, formats, progress); !why.isEmpty()) {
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
    std::error_code renamed;
    std::filesystem::rename(partial.toStdU16String(), path.toStdU16String(), renamed);
    if (renamed) {
        discard();
        return fail(QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(path)));
    }
    return true;
}

}  // namespace Spreadsheet
