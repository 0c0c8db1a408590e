#pragma once

#include "Quantity.h"
#include "ReportWindow.h"
#include "TOutwareHouse.h"
#include "TOutwareHouseItem.h"

class QCheckBox;

// The outbound order sheet of one order: preview, printing and PDF, with its prices and
// amounts when "打印金额" is ticked (off by default).
class TfrmOwPrint : public ReportWindow {
    Q_OBJECT
public:
    static constexpr auto TemplateFile = "templates/outwarehouse/normal.lrf";

    TfrmOwPrint(Prompter &prompter, PrintService &printer, QWidget *parent = nullptr);

    void LoadReport(int owid);

    int OutwarehouseId() const { return m_outwarehouseId; }
    int TotalItem() const { return m_totalItem; }
    Quantity AllTotalM() const { return m_allTotalM; }
    Quantity AllTotalW() const { return m_allTotalW; }
    // The one product name of the order, or empty when it holds several.
    QString ProductName() const { return m_productName; }
    const TOutwareHouse &Outwarehouse() const { return m_outwarehouse; }
    bool PrintsAmounts() const;

protected:
    void frptMainGetValue(const QString &name, report::Value &value) override;
    void frptMainUserFunction(const QString &name, const QStringList &args,
                              report::Value &value) override;

private:
    // The item's 单价, 金额 and the quantity priced, counted into the order's amount.
    void addAmountCells(const TOutwareHouseItem &item, QStringList &cells);

    QCheckBox *m_printAmounts = nullptr;
    Money m_amountTotal;
    int m_unpriced = 0;
    int m_outwarehouseId = 0;
    int m_totalItem = 0;
    Quantity m_allTotalM;
    Quantity m_allTotalW;
    TOutwareHouse m_outwarehouse;
    QString m_productName;
    int m_productNames = 0;  // distinct product names of the order
};
