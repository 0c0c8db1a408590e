// Renders the program's SVG images as PNG at build time, so the program itself needs no
// SVG library (the Windows build has none). Run by the build:
//   lanting_icons <icon.svg> <output folder>
//       writes lanting-<N>.png for every size of the desktop's icon theme and lanting.ico
//       (PNG images inside, as Windows reads them since Vista);
//   lanting_icons --images <output folder> <image.svg>...
//       writes <name>-<N>.png of every image at the sizes a toolbar and a menu ask for
//       between 100 % and 200 % scaling.
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <array>
#include <cstdio>
#include <vector>

namespace {

constexpr std::array<int, 7> kSizes{16, 24, 32, 48, 64, 128, 256};
constexpr std::array<int, 7> kImageSizes{16, 20, 24, 32, 40, 48, 64};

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

// Every image of the list at every toolbar size, named after its file.
int renderImages(const QStringList &args) {
    const QDir out(args[2]);
    QDir().mkpath(out.path());
    for (qsizetype i = 3; i < args.size(); ++i) {
        QSvgRenderer svg(args[i]);
        if (!svg.isValid()) {
            std::fprintf(stderr, "lanting_icons: cannot read %s\n", qPrintable(args[i]));
            return 1;
        }
        const QString name = QFileInfo(args[i]).completeBaseName();
        for (const int size : kImageSizes) {
            const QString path = out.filePath(QStringLiteral("%1-%2.png").arg(name).arg(size));
            if (!writeFile(path, renderPng(svg, size))) {
                std::fprintf(stderr, "lanting_icons: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    return 0;
}

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("--images")) {
        return renderImages(args);
    }
    if (args.size() != 3) {
        std::fprintf(stderr,
                     "usage: lanting_icons <icon.svg> <output folder>\n"
                     "       lanting_icons --images <output folder> <image.svg>...\n");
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
