#include "MainImages.h"

#include <QString>

#include <array>

// The images live in this static library; their registration must be pulled in by hand.
static void registerResources() {
    Q_INIT_RESOURCE(lanting);
}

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
    static const std::array<const char *, 5> files = {
        ":/icons/customer.svg", ":/icons/add.svg", ":/icons/delete.svg", ":/icons/print-sheet.svg",
        ":/icons/print-label.svg"};
    if (index < 0 || index >= int(files.size())) {
        return {};
    }
    return QIcon(QString::fromLatin1(files[index]));
}

QIcon windowIcon() {
    ensureResources();
    return QIcon(QStringLiteral(":/icons/app.svg"));
}

}  // namespace MainImages
