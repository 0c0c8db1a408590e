#pragma once

#include "TPayment.h"

#include <QDate>

#include <optional>
#include <vector>

class SqlStatement;

// Payments received (收款). Each write goes through the change history in one
// transaction, as every record's does; a deletion marks the payment deleted (the recycle
// bin brings it back).

// The payment as stored, with its new payid. A DatabaseError when it has no customer, its
// method is none of PaymentMethods() or its amount is not above 0.
TPayment AddPayment(const TPayment &payment);
// The payment as stored now.
TPayment UpdatePayment(const TPayment &payment);
// True when the payment was live and is now deleted.
bool DeletePayment(int payid);
// The live payment, with its customer's names; none when it is deleted or was never made.
std::optional<TPayment> GetPayment(int payid);
// The live payments of a customer (0: of every customer) whose day lies from..to (both
// included; an invalid date leaves that end open), by day, then as made.
std::vector<TPayment> GetPayments(int cid, QDate from = QDate(), QDate to = QDate());

// The select of a payment with its customer's names, as "Y" and "C", for a where to follow.
QString PaymentSelect();
TPayment ReadPaymentRow(const SqlStatement &s);
