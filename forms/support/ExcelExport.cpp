/*
 * Asks for a path, then has LongWork::run read the sheets and write them on a worker, and reports
 * the outcome through the prompter. The worker and the caller share the local error text, which
 * the caller looks at only after the run has ended. A single sheet takes the same path as a book
 * of one.
 */
#include "ExcelExport.h"

#include "AppPaths.h"
#include "LongWork.h"
#include "Prompter.h"
#include "RecentFolders.h"

#include "umdlMain.h"

void ExportToExcel(QWidget *owner, Prompter &prompter, const QString &proposedName,
                   const std::function<Spreadsheet::Sheet()> &read) {
    ExportBookToExcel(owner, prompter, proposedName,
                      [&read] { return std::vector<Spreadsheet::Sheet>{read()}; });
}

void ExportBookToExcel(QWidget *owner, Prompter &prompter, const QString &proposedName,
                       const std::function<std::vector<Spreadsheet::Sheet>()> &read) {
    QString path = prompter.chooseSaveFile(
        QStringLiteral("导出Excel"),
        RecentFolders::pathFor(QStringLiteral("excel"), proposedName + QStringLiteral(".xlsx")),
        QStringLiteral("Excel 工作簿 (*.xlsx)"));
    // An empty path means the dialog was cancelled: nothing is read or written.
    if (path.isEmpty()) {
        return;
    }
    RecentFolders::rememberFile(QStringLiteral("excel"), path);
    // Case is ignored: "a.XLSX" stays, while "a" becomes "a.xlsx".
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        path += QStringLiteral(".xlsx");
    }
    QString error;
    const bool written = LongWork::run(
        owner, QStringLiteral("正在导出Excel…"), true, [&](const LongWork::Report &report) {
            // The reader lives through the writing: rows may be read while they are written.
            try {
                const ThreadReader reader;
                const std::vector<Spreadsheet::Sheet> sheets = read();
                // Asks between reading and writing whether the operator cancelled, so a cancel
                // during the read writes no file.
                if (!report(0, 0)) {
                    error = QStringLiteral("已取消导出");
                    return false;
                }
                // Only pointers are passed on; sheets stays in scope until WriteBook returns.
                std::vector<const Spreadsheet::Sheet *> book;
                book.reserve(sheets.size());
                for (const Spreadsheet::Sheet &sheet : sheets) {
                    book.push_back(&sheet);
                }
                return Spreadsheet::WriteBook(book, path, &error, report);
            } catch (const DatabaseError &e) {
                error = e.message();
                return false;
            }
        });
    if (!written) {
        prompter.message(QStringLiteral("导出Excel失败：%1").arg(error));
        return;
    }
    GiveUsualPermissions(path);  // the operator's document, to share as any other
    OfferToOpenFolder(prompter, owner, QStringLiteral("已导出Excel文件"), path);
}
