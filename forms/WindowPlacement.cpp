/*
 * Remembers window sizes and column layouts between runs in an INI file and fits windows to the
 * screen. The save and restore functions pair up through the same key, under which "/size" and
 * "/columns" are stored. Each access builds a fresh QSettings through userSettings(), so a folder
 * set by setUserSettingsFolder() applies from the next access on and should be set before the
 * first restore.
 */
#include "WindowPlacement.h"

#include <QHeaderView>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QWidget>

namespace WindowPlacement {

namespace {

QString &settingsFolder() {
    // A local static is created on first use, so the folder is ready even if asked for during
    // start-up. The reference lets the setter assign to it.
    static QString folder;
    return folder;
}

// Title bar and borders, which the window's own size leaves out.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;

}  // namespace

// QSettings cannot be copied; returning it by value works because C++17 constructs it directly in
// the caller. As a temporary it writes its changes when the statement ends.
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
    const QSize room = screen->availableGeometry().size() - QSize(kFrameWidth, kFrameHeight);
    // The order matters: the minimum size wins over the screen. With 1366 x 728 available the room
    // is 1350 x 688, so a wish of 1400 x 900 gives 1350 x 688, but a minimum width of 1360 gives
    // 1360 x 688.
    return wish.boundedTo(room).expandedTo(window.minimumSize());
}

void restoreSize(QWidget &window, const QString &key, QSize wish) {
    const QSize remembered = userSettings().value(key + QStringLiteral("/size")).toSize();
    // A missing entry reads as an invalid size, which selects the wish. A remembered size is
    // fitted too, since the screen may be smaller now.
    window.resize(fitOnScreen(window, remembered.isValid() ? remembered : wish));
    if (const QScreen *screen = window.screen()) {
        // Comes after the resize, because the centring uses the new size.
        window.move(screen->availableGeometry().center() - window.rect().center());
    }
}

void saveSize(const QWidget &window, const QString &key) {
    if (window.isMaximized() || window.isFullScreen()) {
        return;  // the normal size is what opens next time
    }
    userSettings().setValue(key + QStringLiteral("/size"), window.size());
}

void restoreColumns(QHeaderView &header, const QString &key) {
    const QByteArray state = userSettings().value(key + QStringLiteral("/columns")).toByteArray();
    if (!state.isEmpty()) {
        // The state holds widths, order and hidden columns, so it overrides what was set up before
        // this call.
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
    // The area takes ownership of the content and, being resizable, stretches it to the visible
    // space, with scroll bars once its minimum size no longer fits.
    area->setWidget(content);
    return area;
}

}  // namespace WindowPlacement
