/*
 * Builds fonts from ordered family lists: Qt moves on to the next name when a face is not
 * installed, so the preferred face comes first.
 */
#include "Fonts.h"

#include <QStringList>

namespace Fonts {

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
    // The last two are sans-serif, reached only when none of the serif faces before them is
    // installed.
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN"),
                      QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace Fonts
