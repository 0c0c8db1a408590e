/*
 * Lays out an outbound order as a wide table, one row per item with a cell for each roll, and
 * answers the variables and functions of its report template. LoadReport makes one pass over the
 * items, building the cells and gathering the order's totals in members that frptMainGetValue
 * reads later. Prices and amounts are always computed into the rows; the check box only changes a
 * flag the template can ask for. The Column enum ties together the headings, the cell order and
 * the variable lookup.
 */
#include "ufrmOwPrint.h"

#include "AppInfo.h"
#include "DateField.h"
#include "umdlMain.h"

#include <QCheckBox>

#include <map>

namespace {

// The column offsets, the headings, the variable names and the loops in LoadReport all use this
// one count, so they grow or shrink together.
constexpr int kRolls = TOutwareHouseItem::RollCount;

// The data table: four product texts, the metres of every roll and their subtotal, then
// the kilograms likewise, and last the product's name.
enum Column {
    // The order must match columnNames and the order in which LoadReport appends cells. Roll r has
    // its metres in ColMetre1 + r - 1, so roll 1 is column 4 and roll 3 is column 6; the subtotal
    // sits right after the last roll.
    ColProNo = 0,
    ColColour,
    ColSpec,
    ColLot,
    ColMetre1,
    ColMetreSubtotal = ColMetre1 + kRolls,
    ColWeight1,
    ColWeightSubtotal = ColWeight1 + kRolls,
    ColName,
    ColPrice,     // "3.50/米", or "未定价"
    ColAmount,    // "350.00", empty without a price
    ColQuantity,  // the metres or the kilograms the price is of, with the unit
};

// One heading for each value of Column, in the same order; the loops give "1M", "2M" and so on for
// metres, then "1W", "2W" for kilograms.
QStringList columnNames() {
    QStringList names{QStringLiteral("加工编号"), QStringLiteral("色别"), QStringLiteral("规格"),
                      QStringLiteral("缸号")};
    for (int i = 1; i <= kRolls; ++i) {
        names << QStringLiteral("%1M").arg(i);
    }
    names << QStringLiteral("小计M");
    for (int i = 1; i <= kRolls; ++i) {
        names << QStringLiteral("%1W").arg(i);
    }
    names << QStringLiteral("小计W") << QStringLiteral("品名") << QStringLiteral("单价")
          << QStringLiteral("金额") << QStringLiteral("数量");
    return names;
}

// The per-row variables and their columns of the data table.
const std::map<QString, int> &rowColumns() {
    // Built on the first call and shared by later lookups, because the template asks for these
    // names again for each row.
    static const std::map<QString, int> columns = [] {
        std::map<QString, int> c{{QStringLiteral("pname"), ColName},
                                 {QStringLiteral("ppro_no"), ColProNo},
                                 {QStringLiteral("pcolor_type"), ColColour},
                                 {QStringLiteral("pspec"), ColSpec},
                                 {QStringLiteral("plot_no"), ColLot},
                                 {QStringLiteral("total_m"), ColMetreSubtotal},
                                 {QStringLiteral("total_w"), ColWeightSubtotal},
                                 {QStringLiteral("price"), ColPrice},
                                 {QStringLiteral("amount"), ColAmount},
                                 {QStringLiteral("quantity"), ColQuantity}};
        for (int i = 1; i <= kRolls; ++i) {
            // Roll numbers in the names count from 1 and columns from the first roll's, hence the
            // - 1: "addrow3_m" leads to ColMetre1 + 2, which is column 6.
            c[QStringLiteral("addrow%1_m").arg(i)] = ColMetre1 + i - 1;
            c[QStringLiteral("addrow%1_w").arg(i)] = ColWeight1 + i - 1;
        }
        return c;
    }();
    return columns;
}

}  // namespace

TfrmOwPrint::TfrmOwPrint(Prompter &prompter, PrintService &printer, QWidget *parent)
    : ReportWindow(
          {QStringLiteral("frmOwPrint"), WindowTitle(QStringLiteral("出库单打印")), QSize(843, 572),
           42, QStringLiteral("打印出库单"), columnNames(), QStringLiteral("出库单")},
          prompter, printer, parent) {
    // Off by default: a delivery note goes out without prices unless the operator asks.
    m_printAmounts = new QCheckBox(QStringLiteral("打印金额(&A)"));
    m_printAmounts->setObjectName(QStringLiteral("chkPrintAmounts"));
    m_printAmounts->setToolTip(QStringLiteral("在出库单上打印单价和金额（Alt+A）"));
    addPanelControl(m_printAmounts);
    // The price cells are already in the rows, so a toggle needs only a redraw and no new read of
    // the order.
    connect(m_printAmounts, &QCheckBox::toggled, this, [this] { showRows(); });
    // The amounts' lines run over the same rows as the sheet's.
    frptMain().setDataSet(QStringLiteral("frudAmount"),
                          report::DataSet{[this] { frudMainFirst(); }, [this] { frudMainNext(); },
                                          [this] { return frudMainCheckEOF(); }});
}

// Every total is set back first because the loop and addAmountCells add to them; without that,
// loading a second order would include the first one's sums. The cells of a row must be appended
// in Column order: product texts, metres, their subtotal, kilograms, their subtotal, name, then
// the three price cells.
void TfrmOwPrint::LoadReport(int owid) {
    m_allTotalW = Quantity{};
    m_allTotalM = Quantity{};
    m_totalItem = 0;
    m_amountTotal = Money{};
    m_unpriced = 0;
    m_productName.clear();
    m_productNames = 0;
    m_outwarehouseId = owid;
    const std::vector<TOutwareHouseItem> items = GetOutwarehouseItems(owid);
    m_outwarehouse = GetOutwarehouse(owid);
    clearRows();
    QStringList names;
    for (const TOutwareHouseItem &item : items) {
        // Collects distinct names only, and an item without a name does not count as another
        // fabric.
        if (!item.product.pname.isEmpty() && !names.contains(item.product.pname)) {
            names << item.product.pname;
        }
        QStringList cells{item.product.ppro_no, item.product.pcolor_type, item.product.pspec,
                          item.product.plot_no};
        // Subtotals are summed here, exactly, from the two-decimal roll values.
        Quantity metres;
        for (int roll = 1; roll <= kRolls; ++roll) {
            // The cell takes the item's own text for the roll, while the sum takes the numeric
            // value, so the display format has no effect on the subtotal.
            cells << item.rollText(roll, true);
            metres += item.metres(roll);
        }
        cells << QuantityToText(metres);
        m_allTotalM += metres;
        Quantity kilograms;
        for (int roll = 1; roll <= kRolls; ++roll) {
            cells << item.rollText(roll, false);
            kilograms += item.kilograms(roll);
        }
        cells << QuantityToText(kilograms) << item.product.pname;
        addAmountCells(item, cells);
        m_allTotalW += kilograms;
        for (int roll = 1; roll <= kRolls; ++roll) {
            // Counts rolls, not items: two items holding 3 and 5 rolls give 8.
            if (item.holdsRoll(roll)) {
                ++m_totalItem;
            }
        }
        addRow(cells);
    }
    // One name is printed once, in the header; several are printed line by line, and the
    // header's would name only one of the fabrics.
    m_productNames = int(names.size());
    // With no name at all the header stays empty too, and m_productNames of 0 also leaves the
    // per-line names off.
    m_productName = names.size() == 1 ? names.first() : QString();
    setPdfName(QStringLiteral("出库单-NO.%1").arg(owid));
    showTemplate(QString::fromLatin1(TemplateFile));
}

// Adds three cells in both branches so that price, amount and quantity stay in their columns. It
// must run once per item and after the name cell, since it also adds to m_amountTotal or
// m_unpriced.
void TfrmOwPrint::addAmountCells(const TOutwareHouseItem &item, QStringList &cells) {
    const std::optional<Money> amount = item.amount();
    if (!amount) {
        ++m_unpriced;
        cells << QStringLiteral("未定价") << QString() << QString();
        return;
    }
    m_amountTotal += *amount;
    // Only the unit 公斤 selects the kilograms; any other unit takes the metres. A price of 3.50 per
    // 米 gives "3.50/米", the amount, and the item's total metres followed by " 米".
    const bool kilograms = item.price->unit == QStringLiteral("公斤");
    cells << PriceToText(item.price->price) + u'/' + item.price->unit << MoneyToText(*amount)
          << QuantityToText(kilograms ? item.total_w : item.total_m) + u' ' + item.price->unit;
}

bool TfrmOwPrint::PrintsAmounts() const {
    return m_printAmounts->isChecked();
}

void TfrmOwPrint::frptMainGetValue(const QString &name, report::Value &value) {
    using report::Value;
    if (name == u"PrintAmounts") {
        // The template gets "1" for yes and empty text for no; ProductColumn below uses the same
        // convention.
        value = Value::ofText(PrintsAmounts() ? QStringLiteral("1") : QString());
    } else if (name == u"AmountTotal") {
        // Items without a price are left out of the sum and the text says so: a sum of 350.00 with
        // two such items reads "350.00 元（2 项未定价，不计入）".
        value = Value::ofText(MoneyToText(m_amountTotal) + QStringLiteral(" 元") +
                              (m_unpriced > 0
                                   ? QStringLiteral("（%1 项未定价，不计入）").arg(m_unpriced)
                                   : QString()));
    } else if (name == u"Customer") {
        value = Value::ofText(m_outwarehouse.customer.cname_short);
    } else if (name == u"ProductName") {
        value = Value::ofText(m_productName);
    } else if (name == u"ProductColumn") {
        // Set just when ProductName is empty because of several names, so the name appears either
        // in the header or on the lines.
        value = Value::ofText(m_productNames > 1 ? QStringLiteral("1") : QString());
    } else if (name == u"CreateTime") {
        value = Value::ofText(DateText(DateOfUnix(m_outwarehouse.create_time)));
    } else if (name == u"CompanyName") {
        value = Value::ofText(GetSetting(QStringLiteral("company_name")).value);
    } else if (name == u"owid") {
        value = Value::ofText(QString::number(m_outwarehouseId));
    } else if (name == u"CopyRight") {
        value = Value::ofText(QString());
    } else if (name == u"all_total_w") {
        // The two grand totals are passed as numbers, unlike the texts around them, so CHECKEMT
        // can test them for zero by value.
        value = Value::ofNumber(m_allTotalW);
    } else if (name == u"all_total_m") {
        value = Value::ofNumber(m_allTotalM);
    } else if (name == u"TotalItem") {
        value = Value::ofText(QString::number(m_totalItem));
    } else if (const auto it = rowColumns().find(name); it != rowColumns().end()) {
        value = Value::ofText(cell(it->second));
    }
}

void TfrmOwPrint::frptMainUserFunction(const QString &name, const QStringList &args,
                                       report::Value &value) {
    using report::Value;
    if (name == u"CHECKEMT") {
        // The argument arrives as an unevaluated expression, and a missing one is read as an empty
        // string. Row cells are texts, so their zero is recognised by the exact text "0.00", while
        // numbers are tested by value. A zero prints blank, "12.00" prints as "12", and "12.50"
        // stays as it is.
        const Value v = frptMain().evaluate(args.value(0));
        const bool zero = v.isNumber() ? v.number->isZero() : v.text == u"0.00";
        value = Value::ofText(zero ? QString() : v.toText().remove(QStringLiteral(".00")));
    } else if (name == u"FORMATSHOW") {
        // A | in the evaluated text marks a line break, so "a|b" prints on two lines.
        value = Value::ofText(
            frptMain().evaluate(args.value(0)).toText().replace(u'|', QStringLiteral("\r\n")));
    }
}
