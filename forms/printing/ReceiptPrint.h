#pragma once

#include "ReportWindow.h"
#include "TReceipt.h"

// The printed receipt of the customer's fabric (来坯单) of one receipt: preview, printing
// and PDF.
class TfrmReceiptPrint : public ReportWindow {
    Q_OBJECT
public:
    static constexpr auto TemplateFile = "templates/receipt/normal.lrf";

    TfrmReceiptPrint(Prompter &prompter, PrintService &printer, QWidget *parent = nullptr);

    // The receipt as stored; false (said to the operator) when it is gone.
    bool LoadReport(int rid);
    const TReceipt &Receipt() const { return m_receipt; }

protected:
    void frptMainGetValue(const QString &name, report::Value &value) override;

private:
    TReceipt m_receipt;
    QString m_companyName;
};
