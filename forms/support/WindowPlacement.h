#pragma once

#include <QString>

class QAbstractItemView;
class QHeaderView;
class QScrollArea;
class QSettings;
class QSize;
class QWidget;

// Window sizes that suit the operator's screen, remembered between starts.
namespace WindowPlacement {

// The per-user settings of the window layout (sizes, column widths). Never the
// database: one installation's database may be shared by several people and screens.
QSettings userSettings();
// Tests point the per-user settings at a folder of their own.
void setUserSettingsFolder(const QString &folder);

// The size a window opens with: its own wish, made smaller where the screen's free
// area (without the task bar and the window frame) is smaller.
QSize fitOnScreen(const QWidget &window, QSize wish);

// Opens the window at the size the operator left it with, when that was at this scale
// and still fits the screen (else at wish, fitted), centred on its screen; saveSize
// records the size and the scale at close.
void restoreSize(QWidget &window, const QString &key, QSize wish);
void saveSize(const QWidget &window, const QString &key);
// The screen's scale as the operator set it: 1 at 100 %, 1.5 at 150 %.
double screenScale(const QWidget &window);

// The column widths the operator dragged, restored and kept the same way.
void restoreColumns(QHeaderView &header, const QString &key);
void saveColumns(const QHeaderView &header, const QString &key);

// The content of a window in a frameless scroll area: it grows with the window, and on a
// screen too small for it (a large scale factor) the window stays usable by scrolling.
QScrollArea *scrollable(QWidget *content, QWidget *parent);

}  // namespace WindowPlacement
