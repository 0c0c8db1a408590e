#include "MainImages.h"

#include <QString>

#include <array>

// The images live in this static library; their registration must be pulled in by hand.
static void registerResources() {
    Q_INIT_RESOURCE(lanting);
}

namespace {

// The sizes the build draws each image at (cmake/LantingIcons.cmake): Qt takes the one
// that fits the toolbar or menu at the screen's scale, so nothing is scaled up blurred.
constexpr std::array<int, 7> kImageSizes{16, 20, 24, 32, 40, 48, 64};
constexpr std::array<int, 7> kIconSizes{16, 24, 32, 48, 64, 128, 256};

template <std::size_t N>
QIcon drawnIcon(const QString &name, const std::array<int, N> &sizes) {
    QIcon icon;
    for (const int size : sizes) {
        icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size), QSize(size, size));
    }
    return icon;
}

}  // namespace

namespace MainImages {

void ensureResources() {
    static const bool done = [] {
        registerResources();
        return true;
    }();
    (void)done;
}

QIcon icon(int index) {
    ensureResources();
    static const std::array<const char *, 5> names = {"customer", "add", "delete", "print-sheet",
                                                      "print-label"};
    if (index < 0 || index >= int(names.size())) {
        return {};
    }
    return drawnIcon(QString::fromLatin1(names[index]), kImageSizes);
}

QIcon windowIcon() {
    ensureResources();
    return drawnIcon(QStringLiteral("lanting"), kIconSizes);
}

}  // namespace MainImages
