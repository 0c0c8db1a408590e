/*
 * Shows one customer's statement as a preview and adds a button that exports the locked PDF.
 * LoadReport keeps the statement in the window, prepares the pages from it and hands them to the
 * preview; later requests for a value are answered from the same statement.
 */
#include "StatementPrintWindow.h"

#include "AppInfo.h"
#include "HandlerGuard.h"
#include "Prompter.h"
#include "ReportPreview.h"

#include <QPushButton>

StatementPrintWindow::StatementPrintWindow(Prompter &prompter, PrintService &printer,
                                           QWidget *parent)
    : ReportWindow({QStringLiteral("frmStatementPrint"),
                    WindowTitle(QStringLiteral("对账单打印")),
                    QSize(843, 640),
                    42,
                    QStringLiteral("打印对账单"),
                    {},
                    QStringLiteral("对账单")},
                   prompter, printer, parent) {
    // The customer gets a PDF they cannot change; the one to keep or print stays open.
    auto *btnExportLockedPdf = new QPushButton(QStringLiteral("导出发送版PDF(&L)"), this);
    btnExportLockedPdf->setObjectName(QStringLiteral("btnExportLockedPdf"));
    btnExportLockedPdf->setToolTip(QStringLiteral("导出禁止编辑的PDF文件，用于发给客户（Alt+L）"));
    btnExportLockedPdf->setMinimumSize(120, 31);
    addPanelControl(btnExportLockedPdf);
    connect(btnExportLockedPdf, &QPushButton::clicked, this,
            Guarded(prompter, "btnExportLockedPdfClick", this,
                    &StatementPrintWindow::btnExportLockedPdfClick));
}

void StatementPrintWindow::btnExportLockedPdfClick() {
    exportPdf(report::PdfEditing::Restricted, LockedPdfSuffix());
}

bool StatementPrintWindow::LoadReport(const TStatement &statement, const QString &company,
                                      QDate printed) {
    // The statement must live in the window before the pages are prepared, because the report's
    // callbacks keep a pointer to it. A second load replaces it in place.
    m_statement.emplace(statement, company, printed);
    setPdfName(StatementFileName(statement.customer, statement.from, statement.to));
    QString error;
    const bool ready = PrepareStatement(*m_statement, frptMain(), &error);
    // The preview gets the report's pages even after a failure, before the operator reads the
    // message.
    frPrwMain()->setReport(frptMain().prepared());
    if (!ready) {
        prompter().message(error);
    }
    return ready;
}

void StatementPrintWindow::frptMainGetValue(const QString &name, report::Value &value) {
    // Until a statement is loaded, value stays as the caller passed it.
    if (m_statement) {
        m_statement->value(name, value);
    }
}
