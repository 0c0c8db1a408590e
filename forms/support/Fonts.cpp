/*
 * Builds the fonts from lists of family names, since the same typeface has different names, or a
 * substitute, from one system to another.
 */
#include "Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

namespace Fonts {

// Qt tries the families in order, so the Noto and WenQuanYi names count only where the earlier
// ones are not installed. The size is in pixels, so it does not vary with the device's resolution.
QFont heiTi(int pixelSize) {
    QFont font;
    font.setFamilies({QStringLiteral("黑体"), QStringLiteral("SimHei"),
                      QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("WenQuanYi Zen Hei")});
    font.setPixelSize(pixelSize);
    return font;
}

QFont songTi(int pixelSize) {
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN"),
                      QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(pixelSize);
    return font;
}

// The wanted names are the outer loop, so "Microsoft YaHei UI" wins even when "Microsoft YaHei" is
// installed and listed before it. Returns the spelling of the installed list, or an empty string
// when neither is there.
QString windowsUiFamily(const QStringList &installed) {
    for (const QString &wanted :
         {QStringLiteral("Microsoft YaHei UI"), QStringLiteral("Microsoft YaHei")}) {
        for (const QString &family : installed) {
            if (family.compare(wanted, Qt::CaseInsensitive) == 0) {
                return family;
            }
        }
    }
    return {};
}

void UseChineseUiFont() {
#ifdef Q_OS_WIN
    const QString family = windowsUiFamily(QFontDatabase::families());
    if (family.isEmpty()) {
        return;
    }
    // Starts from the current application font, so its size and weight stay and only the family
    // changes.
    QFont font = QApplication::font();
    font.setFamilies({family});
    QApplication::setFont(font);
#endif
}

}  // namespace Fonts
