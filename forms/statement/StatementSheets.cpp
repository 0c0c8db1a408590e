/*
 * Lays a statement out as sheets for Excel: the orders with the account beneath them, the summary
 * by fabric and, when there is one, the balance of the customer's own fabric. StatementForExcel
 * calls one builder per sheet, and each fills the name, the lines above the table, the titles and
 * then the rows. Cells are matched to titles by position alone, so a column added or moved among
 * the titles has to change in the row helpers too.
 */
#include "StatementSheets.h"

namespace {

// Written in the same form as the printed statement's Period, so the two read alike.
QString period(const TStatement &s) {
    return s.from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 至 ") +
           s.to.toString(QStringLiteral("yyyy-MM-dd"));
}

constexpr size_t kAmountColumn = 12;  // 金额, the last of the orders sheet

// An item's line: the order, the product, the figures, its price and amount or 未定价.
Spreadsheet::Row itemRow(int owid, QDate day, const TOutwareHouseItem &item) {
    const TProduct &p = item.product;
    // Ten cells for the titles 单号 to 公斤数, in the order ordersSheet() lists them.
    Spreadsheet::Row row{qint64(owid),  day,         p.pname,   p.pspec,
                         p.pcolor_type, p.plot_no,   p.ppro_no, qint64(item.rollCount()),
                         item.total_m,  item.total_w};
    // A priced item adds price, unit and amount and so fills all 13 columns. The price is read
    // without a test of its own, which relies on amount() having a value only when price has one.
    if (const std::optional<Money> amount = item.amount()) {
        row.insert(row.end(),
                   {item.price->price, item.price->unit, Spreadsheet::AmountCell(*amount)});
    } else {
        // The word lands in column 10, 单价, and the row ends there with 11 cells, leaving 单位 and 金额
        // without a value.
        row.emplace_back(QStringLiteral("未定价"));
    }
    return row;
}

// A subtotal or the total: its labels, its figures and its amount: a number where every
// item has a price, else the words (a text cell, never the number 0 for what has none).
Spreadsheet::Row sumRow(Spreadsheet::Cell first, Spreadsheet::Cell day, Spreadsheet::Cell label,
                        int rolls, Quantity metres, Quantity kilograms, Money amount,
                        int unpriced = 0, int items = 0) {
    // Made at full width at once so that cells can be set by index: 7, 8 and 9 are 匹数, 米数 and 公斤数
    // in ordersSheet(), and those not set stay default cells.
    Spreadsheet::Row row(kAmountColumn + 1);
    row[0] = std::move(first);
    row[1] = std::move(day);
    row[2] = std::move(label);
    row[7] = qint64(rolls);
    row[8] = metres;
    row[9] = kilograms;
    // One unpriced item is enough for words: 3 items with 1 unpriced give a text cell, 3 with none
    // unpriced give a number that a formula can add.
    row[kAmountColumn] = unpriced > 0 ? Spreadsheet::Cell(PricedAmountText(amount, unpriced, items))
                                      : Spreadsheet::AmountCell(amount);
    return row;
}

// The money of the period in the 金额 column, under the lines it adds up: 期初应收,
// 本期发货金额, each payment, 本期收款 and 期末应收.
void addAccountRows(Spreadsheet::Sheet &sheet, const TAccount &a) {
    const auto money = [](const QString &label, Money amount) {
        // The full width matters to the payments below, which take this row and fill its columns 1
        // to 3 by index.
        Spreadsheet::Row row(kAmountColumn + 1);
        row[0] = label;
        row[kAmountColumn] = Spreadsheet::AmountCell(amount);
        return row;
    };
    sheet.rows.push_back(money(QStringLiteral("期初应收"), a.opening));
    sheet.rows.push_back(money(QStringLiteral("本期发货金额"), a.delivered));
    for (const TPayment &p : a.payments) {
        Spreadsheet::Row row = money(QStringLiteral("收款"), p.amount);
        // A payment borrows the columns of the orders: its day stands under 出库日期, its method under
        // 品名 and its note under 规格.
        row[1] = DateOfUnix(p.pay_time);
        row[2] = p.method;
        row[3] = p.note;
        sheet.rows.push_back(std::move(row));
    }
    sheet.rows.push_back(money(QStringLiteral("本期收款"), a.paid));
    sheet.rows.push_back(money(QStringLiteral("期末应收"), a.closing));
}

Spreadsheet::Sheet ordersSheet(const TStatement &s, const QString &company, QDate printed) {
    Spreadsheet::Sheet sheet;
    sheet.name = QStringLiteral("对账单");
    sheet.above = {{company + QStringLiteral(" 对账单")},
                   {QStringLiteral("客户："), s.customer.cname_full},
                   {QStringLiteral("期间："), period(s)},
                   {QStringLiteral("打印日期："), printed}};
    sheet.titles = {QStringLiteral("单号"),     QStringLiteral("出库日期"), QStringLiteral("品名"),
                    QStringLiteral("规格"),     QStringLiteral("色别"),     QStringLiteral("缸号"),
                    QStringLiteral("合同编号"), QStringLiteral("匹数"),     QStringLiteral("米数"),
                    QStringLiteral("公斤数"),   QStringLiteral("单价"),     QStringLiteral("单位"),
                    QStringLiteral("金额")};
    // Counts the items of all orders for the 合计 row, which sets the account's unpriced count
    // against it.
    int items = 0;
    for (const TStatementOrder &order : s.orders) {
        const QDate day = DateOfUnix(order.order.create_time);
        for (const TOutwareHouseItem &item : order.items) {
            sheet.rows.push_back(itemRow(order.order.owid, day, item));
        }
        items += int(order.items.size());
        // Written for an order without items too, so such an order appears as this one row.
        sheet.rows.push_back(sumRow(qint64(order.order.owid), day, QStringLiteral("小计"),
                                    order.rolls, order.metres, order.kilograms, order.amount,
                                    order.unpriced, int(order.items.size())));
    }
    sheet.rows.push_back(sumRow(QStringLiteral("合计"), {}, {}, s.rolls, s.metres, s.kilograms,
                                s.account.delivered, s.account.unpriced, items));
    // An empty row sets the account apart from the table, and another sets it apart from the lines
    // to sign.
    sheet.rows.push_back({});
    addAccountRows(sheet, s.account);
    sheet.rows.push_back({});
    sheet.rows.push_back({QStringLiteral("客户确认：＿＿＿＿　日期：＿＿＿＿")});
    sheet.rows.push_back({QStringLiteral("制表：＿＿＿＿")});
    return sheet;
}

Spreadsheet::Sheet fabricsSheet(const TStatement &s) {
    Spreadsheet::Sheet sheet;
    sheet.name = QStringLiteral("按品种汇总");
    sheet.above = {{QStringLiteral("客户："), s.customer.cname_full},
                   {QStringLiteral("期间："), period(s)}};
    sheet.titles = {QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("色别"),
                    QStringLiteral("匹数"), QStringLiteral("米数"), QStringLiteral("公斤数")};
    for (const TStatementFabric &f : s.fabrics) {
        sheet.rows.push_back(
            {f.pname, f.pspec, f.pcolor_type, qint64(f.rolls), f.metres, f.kilograms});
    }
    // The total comes from the statement's own sums, not from the rows above, so its figures are
    // the ones 合计 shows on the orders sheet.
    sheet.rows.push_back({QStringLiteral("合计"), {}, {}, qint64(s.rolls), s.metres, s.kilograms});
    return sheet;
}

Spreadsheet::Sheet balanceSheet(const TStatement &s) {
    Spreadsheet::Sheet sheet;
    sheet.name = QStringLiteral("来坯与结存");
    sheet.above = {{QStringLiteral("客户："), s.customer.cname_full},
                   {QStringLiteral("期间："), period(s)}};
    sheet.titles = {
        QStringLiteral("合同编号"),   QStringLiteral("品名"),       QStringLiteral("期初米数"),
        QStringLiteral("期初公斤数"), QStringLiteral("来坯米数"),   QStringLiteral("来坯公斤数"),
        QStringLiteral("出库米数"),   QStringLiteral("出库公斤数"), QStringLiteral("损耗米数"),
        QStringLiteral("损耗公斤数"), QStringLiteral("结存米数"),   QStringLiteral("结存公斤数")};
    // The return type is spelled out because a lambda cannot deduce one from a braced list. Two
    // labels and five pairs, metres before kilograms, make the 12 cells the titles call for.
    const auto row = [](const QString &contract, const QString &names,
                        const TContractBalance &b) -> Spreadsheet::Row {
        return {contract,          names,
                b.opening.metres,  b.opening.kilograms,
                b.received.metres, b.received.kilograms,
                b.shipped.metres,  b.shipped.kilograms,
                b.loss.metres,     b.loss.kilograms,
                b.closing.metres,  b.closing.kilograms};
    };
    for (const TContractBalance &b : s.balance) {
        sheet.rows.push_back(row(b.noReceipt ? QStringLiteral("无来坯记录") : b.contract_no,
                                 b.fabrics.join(QStringLiteral("、")), b));
    }
    // The totals row goes through the same lambda as the contracts, so its columns cannot drift
    // from theirs; it has no fabric names to give.
    sheet.rows.push_back(row(QStringLiteral("合计"), QString(), BalanceTotals(s.balance)));
    // The shipments without a receipt stand outside the totals, said in words.
    if (const QString words = NoReceiptWords(s.balance); !words.isEmpty()) {
        sheet.rows.push_back({words});
    }
    return sheet;
}

}  // namespace

std::vector<Spreadsheet::Sheet> StatementForExcel(const TStatement &statement,
                                                  const QString &company, QDate printed) {
    std::vector<Spreadsheet::Sheet> sheets{ordersSheet(statement, company, printed),
                                           fabricsSheet(statement)};
    // Without balance lines this sheet would hold nothing but a row of totals, so it is left out.
    // The first two are there even for a statement without orders, and callers must expect two
    // sheets or three.
    if (!statement.balance.empty()) {
        sheets.push_back(balanceSheet(statement));
    }
    return sheets;
}
