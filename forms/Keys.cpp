#include "Keys.h"

#include <QAbstractButton>
#include <QAction>
#include <QShortcut>
#include <QWidget>

namespace Keys {

void bindSave(QWidget *form, QWidget *scope, QAbstractButton *save,
              std::function<bool()> ownEnter) {
    const auto enter = [save, ownEnter] {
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
