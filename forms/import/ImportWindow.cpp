/*
 * Takes a spreadsheet through choosing, reading, matching of columns, checking and writing, and
 * also writes the template. chooseFile passes a path to readFile, which keeps the sheet in
 * m_sheet; previewRows turns that sheet and the chosen columns into m_preview, and runImport
 * writes from m_preview, not from the file. The table, the counts and the import button are all
 * drawn from m_preview, so code that replaces it has to call showPreview and showCounts. start
 * puts the window back to having no file.
 */
#include "ImportWindow.h"

#include "AppPaths.h"
#include "DatabaseError.h"
#include "ImportHistoryWindow.h"
#include "ImportPreviewModel.h"
#include "LongWork.h"
#include "Prompter.h"
#include "RecentFolders.h"
#include "SheetReaderProgram.h"
#include "Spreadsheet.h"
#include "umdlMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>

// Gives an empty string on success and the error text otherwise. The example values stand under
// the titles by position, so they have to follow the order of ImportFields(kind); a field added or
// moved there needs the same change here.
QString WriteImportTemplate(ImportKind kind, const QString &path) {
    Spreadsheet::Sheet sheet;
    sheet.name = ImportNoun(kind);
    for (const ImportField &field : ImportFields(kind)) {
        sheet.titles << field.name;
    }
    const QStringList example =
        kind == ImportKind::Customers
            ? QStringList{QStringLiteral("恒丰纺织有限公司"), QStringLiteral("恒丰"),
                          QStringLiteral("李经理"), QStringLiteral("13800000000"),
                          QStringLiteral("hengfeng@example.com")}
            : QStringList{QStringLiteral("全棉府绸"), QStringLiteral("40x40"),
                          QStringLiteral("藏青"), QStringLiteral("G2401"),
                          QStringLiteral("HT-2026-001")};
    Spreadsheet::Row row;
    for (const QString &text : example) {
        row.emplace_back(text);
    }
    sheet.rows.push_back(std::move(row));
    QString error;
    return Spreadsheet::Write(sheet, path, &error) ? QString() : error;
}

ImportWindow::ImportWindow(ImportKind kind, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_prompter(prompter) {
    buildLayout();
    connectHandlers();
}

ImportWindow::~ImportWindow() = default;

// The fresh preview still gets the kind, because the model takes its column titles from it. With
// m_sheet reset, a changed column choice does nothing: previewRows returns at once.
void ImportWindow::start() {
    m_path.clear();
    m_sheet.reset();
    m_preview = ImportPreview{};
    m_preview.kind = m_kind;
    showPreview();
    lblImportFile->setText(QStringLiteral("（未选择文件）"));
    fillColumnChoices({});
    showCounts();
    btnImportChoose->setFocus();
}

void ImportWindow::chooseFile() {
    const QString path = m_prompter.chooseOpenFile(
        windowTitle(), RecentFolders::folderFor(QStringLiteral("import")),
        QStringLiteral("表格文件 (*.xlsx *.csv);;Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv);;"
                       "所有文件 (*)"));
    if (path.isEmpty()) {
        return;
    }
    RecentFolders::rememberFile(QStringLiteral("import"), path);
    readFile(path);
}

void ImportWindow::readFile(const QString &path) {
    SheetRead read;
    LongWork::run(this, QStringLiteral("正在读取文件…"), false, [&](const LongWork::Report &) {
        read =
            ReadSheetWithProgram(HelperProgramPath(QStringLiteral("lanting_sheet_reader")), path);
        return true;
    });
    if (!read.sheet) {
        m_prompter.message(
            QStringLiteral("无法导入“%1”：\n%2").arg(QFileInfo(path).fileName(), read.problem));
        return;
    }
    // The first row holds the titles, so a usable sheet has at least two. Up to here no member has
    // changed: a file that cannot be read or has no rows to import leaves the earlier file and its
    // preview in place.
    if (read.sheet->rows.size() < 2) {
        m_prompter.message(
            QStringLiteral("“%1”中只有标题，没有可导入的行。").arg(QFileInfo(path).fileName()));
        return;
    }
    m_path = path;
    m_sheet = std::move(read.sheet);
    lblImportFile->setText(QDir::toNativeSeparators(path));
    // fillColumnChoices blocks the combo boxes' signals, so the check of the rows has to be
    // started explicitly, and after the choices are set, because chosenColumns reads them.
    fillColumnChoices(m_sheet->rows.front().cells);
    previewRows();
    const std::vector<ImportField> &fields = ImportFields(m_kind);
    const std::vector<int> columns = chosenColumns();
    // Runs after the preview, so the window already shows the file behind the message. Each
    // required field without a column gets its own message, and the focus ends on the last of
    // them.
    for (size_t f = 0; f < fields.size(); ++f) {
        if (fields[f].required && columns[f] < 0) {
            m_prompter.message(QStringLiteral("文件第一行的标题中没有“%1”。请在“列的对应”中选出"
                                              "它所在的列。")
                                   .arg(fields[f].name));
            cbImportColumns[f]->setFocus();
        }
    }
}

void ImportWindow::previewRows() {
    if (!m_sheet) {
        return;
    }
    // Filled apart from m_preview and moved over after success, so a failed check leaves the
    // earlier rows and counts as they were. A database error is caught inside the work and its
    // text carried out in error.
    ImportPreview preview;
    QString error;
    const std::vector<int> columns = chosenColumns();
    const bool done = LongWork::run(
        this, QStringLiteral("正在检查每一行…"), false, [&](const LongWork::Report &report) {
            try {
                const ThreadReader reader;
                preview = PreviewImport(m_kind, *m_sheet, columns,
                                        [&report](qint64 n, qint64 total) { report(n, total); });
                return true;
            } catch (const DatabaseError &e) {
                error = e.message();
                return false;
            }
        });
    if (!done) {
        m_prompter.message(QStringLiteral("无法检查文件中的行：%1").arg(error));
        return;
    }
    m_preview = std::move(preview);
    showPreview();
    showCounts();
}

void ImportWindow::showPreview() {
    m_model->setPreview(&m_preview);
    // The row and the verdict narrow, the reason and the name wide enough to read whole.
    const int widths[] = {50, 56, 180, 220};
    for (int c = 0; c < m_model->columnCount(); ++c) {
        lvImportPreview->setColumnWidth(c, c < 4 ? widths[c] : 110);
    }
}

void ImportWindow::showCounts() {
    const int adds = m_preview.count(ImportVerdict::Add);
    const int updates = m_preview.count(ImportVerdict::Update);
    const int errors = m_preview.count(ImportVerdict::Error);
    lblImportCounts->setText(m_preview.rows.empty()
                                 ? QStringLiteral("请选择要导入的文件（Ctrl+O）")
                                 : QStringLiteral("共 %1 行：新增 %2，更新 %3，跳过 %4，错误 %5")
                                       .arg(m_preview.rows.size())
                                       .arg(adds)
                                       .arg(updates)
                                       .arg(m_preview.count(ImportVerdict::Skip))
                                       .arg(errors));
    lblImportCounts->setAccessibleName(lblImportCounts->text());
    // Importing needs something to write and either no errors or leave to skip them: 5 new rows
    // with 2 errors stay blocked until the box is ticked, and a file whose rows are all skipped
    // keeps the button off.
    chkImportSkipErrors->setEnabled(errors > 0);
    btnImportRun->setEnabled(adds + updates > 0 &&
                             (errors == 0 || chkImportSkipErrors->isChecked()));
}

void ImportWindow::runImport() {
    const int adds = m_preview.count(ImportVerdict::Add);
    const int updates = m_preview.count(ImportVerdict::Update);
    const int errors = m_preview.count(ImportVerdict::Error);
    // The same condition as the button's in showCounts; the two have to stay alike.
    if (adds + updates == 0 || (errors > 0 && !chkImportSkipErrors->isChecked())) {
        return;
    }
    const QString left = errors > 0 ? QStringLiteral("，%1 行错误不导入").arg(errors) : QString();
    // %2 stands twice in the text, and one arg call fills both places.
    if (!m_prompter.question(windowTitle(),
                             QStringLiteral("将新增 %1 个%2，更新 %3 个%2%4。\n导入后可在“导入记录”"
                                            "中撤销。确定导入吗？")
                                 .arg(adds)
                                 .arg(ImportNoun(m_kind))
                                 .arg(updates)
                                 .arg(left))) {
        return;
    }
    // With no backup function set the step is left out; one that gives false ends the import
    // before anything is written.
    if (m_backupFirst && !m_backupFirst()) {
        return;
    }
    QProgressDialog progress(QStringLiteral("正在导入…"), QStringLiteral("取消"), 0, adds + updates,
                             this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(LongWork::kDelayMs);
    ImportDone done;
    try {
        // Events are processed on each progress report so that the cancel button can be pressed
        // while the import runs; the returned false passes the cancel on to RunImport.
        done = RunImport(m_preview, QFileInfo(m_path).fileName(), chkImportSkipErrors->isChecked(),
                         [&progress](qint64 written, qint64 total) {
                             progress.setMaximum(int(total));
                             progress.setValue(int(written));
                             QCoreApplication::processEvents();
                             return !progress.wasCanceled();
                         });
    } catch (const ImportCancelled &) {
        m_prompter.message(QStringLiteral("已取消导入，没有写入任何记录。"));
        return;
    } catch (const ImportOutdated &e) {
        m_prompter.message(e.text);
        previewRows();
        return;
    }
    progress.reset();
    // The same counts as the question before: the rows of errors left out said as such.
    QString text = QStringLiteral("导入完成：新增 %1 个，更新 %2 个，跳过 %3 行")
                       .arg(done.added)
                       .arg(done.updated)
                       .arg(done.skipped);
    if (errors > 0) {
        text += QStringLiteral("，%1 行错误未导入").arg(errors);
    }
    m_prompter.success(this, text);
    emit imported();
    previewRows();  // the rows as they stand now: written ones are the same
}

void ImportWindow::writeTemplate() {
    QString path = m_prompter.chooseSaveFile(
        QStringLiteral("下载导入模板"),
        RecentFolders::pathFor(QStringLiteral("excel"),
                               ImportNoun(m_kind) + QStringLiteral("导入模板.xlsx")),
        QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (path.isEmpty()) {
        return;
    }
    RecentFolders::rememberFile(QStringLiteral("excel"), path);
    // Appended when missing, whatever the case of the letters: "a" becomes "a.xlsx", while
    // "a.XLSX" stays as it is.
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        path += QStringLiteral(".xlsx");
    }
    if (const QString error = WriteImportTemplate(m_kind, path); !error.isEmpty()) {
        m_prompter.message(QStringLiteral("导入模板没有写成：%1").arg(error));
        return;
    }
    GiveUsualPermissions(path);
    OfferToOpenFolder(m_prompter, this, QStringLiteral("已写好导入模板"), path);
}

void ImportWindow::showImports() {
    ImportHistoryWindow imports(m_prompter, this);
    // An undo changes the records the open file was compared with, so its verdicts are worked out
    // again; imported is emitted as after an import.
    connect(&imports, &ImportHistoryWindow::undone, this, [this] {
        emit imported();
        previewRows();
    });
    imports.reload();
    m_prompter.showModal(imports);
}
