#pragma once

#include <QHash>
#include <QWidget>

class Prompter;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class QTreeWidget;

// The settings tab: the company's details, the administrator password, the verified
// backups of the database file (on request and automatically once a day), restoring one
// of them, and the recycle bin.
class SettingPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingPage(Prompter &prompter, QWidget *parent = nullptr);

    void LoadSettings();
    // The settings as LoadSettings last read them (empty before, or when it failed).
    const QHash<QString, QString> &loadedSettings() const { return m_loaded; }
    void btnBaseSaveClick();
    void btnPwdSaveClick();
    void btnDBExportClick();
    void cbAutoBackupChange();
    void autoBackup();
    void btnChooseFolderClick();
    void sbBackupKeepChange();
    void btnRestoreBackupClick();
    void btnRecycleBinClick();
    // "全部修改记录": the whole change history.
    void btnChangeLogClick();
    // Opens the folder of the database file (an installed copy keeps it in the user's
    // data place, not beside the program).
    void btnOpenDatabaseFolderClick();
    // On a server: the local file copied into it (an empty one), with progress.
    void btnCopyToServerClick();
    // The backups found in the backup folder, newest first.
    void LoadBackups();

    // Before an import or a restore: a backup into the backup folder, named by note
    // ("导入前", "恢复前"). True when it was made, or when no folder is set (logged); when it
    // failed, the operator is asked whether to go on without it.
    bool backupBefore(const QString &note);

signals:
    // The database file was replaced by a backup: every tab must load again.
    void databaseReplaced();
    // The database file is about to be replaced by a backup: every reader lets it go.
    void databaseAboutToBeReplaced();
    // Records came back from the recycle bin: the lists must load again.
    void recordsRestored();
    // The company name as loaded, for the dashboard chart's title.
    void companyNameLoaded(const QString &name);
    // The operator asked for the price list ("单价表") or every payment ("收款记录").
    void pricesRequested();
    void paymentsRequested();
    // "应收账款": every customer's balance.
    void receivablesRequested();

private:
    void buildCommonGroups();
    void buildBackupGroup();
    void buildRecycleGroup();
    void layOut();
    void connectHandlers();
    // A verified snapshot of the database as today's file of folder, then the older ones
    // beyond the number to keep removed; the file written, or empty (error says why).
    QString backupTo(const QString &folder, bool manual, QString *error = nullptr,
                     const QString &note = QString());
    // The server's dump by pg_dump (a server has no file to copy).

    Prompter &m_prompter;
    QHash<QString, QString> m_loaded;
    QGroupBox *gbCommon = nullptr;
    QLineEdit *edtSetCompanyName = nullptr;
    QLineEdit *edtSetContact = nullptr;
    QLineEdit *edtSetPhone = nullptr;
    QLineEdit *edtSetEmail = nullptr;
    QPushButton *btnBaseSave = nullptr;
    QGroupBox *gbAdmin = nullptr;
    QLineEdit *edtSetOldPwd = nullptr;
    QLineEdit *edtSetNewPwd = nullptr;
    QLineEdit *edtSetRePwd = nullptr;
    QPushButton *btnPwdSave = nullptr;
    QGroupBox *gbDatabackup = nullptr;
    QLineEdit *edtDBSrc = nullptr;
    QLineEdit *dedtDBTo = nullptr;
    QToolButton *btnChooseFolder = nullptr;
    QPushButton *btnDBExport = nullptr;
    QCheckBox *cbAutoBackup = nullptr;
    QSpinBox *sbBackupKeep = nullptr;
    QTreeWidget *lvBackups = nullptr;
    QPushButton *btnRestoreBackup = nullptr;
    QGroupBox *gbRecycle = nullptr;
    QPushButton *btnRecycleBin = nullptr;
    QPushButton *btnChangeLog = nullptr;
    QPushButton *btnOpenDatabaseFolder = nullptr;
    QPushButton *btnCopyToServer = nullptr;
    QLabel *lblDatabaseKind = nullptr;  // "数据库：本机文件" or "数据库：服务器 host/dbname"
};
