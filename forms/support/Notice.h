#pragma once

#include <QString>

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

// The window's notice (named "lblNotice"), or none before its first notice.
QLabel *of(const QWidget *window);

}  // namespace Notice
