/*
 * Turns records of eight kinds into lists of labelled fields, each with a stored form that is
 * compared and a shown form that is read, and works out what changed between two such lists. The
 * VersionOf overloads build a list from a record in memory, and StoredRecord reads the database
 * and passes the result through the same overloads, so both sides are built alike. Differences and
 * AllFields then turn lists into history entries. The label is the only key that joins two
 * versions of a record, so it must be unique within a record and stay the same from one version to
 * the next.
 */
#include "RecordVersions.h"

#include "Losses.h"
#include "Payments.h"
#include "Prices.h"
#include "Receipts.h"
#include "RecordRows.h"
#include "SqlStatement.h"
#include "umdlMain.h"

#include <algorithm>
#include <optional>

namespace {

// The text itself is both compared and shown, untrimmed, so a change in spaces alone counts as a
// change.
RecordVersion::Field textField(const char *label, const QString &value) {
    return {QString::fromUtf8(label), value, value};
}

}  // namespace

RecordVersion VersionOf(const TCustomer &c) {
    return {{textField("公司全名", c.cname_full), textField("公司简称", c.cname_short),
             textField("联系人", c.contact), textField("联系手机", c.phone),
             textField("邮箱", c.email)}};
}

RecordVersion VersionOf(const TProduct &p) {
    return {{textField("品名", p.pname), textField("规格", p.pspec),
             textField("色别", p.pcolor_type), textField("缸号", p.plot_no),
             textField("合同编号", p.ppro_no)}};
}

// The customer is compared by number and shown by name: two customers of the same name still
// differ, and renaming a customer does not make the order read as changed. The time is compared as
// the full Unix time, though only its day is shown.
RecordVersion VersionOf(const TOutwareHouse &o) {
    return {{{QStringLiteral("客户"), QString::number(o.cid), o.customer.cname_full},
             {QStringLiteral("出库时间"), QString::number(o.create_time),
              DateOfUnix(o.create_time).toString(QStringLiteral("yyyy-MM-dd"))}}};
}

RecordVersion VersionOf(const TOutwareHouseItem &item) {
    RecordVersion v;
    // Trimming leaves an empty text, not a lone space, for a product without name and spec; the
    // number still tells two such products apart.
    v.fields.push_back({QStringLiteral("产品"), QString::number(item.pid),
                        QString(item.product.pname + u' ' + item.product.pspec).trimmed()});
    // Rolls count from 1 here, unlike the slots of a receipt line. An empty roll gets its two
    // fields as well, so clearing a roll reads as a changed value and not as a field taken away.
    for (int r = 1; r <= TOutwareHouseItem::RollCount; ++r) {
        // A damaged value (not a number from 0 to 9999.99) reads as 0 in the record; it is
        // told apart so that a repair of it is a change.
        const bool badM = item.metresDamaged(r);
        const bool badW = item.kilogramsDamaged(r);
        v.fields.push_back({QStringLiteral("第%1匹 米数").arg(r),
                            badM ? QStringLiteral("damaged") : QuantityToText(item.metres(r)),
                            badM ? QStringLiteral("数据异常") : QuantityToFigure(item.metres(r))});
        v.fields.push_back(
            {QStringLiteral("第%1匹 公斤数").arg(r),
             badW ? QStringLiteral("damaged") : QuantityToText(item.kilograms(r)),
             badW ? QStringLiteral("数据异常") : QuantityToFigure(item.kilograms(r))});
    }
    // An item without a price has no such field: its first price reads as added.
    if (item.price) {
        // The unit is part of the compared text, so the same figure per 公斤 instead of per 米 is a
        // change.
        v.fields.push_back(
            {QStringLiteral("单价"),
             QString::number(item.price->price.units()) + u' ' + item.price->unit,
             PriceToText(item.price->price) + QStringLiteral("元/") + item.price->unit});
    }
    return v;
}

// Quantities are compared by QuantityToText and read by QuantityToFigure, so the way a figure is
// displayed does not decide whether it changed.
RecordVersion VersionOf(const TLoss &loss) {
    return {{{QStringLiteral("客户"), QString::number(loss.cid), loss.customer.cname_full},
             textField("合同编号", loss.contract_no),
             {QStringLiteral("日期"), QString::number(loss.loss_time),
              DateOfUnix(loss.loss_time).toString(QStringLiteral("yyyy-MM-dd"))},
             {QStringLiteral("米数"), QuantityToText(loss.metres), QuantityToFigure(loss.metres)},
             {QStringLiteral("公斤数"), QuantityToText(loss.kilograms),
              QuantityToFigure(loss.kilograms)},
             textField("原因", loss.reason),
             textField("备注", loss.note)}};
}

// A cid of 0 marks a price for all customers; it has no customer name to show, so a fixed wording
// stands in.
RecordVersion VersionOf(const TPrice &price) {
    return {
        {{QStringLiteral("客户"), QString::number(price.cid),
          price.cid == 0 ? QStringLiteral("所有客户") : price.customer.cname_full},
         textField("品名", price.pname),
         textField("规格", price.pspec),
         textField("单位", price.unit),
         {QStringLiteral("单价"), QString::number(price.price.units()), PriceToText(price.price)},
         {QStringLiteral("起用日期"), QString::number(price.from_time),
          DateOfUnix(price.from_time).toString(QStringLiteral("yyyy-MM-dd"))},
         textField("备注", price.note)}};
}

// The amount is compared as a whole number of fen, so neither rounding nor the format of
// MoneyToText affects the comparison.
RecordVersion VersionOf(const TPayment &payment) {
    return {{{QStringLiteral("客户"), QString::number(payment.cid), payment.customer.cname_full},
             {QStringLiteral("日期"), QString::number(payment.pay_time),
              DateOfUnix(payment.pay_time).toString(QStringLiteral("yyyy-MM-dd"))},
             {QStringLiteral("金额"), QString::number(payment.amount.fen()),
              MoneyToText(payment.amount)},
             textField("方式", payment.method),
             textField("备注", payment.note)}};
}

RecordVersion VersionOf(const TReceipt &r) {
    RecordVersion v{{{QStringLiteral("客户"), QString::number(r.cid), r.customer.cname_full},
                     {QStringLiteral("日期"), QString::number(r.receive_time),
                      DateOfUnix(r.receive_time).toString(QStringLiteral("yyyy-MM-dd"))},
                     textField("合同编号", r.contract_no),
                     textField("对方单号", r.their_no),
                     textField("备注", r.note)}};
    // Lines are known by position alone. Taking the first of three different lines away reports
    // 第1行 and 第2行 as changed and 第3行 as gone.
    for (size_t n = 0; n < r.lines.size(); ++n) {
        const TReceiptLine &line = r.lines[n];
        // The tabs keep neighbouring texts apart: name "AB" with spec "C" must not compare equal
        // to name "A" with spec "BC".
        QString stored = line.pname + u'\t' + line.pspec + u'\t' +
                         QString::number(line.total_rolls) + u'\t' + QuantityToText(line.total_m) +
                         u'\t' + QuantityToText(line.total_w);
        QString shown = QStringLiteral("%1 %2，%3匹，%4米，%5公斤")
                            .arg(line.pname, line.pspec)
                            .arg(line.total_rolls)
                            .arg(QuantityToFigure(line.total_m), QuantityToFigure(line.total_w));
        // Rolls enter the compared text only when the line has them, so adding rolls to a line is
        // a change even if its totals stay the same.
        if (line.hasRolls()) {
            QStringList rolls;
            for (int i = 0; i < TReceiptLine::RollCount; ++i) {
                // Every slot is compared, empty ones too, so moving a roll from one slot to
                // another is a change; the shown text lists only the slots that hold a roll.
                stored += u'\t' + QuantityToText(line.metres[size_t(i)]) + u'/' +
                          QuantityToText(line.kilograms[size_t(i)]);
                if (line.holdsRoll(i)) {
                    rolls << QuantityToFigure(line.metres[size_t(i)]) + u'/' +
                                 QuantityToFigure(line.kilograms[size_t(i)]);
                }
            }
            shown += QStringLiteral("（") + rolls.join(QStringLiteral("，")) + QStringLiteral("）");
        }
        v.fields.push_back({QStringLiteral("第%1行").arg(n + 1), stored, shown});
    }
    return v;
}

// Fields are paired by label and compared by their stored form, while only the shown form goes
// into the result. With fields A and B before and a changed A and a new C after, the result is A
// changed, C added, then B removed: removed fields come last. An empty before reports every field
// as added, blank ones included.
std::vector<FieldChange> Differences(const RecordVersion &before, const RecordVersion &after) {
    std::vector<FieldChange> changes;
    for (const RecordVersion::Field &now : after.fields) {
        const auto was =
            std::find_if(before.fields.begin(), before.fields.end(),
                         [&now](const RecordVersion::Field &f) { return f.label == now.label; });
        if (was == before.fields.end()) {
            // An empty before side stands for a field that was not there, just as an empty after
            // side below stands for one that is gone.
            changes.push_back({now.label, QString(), now.shown});
        } else if (was->stored != now.stored) {
            changes.push_back({now.label, was->shown, now.shown});
        }
    }
    // A field the record no longer has (a receipt's line taken away) is a change too.
    for (const RecordVersion::Field &was : before.fields) {
        if (std::none_of(after.fields.begin(), after.fields.end(),
                         [&was](const RecordVersion::Field &f) { return f.label == was.label; })) {
            changes.push_back({was.label, was.shown, QString()});
        }
    }
    return changes;
}

std::vector<FieldChange> AllFields(const RecordVersion &record, bool asNew) {
    std::vector<FieldChange> changes;
    for (const RecordVersion::Field &f : record.fields) {
        // The test is on the shown text, so a damaged roll, shown as 数据异常, is kept although it
        // reads as 0.
        if (f.shown.isEmpty() || f.shown == u"0.00") {
            continue;  // an empty text or roll says nothing, and would fill the log
        }
        changes.push_back(asNew ? FieldChange{f.label, QString(), f.shown}
                                : FieldChange{f.label, f.shown, QString()});
    }
    return changes;
}

// Each VersionOf gives at least two fields, so a result without fields can only mean that nothing
// was read.
RecordVersion StoredRecord(HistoryKind kind, int id) {
    switch (kind) {
        case HistoryKind::Customer: {
            SqlStatement s(QStringLiteral("select * from customers where cid = :id"));
            s.bindInt(QStringLiteral(":id"), id);
            s.open();
            return s.next() ? VersionOf(ReadCustomerTexts(s, id)) : RecordVersion{};
        }
        case HistoryKind::Product: {
            SqlStatement s(QStringLiteral("select * from products where pid = :id"));
            s.bindInt(QStringLiteral(":id"), id);
            s.open();
            return s.next() ? VersionOf(ReadProductRow(s)) : RecordVersion{};
        }
        // GetOutwarehouse returns a plain order, not an optional one, so a missing order is
        // recognised by its owid differing from the one asked for.
        case HistoryKind::Order: {
            const TOutwareHouse order = GetOutwarehouse(id);
            return order.owid == id ? VersionOf(order) : RecordVersion{};
        }
        case HistoryKind::Item: {
            const std::optional<TOutwareHouseItem> item = GetOutwarehouseItem(id);
            return item ? VersionOf(*item) : RecordVersion{};
        }
        // GetReceipt finds live receipts only, so a deleted receipt comes back empty here, unlike
        // a deleted customer or product.
        case HistoryKind::Receipt: {
            const std::optional<TReceipt> receipt = GetReceipt(id);
            return receipt ? VersionOf(*receipt) : RecordVersion{};
        }
        case HistoryKind::Loss: {
            const std::optional<TLoss> loss = GetLoss(id);
            return loss ? VersionOf(*loss) : RecordVersion{};
        }
        case HistoryKind::Price: {
            const std::optional<TPrice> price = GetPrice(id);
            return price ? VersionOf(*price) : RecordVersion{};
        }
        case HistoryKind::Payment: {
            const std::optional<TPayment> payment = GetPayment(id);
            return payment ? VersionOf(*payment) : RecordVersion{};
        }
        // These kinds have no record to read field by field. They are listed instead of caught by
        // a default, so a compiler that checks switches over enums can point out a newly added
        // kind.
        case HistoryKind::Setting:
        case HistoryKind::Database:
        case HistoryKind::Import:
            break;
    }
    return {};
}
