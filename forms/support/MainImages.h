#pragma once

#include <QIcon>

// The image list of the main window: 0 customer, 1 add, 2 delete, 3 print order sheet,
// 4 print labels. Drawn from vector images at build time, at every size a screen scale
// asks for, so they stay sharp.
namespace MainImages {

enum Index { Customer = 0, Add = 1, Delete = 2, PrintSheet = 3, PrintLabel = 4 };

// Registers the embedded images (also the login picture "earth"); idempotent.
void ensureResources();
QIcon icon(int index);
QIcon windowIcon();

}  // namespace MainImages
