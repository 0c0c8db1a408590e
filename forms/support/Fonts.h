#pragma once

#include <QFont>

// The Chinese faces the windows ask for by name, with the CJK fonts of the machine as
// fallbacks, at a size in pixels.
namespace Fonts {

QFont heiTi(int pixelSize);   // "黑体": a sans-serif for titles
QFont songTi(int pixelSize);  // "宋体": a serif for figures

// The face of the program's windows on Windows, of the families installed: 微软雅黑
// (Microsoft YaHei UI, on every Chinese Windows since 7, then Microsoft YaHei), or
// nothing, when the system's own is to stay. (Qt's default there, "MS Shell Dlg 2", is
// 宋体 on a Chinese Windows: a serif, and thin at small sizes.)
QString windowsUiFamily(const QStringList &installed);

// Sets the application's font to windowsUiFamily() at the system's size, on Windows; the
// printed sheets keep their own fonts. Call once, after the application object exists.
void UseChineseUiFont();

}  // namespace Fonts
