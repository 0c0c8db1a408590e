#pragma once

#include "ReportWindow.h"
#include "TOutwareHouse.h"

// The roll labels of one order, one label for every roll: preview, printing and PDF.
class TfrmLabelPrint : public ReportWindow {
    Q_OBJECT
public:
    static constexpr auto TemplateFile = "templates/label/normal.lrf";

    TfrmLabelPrint(Prompter &prompter, PrintService &printer, QWidget *parent = nullptr);

    void LoadReport(int owid);
    int OutwarehouseId() const { return m_outwarehouseId; }
    const TOutwareHouse &Outwarehouse() const { return m_outwarehouse; }

protected:
    void frptMainGetValue(const QString &name, report::Value &value) override;

private:
    int m_outwarehouseId = 0;
    TOutwareHouse m_outwarehouse;
};
