#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include <memory>

class QDialog;
class QFileDialog;
class QWidget;

// Every message box, confirmation, file or folder choice and modal showing of another
// window goes through this, so tests can answer them and read what was said.
class Prompter {
public:
    virtual ~Prompter() = default;

    enum class Icon { None, Information, Warning, Critical, Question };
    // A modal message with one OK button, the program's title as caption and no icon.
    void message(const QString &text);
    // The same with a caption and an icon of its own (the start-up messages).
    virtual void notify(const QString &caption, const QString &text, Icon icon) = 0;
    // A success, said without stopping the work: a notice at the foot of where's window
    // that fades (Notice). Errors, warnings and questions stay modal.
    virtual void success(QWidget *where, const QString &text) = 0;
    // The same with something to do about it (打开文件夹): a link in the notice, and its
    // key (Notice::ActionKey) while it shows.
    virtual void successWithAction(QWidget *where, const QString &text, const QString &actionText,
                                   std::function<void()> action) = 0;
    // A modal Yes/No confirmation, No by default so Enter never deletes; true for Yes.
    virtual bool confirm(const QString &caption, const QString &text,
                         Icon icon = Icon::Warning) = 0;
    // A modal Yes/No question with the question icon; true for Yes.
    virtual bool question(const QString &caption, const QString &text) = 0;
    // A modal choice among buttons with these texts, the warning icon and the given
    // default; the index chosen, or -1 when the operator closed the box (Escape).
    virtual int choose(const QString &caption, const QString &text, const QStringList &choices,
                       int defaultChoice) = 0;
    // Shows the window modally and returns its result code.
    virtual int showModal(QDialog &window) = 0;
    // A folder chosen by the operator, or empty when cancelled.
    virtual QString chooseFolder(const QString &caption, const QString &start) = 0;
    // Opens a web address in the default browser.
    virtual bool openUrl(const QString &url) = 0;
    // A file name to save to, or empty when cancelled.
    virtual QString chooseSaveFile(const QString &caption, const QString &start,
                                   const QString &filter) = 0;
    // An existing file to read, or empty when cancelled.
    virtual QString chooseOpenFile(const QString &caption, const QString &start,
                                   const QString &filter) = 0;
};

// The real prompts: Qt's message boxes and dialogs, over the active window.
class WidgetPrompter : public Prompter {
public:
    void notify(const QString &caption, const QString &text, Icon icon) override;
    void success(QWidget *where, const QString &text) override;
    void successWithAction(QWidget *where, const QString &text, const QString &actionText,
                           std::function<void()> action) override;
    bool confirm(const QString &caption, const QString &text, Icon icon = Icon::Warning) override;
    bool question(const QString &caption, const QString &text) override;
    int choose(const QString &caption, const QString &text, const QStringList &choices,
               int defaultChoice) override;
    int showModal(QDialog &window) override;
    QString chooseFolder(const QString &caption, const QString &start) override;
    bool openUrl(const QString &url) override;
    QString chooseSaveFile(const QString &caption, const QString &start,
                           const QString &filter) override;
    QString chooseOpenFile(const QString &caption, const QString &start,
                           const QString &filter) override;
};

// The folder and save-file dialogs WidgetPrompter shows, made here so a test can open
// them and read what they say.
std::unique_ptr<QFileDialog> NewFolderDialog(QWidget *owner, const QString &caption,
                                             const QString &start);
std::unique_ptr<QFileDialog> NewSaveFileDialog(QWidget *owner, const QString &caption,
                                               const QString &start, const QString &filter);
std::unique_ptr<QFileDialog> NewOpenFileDialog(QWidget *owner, const QString &caption,
                                               const QString &start, const QString &filter);

// After a file was written: a notice at the foot of where's window names it and offers
// 打开文件夹 (a link, and Ctrl+Shift+O while it shows); no question stops the work.
void OfferToOpenFolder(Prompter &prompter, QWidget *where, const QString &written,
                       const QString &path);

// The caption of plain messages: the application's title.
QString MessageCaption();
