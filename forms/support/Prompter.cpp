/*
 * Puts the program's questions and messages on screen with Qt's message boxes and file dialogs,
 * and hands successes to the notice at the window's foot. The modal calls block until the operator
 * answers and turn the answer into a plain value: a bool, an index or a path, where an empty path
 * means cancelled. File dialogs are built by free functions and run by one shared helper, so
 * building one never shows it. OfferToOpenFolder works through the Prompter interface alone and so
 * runs with any implementation.
 */
#include "Prompter.h"

#include "Notice.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include "AppInfo.h"

namespace {

QWidget *owner() {
    // Looked up at each call, so a box opened from a dialog lies over that dialog. It is null
    // while no window of the program is active, and the box then has no parent.
    return QApplication::activeWindow();
}

QMessageBox::Icon boxIcon(Prompter::Icon icon) {
    switch (icon) {
        case Prompter::Icon::None:
            return QMessageBox::NoIcon;
        case Prompter::Icon::Information:
            return QMessageBox::Information;
        case Prompter::Icon::Warning:
            return QMessageBox::Warning;
        case Prompter::Icon::Critical:
            return QMessageBox::Critical;
        case Prompter::Icon::Question:
            return QMessageBox::Question;
    }
    // Reached only by a value outside the enumerators.
    return QMessageBox::NoIcon;
}

}  // namespace

QString MessageCaption() {
    return ProgramTitle();
}

void Prompter::message(const QString &text) {
    // Not virtual itself: it passes through notify(), so an implementation needs to handle plain
    // messages in one place only.
    notify(MessageCaption(), text, Icon::None);
}

void WidgetPrompter::notify(const QString &caption, const QString &text, Icon icon) {
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, owner());
    box.exec();
}

bool WidgetPrompter::confirm(const QString &caption, const QString &text, Icon icon) {
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No, owner());
    // A deletion is never the default: Enter must not delete by accident.
    box.setDefaultButton(QMessageBox::No);
    // Escape counts as No, since that is the only button of the box with a rejecting role.
    return box.exec() == QMessageBox::Yes;
}

bool WidgetPrompter::question(const QString &caption, const QString &text) {
    // Unlike confirm(), no default button is set here, so Qt picks it.
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    owner());
    return box.exec() == QMessageBox::Yes;
}

int WidgetPrompter::choose(const QString &caption, const QString &text, const QStringList &choices,
                           int defaultChoice) {
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton, owner());
    QList<QAbstractButton *> buttons;
    for (const QString &choice : choices) {
        // Buttons are kept in the order of choices, whatever order the platform lays them out in,
        // so the index returned below matches the caller's list.
        buttons << box.addButton(choice, QMessageBox::ActionRole);
    }
    // An index out of range, such as -1, names no default and leaves the choice to Qt.
    if (defaultChoice >= 0 && defaultChoice < buttons.size()) {
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons[defaultChoice]));
    }
    box.exec();
    // With two choices, clicking the second gives 1; a clicked button that is not in the list
    // gives -1.
    return int(buttons.indexOf(box.clickedButton()));
}

void WidgetPrompter::success(QWidget *where, const QString &text) {
    Notice::show(where, text);
}

void WidgetPrompter::successWithAction(QWidget *where, const QString &text,
                                       const QString &actionText, std::function<void()> action) {
    Notice::showWithAction(where, text, actionText, std::move(action));
}

bool WidgetPrompter::openUrl(const QString &url) {
    return QDesktopServices::openUrl(QUrl(url));
}

int WidgetPrompter::showModal(QDialog &window) {
    return window.exec();
}

namespace {

// The platform's own dialog where it has one (Windows); elsewhere Qt's, made Chinese by
// the translations and the locale (see ChineseEverywhere).
void useNativeWhereThereIsOne(QFileDialog &dialog) {
#ifndef Q_OS_WIN
    // Must be set before the dialog is shown, which is why the builders below do it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#else
    Q_UNUSED(dialog);
#endif
}

QString chosen(QFileDialog &dialog) {
    // Checks the list as well as the result, because constFirst() on an empty list is undefined.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace

std::unique_ptr<QFileDialog> NewFolderDialog(QWidget *owner, const QString &caption,
                                             const QString &start) {
    auto dialog = std::make_unique<QFileDialog>(owner, caption, start);
    // ShowDirsOnly takes effect only in this mode, so the two belong together.
    dialog->setFileMode(QFileDialog::Directory);
    // Hidden folders are not offered (QFileDialog's default without the Hidden filter).
    dialog->setOption(QFileDialog::ShowDirsOnly);
    useNativeWhereThereIsOne(*dialog);
    return dialog;
}

std::unique_ptr<QFileDialog> NewSaveFileDialog(QWidget *owner, const QString &caption,
                                               const QString &start, const QString &filter) {
    auto dialog = std::make_unique<QFileDialog>(owner, caption, start, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile allows a name that does not exist yet; for one that does, Qt's default question
    // before overwriting stays on.
    dialog->setFileMode(QFileDialog::AnyFile);
    useNativeWhereThereIsOne(*dialog);
    return dialog;
}

std::unique_ptr<QFileDialog> NewOpenFileDialog(QWidget *owner, const QString &caption,
                                               const QString &start, const QString &filter) {
    auto dialog = std::make_unique<QFileDialog>(owner, caption, start, filter);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Exactly one file, and it must exist, so a mistyped name is not accepted.
    dialog->setFileMode(QFileDialog::ExistingFile);
    useNativeWhereThereIsOne(*dialog);
    return dialog;
}

QString WidgetPrompter::chooseFolder(const QString &caption, const QString &start) {
    // The temporary dialog lives until the end of the full expression, so it outlasts exec() and
    // the reading of its selection and is then destroyed.
    return chosen(*NewFolderDialog(owner(), caption, start));
}

QString WidgetPrompter::chooseSaveFile(const QString &caption, const QString &start,
                                       const QString &filter) {
    return chosen(*NewSaveFileDialog(owner(), caption, start, filter));
}

QString WidgetPrompter::chooseOpenFile(const QString &caption, const QString &start,
                                       const QString &filter) {
    return chosen(*NewOpenFileDialog(owner(), caption, start, filter));
}

void OfferToOpenFolder(Prompter &prompter, QWidget *where, const QString &written,
                       const QString &path) {
    // Both values are filled in by one arg() call, so a %1 or %2 within the path is not replaced.
    const QString text = QStringLiteral("%1：%2").arg(written, QDir::toNativeSeparators(path));
    // The action runs later, from the notice, so path is copied; prompter is held by reference and
    // must outlive the notice.
    prompter.successWithAction(where, text, QStringLiteral("打开文件夹"), [&prompter, path] {
        prompter.openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()).toString());
    });
}
