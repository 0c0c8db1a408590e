#pragma once

#include <QString>

#include <functional>

class QLabel;
class QWidget;

// A success said without stopping the work: the text shows at the foot of the window
// that did the work, over its contents, for a few seconds, then fades. A screen reader
// announces it (an alert of the notice's own). Errors, warnings and questions stay
// modal message boxes (Prompter).
namespace Notice {

// How long a notice stays before it fades.
constexpr int ShownMilliseconds = 4000;

// Shows text at the foot of where's window; a notice still showing there is replaced.
void show(QWidget *where, const QString &text);
// The same with something to do about it: actionText as a link after the text, and
// Ctrl+Shift+O doing it too while the notice shows (twice as long as a plain one).
void showWithAction(QWidget *where, const QString &text, const QString &actionText,
                    std::function<void()> action);
constexpr const char *ActionKey = "Ctrl+Shift+O";

// The window's notice (named "lblNotice"), or none before its first notice.
QLabel *of(const QWidget *window);

}  // namespace Notice
