// Renders the program's SVG icon as the PNG sizes of the desktop's icon theme and as a
// Windows .ico (PNG images inside, as Windows reads them since Vista). Run by the build:
//   lanting_icons <icon.svg> <output folder>
// writes lanting-<N>.png for every size and lanting.ico.
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <array>
#include <cstdio>
#include <vector>

namespace {

constexpr std::array<int, 7> kSizes{16, 24, 32, 48, 64, 128, 256};

QByteArray renderPng(QSvgRenderer &svg, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        svg.render(&painter, QRectF(0, 0, size, size));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

void append16(QByteArray &out, quint16 value) {
    const quint16 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), 2);
}

void append32(QByteArray &out, quint32 value) {
    const quint32 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), 4);
}

// ICONDIR, one ICONDIRENTRY per image, then the images.
QByteArray iconFile(const std::vector<std::pair<int, QByteArray>> &images) {
    QByteArray out;
    append16(out, 0);  // reserved
    append16(out, 1);  // an icon
    append16(out, quint16(images.size()));
    quint32 offset = quint32(6 + 16 * images.size());
    for (const auto &[size, png] : images) {
        out.append(char(size >= 256 ? 0 : size));  // 0 stands for 256
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(0));  // no palette
        out.append(char(0));  // reserved
        append16(out, 1);     // colour planes
        append16(out, 32);    // bits per pixel
        append32(out, quint32(png.size()));
        append32(out, offset);
        offset += quint32(png.size());
    }
    for (const auto &image : images) {
        out.append(image.second);
    }
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: lanting_icons <icon.svg> <output folder>\n");
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "lanting_icons: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QDir out(args[2]);
    QDir().mkpath(out.path());
    std::vector<std::pair<int, QByteArray>> images;
    for (const int size : kSizes) {
        const QByteArray png = renderPng(svg, size);
        if (!writeFile(out.filePath(QStringLiteral("lanting-%1.png").arg(size)), png)) {
            std::fprintf(stderr, "lanting_icons: cannot write into %s\n", qPrintable(out.path()));
            return 1;
        }
        images.emplace_back(size, png);
    }
    if (!writeFile(out.filePath(QStringLiteral("lanting.ico")), iconFile(images))) {
        std::fprintf(stderr, "lanting_icons: cannot write the .ico\n");
        return 1;
    }
    return 0;
}
