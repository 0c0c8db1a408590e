/*
 * Feeds one customer's statement to a report template and names the file it is saved under. The
 * constructor flattens the orders into lines once; after that only the five cursors change.
 * PrepareStatement loads the template, attaches the statement and prepares the pages. While it
 * prepares, the report moves the cursors through its data sets and asks for each figure by name,
 * and value() answers from the row under the matching cursor. The cursors belong to the statement,
 * not to the report, so one statement can feed one report at a time.
 */
#include "StatementReport.h"

#include "AppPaths.h"
#include "FileNames.h"

#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>

namespace {

using report::Value;

// An invalid date comes out as an empty text, which is what QDate::toString returns for it.
QString day(QDate date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

// m_balanceTotals is worked out from the member m_statement, not from the parameter, which has
// been moved from by then. This needs m_statement declared before m_balanceTotals in the class, as
// members are initialised in the order of their declaration. Three orders with two priced items,
// no items and one unpriced item give the lines {0,0}, {0,1}, {1,-1}, {2,0}, with m_emptyOrders 1
// and m_unpriced holding {2,0}.
StatementReport::StatementReport(TStatement statement, QString company, QDate printed)
    : m_statement(std::move(statement)),
      m_company(std::move(company)),
      m_printed(printed),
      m_balanceTotals(BalanceTotals(m_statement.balance)) {
    for (size_t o = 0; o < m_statement.orders.size(); ++o) {
        const int items = int(m_statement.orders[o].items.size());
        if (items == 0) {
            // An order without items still gets a line, or frudMain would pass over it and its
            // number and date would not be asked for. Item -1 marks it, and code that reads
            // m_lines must test for that before indexing the items.
            m_lines.push_back({o, -1});
            ++m_emptyOrders;
        }
        for (int i = 0; i < items; ++i) {
            m_lines.push_back({o, i});
            if (!m_statement.orders[o].items[size_t(i)].price) {
                m_unpriced.push_back({o, i});
            }
        }
    }
}

// The callbacks capture this and the cursors they move are members, so copying or moving the
// statement after attach() leaves the report reading the old object. Attaching a second report
// does not give it cursors of its own.
void StatementReport::attach(report::Report &report) {
    report.host().getValue = [this](const QString &name, Value &value) {
        // this-> is needed, as the parameter named value hides the method of that name.
        this->value(name, value);
    };
    report.host().userFunction = {};
    // The three functions go to the first row, go to the next one and tell whether the cursor is
    // past the end. An empty vector is past the end at once and offers no row.
    report.setDataSet(QStringLiteral("frudMain"),
                      report::DataSet{[this] { m_line = 0; }, [this] { ++m_line; },
                                      [this] { return m_line >= m_lines.size(); }});
    report.setDataSet(QStringLiteral("frudFabric"),
                      report::DataSet{[this] { m_fabric = 0; }, [this] { ++m_fabric; },
                                      [this] { return m_fabric >= m_statement.fabrics.size(); }});
    report.setDataSet(
        QStringLiteral("frudPayment"),
        report::DataSet{[this] { m_payment = 0; }, [this] { ++m_payment; },
                        [this] { return m_payment >= m_statement.account.payments.size(); }});
    report.setDataSet(QStringLiteral("frudUnpriced"),
                      report::DataSet{[this] { m_unpricedLine = 0; }, [this] { ++m_unpricedLine; },
                                      [this] { return m_unpricedLine >= m_unpriced.size(); }});
    // When this cursor has run to the end it stays there, and balanceValue() takes that position
    // to mean the totals, so nothing may reset it before the footer is filled.
    report.setDataSet(QStringLiteral("frudBalance"),
                      report::DataSet{[this] { m_balance = 0; }, [this] { ++m_balance; },
                                      [this] { return m_balance >= m_statement.balance.size(); }});
}

// Tries the statement-wide names first and then each helper in turn until one returns true. A name
// that none of them knows, or an item, payment or fabric field asked for past the last row, leaves
// value as the report passed it in. The balance comes last, and its result is dropped because no
// helper is left to ask.
void StatementReport::value(const QString &name, Value &value) const {
    const TStatement &s = m_statement;
    if (name == u"CompanyName") {
        value = Value::ofText(m_company);
    } else if (name == u"CustomerFull") {
        // A customer without a full name is shown by the short one.
        value = Value::ofText(s.customer.cname_full.isEmpty() ? s.customer.cname_short
                                                              : s.customer.cname_full);
    } else if (name == u"CustomerShort") {
        value = Value::ofText(s.customer.cname_short);
    } else if (name == u"Period") {
        value = Value::ofText(day(s.from) + QStringLiteral(" 至 ") + day(s.to));
    } else if (name == u"PrintedDate") {
        value = Value::ofText(day(m_printed));
    } else if (name == u"OrderCount") {
        value = Value::ofText(QString::number(s.orders.size()));
    } else if (name == u"all_rolls") {
        value = Value::ofText(QString::number(s.rolls));
    } else if (name == u"all_m") {
        value = Value::ofText(QuantityToFigure(s.metres));
    } else if (name == u"all_w") {
        value = Value::ofText(QuantityToFigure(s.kilograms));
    } else if (name == u"HasNoReceipt") {
        // This flag is the text 0 or 1, while HasBalance and HasMoney are empty or 1; a condition
        // in the template has to compare with the right pair.
        value = Value::ofText(NoReceiptWords(m_statement.balance).isEmpty() ? QStringLiteral("0")
                                                                            : QStringLiteral("1"));
    } else if (name == u"NoReceiptWords") {
        value = Value::ofText(NoReceiptWords(m_statement.balance));
    } else if (name == u"HasBalance") {
        value = Value::ofText(s.balance.empty() ? QString() : QStringLiteral("1"));
    } else if (!lineValue(name, value) && !fabricValue(name, value) && !moneyValue(name, value) &&
               !unpricedValue(name, value)) {
        balanceValue(name, value);
    }
}

// The account's figures, all_amount, HasMoney and UnpricedCount hold for the whole statement and
// are answered wherever the payment cursor stands. They must come before the test of that cursor,
// or a period without payments would lose its opening and closing balance.
bool StatementReport::moneyValue(const QString &name, Value &value) const {
    const TAccount &a = m_statement.account;
    const std::pair<const char *, Money> figures[] = {{"m_opening", a.opening},
                                                      {"m_delivered", a.delivered},
                                                      {"m_paid", a.paid},
                                                      {"m_closing", a.closing}};
    for (const auto &[key, money] : figures) {
        if (name == QLatin1String(key)) {
            value = Value::ofText(MoneyToText(money));
            return true;
        }
    }
    if (name == u"all_amount") {
        // Counted from the orders and not from m_lines, where an order without items also takes a
        // line.
        int items = 0;
        for (const TStatementOrder &order : m_statement.orders) {
            items += int(order.items.size());
        }
        value = Value::ofText(PricedAmountText(a.delivered, a.unpriced, items));
        return true;
    }
    if (name == u"HasMoney") {
        value = Value::ofText(hasMoney() ? QStringLiteral("1") : QString());
        return true;
    }
    if (name == u"UnpricedCount") {
        // Empty, not 0, when nothing is unpriced or when no money is shown. In the second case
        // frudUnpriced still walks its lines, so it is for the template to leave the list out by
        // looking at this name or at HasMoney.
        value = Value::ofText(
            m_unpriced.empty() || !hasMoney() ? QString() : QString::number(m_unpriced.size()));
        return true;
    }
    // The cursor test guards the index below: after the last payment m_payment equals the size.
    if (m_payment >= a.payments.size() || !name.startsWith(u"pay_")) {
        return false;
    }
    const TPayment &p = a.payments[m_payment];
    if (name == u"pay_date") {
        value = Value::ofText(day(DateOfUnix(p.pay_time)));
    } else if (name == u"pay_method") {
        value = Value::ofText(p.method);
    } else if (name == u"pay_amount") {
        value = Value::ofText(MoneyToText(p.amount));
    } else if (name == u"pay_note") {
        value = Value::ofText(p.note);
    } else {
        return false;
    }
    return true;
}

bool StatementReport::hasMoney() const {
    // A company that keeps no prices for this customer gets the statement of quantities
    // it always had: no money section, and no list repeating every item as 未定价.
    const TAccount &a = m_statement.account;
    // The lines less those of empty orders are the items, and fewer unpriced ones means at least
    // one has a price. With 4 lines, 1 of them an empty order, 2 unpriced items give 2 < 3, so
    // money shows; 3 give 3 < 3, and then a payment or a balance other than zero has to decide.
    // The subtraction cannot go below zero, because the constructor adds a line for each empty
    // order it counts.
    return m_unpriced.size() < m_lines.size() - m_emptyOrders || !a.payments.empty() ||
           !a.opening.isZero() || !a.closing.isZero();
}

// m_unpriced holds no line with item -1, as the constructor adds to it only inside the loop over
// an order's items, so the item is indexed here without the test lineValue() makes.
bool StatementReport::unpricedValue(const QString &name, Value &value) const {
    if (m_unpricedLine >= m_unpriced.size() || !name.startsWith(u"u_")) {
        return false;
    }
    const Line &line = m_unpriced[m_unpricedLine];
    const TStatementOrder &order = m_statement.orders[line.order];
    const TOutwareHouseItem &item = order.items[size_t(line.item)];
    if (name == u"u_owid") {
        value = Value::ofText(QString::number(order.order.owid));
    } else if (name == u"u_date") {
        value = Value::ofText(day(DateOfUnix(order.order.create_time)));
    } else if (name == u"u_pname") {
        value = Value::ofText(item.product.pname);
    } else if (name == u"u_pspec") {
        value = Value::ofText(item.product.pspec);
    } else if (name == u"u_color") {
        value = Value::ofText(item.product.pcolor_type);
    } else if (name == u"u_m") {
        value = Value::ofText(QuantityToFigure(item.total_m));
    } else if (name == u"u_w") {
        value = Value::ofText(QuantityToFigure(item.total_w));
    } else {
        return false;
    }
    return true;
}

// Answers its names wherever the cursor stands, unlike fabricValue(), which refuses past its last
// row. A statement without balance lines is past the end from the start and gives the totals of an
// empty list.
bool StatementReport::balanceValue(const QString &name, Value &value) const {
    // Past the last line the footer's totals are asked for under the same names.
    const bool total = m_balance >= m_statement.balance.size();
    const TContractBalance &b = total ? m_balanceTotals : m_statement.balance[m_balance];
    // Each name is a prefix from this table with _m for metres or _w for kilograms: b_in_m reads
    // received.metres, b_loss_w reads loss.kilograms. A new figure needs one more pair here.
    const std::pair<const char *, const FabricFigures *> figures[] = {{"b_open", &b.opening},
                                                                      {"b_in", &b.received},
                                                                      {"b_out", &b.shipped},
                                                                      {"b_loss", &b.loss},
                                                                      {"b_close", &b.closing}};
    if (name == u"b_contract") {
        // total is tested before noReceipt, so the totals line gets its label whatever its own
        // flag says.
        value = Value::ofText(total         ? QStringLiteral("合计")
                              : b.noReceipt ? QStringLiteral("无来坯记录")
                                            : b.contract_no);
        return true;
    }
    if (name == u"b_fabrics") {
        value = Value::ofText(b.fabrics.join(QStringLiteral("、")));
        return true;
    }
    for (const auto &[prefix, f] : figures) {
        if (name == QLatin1String(prefix) + QStringLiteral("_m")) {
            value = Value::ofText(QuantityToFigure(f->metres));
            return true;
        }
        if (name == QLatin1String(prefix) + QStringLiteral("_w")) {
            value = Value::ofText(QuantityToFigure(f->kilograms));
            return true;
        }
    }
    return false;
}

// The order's fields come before the test for item -1, so an order without items still shows its
// number, date and sums. Past the last line each name is refused, and a footer after the data has
// to use the all_ names.
bool StatementReport::lineValue(const QString &name, Value &value) const {
    if (m_line >= m_lines.size()) {
        return false;
    }
    const Line &line = m_lines[m_line];
    const TStatementOrder &order = m_statement.orders[line.order];
    if (name == u"owid") {
        value = Value::ofText(QString::number(order.order.owid));
    } else if (name == u"OrderDate") {
        value = Value::ofText(day(DateOfUnix(order.order.create_time)));
    } else if (name == u"order_rolls") {
        value = Value::ofText(QString::number(order.rolls));
    } else if (name == u"order_m") {
        value = Value::ofText(QuantityToFigure(order.metres));
    } else if (name == u"order_w") {
        value = Value::ofText(QuantityToFigure(order.kilograms));
    } else if (name == u"order_amount") {
        value =
            Value::ofText(PricedAmountText(order.amount, order.unpriced, int(order.items.size())));
    } else if (line.item < 0) {
        // An order without items shows its header and a line that says so; its other
        // item fields stay empty.
        if (name != u"pname") {
            return false;
        }
        value = Value::ofText(QStringLiteral("（无出库项目）"));
    } else {
        // From here on line.item is 0 or more, so the cast cannot turn -1 into a huge index.
        const TOutwareHouseItem &item = order.items[size_t(line.item)];
        const TProduct &p = item.product;
        if (name == u"pname") {
            value = Value::ofText(p.pname);
        } else if (name == u"pspec") {
            value = Value::ofText(p.pspec);
        } else if (name == u"pcolor_type") {
            value = Value::ofText(p.pcolor_type);
        } else if (name == u"plot_no") {
            value = Value::ofText(p.plot_no);
        } else if (name == u"ppro_no") {
            value = Value::ofText(p.ppro_no);
        } else if (name == u"rolls") {
            value = Value::ofText(QString::number(item.rollCount()));
        } else if (name == u"total_m") {
            value = Value::ofText(QuantityToFigure(item.total_m));
        } else if (name == u"total_w") {
            value = Value::ofText(QuantityToFigure(item.total_w));
        } else if (name == u"price") {
            value =
                Value::ofText(item.price ? PriceToText(item.price->price) + u'/' + item.price->unit
                                         : QStringLiteral("未定价"));
        } else if (name == u"amount") {
            // An item without an amount gets an empty field, not a zero that would read as free of
            // charge.
            const std::optional<Money> amount = item.amount();
            value = Value::ofText(amount ? MoneyToText(*amount) : QString());
        } else {
            return false;
        }
    }
    return true;
}

// The f_ prefix keeps these names apart from the item's own, such as pname, which lineValue() is
// asked for first.
bool StatementReport::fabricValue(const QString &name, Value &value) const {
    if (m_fabric >= m_statement.fabrics.size()) {
        return false;
    }
    const TStatementFabric &f = m_statement.fabrics[m_fabric];
    if (name == u"f_pname") {
        value = Value::ofText(f.pname);
    } else if (name == u"f_pspec") {
        value = Value::ofText(f.pspec);
    } else if (name == u"f_color") {
        value = Value::ofText(f.pcolor_type);
    } else if (name == u"f_rolls") {
        value = Value::ofText(QString::number(f.rolls));
    } else if (name == u"f_m") {
        value = Value::ofText(QuantityToFigure(f.metres));
    } else if (name == u"f_w") {
        value = Value::ofText(QuantityToFigure(f.kilograms));
    } else {
        return false;
    }
    return true;
}

namespace {

// At most length UTF-16 units of text, cut where a character ends as the reader sees it
// (never inside an emoji or between a letter and its accent).
QString wholeCharacters(const QString &text, int length) {
    if (text.size() <= length) {
        return text;
    }
    // For "AB" followed by an emoji of two units and length 3, position 3 falls inside the emoji,
    // the finder steps back to 2 and "AB" is left. The result can therefore be shorter than
    // length, and it is empty when the first character alone is longer.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(length);
    if (!graphemes.isAtBoundary()) {
        graphemes.toPreviousBoundary();
    }
    // The finder reports -1 when it has no boundary to go back to, and QString::left() given a
    // negative number returns the whole text, so 0 is the least it may get.
    return text.left(std::max<qsizetype>(0, graphemes.position()));
}

}  // namespace

// The number goes in first and the other three in one arg() call, so a %3 typed in a short name is
// not taken for a place to fill. Spaces are trimmed before the cut, so those at the front do not
// use up its length. A customer without a short name gets two hyphens in a row.
QString StatementFileName(const TCustomer &customer, QDate from, QDate to, int shortNameLength) {
    // A file name holds at most 255 bytes: 40 Chinese characters take 120.
    return SafeFileName(
        QStringLiteral("对账单-%1-%2-%3-%4")
            .arg(customer.cid)
            .arg(wholeCharacters(customer.cname_short.trimmed(), std::min(shortNameLength, 40)),
                 from.toString(QStringLiteral("yyyyMMdd")),
                 to.toString(QStringLiteral("yyyyMMdd"))));
}

// Each failure returns at once, and error may be null when the caller wants no words. On success
// the report still holds callbacks into statement.
bool PrepareStatement(StatementReport &statement, report::Report &report, QString *error) {
    const QString path = TemplatePath(QString::fromLatin1(StatementReport::TemplateFile));
    // Tested apart from loading, so the operator can tell a missing template from one that cannot
    // be read.
    if (!QFileInfo::exists(path)) {
        if (error) {
            *error = QStringLiteral("找不到对账单模板：%1").arg(path);
        }
        return false;
    }
    if (!report.loadFromFile(path)) {
        if (error) {
            *error = QStringLiteral("对账单模板无法读取：%1").arg(report.error());
        }
        return false;
    }
    // The data has to be attached before prepare(), which asks for the rows and values while it
    // builds the pages.
    statement.attach(report);
    if (!report.prepare()) {
        if (error) {
            *error = QStringLiteral("对账单模板没有内容：%1").arg(path);
        }
        return false;
    }
    return true;
}
