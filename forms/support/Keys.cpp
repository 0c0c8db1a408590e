#include "Keys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

namespace Keys {

namespace {

QShortcut *newShortcut(QWidget *scope, const QKeySequence &key, std::function<void()> handler) {
    auto *shortcut = new QShortcut(key, scope);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, scope, std::move(handler));
    return shortcut;
}

// Whether the Enter being handled was pressed while a list was open. A drop-down's list
// takes its entry as the key is offered to it, closes, and leaves the key unaccepted, so
// the form's shortcut still sees it afterwards: it must then do nothing more.
class PopupEnterWatch : public QObject {
public:
    using QObject::QObject;
    bool pressedInPopup = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::ShortcutOverride || type == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (type == QEvent::KeyRelease) {
                    pressedInPopup = false;
                } else if (QApplication::activePopupWidget()) {
                    pressedInPopup = true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

PopupEnterWatch &popupEnterWatch() {
    static PopupEnterWatch *watch = [] {
        auto *w = new PopupEnterWatch(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(w);
        return w;
    }();
    return *watch;
}

// Enter for the open list (a completer's offers, a drop-down, a calendar) of a field of
// the form: the form's shortcut saw the key first, so it is sent on to the list with the
// shortcuts set aside, and the list takes its highlighted entry.
void enterIntoPopup(QWidget *popup, const std::vector<QPointer<QShortcut>> &shortcuts) {
    QWidget *target = popup->focusWidget() ? popup->focusWidget() : popup;
    for (const QPointer<QShortcut> &s : shortcuts) {
        if (s) {
            s->setEnabled(false);
        }
    }
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target, &key);
    }
    for (const QPointer<QShortcut> &s : shortcuts) {
        if (s) {
            s->setEnabled(true);
        }
    }
}

}  // namespace

void bindSave(QWidget *form, QWidget *scope, QAbstractButton *save,
              const std::function<bool()> &ownEnter) {
    auto shortcuts = std::make_shared<std::vector<QPointer<QShortcut>>>();
    popupEnterWatch();
    const auto enter = [save, ownEnter, shortcuts] {
        const bool forPopup = std::exchange(popupEnterWatch().pressedInPopup, false);
        if (QWidget *popup = QApplication::activePopupWidget()) {
            enterIntoPopup(popup, *shortcuts);
            return;
        }
        if (forPopup) {
            return;  // the list took the key and is gone
        }
        if (ownEnter && ownEnter()) {
            return;
        }
        if (save->isEnabled()) {
            save->click();
        }
    };
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        shortcuts->push_back(newShortcut(form, key, enter));
    }
    bindKey(scope, QKeySequence::Save, [save] {
        if (save->isEnabled()) {
            save->click();
        }
    });
    save->setToolTip(save->text() + QStringLiteral("（Enter 或 Ctrl+S）"));
}

void bindAction(QWidget *scope, QAction *action, const QList<QKeySequence> &keys) {
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    scope->addAction(action);
    if (!keys.isEmpty()) {
        action->setToolTip(action->text() + QStringLiteral("（") +
                           keys.first().toString(QKeySequence::NativeText) + QStringLiteral("）"));
    }
}

void bindKey(QWidget *scope, const QKeySequence &key, std::function<void()> handler) {
    newShortcut(scope, key, std::move(handler));
}

}  // namespace Keys
