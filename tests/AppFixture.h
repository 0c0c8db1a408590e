#pragma once

#include "AppWindows.h"
#include "ChineseEverywhere.h"
#include "FakePrintService.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

// The widget that has the keyboard focus. Where no widget has it yet (a window that was
// just shown, or one that gets the keyboard back after a window closed, is made active
// only when the platform says so, later on a loaded machine), waits for it, up to ten
// seconds, making the modal window active when there is one, else the window that had
// the keyboard last; nullptr after that.
inline QWidget *AwaitFocusWidget() {
    // The window that had the keyboard last: a progress window that closed (a file read,
    // an import) gives it back only when the platform says so.
    static QPointer<QWidget> lastWindow;
    static const bool watching = [] {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
            if (now) {
                lastWindow = now->window();
            }
        });
        return true;
    }();
    (void)watching;
    const auto focus = [] {
        QWidget *popup = QApplication::activePopupWidget();
        if (popup) {
            return popup->focusWidget() ? popup->focusWidget() : popup;
        }
        return QApplication::focusWidget();
    };
    if (!focus()) {
        QWidget *window = QApplication::activeModalWidget();
        if (!window && lastWindow && lastWindow->isVisible()) {
            window = lastWindow;
        }
        if (window) {
            window->activateWindow();
            QApplication::setActiveWindow(window);
        }
        (void)QTest::qWaitFor([&] { return focus() != nullptr; }, 10000);
    }
    return focus();
}

// Text as the operator types it into the focused widget: ASCII key by key, anything
// else as an input method's commit. False (with the failure reported) when no widget has
// the keyboard: the caller's QVERIFY then ends the test, which cannot go on.
[[nodiscard]] inline bool TypeIntoFocus(const QString &text) {
    QWidget *target =
        QApplication::focusWidget() ? QApplication::focusWidget() : AwaitFocusWidget();
    if (!target) {
        QTest::qFail("no widget has the keyboard focus", __FILE__, __LINE__);
        return false;
    }
    bool ascii = true;
    for (const QChar c : text) {
        ascii = ascii && c.unicode() < 0x80;
    }
    if (ascii) {
        QTest::keyClicks(target, text);
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(target, &commit);
    }
    QApplication::processEvents();
    return true;
}

// A key as a real keyboard sends it: to an open list (offers, drop-down, calendar) first,
// else to the focused widget. False as TypeIntoFocus.
[[nodiscard]] inline bool KeyIntoFocus(Qt::Key key,
                                       Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget *target = AwaitFocusWidget();
    if (!target) {
        QTest::qFail("no widget has the keyboard focus", __FILE__, __LINE__);
        return false;
    }
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
    return true;
}

// The control, or a part of it (a combo box's text field), has the keyboard focus.
inline bool HasFocus(const QWidget *control) {
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == control || control->isAncestorOf(focus));
}

// A database, the scripted prompts and every window of the program, as after a login.
struct App {
    explicit App(const std::function<void()> &prepare = {}) : db(true) {
        UseChineseEverywhere();
        // Window sizes and column widths start from the program's own, every test.
        WindowPlacement::setUserSettingsFolder(db.dir());
        if (prepare) {
            prepare();
        }
        windows = std::make_unique<AppWindows>(prompter, printer);
        main().show();
        QApplication::setActiveWindow(&main());
        // Checked without QVERIFY, which would return from the constructor and let the
        // test go on with a fixture it believes ready.
        if (!QTest::qWaitForWindowActive(&main())) {
            QTest::qFail("the main window did not become active", __FILE__, __LINE__);
        }
    }
    ~App() {
        windows.reset();
        WindowPlacement::setUserSettingsFolder(QString());
    }
    App(const App &) = delete;
    App &operator=(const App &) = delete;
    TfrmMain &main() { return windows->frmMain; }
    template <class T>
    T *find(const char *name) {
        return child<T>(&main(), name);
    }
    QAction *action(const char *name) { return find<QAction>(name); }
    // Brings a tab to the front, as the operator's click on it does.
    void showTab(const char *name) {
        auto *tabs = find<QTabWidget>("pcnMain");
        tabs->setCurrentWidget(find<QWidget>(name));
        QApplication::processEvents();
    }

    TestDatabase db;
    ScriptedPrompter prompter;
    FakePrintService printer;
    std::unique_ptr<AppWindows> windows;
};
