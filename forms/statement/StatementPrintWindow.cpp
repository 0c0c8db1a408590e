#include "StatementPrintWindow.h"

#include "AppInfo.h"
#include "Prompter.h"
#include "ReportPreview.h"

StatementPrintWindow::StatementPrintWindow(Prompter &prompter, PrintService &printer,
                                           QWidget *parent)
    : ReportWindow({QStringLiteral("frmStatementPrint"),
                    WindowTitle(QStringLiteral("对账单打印")),
                    QSize(843, 640),
                    42,
                    QStringLiteral("打印对账单"),
                    {},
                    QStringLiteral("对账单")},
                   prompter, printer, parent) {}

bool StatementPrintWindow::LoadReport(const TStatement &statement, const QString &company,
                                      QDate printed) {
    m_statement.emplace(statement, company, printed);
    setPdfName(StatementFileName(statement.customer, statement.from, statement.to));
    QString error;
    const bool ready = PrepareStatement(*m_statement, frptMain(), &error);
    frPrwMain()->setReport(frptMain().prepared());
    if (!ready) {
        prompter().message(error);
    }
    return ready;
}

void StatementPrintWindow::frptMainGetValue(const QString &name, report::Value &value) {
    if (m_statement) {
        m_statement->value(name, value);
    }
}
