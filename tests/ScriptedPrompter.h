#pragma once

#include "Notice.h"
#include "Prompter.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTest>

#include <functional>

// The prompts of a test: every text is recorded, every question is answered from a
// queue, and windows shown modally are recorded and handed to onShowModal (which
// returns the window's result; Rejected by default). A question the test did not expect
// (no answer queued) fails the test: an unexpected prompt is a fault, not a "No".
class ScriptedPrompter : public Prompter {
public:
    QStringList messages;
    QStringList confirmations;  // "caption|text"
    QStringList questions;      // "caption|text"
    QList<QDialog *> shown;
    QList<bool> answers;
    QStringList folders;    // answers to chooseFolder, in turn ("" = cancelled)
    QStringList saveFiles;  // answers to chooseSaveFile, in turn
    QStringList openedUrls;
    std::function<int(QDialog &)> onShowModal;

    void notify(const QString &caption, const QString &text, Icon icon) override {
        messages << text;
        notices << caption + u'|' + text;
        noticeIcons << icon;
    }
    QStringList notices;  // "caption|text" of every message
    // Successes are said at the foot of the window, as the program does, and recorded.
    void success(QWidget *where, const QString &text) override {
        successes << text;
        Notice::show(where, text);
    }
    void successWithAction(QWidget *where, const QString &text, const QString &actionText,
                           std::function<void()> action) override {
        successes << text;
        offeredActions << actionText;
        Notice::showWithAction(where, text, actionText, std::move(action));
    }
    QStringList successes;
    QStringList offeredActions;
    QList<Icon> noticeIcons;
    bool confirm(const QString &caption, const QString &text, Icon icon = Icon::Warning) override {
        confirmations << caption + u'|' + text;
        confirmIcons << icon;
        return answer(text);
    }
    bool question(const QString &caption, const QString &text) override {
        questions << caption + u'|' + text;
        return answer(text);
    }
    QList<Icon> confirmIcons;
    QStringList choices;       // "caption|text|choice/choice"
    QList<int> choiceAnswers;  // the index each choice takes, in turn
    int choose(const QString &caption, const QString &text, const QStringList &offered,
               int) override {
        choices << caption + u'|' + text + u'|' + offered.join(u'/');
        if (choiceAnswers.isEmpty()) {
            QTest::qFail(qPrintable(QStringLiteral("unscripted choice: ") + text), __FILE__,
                         __LINE__);
            return -1;
        }
        return choiceAnswers.takeFirst();
    }
    int showModal(QDialog &window) override {
        shown << &window;
        return onShowModal ? onShowModal(window) : int(QDialog::Rejected);
    }
    QStringList dialogStarts;  // where each folder or save-file dialog opened
    QString chooseFolder(const QString &, const QString &start) override {
        dialogStarts << start;
        return folders.isEmpty() ? QString() : folders.takeFirst();
    }
    bool openUrl(const QString &url) override {
        openedUrls << url;
        return true;
    }
    QString chooseSaveFile(const QString &, const QString &start, const QString &) override {
        dialogStarts << start;
        return saveFiles.isEmpty() ? QString() : saveFiles.takeFirst();
    }
    QStringList openFiles;  // answers to chooseOpenFile, in turn
    QString chooseOpenFile(const QString &, const QString &start, const QString &) override {
        dialogStarts << start;
        return openFiles.isEmpty() ? QString() : openFiles.takeFirst();
    }

    bool answer(const QString &text) {
        if (answers.isEmpty()) {
            QTest::qFail(qPrintable(QStringLiteral("unscripted question: ") + text), __FILE__,
                         __LINE__);
            return false;
        }
        return answers.takeFirst();
    }

    void clear() {
        messages.clear();
        successes.clear();
        notices.clear();
        noticeIcons.clear();
        confirmations.clear();
        questions.clear();
        choices.clear();
        shown.clear();
    }
};

// Finds a control by its object name or fails the test.
template <class T>
T *child(const QObject *parent, const char *name) {
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found) {
        qFatal("control %s not found", name);
    }
    return found;
}
