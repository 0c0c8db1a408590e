#include "SheetFile.h"

#include "SheetBuilder.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

QString tr(const char *text) {
    return SheetBuilder::tr(text);
}

// Whether bytes look like text: few control characters. A binary file taken for a CSV
// would otherwise come out as one long row of noise; a text with a stray NUL is told so
// by the CSV reader.
bool looksLikeText(const QByteArray &head) {
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        return true;  // UTF-16, where NUL bytes belong
    }
    const auto controls = std::count_if(head.begin(), head.end(), [](char c) {
        return uchar(c) < 0x20 && c != '\n' && c != '\r' && c != '\t';
    });
    return controls * 20 <= head.size();
}

}  // namespace

SheetRead ReadSheetFile(const QString &path, const SheetLimits &limits) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {std::nullopt,
                tr("无法打开文件 %1：%2").arg(QFileInfo(path).fileName(), file.errorString())};
    }
    if (file.size() > limits.fileBytes) {
        return {std::nullopt, tr("文件超过 %1 MB，不像是一份客户或产品清单。")
                                  .arg(limits.fileBytes / (qint64(1024) * 1024))};
    }
    const QByteArray head = file.peek(4096);
    if (head.startsWith("PK\x03\x04")) {
        return ReadXlsx(file, limits);
    }
    if (head.startsWith("\xD0\xCF\x11\xE0")) {
        return {std::nullopt, tr("这是旧版 Excel 文件（.xls）。请在 Excel 中打开它，另存为 .xlsx "
                                 "或“CSV UTF-8”后再导入。")};
    }
    if (!looksLikeText(head)) {
        return {std::nullopt,
                tr("这个文件不是 Excel 工作簿（.xlsx），也不是 CSV 文件，无法导入。")};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return {std::nullopt,
                tr("无法读取文件 %1：%2").arg(QFileInfo(path).fileName(), file.errorString())};
    }
    return ReadCsv(bytes, limits);
}
