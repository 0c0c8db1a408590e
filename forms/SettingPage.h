#pragma once

#include <QWidget>

class Prompter;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The settings tab: the company's details, the administrator password, and the backup
// of the database file, on request and automatically once a day.
class SettingPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingPage(Prompter &prompter, QWidget *parent = nullptr);

    void LoadSettings();
    void btnBaseSaveClick();
    void btnPwdSaveClick();
    void btnDBExportClick();
    void cbAutoBackupChange();
    void autoBackup();
    void btnChooseFolderClick();

signals:
    // The company name as loaded, for the dashboard chart's title.
    void companyNameLoaded(const QString &name);

private:
    // Closes the database, copies it into the folder as today's file, reopens it.
    // Copies the database into folder; the file written, or empty (error says why).
    QString backupTo(const QString &folder, bool logPaths, QString *error = nullptr);

    Prompter &m_prompter;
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
    QPushButton *btnDBExport = nullptr;
    QCheckBox *cbAutoBackup = nullptr;
};
