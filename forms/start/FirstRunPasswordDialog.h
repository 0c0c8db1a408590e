#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class Prompter;

// Asked once, on the first start of an installation that configures no initial
// password: the operator chooses the administrator password, typed twice.
class FirstRunPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit FirstRunPasswordDialog(QWidget *parent = nullptr);

    QString password() const;
    void btnOkClick();

    // Shows the dialog modally; the chosen password, or none when cancelled.
    static std::optional<QString> ask(Prompter &prompter);

private:
    QLineEdit *edtNewPassword = nullptr;
    QLineEdit *edtConfirmPassword = nullptr;
    QLabel *lblError = nullptr;
};

// The password for a new database: the installation's initial_admin_password, or else
// the one the operator chooses through ask (the program passes this dialog).
std::optional<QString> InitialAdminPassword(const std::function<std::optional<QString>()> &ask);
