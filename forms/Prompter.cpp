/*
 * Puts the program's messages, questions and file choices in front of the operator.
 * Prompter::message() goes through the virtual notify(), so a different prompter can answer
 * without showing windows, while WidgetPrompter uses real Qt dialogs. Those dialogs are modal:
 * each call returns only after the operator has answered.
 */
#include "Prompter.h"

#include "AppInfo.h"
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace {

QWidget *owner() {
    // Null when no window of the program is active; the dialog then opens without an owner.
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
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // when a new icon lacks a case.
    return QMessageBox::NoIcon;
}

}  // namespace

QString MessageCaption() {
    return ProgramTitle();
}

void Prompter::message(const QString &text) {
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
    // Closing the box with Escape counts as No, so only a press of Yes gives true.
    return box.exec() == QMessageBox::Yes;
}

bool WidgetPrompter::question(const QString &caption, const QString &text) {
    // Unlike in confirm(), no default button is set, so Qt picks one and Enter may answer Yes. Use
    // confirm() for anything that destroys data.
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    owner());
    return box.exec() == QMessageBox::Yes;
}

bool WidgetPrompter::openUrl(const QString &url) {
    // True means that the system accepted the request, not that the page was shown.
    return QDesktopServices::openUrl(QUrl(url));
}

int WidgetPrompter::showModal(QDialog &window) {
    // The caller keeps ownership of the window and can read its fields after this returns.
    return window.exec();
}

QString WidgetPrompter::chooseFolder(const QString &caption, const QString &start) {
    // Hidden folders are not offered (that is QFileDialog's default without the Hidden filter).
    return QFileDialog::getExistingDirectory(
        owner(), caption, start, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

QString WidgetPrompter::chooseSaveFile(const QString &caption, const QString &start,
                                       const QString &filter) {
    // Gives an empty string on cancel. The filter does not add an extension to a typed name;
    // ExportToExcel() appends its own.
    return QFileDialog::getSaveFileName(owner(), caption, start, filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}
