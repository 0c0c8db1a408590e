#pragma once

#include <QKeySequence>

#include <functional>

class QAbstractButton;
class QAction;
class QWidget;

// The keyboard of the windows: what Enter, Ctrl+S and the other keys do, set up alike
// everywhere so an operator who types all day can work without the mouse.
namespace Keys {

// Enter (either key) anywhere in form, and Ctrl+S anywhere in scope, press save, as a
// click would. Where form holds a field in which Enter means something of its own,
// `ownEnter` says so: it gets the key instead (and returns true when it took it).
void bindSave(QWidget *form, QWidget *scope, QAbstractButton *save,
              const std::function<bool()> &ownEnter = {});

// The action's keys, active while the focus is in scope (the window, the tab, or just a
// list); the tooltip and the menus show the first of them.
void bindAction(QWidget *scope, QAction *action, const QList<QKeySequence> &keys);

// A key of its own on scope (with its children), for what no action stands for.
void bindKey(QWidget *scope, const QKeySequence &key, std::function<void()> handler);

}  // namespace Keys
