/*
 * Makes the statements of many customers in one go, as PDF files or on paper. Both exportPdfs and
 * print let job() collect the customers, settle their questions with the operator, and then pass
 * the batch to run(), which carries it out under LongWork with a database reader of its own. The
 * batch goes through forEachStatement, which prepares one statement after another and gives its
 * pages to a function that writes or prints them. The outcome comes back as a count, an error text
 * and a cancelled flag, from which the closing message is chosen.
 */
#include "StatementBatch.h"

#include "AppPaths.h"
#include "Clock.h"
#include "DatabaseError.h"
#include "FileNames.h"
#include "LongWork.h"
#include "PrintService.h"
#include "Prompter.h"
#include "RecentFolders.h"
#include "StatementReport.h"
#include "umdlMain.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

namespace {

Q_LOGGING_CATEGORY(lcBatch, "lanting.statement")

const QString kExportCaption = QStringLiteral("批量导出对账单");
const QString kPrintCaption = QStringLiteral("批量打印对账单");

// The statement's PDF in folder. In a deep folder the short name is shortened as far as
// needed for every program on the PC to open the file; empty when even none fits.
QString pdfPath(const QString &folder, const StatementBatchJob &job, const TCustomer &customer,
                const QString &suffix = {}) {
    // The longest name is tried first, then one character less each time, down to 0. The suffix
    // counts towards the length, so a locked file may end up with a shorter name than the plain
    // one beside it.
    for (int keep = 40; keep >= 0; --keep) {
        const QString path = QDir(folder).filePath(
            StatementFileName(customer, job.from, job.to, keep) + suffix + QStringLiteral(".pdf"));
        // The absolute path is measured, since folder may be relative. A path exactly at the limit
        // is still accepted.
        if (QFileInfo(path).absoluteFilePath().size() <= MaxOpenablePathLength) {
            return path;
        }
    }
    return {};
}

QString tooDeep(const QString &folder) {
    return QStringLiteral(
               "文件夹的路径太长，对账单无法保存在这里：\n%1\n\n请选择路径较短的文件夹。")
        .arg(QDir::toNativeSeparators(folder));
}

// Runs output over every customer's prepared statement; stops at the first failure or
// when progress says so. output gets the pages' progress, which may stop it too.
StatementBatchOutcome forEachStatement(
    const StatementBatchJob &job, const StatementProgress &progress,
    const std::function<bool(const TCustomer &, const report::PreparedReport &, QString *,
                             const report::PageProgress &)> &output) {
    StatementBatchOutcome outcome;
    const int total = int(job.customers.size());
    bool stopped = false;
    // Called while a statement's pages are put out, with the count of finished statements
    // unchanged, so a cancel is noticed in the middle of a long one. Once progress has refused,
    // stopped stays true and progress is not asked again from here.
    const report::PageProgress pages = [&](int, int) {
        stopped = stopped || (progress && !progress(outcome.done, total));
        return !stopped;
    };
    try {
        for (const TCustomer &customer : job.customers) {
            // Each customer's data is read when its turn comes. A database error at the third
            // customer therefore leaves done at 2, with the first two finished.
            StatementReport statement(GetStatement(customer.cid, job.from, job.to), job.company,
                                      job.printed);
            report::Report prepared;
            QString error;
            if (!PrepareStatement(statement, prepared, &error) ||
                !output(customer, prepared.prepared(), &error, pages)) {
                // A false from output can mean a failure or a cancel, and stopped tells them
                // apart. On a cancel the error text is dropped, because the callers look at the
                // error first and would report a failure.
                outcome.cancelled = stopped;
                outcome.error = stopped ? QString() : error;
                return outcome;
            }
            ++outcome.done;
            if (progress && !progress(outcome.done, total)) {
                // A refusal after the last statement has nothing left to cancel: 5 of 5 is a
                // finished batch, 3 of 5 a cancelled one.
                outcome.cancelled = outcome.done < total;
                return outcome;
            }
        }
    } catch (const DatabaseError &e) {
        // The error becomes part of the outcome, so the count of finished statements reaches the
        // operator along with it. Exceptions of other types pass through.
        outcome.error = e.message();
    }
    return outcome;
}

}  // namespace

StatementBatchOutcome WriteStatementPdfs(const StatementBatchJob &job, const QString &folder,
                                         const StatementProgress &progress) {
    // An earlier batch killed while it wrote left an unfinished file here.
    report::RemoveUnfinishedPdfs(folder);
    return forEachStatement(
        job, progress,
        [&](const TCustomer &customer, const report::PreparedReport &pages, QString *error,
            const report::PageProgress &pageProgress) {
            // The statement as printed, and locked against editing
            // to send.
            for (const auto editing :
                 {report::PdfEditing::Allowed, report::PdfEditing::Restricted}) {
                // Each customer gets two files, but done counts customers: three customers give
                // six files and a count of 3.
                const QString path = pdfPath(
                    folder, job, customer,
                    editing == report::PdfEditing::Restricted ? LockedPdfSuffix() : QString());
                if (path.isEmpty()) {
                    *error = tooDeep(folder);
                    // The false ends the whole batch, not just this customer's statement.
                    return false;
                }
                if (!report::ExportPdf(pages, path, error, pageProgress, editing)) {
                    return false;
                }
                GiveUsualPermissions(path);  // the operator's, to send on
            }
            return true;
        });
}

StatementBatchOutcome PrintStatements(const StatementBatchJob &job, PrintService &printer,
                                      int copies, const StatementProgress &progress) {
    return forEachStatement(job, progress,
                            [&](const TCustomer &, const report::PreparedReport &pages,
                                QString *error, const report::PageProgress &pageProgress) {
                                // The page range is given as text: a statement of 12 pages is
                                // printed as "1-12".
                                const QString all = QStringLiteral("1-%1").arg(pages.pages.size());
                                return printer.print(pages, all, copies, error, pageProgress);
                            });
}

// Company name and print date are taken once here, so the statements of a batch carry the same
// ones even if it runs past midnight. When there are no customers the operator has already been
// told, and the callers just return.
StatementBatchJob StatementBatch::job(QDate from, QDate to, const QString &caption) {
    StatementBatchJob job{
        {}, from, to, GetSetting(QStringLiteral("company_name")).value, Clock::now().date()};
    for (const int cid : CustomersForStatements(from, to)) {
        job.customers.push_back(GetCustomer(cid));
    }
    if (job.customers.empty()) {
        m_prompter.notify(caption,
                          QStringLiteral("%1 至 %2 没有任何客户出库，也没有客户有应收款，"
                                         "没有要生成的对账单。")
                              .arg(from.toString(QStringLiteral("yyyy-MM-dd")),
                                   to.toString(QStringLiteral("yyyy-MM-dd"))),
                          Prompter::Icon::Information);
    }
    return job;
}

// Looks for the names pdfPath also gives the writer, plain and locked, so two customers can count
// up to four files. A folder that is too deep gives an empty path, which does not exist and adds
// nothing; the writer reports it later. One question covers the whole batch.
bool StatementBatch::mayOverwrite(const StatementBatchJob &job, const QString &folder) {
    int existing = 0;
    for (const TCustomer &customer : job.customers) {
        existing += QFileInfo::exists(pdfPath(folder, job, customer)) ? 1 : 0;
        existing += QFileInfo::exists(pdfPath(folder, job, customer, LockedPdfSuffix())) ? 1 : 0;
    }
    return existing == 0 ||
           m_prompter.confirm(
               kExportCaption,
               QStringLiteral("文件夹中已有 %1 个同名的对账单文件，是否覆盖？").arg(existing));
}

StatementBatchOutcome StatementBatch::run(
    const QString &label,
    const std::function<StatementBatchOutcome(const StatementProgress &)> &batch) {
    // Cleared first, so that a result of an earlier batch cannot be returned if this one does not
    // get as far as setting its own.
    m_outcome = {};
    LongWork::run(m_owner, label, true, [&](const LongWork::Report &report) {
        // The reader has to live as long as the batch, which reads statements until its end.
        const ThreadReader reader;  // the worker reads through a connection of its own
        m_outcome = batch([&report](int done, int total) { return report(done, total); });
        // A cancelled batch counts as unsuccessful here even though it has no error text.
        return m_outcome.error.isEmpty() && !m_outcome.cancelled;
    });
    return m_outcome;
}

void StatementBatch::exportPdfs(QDate from, QDate to) {
    const StatementBatchJob job = this->job(from, to, kExportCaption);
    if (job.customers.empty()) {
        return;
    }
    const QString folder = m_prompter.chooseFolder(QStringLiteral("选择保存对账单的文件夹"),
                                                   RecentFolders::folderFor(QStringLiteral("pdf")));
    // An empty folder means that the operator left the chooser; the overwrite question is then not
    // asked.
    if (folder.isEmpty() || !mayOverwrite(job, folder)) {
        return;
    }
    // Remembered only after the overwrite question, so a folder the operator turned away from is
    // not offered next time.
    RecentFolders::rememberFolder(QStringLiteral("pdf"), folder);
    const int total = int(job.customers.size());
    const StatementBatchOutcome outcome =
        run(QStringLiteral("正在导出对账单…"), [&job, &folder](const StatementProgress &progress) {
            return WriteStatementPdfs(job, folder, progress);
        });
    // The log gets the counts only, no customer names.
    qCInfo(lcBatch) << "statements exported:" << outcome.done << "of" << total;
    if (!outcome.error.isEmpty()) {
        m_prompter.message(QStringLiteral("导出对账单失败：%1\n已导出 %2 个对账单，其余没有导出。")
                               .arg(outcome.error)
                               .arg(outcome.done));
    } else if (outcome.cancelled) {
        m_prompter.message(QStringLiteral("已取消。已导出 %1 个对账单（共 %2 个），"
                                          "正在写的那一个没有保存。")
                               .arg(outcome.done)
                               .arg(total));
    } else {
        // Said in a notice that offers the folder; no question stops the work.
        Prompter &prompter = m_prompter;
        // The notice's action may run after this method has returned, so it holds its own copy of
        // the folder and a reference to the prompter, not to this object or its locals.
        m_prompter.successWithAction(m_owner,
                                     QStringLiteral("已导出 %1 个对账单到：%2")
                                         .arg(outcome.done)
                                         .arg(QDir::toNativeSeparators(folder)),
                                     QStringLiteral("打开文件夹"), [&prompter, folder] {
                                         prompter.openUrl(QUrl::fromLocalFile(folder).toString());
                                     });
    }
}

void StatementBatch::print(QDate from, QDate to) {
    // Asked before the customers are read, because without a printer that work would be for
    // nothing.
    if (!m_printer.hasPrinter()) {
        m_prompter.message(
            QStringLiteral("没有找到可用的打印机。请先安装打印机，"
                           "或点击“批量导出对账单”保存为PDF文件。"));
        return;
    }
    const StatementBatchJob job = this->job(from, to, kPrintCaption);
    if (job.customers.empty()) {
        return;
    }
    // The paper is set before the print dialog opens, so the operator does not make choices for a
    // printer that cannot take A4.
    if (!m_printer.setPaper(QStringLiteral("A4"))) {
        m_prompter.message(QStringLiteral("当前打印机不支持A4纸张，无法打印。"));
        return;
    }
    PrintChoice choice;
    choice.pageNumbersChoosable = false;  // every statement is printed whole
    if (!m_printer.runDialog(choice)) {
        return;
    }
    const int total = int(job.customers.size());
    const StatementBatchOutcome outcome =
        run(QStringLiteral("正在打印对账单…"),
            [this, &job, &choice](const StatementProgress &progress) {
                // job and choice are captured by reference; they are locals that must outlast the
                // batch, so run() may return only when it has ended.
                return PrintStatements(job, m_printer, choice.copies, progress);
            });
    qCInfo(lcBatch) << "statements printed:" << outcome.done << "of" << total;
    if (!outcome.error.isEmpty()) {
        m_prompter.message(QStringLiteral("打印对账单失败：%1\n已打印 %2 个对账单，其余没有打印。")
                               .arg(outcome.error)
                               .arg(outcome.done));
    } else if (outcome.cancelled) {
        m_prompter.message(QStringLiteral("已取消。已打印 %1 个对账单（共 %2 个）。")
                               .arg(outcome.done)
                               .arg(total));
    } else {
        // The count is of statements, whatever number of copies was chosen.
        m_prompter.message(QStringLiteral("已打印 %1 个对账单。").arg(outcome.done));
    }
}
