#pragma once

#include "Imports.h"
#include "SheetData.h"

#include <QDialog>

#include <functional>

#include <optional>
#include <vector>

class ImportPreviewModel;
class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

// 导入客户 / 导入产品: a spreadsheet (.xlsx or .csv) read, its columns matched to the
// fields (changeable in 列的对应), every row's verdict shown, and only then, confirmed,
// written in one go. Also the template to fill in (下载导入模板) and the imports so far
// (导入记录, where one is taken back). Keys: Ctrl+O a file, Alt+T the template, Alt+I
// import, Alt+R the imports, Esc closes.
class ImportWindow : public QDialog {
    Q_OBJECT
public:
    ImportWindow(ImportKind kind, Prompter &prompter, QWidget *parent = nullptr);
    ~ImportWindow() override;

    // An empty window, the focus on 选择文件.
    void start();
    // What 选择文件 does once a file is chosen: the sheet read (by the readers' own
    // program), its columns matched, every row's verdict.
    void readFile(const QString &path);
    void chooseFile();
    void writeTemplate();
    void runImport();
    void showImports();
    const ImportPreview &preview() const { return m_preview; }
    // Run after the confirmation, before anything is written (the backup 导入前); false
    // stops the import.
    void setBackupFirst(std::function<bool()> backup) { m_backupFirst = std::move(backup); }

signals:
    // Records were written or taken back: the lists read again.
    void imported();

private:
    std::function<bool()> m_backupFirst;
    void buildLayout();
    QWidget *buildColumns();
    QWidget *buildPreview();
    void connectHandlers();
    void fillColumnChoices(const QStringList &titles);
    std::vector<int> chosenColumns() const;
    void previewRows();
    void showCounts();
    void showPreview();

    const ImportKind m_kind;
    Prompter &m_prompter;
    QString m_path;
    std::optional<SheetData> m_sheet;
    ImportPreview m_preview;
    ImportPreviewModel *m_model = nullptr;
    QLabel *lblImportFile = nullptr;
    QPushButton *btnImportChoose = nullptr;
    QPushButton *btnImportTemplate = nullptr;
    std::vector<QComboBox *> cbImportColumns;
    QTableView *lvImportPreview = nullptr;
    QLabel *lblImportCounts = nullptr;
    QCheckBox *chkImportSkipErrors = nullptr;
    QPushButton *btnImportRun = nullptr;
    QPushButton *btnImportHistory = nullptr;
    QPushButton *btnImportClose = nullptr;
};

// The template a company fills in: the fields' names as titles and one example row.
QString WriteImportTemplate(ImportKind kind, const QString &path);
