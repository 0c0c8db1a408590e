#pragma once

#include "Money.h"
#include "TCustomer.h"
#include "UnixTime.h"

#include <QString>
#include <QStringList>

// Money a customer paid (收款): on a day, an amount, how (转账, 现金, 承兑, 其他) and a note.
struct TPayment {
    int payid = 0;
    int cid = 0;
    TCustomer customer;     // as read with the payment; not written
    UnixTime pay_time = 0;  // the day, 00:00:00, as an order's date
    Money amount;
    QString method;  // one of PaymentMethods()
    QString note;

    bool operator==(const TPayment &) const = default;
};

// The ways a payment may come, as stored and shown.
inline QStringList PaymentMethods() {
    return {QStringLiteral("转账"), QStringLiteral("现金"), QStringLiteral("承兑"),
            QStringLiteral("其他")};
}
