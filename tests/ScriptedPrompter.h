#pragma once

#include "Prompter.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>

// The prompts of a test: every text is recorded, every question is answered from a
// queue (No when the queue is empty), and windows shown modally are recorded and
// handed to onShowModal (which returns the window's result; Rejected by default).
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

    void message(const QString &text) override { messages << text; }
    bool confirm(const QString &caption, const QString &text) override {
        confirmations << caption + u'|' + text;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    bool question(const QString &caption, const QString &text) override {
        questions << caption + u'|' + text;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    int showModal(QDialog &window) override {
        shown << &window;
        return onShowModal ? onShowModal(window) : int(QDialog::Rejected);
    }
    QString chooseFolder(const QString &, const QString &) override {
        return folders.isEmpty() ? QString() : folders.takeFirst();
    }
    bool openUrl(const QString &url) override {
        openedUrls << url;
        return true;
    }
    QString chooseSaveFile(const QString &, const QString &, const QString &) override {
        return saveFiles.isEmpty() ? QString() : saveFiles.takeFirst();
    }

    void clear() {
        messages.clear();
        confirmations.clear();
        questions.clear();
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
