#pragma once

#include <functional>

#include <QDialog>

class DatabaseGate;
class Prompter;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The login window, built entirely in code. Building it opens the database, so the
// settings exist (seeded on a first start) before the operator can type; with a gate
// whose check of the file is pending, the database is opened through the gate when the
// password is checked instead. One attempt: the window closes with OK for the right
// password and with cancel otherwise.
class TResourcelessLoginForm : public QDialog {
    Q_OBJECT
public:
    // With a prompter, a database error while the password is checked (a locked file) is
    // reported to the operator and the window stays open for another try.
    explicit TResourcelessLoginForm(Prompter *prompter = nullptr, QWidget *parent = nullptr,
                                    DatabaseGate *gate = nullptr);
    ~TResourcelessLoginForm() override;

    void btnLoginClick();
    // Sees every key of the window before its controls: Enter logs in from anywhere.
    bool FormKeyPress(QChar key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void checkPassword();
    // Opens the database through the gate once; false when the program must end.
    bool openThroughGate();
    int buildBanner(bool withPicture);
    void buildPasswordRow();

    Prompter *m_prompter = nullptr;
    DatabaseGate *m_gate = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblSlogan = nullptr;
    QLabel *imgEarth = nullptr;
    QWidget *pnlLogin = nullptr;
    QLabel *lblPassword = nullptr;
    QLineEdit *edtPassword = nullptr;
    QPushButton *btnLogin = nullptr;
};

// Shows the login window modally; true exactly when the right password was given.
// A database that cannot be opened escapes as DatabaseError. When opening a new
// database had the operator choose its administrator password just now (typed twice),
// passwordJustChosen says so and the login is not asked again: the operator goes on.
bool ShowLoginDialog(Prompter &prompter, DatabaseGate *gate = nullptr,
                     const std::function<bool()> &passwordJustChosen = {});
