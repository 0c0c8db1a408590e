#include "Keys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace Keys {

void bindSave(QWidget *form, QWidget *scope, QAbstractButton *save,
              std::function<bool()> ownEnter) {
    const auto enter = [save, ownEnter] {
        // An open list (a completer's offers, a drop-down, a calendar) belongs to a field
        // of the form, so the shortcut sees Enter first: it goes to the list instead,
        // which takes its highlighted entry, as the operator means.
        if (QWidget *popup = QApplication::activePopupWidget()) {
            QWidget *target = popup->focusWidget() ? popup->focusWidget() : popup;
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(target, &key);
            }
            return;
        }
        if (ownEnter && ownEnter()) {
            return;
        }
        if (save->isEnabled()) {
            save->click();
        }
    };
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        bindKey(form, key, enter);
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
    auto *shortcut = new QShortcut(key, scope);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, scope, std::move(handler));
}

}  // namespace Keys
