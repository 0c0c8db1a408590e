#pragma once

#include <QFont>

// The Chinese faces the windows ask for by name, with the CJK fonts of the machine as
// fallbacks, at a size in pixels.
namespace Fonts {

QFont heiTi(int pixelSize);   // "黑体": a sans-serif for titles
QFont songTi(int pixelSize);  // "宋体": a serif for figures

}  // namespace Fonts
