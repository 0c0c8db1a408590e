/*
 * Asks for a target file, then reads the rows and writes the workbook inside one LongWork job. The
 * job reports failure by returning false with the reason in a shared error string, which is shown
 * once the job is over. After a success the operator is offered the folder of the new file.
 */
#include "ExcelExport.h"

#include "LongWork.h"
#include "Prompter.h"

#include "umdlMain.h"

#include <QDir>
#include <QStandardPaths>

void ExportToExcel(QWidget *owner, Prompter &prompter, const QString &proposedName,
                   const std::function<Spreadsheet::Sheet()> &read) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path =
        prompter.chooseSaveFile(QStringLiteral("导出Excel"),
                                QDir(documents).filePath(proposedName + QStringLiteral(".xlsx")),
                                QStringLiteral("Excel 工作簿 (*.xlsx)"));
    // An empty path means the dialog was cancelled, which ends the export without a message.
    if (path.isEmpty()) {
        return;
    }
    // A typed "orders" becomes "orders.xlsx", while "orders.XLSX" is kept as it is.
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        path += QStringLiteral(".xlsx");
    }
    QString error;
    // The job uses path, error and read by reference, so run() must not return before the job has
    // ended.
    const bool written = LongWork::run(owner, QStringLiteral("正在导出Excel…"), true,
                                       [&](const LongWork::Report &report) {
                                           Spreadsheet::Sheet sheet;
                                           try {
                                               // The reader has to live around read(); it is gone
                                               // again before the writing starts.
                                               const ThreadReader reader;
                                               sheet = read();
                                           } catch (const DatabaseError &e) {
                                               error = e.message();
                                               return false;
                                           }
                                           // Asked between reading and writing, so a cancel during
                                           // the reading ends the job before Write() is called.
                                           if (!report(0, 0)) {
                                               error = QStringLiteral("已取消导出");
                                               return false;
                                           }
                                           return Spreadsheet::Write(sheet, path, &error, report);
                                       });
    if (!written) {
        prompter.message(QStringLiteral("导出Excel失败：%1").arg(error));
        return;
    }
    OfferToOpenFolder(prompter, QStringLiteral("导出Excel"), QStringLiteral("已导出Excel文件"),
                      path);
}
