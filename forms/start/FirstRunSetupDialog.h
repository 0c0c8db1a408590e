#pragma once

#include <QDialog>

class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class Prompter;

// Asked once, on the first start with a new database (after the administrator password,
// or at once when lanting.ini gives it): the company's name, printed on every sheet and
// label, and the folder of the daily backup, which is then switched on. "以后再说"
// keeps what a new database starts with; the settings tab changes both later.
class FirstRunSetupDialog : public QDialog {
    Q_OBJECT
public:
    FirstRunSetupDialog(Prompter &prompter, QWidget *parent = nullptr);

    // The folder offered first: "备份" in the data folder.
    static QString defaultBackupFolder();
    void btnSetupOkClick();
    void btnSetupChooseFolderClick();

    // Shows the dialog when the database was created by this start; saves what was
    // given. True when the operator confirmed.
    static bool askIfNew(Prompter &prompter);

private:
    QFormLayout *buildFields();
    QDialogButtonBox *buildButtons();

    Prompter &m_prompter;
    QLineEdit *edtSetupCompanyName = nullptr;
    QLineEdit *edtSetupBackupTo = nullptr;
    QLabel *lblSetupError = nullptr;
};
