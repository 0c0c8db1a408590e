/*
 * Lets the operator change the company details and the admin password, back up and restore the
 * database, and open the recycle bin, the change log and the money records. The constructor only
 * builds the widgets; LoadSettings fills them from the stored settings. Manual, automatic and
 * before-a-restore backups all go through backupTo, which works in the folder shown in dedtDBTo's
 * text and refreshes the list of backups, while btnDBExportClick and autoBackup record the time in
 * backup_at. A replaced database, restored records and the requests for the money records are
 * passed on as signals.
 */
#include "SettingPage.h"

#include "ChangeLogWindow.h"

#include "BackupRestore.h"
#include "CopyToServer.h"
#include "DatabaseBackup.h"
#include "DatabaseEngine.h"
#include "HandlerGuard.h"
#include "Keys.h"
#include "LongWork.h"
#include "Prompter.h"
#include "RecentFolders.h"
#include "RecycleBinWindow.h"
#include "umdlMain.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <tuple>

namespace {

Q_LOGGING_CATEGORY(lcBackup, "lanting.backup")

QLineEdit *field(const char *name, bool masked = false) {
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    // The page's two columns fit the main window at its smallest (900 wide).
    edit->setMinimumWidth(220);
    if (masked) {
        edit->setEchoMode(QLineEdit::Password);
    }
    return edit;
}

QPushButton *button(const char *name, const QString &text) {
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumSize(75, 25);
    // An auto-default button in a dialog is pressed by Enter from a neighbouring field; switched
    // off, Enter in a field does not set one off.
    b->setAutoDefault(false);
    return b;
}

// A group of the page as a table: a label (UTF-8; none for a row of buttons) and its
// field, top to bottom. The labels have the same width in every group, so the three
// groups' fields line up one below the other; each label is the buddy of its field (or
// of the part of it that takes the text).
struct FormRow {
    const char *label;
    QWidget *field;
    QWidget *buddy = nullptr;
};
// The fields must exist already; adding them to the layout makes them children of the group.
// Fields keep the width they ask for unless the caller changes the growth policy afterwards, as
// buildBackupGroup does.
QGroupBox *formGroup(QWidget *parent, const char *name, const char *title,
                     std::initializer_list<FormRow> rows) {
    auto *group = new QGroupBox(QString::fromUtf8(title), parent);
    group->setObjectName(QString::fromLatin1(name));
    auto *layout = new QFormLayout(group);
    layout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    layout->setContentsMargins(20, 10, 20, 10);
    for (const FormRow &row : rows) {
        if (!row.label) {
            // The empty label keeps the buttons in the field column, in line with the fields
            // above. Adding the widget alone would spread it over both columns.
            layout->addRow(QString(), row.field);
            continue;
        }
        auto *label = new QLabel(QString::fromUtf8(row.label));
        label->setMinimumWidth(80);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(row.buddy ? row.buddy : row.field);
        layout->addRow(label, row.field);
    }
    return group;
}

// Widgets side by side as one field of a form row.
QWidget *inLine(std::initializer_list<QWidget *> widgets, int spacing = -1, bool stretch = false) {
    // Has no margins of its own, so its first widget lines up with the plain fields of other rows.
    // A spacing of -1 leaves the style's own gap, and the stretch takes the spare width so that
    // the widgets stay together at the left.
    auto *line = new QWidget;
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0) {
        layout->setSpacing(spacing);
    }
    for (QWidget *widget : widgets) {
        layout->addWidget(widget);
    }
    if (stretch) {
        layout->addStretch(1);
    }
    return line;
}

// A backup_at that is not a whole number counts as never: a backup is due.
qint64 lastBackup() {
    bool ok = false;
    const qint64 at = GetSetting(QStringLiteral("backup_at")).value.trimmed().toLongLong(&ok);
    // With 0 the time since the last backup is the whole of UnixNow(), far more than a day, so
    // autoBackup goes ahead.
    return ok ? at : 0;
}

}  // namespace

// The handlers are connected last, so nothing set while the widgets are built is stored as a
// change by the operator. The fields stay empty until LoadSettings runs.
SettingPage::SettingPage(Prompter &prompter, QWidget *parent)
    : QWidget(parent), m_prompter(prompter) {
    buildCommonGroups();
    buildBackupGroup();
    buildRecycleGroup();
    layOut();
    connectHandlers();
}

void SettingPage::buildCommonGroups() {
    edtSetCompanyName = field("edtSetCompanyName");
    edtSetContact = field("edtSetContact");
    edtSetPhone = field("edtSetPhone");
    edtSetEmail = field("edtSetEmail");
    btnBaseSave = button("btnBaseSave", QStringLiteral("保存"));
    gbCommon = formGroup(this, "gbCommon", "基本设置",
                         {{"公司名称：", edtSetCompanyName},
                          {"联系人：", edtSetContact},
                          {"联系电话：", edtSetPhone},
                          {"E-Mail：", edtSetEmail},
                          {nullptr, btnBaseSave}});

    edtSetOldPwd = field("edtSetOldPwd", true);
    edtSetNewPwd = field("edtSetNewPwd", true);
    edtSetRePwd = field("edtSetRePwd", true);
    btnPwdSave = button("btnPwdSave", QStringLiteral("保存"));
    gbAdmin = formGroup(this, "gbAdmin", "管理设置",
                        {{"原密码：", edtSetOldPwd},
                         {"新密码：", edtSetNewPwd},
                         {"确认密码：", edtSetRePwd},
                         {nullptr, btnPwdSave}});
}

void SettingPage::buildBackupGroup() {
    edtDBSrc = field("edtDBSrc");
    edtDBSrc->setReadOnly(true);
    edtDBSrc->setMinimumWidth(220);
    lblDatabaseKind = new QLabel;
    lblDatabaseKind->setObjectName(QStringLiteral("lblDatabaseKind"));
    btnOpenDatabaseFolder = button("btnOpenDatabaseFolder", QStringLiteral("打开所在文件夹(&D)"));
    btnCopyToServer = button("btnCopyToServer", QStringLiteral("把本机文件复制到服务器"));
    // The text is longer than the 75 pixels that button() allows for, so the minimum follows the
    // text's own width with 12 pixels to spare.
    btnCopyToServer->setMinimumWidth(btnCopyToServer->sizeHint().width() + 12);
    btnOpenDatabaseFolder->setMinimumWidth(btnOpenDatabaseFolder->sizeHint().width() + 12);
    dedtDBTo = field("dedtDBTo");
    dedtDBTo->setMinimumWidth(220);
    dedtDBTo->setPlaceholderText(QStringLiteral("点击右侧按钮选择备份目录"));
    btnChooseFolder = new QToolButton;
    btnChooseFolder->setObjectName(QStringLiteral("btnChooseFolder"));
    btnChooseFolder->setText(QStringLiteral("选择(&F)…"));
    btnChooseFolder->setAccessibleName(QStringLiteral("选择备份目录"));
    btnDBExport = button("btnDBExport", QStringLiteral("备份数据库(&B)"));
    btnDBExport->setMinimumWidth(100);
    cbAutoBackup = new QCheckBox(QStringLiteral("定期备份数据库"));
    cbAutoBackup->setObjectName(QStringLiteral("cbAutoBackup"));
    sbBackupKeep = new QSpinBox;
    sbBackupKeep->setObjectName(QStringLiteral("sbBackupKeep"));
    // 0 is a real choice and means that no backup is deleted; the special text replaces "0 份" at
    // the lowest value. The range also bounds what LoadSettings shows: a stored 5000 would appear
    // as 3650.
    sbBackupKeep->setRange(0, 3650);
    sbBackupKeep->setSuffix(QStringLiteral(" 份"));
    sbBackupKeep->setSpecialValueText(QStringLiteral("全部保留"));
    sbBackupKeep->setMinimumWidth(110);
    auto *keepHint = new QLabel(QStringLiteral("（最新的几份，更早的自动删除）"));
    lvBackups = new QTreeWidget;
    lvBackups->setObjectName(QStringLiteral("lvBackups"));
    lvBackups->setHeaderLabels(
        {QStringLiteral("备份日期"), QStringLiteral("大小"), QStringLiteral("校验")});
    lvBackups->setRootIsDecorated(false);
    lvBackups->setMinimumSize(260, 150);
    lvBackups->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvBackups->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lvBackups->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    btnRestoreBackup = button("btnRestoreBackup", QStringLiteral("从备份恢复(&H)"));
    btnRestoreBackup->setMinimumWidth(100);
    // Where a row holds several widgets, the text field is named as the buddy, because the
    // container around them takes no typing. The rows without a label pass none.
    gbDatabackup = formGroup(
        this, "gbDatabackup", "数据备份",
        {{"数据库：", edtDBSrc},
         {nullptr, inLine({lblDatabaseKind, btnOpenDatabaseFolder, btnCopyToServer}, 12, true)},
         {"备份到：", inLine({dedtDBTo, btnChooseFolder}), dedtDBTo},
         {nullptr, inLine({btnDBExport, cbAutoBackup}, 20, true)},
         {"保留备份：", inLine({sbBackupKeep, keepHint}, 6, true), sbBackupKeep},
         {"已有备份：", lvBackups},
         {nullptr, btnRestoreBackup}});
    // Replaces the fixed field width set by formGroup, so the paths and the list of backups can
    // use the width that layOut gives to the right column.
    qobject_cast<QFormLayout *>(gbDatabackup->layout())
        ->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
}

void SettingPage::buildRecycleGroup() {
    btnRecycleBin = button("btnRecycleBin", QStringLiteral("打开回收站(&Y)"));
    btnRecycleBin->setMinimumWidth(100);
    btnChangeLog = button("btnChangeLog", QStringLiteral("全部修改记录(&L)"));
    btnChangeLog->setMinimumWidth(100);
    auto *hint = new QLabel(QStringLiteral("删除的记录可以在回收站中找回；每次修改都有记录。"));
    hint->setWordWrap(true);
    // Two rows of buttons: the records, then the money (the price list, every customer's
    // payments, what each owes), so the group fits beside the backup.
    auto *buttons = new QWidget;
    auto *rows = new QGridLayout(buttons);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(btnRecycleBin, 0, 0);
    rows->addWidget(btnChangeLog, 0, 1);
    int column = 0;
    // The three entries must have the same tuple type, so a signal added here needs the same
    // signature as the others. Each click is connected straight to the page's signal, without a
    // handler in between.
    for (const auto &[name, text, requested] :
         {std::tuple{"btnPrices", "单价表(&J)", &SettingPage::pricesRequested},
          std::tuple{"btnPayments", "收款记录(&K)", &SettingPage::paymentsRequested},
          std::tuple{"btnReceivables", "应收账款(&R)", &SettingPage::receivablesRequested}}) {
        QPushButton *money = button(name, QString::fromUtf8(text));
        money->setMinimumWidth(100);
        connect(money, &QPushButton::clicked, this, requested);
        rows->addWidget(money, 1, column++);
    }
    // The three money buttons fill columns 0 to 2; the empty column 3 takes the spare width and
    // keeps both rows at the left.
    rows->setColumnStretch(3, 1);
    gbRecycle =
        formGroup(this, "gbRecycle", "回收站和修改记录", {{nullptr, hint}, {nullptr, buttons}});
}

void SettingPage::layOut() {
    // The stretch at the foot of each column holds the groups at the top. Spare width goes to the
    // right column only, where the backup group can use it.
    auto *left = new QVBoxLayout;
    left->addWidget(gbCommon);
    left->addWidget(gbAdmin);
    left->addWidget(gbRecycle);
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(gbDatabackup);
    right->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(left);
    layout->addLayout(right, 1);
}

void SettingPage::connectHandlers() {
    // Each group is bound to its own button, so the save key in the password fields does not save
    // the company details, nor the other way round.
    Keys::bindSave(gbCommon, gbCommon, btnBaseSave);
    Keys::bindSave(gbAdmin, gbAdmin, btnPwdSave);

    connect(btnBaseSave, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnBaseSaveClick", this, &SettingPage::btnBaseSaveClick));
    connect(btnPwdSave, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnPwdSaveClick", this, &SettingPage::btnPwdSaveClick));
    connect(btnDBExport, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnDBExportClick", this, &SettingPage::btnDBExportClick));
    connect(cbAutoBackup, &QCheckBox::toggled, this,
            Guarded(m_prompter, "cbAutoBackupChange", this, &SettingPage::cbAutoBackupChange));
    connect(btnChooseFolder, &QToolButton::clicked, this,
            Guarded(m_prompter, "btnChooseFolderClick", this, &SettingPage::btnChooseFolderClick));
    connect(sbBackupKeep, &QSpinBox::valueChanged, this,
            Guarded(m_prompter, "sbBackupKeepChange", this, &SettingPage::sbBackupKeepChange));
    connect(
        btnRestoreBackup, &QPushButton::clicked, this,
        Guarded(m_prompter, "btnRestoreBackupClick", this, &SettingPage::btnRestoreBackupClick));
    connect(btnCopyToServer, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnCopyToServerClick", this, &SettingPage::btnCopyToServerClick));
    connect(btnOpenDatabaseFolder, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnOpenDatabaseFolderClick", this,
                    &SettingPage::btnOpenDatabaseFolderClick));
    connect(btnRecycleBin, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnRecycleBinClick", this, &SettingPage::btnRecycleBinClick));
    connect(btnChangeLog, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnChangeLogClick", this, &SettingPage::btnChangeLogClick));
    // Fires when the typing ends, by Enter or by leaving the field, and not at each letter, so no
    // folder is searched for a half-typed path.
    connect(dedtDBTo, &QLineEdit::editingFinished, this,
            Guarded(m_prompter, "LoadBackups", this, &SettingPage::LoadBackups));
}

void SettingPage::LoadSettings() {
    // Emptied before the reading: if that throws, m_loaded holds nothing instead of values from an
    // earlier load.
    m_loaded.clear();
    const QHash<QString, QString> stored = GetSettingValues();
    m_loaded = stored;
    const QString company = stored.value(QStringLiteral("company_name"));
    edtSetCompanyName->setText(company);
    edtSetContact->setText(stored.value(QStringLiteral("contact")));
    edtSetPhone->setText(stored.value(QStringLiteral("phone")));
    edtSetEmail->setText(stored.value(QStringLiteral("email")));
    emit companyNameLoaded(company);
    // The file's path, or the server the workstations share (no folder to open there).
    const DatabaseEngine &engine = CurrentEngine();
    edtDBSrc->setText(engine.location());
    lblDatabaseKind->setText(QStringLiteral("数据库：") + engine.description());
    btnOpenDatabaseFolder->setVisible(engine.hasLocalFolder());
    btnCopyToServer->setVisible(engine.offersCopyOfLocalFile());
    dedtDBTo->setText(stored.value(QStringLiteral("backup_to")));
    // Loading shows the stored state; it is no change by the operator.
    const QSignalBlocker quiet(cbAutoBackup);
    // Only a stored "0" switches it off: a setting that was never stored reads as empty text and
    // shows as checked. btnBaseSaveClick tests it the same way.
    cbAutoBackup->setChecked(stored.value(QStringLiteral("auto_backup")) != u"0");
    const QSignalBlocker quietKeep(sbBackupKeep);
    sbBackupKeep->setValue(BackupsToKeep(stored.value(QStringLiteral("backup_keep"))));
    // Comes last because it lists the folder put into dedtDBTo above.
    LoadBackups();
}

// Rebuilds the list from the folder in the field, whether or not that folder has been stored.
// Clearing deletes the old items, so no pointer to one may be used after a call.
void SettingPage::LoadBackups() {
    lvBackups->clear();
    const QLocale locale;
    for (const BackupFile &file : ListBackups(dedtDBTo->text())) {
        // The day, and the time and why for the later ones of a day.
        QString when = file.day.toString(QStringLiteral("yyyy-MM-dd"));
        if (file.time.isValid()) {
            when += u' ' + file.time.toString(QStringLiteral("HH:mm:ss"));
        }
        if (!file.note.isEmpty()) {
            when += QStringLiteral("（%1）").arg(file.note);
        }
        auto *item = new QTreeWidgetItem(
            lvBackups,
            {when, locale.formattedDataSize(file.size, 1, QLocale::DataSizeTraditionalFormat),
             file.verified ? QStringLiteral("已校验") : QStringLiteral("未校验")});
        // The full path travels with the row, since the shown text has only the day, time and
        // note; btnRestoreBackupClick reads it from here.
        item->setData(0, Qt::UserRole, file.path);
        item->setToolTip(0, QDir::toNativeSeparators(file.path));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The first row is made current, so a restore has a backup to start from without a click. With
    // an empty folder there is no current row and the restore asks for one.
    if (lvBackups->topLevelItemCount() > 0) {
        lvBackups->setCurrentItem(lvBackups->topLevelItem(0));
    }
}

void SettingPage::btnCopyToServerClick() {
    // Read once and used for both the question and the copy, so the file the operator agreed to is
    // the one copied.
    const QString file = GetDatabasePath();
    if (!m_prompter.confirm(
            QStringLiteral("复制到服务器"),
            QStringLiteral("把本机的数据库文件\n%1\n复制到%2？\n\n服务器上必须还没有客户、产品和"
                           "出库单；本机文件保持不变。复制后管理密码与本机文件的相同。")
                .arg(QDir::toNativeSeparators(file), CurrentEngine().description()),
            Prompter::Icon::Question)) {
        return;
    }
    CopyToServerResult result;
    // The true offers 取消, which backupTo does without. The function fills result by reference and
    // the lines below read it straight away, so they rely on run returning only when the work has
    // ended.
    LongWork::run(this, QStringLiteral("正在复制到服务器…"), true,
                  [&](const LongWork::Report &report) {
                      result = CopyFileToServer(file, DatabaseConfig::load(), report);
                      return result.copied;
                  });
    // A copy that did not finish comes here too: nothing is announced as replaced and the page
    // goes on with the database it had.
    if (!result.copied) {
        m_prompter.message(QStringLiteral("复制到服务器失败：") + result.error);
        return;
    }
    m_prompter.message(
        QStringLiteral("已复制并核对 %1 行数据，本机文件保持不变。").arg(result.rows));
    emit databaseReplaced();
}

void SettingPage::btnOpenDatabaseFolderClick() {
    m_prompter.openUrl(QUrl::fromLocalFile(QFileInfo(GetDatabasePath()).absolutePath()).toString());
}

// Runs at each change of the value: typing 12 stores 1 and then 12. 全部保留 is stored as 0.
void SettingPage::sbBackupKeepChange() {
    StoreSetting(QStringLiteral("backup_keep"), QString::number(sbBackupKeep->value()),
                 QStringLiteral("保留备份份数"));
}

void SettingPage::btnRestoreBackupClick() {
    // The engine answers with the reason why it cannot restore; an empty text means that it can.
    // Asked first, so the operator does not choose and confirm in vain.
    if (const QString refusal = CurrentEngine().restoreRefusal(); !refusal.isEmpty()) {
        m_prompter.message(refusal);
        return;
    }
    const QTreeWidgetItem *item = lvBackups->currentItem();
    if (!item) {
        m_prompter.message(QStringLiteral("请选择要恢复的备份"));
        return;
    }
    // The path is copied out now because backupBefore can make a backup, and backupTo then
    // rebuilds the list: item would point to a deleted row, and the current row would be the first
    // one again.
    const QString backup = item->data(0, Qt::UserRole).toString();
    if (!m_prompter.confirm(QStringLiteral("从备份恢复"),
                            BackupRestore::confirmationText(backup))) {
        return;
    }
    // What is there now is kept too, among the backups, named so.
    if (!backupBefore(QStringLiteral("恢复前"))) {
        return;
    }
    // No other reading of this program may hold the file while it is replaced.
    emit databaseAboutToBeReplaced();
    const bool restored = BackupRestore::restore(this, m_prompter, backup, true);
    if (restored) {
        emit databaseReplaced();
    }
}

void SettingPage::btnChangeLogClick() {
    // The window lives on the stack and is gone when the method returns, so showModal has to last
    // until it is closed. The records are loaded before it is shown.
    ChangeLogWindow window(m_prompter, this);
    window.LoadChanges();
    m_prompter.showModal(window);
}

void SettingPage::btnRecycleBinClick() {
    RecycleBinWindow window(m_prompter, this);
    window.LoadRecords();
    m_prompter.showModal(window);
    // Announced only when something came back, which spares the other pages a reload after a mere
    // look.
    if (window.restoredAny()) {
        emit recordsRestored();
    }
}

void SettingPage::btnBaseSaveClick() {
    UpdateSettings({{QStringLiteral("company_name"), edtSetCompanyName->text()},
                    {QStringLiteral("contact"), edtSetContact->text()},
                    {QStringLiteral("phone"), edtSetPhone->text()},
                    {QStringLiteral("email"), edtSetEmail->text()}});
    m_prompter.success(this, QStringLiteral("成功保存基本设置"));
    // The setting is read from the store and not from the check box. Saving the company details is
    // thus also an occasion for the daily backup, which autoBackup skips when it is not yet due.
    if (GetSetting(QStringLiteral("auto_backup")).value != u"0") {
        autoBackup();
    }
}

void SettingPage::btnPwdSaveClick() {
    // Each check ends the method, so nothing is stored until the old password is right, the new
    // one is not empty and both entries agree.
    if (!IsAdminPassword(edtSetOldPwd->text())) {
        m_prompter.message(QStringLiteral("原密码错误,无法继续修改"));
        return;
    }
    if (edtSetNewPwd->text().isEmpty()) {
        m_prompter.message(QStringLiteral("新密码为空"));
        return;
    }
    if (edtSetNewPwd->text() != edtSetRePwd->text()) {
        m_prompter.message(QStringLiteral("两次密码不一致"));
        return;
    }
    SetAdminPassword(edtSetNewPwd->text());
    m_prompter.success(this, QStringLiteral("成功设置管理密码"));
}

// Returns the path of the backup made, or an empty text on failure, with the reason in error when
// the caller gave one. manual marks the operator's own backup: it is logged from start to end, and
// its caller reports a failure itself. backup_at is left to the callers.
QString SettingPage::backupTo(const QString &folder, bool manual, QString *error,
                              const QString &note) {
    const DatabaseEngine &engine = CurrentEngine();
    if (manual) {
        qCInfo(lcBackup).noquote()
            << QStringLiteral("TfrmMain.btnDBExportClick from:") + engine.location();
    }
    // A snapshot of a large file (or a server's dump) and its check take a few seconds:
    // they run on a worker thread with connections of their own while the window stays
    // responsive. Neither can stop halfway, so there is no 取消.
    const int keep = BackupsToKeep();
    DatabaseEngine::Backup made;
    // The function refers to made, folder and note by reference; they stay valid because run comes
    // back only when the work is over. Its return value tells LongWork whether the work succeeded.
    LongWork::run(this, engine.backupTitle(), false, [&](const LongWork::Report &) {
        made = engine.backup(folder, keep, note);
        return made.result == DatabaseEngine::Backup::Result::Made;
    });
    if (manual) {
        qCInfo(lcBackup).noquote() << QStringLiteral("TfrmMain.btnDBExportClick to:") + made.path;
    }
    if (made.result == DatabaseEngine::Backup::Result::NotVerified && !manual) {
        // Even the quiet daily backup says this one: a copy that fails its check may
        // mean the database itself is damaged, and the operator must know it now.
        m_prompter.message(
            QStringLiteral("自动备份数据库失败：%1\n之前的备份文件保持不变。").arg(made.why));
    }
    // Refreshed after a failure as well, so the list shows what the folder really holds.
    LoadBackups();
    if (made.result == DatabaseEngine::Backup::Result::Made) {
        return made.path;
    }
    qCWarning(lcBackup).noquote() << QStringLiteral("TfrmMain.btnDBExportClick Error:") + made.why;
    if (error) {
        *error = made.why;
    }
    return {};
}

// True means go on, not that a backup exists. Without a folder, or with a database that has no
// local one, it goes on with only a log entry; after a failed backup the operator decides.
bool SettingPage::backupBefore(const QString &note) {
    const QString folder = dedtDBTo->text();
    if (folder.isEmpty() || !CurrentEngine().hasLocalFolder()) {
        qCInfo(lcBackup).noquote() << "no backup before:" << note << "(no backup folder)";
        return true;
    }
    QString error;
    if (!backupTo(folder, false, &error, note).isEmpty()) {
        return true;
    }
    return m_prompter.confirm(QStringLiteral("备份"),
                              QStringLiteral("%1备份没有做成：%2\n仍然继续吗？").arg(note, error));
}

void SettingPage::btnDBExportClick() {
    const QString folder = dedtDBTo->text();
    if (folder.isEmpty()) {
        m_prompter.message(QStringLiteral("请选择要备份到的目录"));
        return;
    }
    QString error;
    const QString written = backupTo(folder, true, &error);
    if (written.isEmpty()) {
        // The cause, in the operator's words: a full disk is something they can mend.
        m_prompter.message(QStringLiteral("备份数据库失败：") + error);
        return;
    }
    m_prompter.message(QStringLiteral("成功备份数据库\n备份文件：%1").arg(written));
    // Stored only after a success. On this page backup_to is written nowhere else, so choosing or
    // typing a folder does not yet set up the automatic backup, which needs that setting.
    UpdateSetting(QStringLiteral("backup_at"), QString::number(UnixNow()));
    UpdateSetting(QStringLiteral("backup_to"), folder);
}

void SettingPage::cbAutoBackupChange() {
    UpdateSetting(QStringLiteral("auto_backup"),
                  cbAutoBackup->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// Does not look at auto_backup; the caller has to check it first, as btnBaseSaveClick does.
void SettingPage::autoBackup() {
    if (GetSetting(QStringLiteral("backup_to")).value.isEmpty()) {
        return;
    }
    // With 86400 seconds in a day, a backup exactly 86400 seconds old still counts as fresh, and
    // one of 86401 is due.
    if (UnixNow() - lastBackup() <= SecondsPerDay) {
        return;
    }
    const QString folder = dedtDBTo->text();
    if (folder.isEmpty()) {
        return;  // never a backup into whatever the working folder happens to be
    }
    if (!backupTo(folder, false).isEmpty()) {
        // The time moves on only when a backup was made, so a failed one is tried again at the
        // next occasion instead of a day later.
        UpdateSetting(QStringLiteral("backup_at"), QString::number(UnixNow()));
    }
}

void SettingPage::btnChooseFolderClick() {
    // The chosen backup folder when there is one, else where the last choice ended.
    const QString current = dedtDBTo->text().trimmed();
    const QString start = !current.isEmpty() && QFileInfo(current).isDir()
                              ? current
                              : RecentFolders::folderFor(QStringLiteral("backup"));
    const QString folder = m_prompter.chooseFolder(QStringLiteral("选择备份目录"), start);
    // An empty answer means that nothing was chosen, and the field keeps its folder. A chosen one
    // is remembered for the next dialog and shown with the system's separators, but backup_to is
    // left to btnDBExportClick.
    if (!folder.isEmpty()) {
        RecentFolders::rememberFolder(QStringLiteral("backup"), folder);
        dedtDBTo->setText(QDir::toNativeSeparators(folder));
    }
}
