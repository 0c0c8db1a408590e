// A CSV file as Excel writes it: UTF-8 (its "CSV UTF-8", with a byte-order mark), UTF-16
// with its mark ("Unicode text", tab-separated), or GB18030/GBK (the plain "CSV" of a
// Chinese Windows). Fields are separated by the comma, the tab or the semicolon, whichever
// the first line uses most; quotes as RFC 4180 has them (a field may hold line breaks).
#include "SheetBuilder.h"
#include "SheetFile.h"

#include <QStringDecoder>
#include <QTextCodec>

#include <algorithm>
#include <optional>

namespace {

QString tr(const char *text) {
    return SheetBuilder::tr(text);
}

bool validUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);  // decoded only when it becomes a text
    return !decoder.hasError();
}

// Every byte above 127 stands in a sequence of UTF-8's shape (a lead byte and as many
// continuation bytes as it says): text meant as UTF-8, even where it is not valid UTF-8
// (an overlong form, a surrogate written as CESU-8 does). GBK's pairs seldom all fit.
bool shapedAsUtf8(QByteArrayView bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = quint8(bytes[i]);
        if (b < 0x80) {
            continue;
        }
        const int follow = b >= 0xC0 && b <= 0xDF   ? 1
                           : b >= 0xE0 && b <= 0xEF ? 2
                           : b >= 0xF0 && b <= 0xF7 ? 3
                                                    : -1;
        if (follow < 0 || i + follow >= bytes.size()) {
            return false;
        }
        for (int k = 1; k <= follow; ++k) {
            const auto c = quint8(bytes[i + k]);
            if (c < 0x80 || c > 0xBF) {
                return false;
            }
        }
        i += follow;
    }
    return true;
}

bool hasHighBytes(QByteArrayView bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
}

// A four-byte GB18030 sequence of the planes beyond the first: these follow Unicode's order
// with no table, and Qt's own codec (used where Qt has no ICU, as on Windows) loses them.
std::optional<char32_t> supplementary(QByteArrayView s) {
    const auto b = [&s](qsizetype i) { return uchar(s[i]); };
    if (s.size() < 4 || b(0) < 0x90 || b(0) > 0xE3 || b(1) < 0x30 || b(1) > 0x39 || b(2) < 0x81 ||
        b(2) > 0xFE || b(3) < 0x30 || b(3) > 0x39) {
        return std::nullopt;
    }
    const char32_t linear =
        (((b(0) - 0x90) * 10 + (b(1) - 0x30)) * 126 + (b(2) - 0x81)) * 10 + (b(3) - 0x30);
    if (linear > 0xFFFFF) {
        return std::nullopt;
    }
    return 0x10000 + linear;
}

qsizetype sequenceLength(QByteArrayView s) {
    if (uchar(s[0]) < 0x81 || uchar(s[0]) == 0xFF || s.size() < 2) {
        return 1;
    }
    return uchar(s[1]) >= 0x30 && uchar(s[1]) <= 0x39 ? std::min<qsizetype>(4, s.size()) : 2;
}

// GB18030 through Qt 5's codecs (ICU's where Qt has it, Qt's own elsewhere), the planes
// beyond the first by their formula.
std::optional<QString> decodeGb18030(const QByteArray &bytes) {
    QTextCodec *codec = QTextCodec::codecForName("GB18030");
    if (!codec) {
        return std::nullopt;
    }
    QTextCodec::ConverterState state;
    QString text;
    qsizetype pending = 0;
    const auto flush = [&](qsizetype end) {
        text += codec->toUnicode(bytes.constData() + pending, int(end - pending), &state);
    };
    for (qsizetype i = 0; i < bytes.size();) {
        const QByteArrayView rest = QByteArrayView(bytes).sliced(i);
        if (const std::optional<char32_t> point = supplementary(rest)) {
            flush(i);
            text += QString::fromUcs4(&*point, 1);
            pending = i += 4;
        } else {
            i += sequenceLength(rest);
        }
    }
    flush(bytes.size());
    if (state.invalidChars > 0 || state.remainingChars > 0) {
        return std::nullopt;
    }
    return text;
}

struct Decoded {
    QString text;
    QString encoding;
    QString problem;
};

// A file whose lines are partly UTF-8 and partly not was put together from files of two
// encodings: no single reading of it is right.
bool mixedEncodings(const QByteArray &bytes) {
    bool utf8Chinese = false;
    bool notUtf8 = false;
    for (const QByteArray &line : bytes.split('\n')) {
        if (!hasHighBytes(line)) {
            continue;
        }
        (validUtf8(line) ? utf8Chinese : notUtf8) = true;
    }
    return utf8Chinese && notUtf8;
}

Decoded decode(const QByteArray &bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        const QByteArray rest = bytes.mid(3);
        if (!validUtf8(rest)) {
            return {{}, {}, tr("这个 CSV 文件标明是 UTF-8，却含有其他编码的文字，无法读取。")};
        }
        return {QString::fromUtf8(rest), QStringLiteral("UTF-8"), {}};
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                            : QStringDecoder::Utf16BE);
        QString text = decoder.decode(QByteArrayView(bytes).sliced(2));
        if (decoder.hasError()) {
            return {{}, {}, tr("这个 Unicode 文本文件已损坏，无法读取。")};
        }
        return {text, QStringLiteral("UTF-16"), {}};
    }
    if (validUtf8(bytes)) {
        return {QString::fromUtf8(bytes), QStringLiteral("UTF-8"), {}};
    }
    if (shapedAsUtf8(bytes)) {
        return {{},
                {},
                tr("这个 CSV 文件的 UTF-8 编码有误（含有不合规的字节序列），读出来会是乱码。"
                   "请在 Excel 中打开它，另存为“CSV UTF-8”后再导入。")};
    }
    if (mixedEncodings(bytes)) {
        return {{},
                {},
                tr("这个 CSV 文件中混用了两种文字编码（UTF-8 和 GBK），读出来会是乱码。"
                   "请在 Excel 中打开它，另存为“CSV UTF-8”后再导入。")};
    }
    if (std::optional<QString> text = decodeGb18030(bytes)) {
        return {*std::move(text), QStringLiteral("GB18030"), {}};
    }
    return {{}, {}, tr("无法识别这个文件的文字编码（既不是 UTF-8，也不是 GBK），无法导入。")};
}

QChar separatorOf(const QString &text) {
    const qsizetype end = text.indexOf(u'\n');
    const QStringView first = QStringView(text).left(end < 0 ? text.size() : end);
    const QChar candidates[] = {u',', u'\t', u';'};
    QChar best = u',';
    qsizetype most = 0;
    for (const QChar c : candidates) {
        if (const qsizetype n = first.count(c); n > most) {
            most = n;
            best = c;
        }
    }
    return best;
}

// The fields, row by row, into the sheet; false once a limit is passed.
bool parse(const QString &text, SheetBuilder &sheet) {
    const QChar separator = separatorOf(text);
    int row = 1;
    int column = 0;
    QString field;
    bool quoted = false;
    const auto endField = [&] {
        const bool kept = sheet.cell(row, column, field);
        field.clear();
        ++column;
        return kept;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty()) {
            quoted = true;
        } else if (c == separator) {
            if (!endField()) {
                return false;
            }
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
                ++i;
            }
            if (!endField()) {
                return false;
            }
            ++row;
            column = 0;
        } else {
            field += c;
        }
        if (field.size() > 1'000'000) {
            return sheet.fail(tr("第 %1 行的内容长得不像一份清单，文件可能已损坏。").arg(row));
        }
    }
    return endField();
}

}  // namespace

SheetRead ReadCsv(const QByteArray &bytes, const SheetLimits &limits) {
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16 && bytes.contains('\0')) {
        return {std::nullopt, tr("这个文件中含有空字符（NUL），不是正常的文本文件，无法导入。")};
    }
    const Decoded decoded = decode(bytes);
    if (!decoded.problem.isEmpty()) {
        return {std::nullopt, decoded.problem};
    }
    SheetBuilder sheet(limits);
    parse(decoded.text, sheet);
    return sheet.take(decoded.encoding);
}
