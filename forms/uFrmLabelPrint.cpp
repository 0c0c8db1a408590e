/*
 * Turns the rolls of one outbound order into label rows and supplies the values the label template
 * asks for by name. LoadReport fetches the order and its items, fills the rows, names the PDF and
 * then shows the template. Values shared by the labels come from the stored order and the
 * settings, those of a single roll from the row's cells.
 */
#include "uFrmLabelPrint.h"

#include "AppInfo.h"
#include "DateField.h"
#include "umdlMain.h"

TfrmLabelPrint::TfrmLabelPrint(Prompter &prompter, PrintService &printer, QWidget *parent)
    : ReportWindow({QStringLiteral("frmLabelPrint"),
                    WindowTitle(QStringLiteral("标签贴打印")),
                    QSize(522, 489),
                    55,
                    QStringLiteral("打印标签贴"),
                    {QStringLiteral("规格"), QStringLiteral("合同编号"), QStringLiteral("色别"),
                     QStringLiteral("缸号"), QStringLiteral("公斤"), QStringLiteral("长度")},
                    QStringLiteral("标签贴")},
                   prompter, printer, parent) {}

void TfrmLabelPrint::LoadReport(int owid) {
    m_outwarehouseId = owid;
    const std::vector<TOutwareHouseItem> items = GetOutwarehouseItems(owid);
    m_outwarehouse = GetOutwarehouse(owid);
    // Without this, loading a second order would add its labels to those of the first.
    clearRows();
    for (const TOutwareHouseItem &item : items) {
        for (int roll = 1; roll <= TOutwareHouseItem::RollCount; ++roll) {
            // Rolls count from 1. A roll with neither length nor weight gets no label; one with 25
            // kg and no length still does.
            if (item.metres(roll) > Quantity{} || item.kilograms(roll) > Quantity{}) {
                addRow({item.product.pspec, item.product.ppro_no, item.product.pcolor_type,
                        item.product.plot_no, QuantityToText(item.kilograms(roll)),
                        QuantityToText(item.metres(roll))});
            }
        }
    }
    setPdfName(QStringLiteral("标签贴-NO.%1").arg(owid));
    showTemplate(QString::fromLatin1(TemplateFile));
}

void TfrmLabelPrint::frptMainGetValue(const QString &name, report::Value &value) {
    using report::Value;
    // The order must match the cells given to addRow: addrow_w is at index 4, where the kilograms
    // are.
    static const QStringList rowNames{QStringLiteral("pspec"),       QStringLiteral("ppro_no"),
                                      QStringLiteral("pcolor_type"), QStringLiteral("plot_no"),
                                      QStringLiteral("addrow_w"),    QStringLiteral("addrow_m")};
    if (name == u"Customer") {
        value = Value::ofText(m_outwarehouse.customer.cname_short);
    } else if (name == u"CreateTime") {
        value = Value::ofText(DateText(DateOfUnix(m_outwarehouse.create_time)));
    } else if (name == u"CompanyName") {
        value = Value::ofText(GetSetting(QStringLiteral("company_name")).value);
    } else if (name == u"CopyRight") {
        // An unknown name gives -1 from indexOf below and leaves value as it came in.
        value = Value::ofText(QString());
    } else if (const qsizetype column = rowNames.indexOf(name); column >= 0) {
        value = Value::ofText(cell(int(column)));
    }
}
