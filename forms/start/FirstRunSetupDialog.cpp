/*
 * Collects the company name and the backup folder on a first start and writes them to the
 * settings. The constructor puts the window together from buildFields and buildButtons; the folder
 * button only changes the text of its field, and nothing is created or saved until btnSetupOkClick
 * has accepted both entries. askIfNew is the way in: it shows the dialog only for a newly created
 * database.
 */
#include "FirstRunSetupDialog.h"

#include "AppPaths.h"
#include "HandlerGuard.h"
#include "MainImages.h"
#include "Prompter.h"
#include "umdlMain.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

Q_LOGGING_CATEGORY(lcFirstRun, "lanting.firstrun")

QLineEdit *namedField(QWidget *parent, const char *name) {
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setMinimumWidth(320);
    return field;
}

}  // namespace

FirstRunSetupDialog::FirstRunSetupDialog(Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter) {
    setObjectName(QStringLiteral("frmFirstRunSetup"));
    setWindowTitle(QStringLiteral("首次使用设置"));
    setWindowIcon(MainImages::windowIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *intro = new QLabel(QStringLiteral("欢迎使用！请填写公司名称和备份目录。\n"
                                            "公司名称打印在出库单和标签上；选好备份目录后，"
                                            "程序每天自动备份一次数据库。\n"
                                            "以后可在“系统设置”中修改。"),
                             this);
    intro->setObjectName(QStringLiteral("lblSetupIntro"));
    intro->setWordWrap(true);

    // Creates the two line edits as well as the form, so it must run before the focus is set on
    // the company field below.
    QFormLayout *form = buildFields();
    lblSetupError = new QLabel(this);
    lblSetupError->setObjectName(QStringLiteral("lblSetupError"));
    lblSetupError->setStyleSheet(QStringLiteral("color: #c0392b;"));
    lblSetupError->setWordWrap(true);

    QDialogButtonBox *buttons = buildButtons();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(lblSetupError);
    layout->addWidget(buttons);
    edtSetupCompanyName->setFocus();
}

// The returned layout has no parent yet; the constructor's addLayout takes it over. The widgets
// belong to the dialog from the start.
QFormLayout *FirstRunSetupDialog::buildFields() {
    edtSetupCompanyName = namedField(this, "edtSetupCompanyName");
    edtSetupCompanyName->setPlaceholderText(QStringLiteral("如：某某印染有限公司"));
    edtSetupBackupTo = namedField(this, "edtSetupBackupTo");
    // Offered in the platform's own notation, with backslashes on Windows; btnSetupOkClick turns
    // it back before using it.
    edtSetupBackupTo->setText(QDir::toNativeSeparators(defaultBackupFolder()));
    auto *choose = new QToolButton(this);
    choose->setObjectName(QStringLiteral("btnSetupChooseFolder"));
    choose->setText(QStringLiteral("选择…"));
    choose->setAccessibleName(QStringLiteral("选择备份目录"));
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(edtSetupBackupTo, 1);
    folderRow->addWidget(choose);

    auto *form = new QFormLayout;
    // Ties a label to its field for keyboard and screen reader use. The accessible name is the
    // label without its full-width colon: "备份目录：" becomes "备份目录".
    const auto labelled = [this](const char *name, const QString &text, QLineEdit *field) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(name));
        label->setBuddy(field);
        field->setAccessibleName(QString(text).remove(u'：'));
        return label;
    };
    form->addRow(labelled("lblSetupCompanyName", QStringLiteral("公司名称："), edtSetupCompanyName),
                 edtSetupCompanyName);
    // The row holds a layout with field and button, so the label's buddy has to be the field
    // inside it, which labelled sets.
    form->addRow(labelled("lblSetupBackupTo", QStringLiteral("备份目录："), edtSetupBackupTo),
                 folderRow);

    connect(choose, &QToolButton::clicked, this,
            Guarded(m_prompter, "btnSetupChooseFolderClick", this,
                    &FirstRunSetupDialog::btnSetupChooseFolderClick));

    return form;
}

QDialogButtonBox *FirstRunSetupDialog::buildButtons() {
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnSetupOk"));
    // Enter in either field then works like a click on this button.
    ok->setDefault(true);
    QPushButton *later =
        buttons->addButton(QStringLiteral("以后再说"), QDialogButtonBox::RejectRole);
    later->setObjectName(QStringLiteral("btnSetupLater"));
    // Connected to the button's own click and not to QDialog::accept, so the dialog stays open
    // while an entry is refused.
    connect(ok, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnSetupOkClick", this, &FirstRunSetupDialog::btnSetupOkClick));
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    return buttons;
}

// Only builds the path; the folder itself is created when the operator confirms.
QString FirstRunSetupDialog::defaultBackupFolder() {
    return QDir(DataDirectory()).filePath(QStringLiteral("备份"));
}

void FirstRunSetupDialog::btnSetupChooseFolderClick() {
    const QString folder =
        m_prompter.chooseFolder(QStringLiteral("选择备份目录"), edtSetupBackupTo->text());
    // An empty answer means no folder was chosen, and what stands in the field is kept.
    if (!folder.isEmpty()) {
        edtSetupBackupTo->setText(QDir::toNativeSeparators(folder));
    }
}

// Both entries are checked before the first setting is written, so a refused entry leaves the
// settings unchanged. A refusal shows its reason and puts the cursor in the field concerned.
void FirstRunSetupDialog::btnSetupOkClick() {
    const QString company = edtSetupCompanyName->text().trimmed();
    // Works with forward slashes as Qt does: on Windows " D:\a\b " becomes "D:/a/b".
    const QString folder = QDir::fromNativeSeparators(edtSetupBackupTo->text().trimmed());
    if (company.isEmpty()) {
        lblSetupError->setText(QStringLiteral("请填写公司名称"));
        edtSetupCompanyName->setFocus();
        return;
    }
    // mkpath also creates missing parent folders and succeeds when the folder already exists. It
    // fails, for example, for a drive that isn't there, and the operator is asked for another one.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        lblSetupError->setText(QStringLiteral("无法使用这个备份目录，请选择另一个目录"));
        edtSetupBackupTo->setFocus();
        return;
    }
    // Saved as the settings tab saves them: the name, then the folder with the daily
    // backup switched on.
    UpdateSetting(QStringLiteral("company_name"), company);
    // Stored in the platform's notation again. The folder is written before the daily backup is
    // switched on, so the switch is not set without a folder beside it.
    UpdateSetting(QStringLiteral("backup_to"), QDir::toNativeSeparators(folder));
    UpdateSetting(QStringLiteral("auto_backup"), QStringLiteral("1"));
    qCInfo(lcFirstRun) << "first-run settings saved; backups to" << folder;
    // Comes after the three settings: if saving one of them throws, the dialog isn't closed as
    // confirmed.
    accept();
}

// False has two meanings: the database was not new, or the operator put the questions off. In both
// cases this dialog has saved nothing.
bool FirstRunSetupDialog::askIfNew(Prompter &prompter) {
    if (!DatabaseWasCreated()) {
        return false;
    }
    FirstRunSetupDialog dialog(prompter);
    return prompter.showModal(dialog) == QDialog::Accepted;
}
