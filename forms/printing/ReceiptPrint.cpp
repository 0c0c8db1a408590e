/*
 * Prints one stored receipt: LoadReport turns its lines into rows of the data table, and
 * frptMainGetValue answers the names the template asks for. Header names are answered from
 * m_receipt and m_companyName, row names from the table row the data set stands on. Both the
 * members and the rows must therefore be filled before showTemplate prepares the report.
 */
#include "ReceiptPrint.h"

#include "AppInfo.h"
#include "DateField.h"
#include "Prompter.h"
#include "Receipts.h"
#include "umdlMain.h"

#include <map>

namespace {

constexpr int kRolls = TReceiptLine::RollCount;

// The data table: the name and specification, every roll's metres, then its kilograms,
// then the line's rolls, metres and kilograms.
enum Column {
    ColName = 0,
    ColSpec,
    ColMetre1,
    // The positions follow from kRolls: with 10 rolls, metres would take columns 2 to 11,
    // kilograms 12 to 21, and the three totals 22 to 24.
    ColWeight1 = ColMetre1 + kRolls,
    ColRolls = ColWeight1 + kRolls,
    ColMetres,
    ColKilograms,
};

// Must list the names in the order of Column, as the table takes its width and headings from this
// list.
QStringList columnNames() {
    QStringList names{QStringLiteral("品名"), QStringLiteral("规格")};
    for (int i = 1; i <= kRolls; ++i) {
        names << QStringLiteral("%1M").arg(i);
    }
    for (int i = 1; i <= kRolls; ++i) {
        names << QStringLiteral("%1W").arg(i);
    }
    return names << QStringLiteral("匹数") << QStringLiteral("米数") << QStringLiteral("公斤数");
}

// Leads from a field name of the template to its table column, built once on first use. The names
// count rolls from 1, so "addrow3_w" is ColWeight1 + 2.
const std::map<QString, int> &rowColumns() {
    static const std::map<QString, int> columns = [] {
        std::map<QString, int> c{{QStringLiteral("pname"), ColName},
                                 {QStringLiteral("pspec"), ColSpec},
                                 {QStringLiteral("total_rolls"), ColRolls},
                                 {QStringLiteral("total_m"), ColMetres},
                                 {QStringLiteral("total_w"), ColKilograms}};
        for (int i = 1; i <= kRolls; ++i) {
            c[QStringLiteral("addrow%1_m").arg(i)] = ColMetre1 + i - 1;
            c[QStringLiteral("addrow%1_w").arg(i)] = ColWeight1 + i - 1;
        }
        return c;
    }();
    return columns;
}

// A figure as printed: empty for nothing, two decimals otherwise.
QString figure(Quantity value) {
    return value.isZero() ? QString() : QuantityToFigure(value);
}

}  // namespace

TfrmReceiptPrint::TfrmReceiptPrint(Prompter &prompter, PrintService &printer, QWidget *parent)
    : ReportWindow({QStringLiteral("frmReceiptPrint"), WindowTitle(QStringLiteral("来坯单打印")),
                    QSize(843, 572), 42, QStringLiteral("打印来坯单"), columnNames(),
                    QStringLiteral("来坯单")},
                   prompter, printer, parent) {}

bool TfrmReceiptPrint::LoadReport(int rid) {
    const std::optional<TReceipt> receipt = GetReceipt(rid);
    // Returns before anything is changed, so a receipt loaded earlier stays as it was.
    if (!receipt) {
        prompter().message(QStringLiteral("该来坯单已被删除，无法打印"));
        return false;
    }
    m_receipt = *receipt;
    m_companyName = GetSetting(QStringLiteral("company_name")).value;
    clearRows();
    for (const TReceiptLine &line : m_receipt.lines) {
        QStringList cells{line.pname, line.pspec};
        // Two loops rather than one, because Column puts all the metres before the first kilogram.
        // A roll of zero still adds an empty cell, which keeps the later columns in place.
        for (int i = 0; i < kRolls; ++i) {
            cells << figure(line.metres[size_t(i)]);
        }
        for (int i = 0; i < kRolls; ++i) {
            cells << figure(line.kilograms[size_t(i)]);
        }
        // The number of rolls is printed even when it is 0; the metres and kilograms are left
        // blank then.
        cells << QString::number(line.total_rolls) << figure(line.total_m) << figure(line.total_w);
        addRow(cells);
    }
    setPdfName(QStringLiteral("来坯单-NO.%1").arg(rid));
    showTemplate(QString::fromLatin1(TemplateFile));
    return true;
}

void TfrmReceiptPrint::frptMainGetValue(const QString &name, report::Value &value) {
    using report::Value;
    // The totals here go straight to QuantityToFigure, without the blank that figure gives for
    // zero in the rows.
    const std::map<QString, QString> header{
        {QStringLiteral("CompanyName"), m_companyName},
        {QStringLiteral("rid"), QString::number(m_receipt.rid)},
        {QStringLiteral("Customer"), m_receipt.customer.cname_full},
        {QStringLiteral("ReceiveDate"), DateText(DateOfUnix(m_receipt.receive_time))},
        {QStringLiteral("ContractNo"), m_receipt.contract_no},
        {QStringLiteral("TheirNo"), m_receipt.their_no},
        {QStringLiteral("Note"), m_receipt.note},
        {QStringLiteral("AllRolls"), QString::number(m_receipt.totalRolls())},
        {QStringLiteral("AllMetres"), QuantityToFigure(m_receipt.totalMetres())},
        {QStringLiteral("AllKilograms"), QuantityToFigure(m_receipt.totalKilograms())}};
    // The header is searched first, then the row columns. A name found in neither leaves value
    // untouched.
    if (const auto it = header.find(name); it != header.end()) {
        value = Value::ofText(it->second);
    } else if (const auto column = rowColumns().find(name); column != rowColumns().end()) {
        value = Value::ofText(cell(column->second));
    }
}
