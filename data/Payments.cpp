/*
 * Stores, changes, soft-deletes and lists customers' payments, with amounts held in the database
 * as whole fen. Adding and updating check the values first, then lock the customer, write the row
 * and log the change in one transaction that commits last. PaymentSelect and ReadPaymentRow form a
 * pair used by the queries here, and a delete_time of 0 marks a live payment.
 */
#include "Payments.h"
#include "LiveWrites.h"

#include "ChangeLog.h"
#include "Connection.h"
#include "DatabaseError.h"
#include "SqlStatement.h"
#include "umdlMain.h"

#include <QCoreApplication>

namespace {

// A payment the data store refuses, whoever calls: the windows check first and say so.
void requireSound(const TPayment &payment) {
    // The checks run in this order and the first that fails is the one reported. It catches a
    // payment with no customer chosen before LiveCustomer is asked for an id that cannot be right.
    if (payment.cid <= 0) {
        throw DatabaseError(QCoreApplication::translate("Payments", "收款必须有客户"));
    }
    if (!PaymentMethods().contains(payment.method)) {
        throw DatabaseError(
            QCoreApplication::translate("Payments", "收款方式必须是转账、现金、承兑或其他"));
    }
    // Zero is refused as well as a negative amount, so the smallest payment accepted is 1 fen.
    if (payment.amount <= Money{}) {
        throw DatabaseError(QCoreApplication::translate("Payments", "收款金额必须大于0"));
    }
}

// The amount goes in as an integer count of fen, so 12.50 yuan is bound as 1250 and no rounding
// can creep in; ReadPaymentRow reverses this with fromFen. Insert and update share these
// placeholders and bind :create_time or :payid themselves.
void bindPayment(SqlStatement &s, const TPayment &payment) {
    s.bindInt(QStringLiteral(":cid"), payment.cid)
        .bindInt(QStringLiteral(":pay_time"), payment.pay_time)
        .bindInt(QStringLiteral(":amount"), payment.amount.fen())
        .bindText(QStringLiteral(":method"), payment.method)
        .bindText(QStringLiteral(":note"), payment.note);
}

// The customer live and locked in the write's transaction.
TPayment withCustomer(TPayment payment) {
    // Call it only after the WriteTransaction has begun. The names it fills in come from the
    // stored customer, so whatever names the caller passed do not reach the history.
    payment.customer = LiveCustomer(payment.cid);
    return payment;
}

}  // namespace

// Ends without a where so that callers can add their own, including the test for deleted payments,
// which is not made here. The left join keeps a payment even if its customer row is missing.
QString PaymentSelect() {
    return QStringLiteral(
        "select Y.payid, Y.cid, Y.pay_time, Y.amount, Y.method, Y.note, C.cname_full, "
        "C.cname_short from payments Y left join customers C on C.cid = Y.cid");
}

TPayment ReadPaymentRow(const SqlStatement &s) {
    TPayment payment;
    payment.payid = s.int32(QStringLiteral("payid"));
    payment.cid = s.int32(QStringLiteral("cid"));
    payment.customer.cid = payment.cid;
    payment.customer.cname_full = s.text(QStringLiteral("cname_full"));
    payment.customer.cname_short = s.text(QStringLiteral("cname_short"));
    payment.pay_time = s.integer(QStringLiteral("pay_time"));
    payment.amount = Money::fromFen(s.integer(QStringLiteral("amount")));
    payment.method = s.text(QStringLiteral("method"));
    payment.note = s.text(QStringLiteral("note"));
    return payment;
}

// The result is the payment asked for plus its new number and the customer as stored, so the
// caller need not read it back.
TPayment AddPayment(const TPayment &asked) {
    EnsureDatabaseOpen();
    requireSound(asked);
    WriteTransaction write;
    TPayment payment = withCustomer(asked);
    SqlStatement s(QStringLiteral(
        "insert into payments (cid, pay_time, amount, method, note, create_time) values (:cid, "
        ":pay_time, :amount, :method, :note, :create_time) returning payid"));
    bindPayment(s, payment);
    s.bindInt(QStringLiteral(":create_time"), UnixNow());
    payment.payid = int(s.execInsert());
    // Logged before the commit, so an exception here leaves the payment uncommitted too and none
    // is stored without its history entry.
    LogChange(HistoryKind::Payment, payment.payid, 0, HistoryAction::Insert,
              AllFields(VersionOf(payment), true));
    write.commit();
    return payment;
}

// Writes all editable columns at once, so a field left at its default by the caller overwrites the
// stored value. The customer may change too, and it is the new one that must be live.
TPayment UpdatePayment(const TPayment &asked) {
    EnsureDatabaseOpen();
    requireSound(asked);
    WriteTransaction write;
    const TPayment payment = withCustomer(asked);
    SqlStatement s(QStringLiteral(
        "update payments set cid = :cid, pay_time = :pay_time, amount = :amount, method = "
        ":method, note = :note where payid = :payid and delete_time = 0"));
    bindPayment(s, payment);
    s.bindInt(QStringLiteral(":payid"), payment.payid);
    // LogUpdate receives the write and the new version as functions; both capture locals by
    // reference, so they may be used only during this call.
    LogUpdate(
        HistoryKind::Payment, payment.payid, 0, [&s] { s.execWrite(); },
        [&payment] { return VersionOf(payment); });
    write.commit();
    return payment;
}

bool DeletePayment(int payid) {
    EnsureDatabaseOpen();
    SqlStatement s(QStringLiteral(
        "update payments set delete_time = :delete_time where payid = :id and delete_time = 0"));
    s.bindInt(QStringLiteral(":delete_time"), UnixNow()).bindInt(QStringLiteral(":id"), payid);
    WriteTransaction write;
    s.exec();
    // The row count tells a real deletion from a repeated or mistaken one. With 0 rows no history
    // entry is made and the commit closes a transaction that changed nothing.
    const bool deleted = s.rowsAffected() > 0;
    if (deleted) {
        LogChange(HistoryKind::Payment, payid, 0, HistoryAction::Delete);
    }
    write.commit();
    return deleted;
}

std::optional<TPayment> GetPayment(int payid) {
    EnsureDatabaseOpen();
    SqlStatement s(PaymentSelect() +
                   QStringLiteral(" where Y.payid = :payid and Y.delete_time = 0"));
    s.bindInt(QStringLiteral(":payid"), payid);
    s.open();
    if (!s.next()) {
        return std::nullopt;
    }
    return ReadPaymentRow(s);
}

// Each filter is optional: cid 0 means every customer, and an invalid date leaves that end open.
// With no filters, all live payments come back, oldest first and by number within the same time.
std::vector<TPayment> GetPayments(int cid, QDate from, QDate to) {
    EnsureDatabaseOpen();
    SqlStatement s(PaymentSelect() + QStringLiteral(" where Y.delete_time = 0") +
                   (cid == 0 ? QString() : QStringLiteral(" and Y.cid = :cid")) +
                   (from.isValid() ? QStringLiteral(" and Y.pay_time >= :from") : QString()) +
                   (to.isValid() ? QStringLiteral(" and Y.pay_time < :to") : QString()) +
                   QStringLiteral(" order by Y.pay_time, Y.payid"));
    // These three conditions mirror the ones that built the statement; a filter added above needs
    // its bind here under the same test.
    if (cid != 0) {
        s.bindInt(QStringLiteral(":cid"), cid);
    }
    if (from.isValid()) {
        s.bindInt(QStringLiteral(":from"), UnixTimeOfDate(from));
    }
    if (to.isValid()) {
        // Makes the last day count in full: the bound is one day after to, and the comparison is
        // strictly below it. With from and to both the 5th, the range starts at the 5th's time and
        // stops just short of the 6th's.
        s.bindInt(QStringLiteral(":to"), UnixTimeOfDate(to) + SecondsPerDay);
    }
    s.open();
    std::vector<TPayment> payments;
    while (s.next()) {
        payments.push_back(ReadPaymentRow(s));
    }
    return payments;
}
