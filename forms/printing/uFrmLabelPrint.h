#pragma once

#include "ReportWindow.h"
#include "TOutwareHouse.h"

#include <vector>

class QLineEdit;

// The roll labels of one order, one label for every roll: preview, printing and PDF.
// Each label names its roll (order, item's roll number, the scanner's roll code); the
// operator may print all of them or only chosen ones ("只打印：1-3, 7").
class TfrmLabelPrint : public ReportWindow {
    Q_OBJECT
public:
    static constexpr auto TemplateFile = "templates/label/normal.lrf";

    TfrmLabelPrint(Prompter &prompter, PrintService &printer, QWidget *parent = nullptr);

    void LoadReport(int owid);
    int OutwarehouseId() const { return m_outwarehouseId; }
    const TOutwareHouse &Outwarehouse() const { return m_outwarehouse; }
    // Every label of the order, before a choice.
    int LabelCount() const { return int(m_labels.size()); }
    QLineEdit *edtOnlyLabels() const { return m_onlyLabels; }
    // Takes the choice typed in "只打印：" into the preview; false (and says why) when it
    // is not a list of this order's label numbers.
    bool applyLabelChoice();

protected:
    void frptMainGetValue(const QString &name, report::Value &value) override;
    bool outputReady() override { return applyLabelChoice(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillRows(const std::vector<int> &chosen);

    int m_outwarehouseId = 0;
    TOutwareHouse m_outwarehouse;
    std::vector<QStringList> m_labels;  // every label's data row, numbered from 1
    QString m_applied;                  // the choice the preview shows
    QLineEdit *m_onlyLabels = nullptr;
};
