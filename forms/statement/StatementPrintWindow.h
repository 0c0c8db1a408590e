#pragma once

#include "ReportWindow.h"
#include "StatementReport.h"

#include <optional>

// The statement's preview: every page as it will print, with printing (page range and
// copies in the print dialog) and the export to PDF: as printed, or locked against
// editing to send to the customer (导出发送版PDF, Alt+L).
class StatementPrintWindow : public ReportWindow {
    Q_OBJECT
public:
    StatementPrintWindow(Prompter &prompter, PrintService &printer, QWidget *parent = nullptr);

    // Prepares the statement's pages and shows them; false when the template cannot be
    // used (the operator has been told why).
    bool LoadReport(const TStatement &statement, const QString &company, QDate printed);
    void btnExportLockedPdfClick();

protected:
    void frptMainGetValue(const QString &name, report::Value &value) override;

private:
    std::optional<StatementReport> m_statement;
};
