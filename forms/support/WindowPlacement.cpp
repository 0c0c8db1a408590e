/*
 * Keeps window sizes and column layouts in a per-user ini file and applies them when a window
 * opens. Each entry is stored under the caller's key plus a suffix, so a window must save and
 * restore with the same key. A size is stored with the screen scale it was made at, and
 * restoreSize uses it only if both still suit the screen.
 */
#include "WindowPlacement.h"

#include <QHeaderView>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QWidget>

#include <cmath>

namespace WindowPlacement {

namespace {

// Empty means the user's own settings location. It is built on first use, and userSettings reads
// it at each call, so a change applies from the next call on.
QString &settingsFolder() {
    static QString folder;
    return folder;
}

// Title bar and borders, which the window's own size leaves out.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;

}  // namespace

QSettings userSettings() {
    if (!settingsFolder().isEmpty()) {
        return QSettings(settingsFolder() + QStringLiteral("/lanting-ui.ini"),
                         QSettings::IniFormat);
    }
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("lanting"),
                     QStringLiteral("lanting-ui"));
}

void setUserSettingsFolder(const QString &folder) {
    settingsFolder() = folder;
}

QSize fitOnScreen(const QWidget &window, QSize wish) {
    const QScreen *screen = window.screen();
    if (!screen) {
        return wish;
    }
    // A free area of 1920 by 1040 leaves 1904 by 1000 for the window's contents.
    const QSize room = screen->availableGeometry().size() - QSize(kFrameWidth, kFrameHeight);
    // The minimum size is applied last, so it wins even where the screen is smaller.
    return wish.boundedTo(room).expandedTo(window.minimumSize());
}

double screenScale(const QWidget &window) {
    const QScreen *screen = window.screen();
    // A pixel ratio of 1.5 at 96 dpi and a ratio of 1 at 144 dpi both give 1.5.
    return screen ? screen->devicePixelRatio() * screen->logicalDotsPerInch() / 96.0 : 1.0;
}

void restoreSize(QWidget &window, const QString &key, QSize wish) {
    // A size left at another scale (150 % against 100 %) or on a larger screen would open
    // the window cramped or too large: the fitted default serves then.
    const QSettings settings = userSettings();
    const QSize remembered = settings.value(key + QStringLiteral("/size")).toSize();
    bool scaleKnown = false;
    const double scale = settings.value(key + QStringLiteral("/scale")).toDouble(&scaleKnown);
    // Without a stored scale the size is not used. The tolerance absorbs small rounding
    // differences between the two doubles.
    const bool sameScale = scaleKnown && std::abs(scale - screenScale(window)) < 0.01;
    // Wishing for the largest size a widget can have yields the limit itself.
    const QSize room = fitOnScreen(window, QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    const bool fits = remembered.isValid() && remembered.width() <= room.width() &&
                      remembered.height() <= room.height();
    window.resize(fitOnScreen(window, sameScale && fits ? remembered : wish));
    if (const QScreen *screen = window.screen()) {
        // Must follow the resize, since rect() then has the new size. An 800 by 600 window in a
        // 1920 by 1040 area at the origin lands at 560, 220.
        window.move(screen->availableGeometry().center() - window.rect().center());
    }
}

void saveSize(const QWidget &window, const QString &key) {
    if (window.isMaximized() || window.isFullScreen()) {
        return;  // the normal size is what opens next time
    }
    QSettings settings = userSettings();
    settings.setValue(key + QStringLiteral("/size"), window.size());
    settings.setValue(key + QStringLiteral("/scale"), screenScale(window));
}

void restoreColumns(QHeaderView &header, const QString &key) {
    const QByteArray state = userSettings().value(key + QStringLiteral("/columns")).toByteArray();
    // With nothing stored, the header keeps the layout it already has.
    if (!state.isEmpty()) {
        header.restoreState(state);
    }
}

void saveColumns(const QHeaderView &header, const QString &key) {
    userSettings().setValue(key + QStringLiteral("/columns"), header.saveState());
}

QScrollArea *scrollable(QWidget *content, QWidget *parent) {
    auto *area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // The area takes ownership of content and deletes it with itself.
    area->setWidget(content);
    return area;
}

}  // namespace WindowPlacement
