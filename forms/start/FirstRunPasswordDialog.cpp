/*
 * Supplies the administrator password for a new database. InitialAdminPassword takes the
 * configured one if there is one and otherwise calls the function it was given, for which
 * FirstRunPasswordDialog::ask is suited. The dialog closes with Accepted only through btnOkClick,
 * after its checks, so a password returned by ask is not empty and was typed the same twice. An
 * empty optional means that the operator cancelled.
 */
#include "FirstRunPasswordDialog.h"

#include "InstallConfig.h"
#include "MainImages.h"
#include "Prompter.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FirstRunPasswordDialog::FirstRunPasswordDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FirstRunPasswordDialog"));
    setWindowTitle(QStringLiteral("设置管理员密码"));
    setWindowIcon(MainImages::windowIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *intro = new QLabel(
        QStringLiteral("这是第一次启动，请设置管理员密码。\n以后每次启动都需要输入这个密码。"),
        this);
    intro->setObjectName(QStringLiteral("lblIntro"));

    edtNewPassword = new QLineEdit(this);
    edtNewPassword->setObjectName(QStringLiteral("edtNewPassword"));
    edtNewPassword->setEchoMode(QLineEdit::Password);
    edtNewPassword->setMinimumWidth(200);
    edtConfirmPassword = new QLineEdit(this);
    edtConfirmPassword->setObjectName(QStringLiteral("edtConfirmPassword"));
    edtConfirmPassword->setEchoMode(QLineEdit::Password);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("密码："), edtNewPassword);
    form->addRow(QStringLiteral("确认密码："), edtConfirmPassword);

    lblError = new QLabel(this);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setStyleSheet(QStringLiteral("color: #c0392b;"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    buttons->button(QDialogButtonBox::Ok)->setToolTip(QStringLiteral("确定（Enter）"));
    buttons->button(QDialogButtonBox::Cancel)->setToolTip(QStringLiteral("取消（Esc）"));
    // OK goes to btnOkClick and not straight to accept(), so a failed check leaves the dialog open
    // with its message.
    connect(buttons, &QDialogButtonBox::accepted, this, &FirstRunPasswordDialog::btnOkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(lblError);
    layout->addWidget(buttons);
    // The size hint is taken last, when the layout holds all the widgets; earlier it would be too
    // small.
    setFixedSize(sizeHint());
}

QString FirstRunPasswordDialog::password() const {
    return edtNewPassword->text();
}

void FirstRunPasswordDialog::btnOkClick() {
    // This check comes first because two empty fields are equal and would pass the comparison
    // below.
    if (edtNewPassword->text().isEmpty()) {
        lblError->setText(QStringLiteral("密码不能为空"));
        edtNewPassword->setFocus();
        return;
    }
    // The comparison is exact: "abc" and "abc " differ. Only the confirmation is cleared, so the
    // operator retypes one field and not both.
    if (edtNewPassword->text() != edtConfirmPassword->text()) {
        lblError->setText(QStringLiteral("两次输入的密码不一致"));
        edtConfirmPassword->clear();
        edtConfirmPassword->setFocus();
        return;
    }
    accept();
}

std::optional<QString> FirstRunPasswordDialog::ask(Prompter &prompter) {
    FirstRunPasswordDialog dialog;
    if (prompter.showModal(dialog) != QDialog::Accepted) {
        return std::nullopt;
    }
    // The text is copied out of the field before the dialog, a local object, is destroyed.
    return dialog.password();
}

std::optional<QString> InitialAdminPassword(const std::function<std::optional<QString>()> &ask) {
    const QString configured = InstallConfig::load().initialAdminPassword;
    // An empty setting counts as not configured. ask is called without a test, so it must hold a
    // function; its empty result on cancel is passed on unchanged.
    if (!configured.isEmpty()) {
        return configured;
    }
    return ask();
}
