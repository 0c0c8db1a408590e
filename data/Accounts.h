#pragma once

#include "Money.h"
#include "TPayment.h"

#include <QDate>
#include <QString>

#include <array>
#include <vector>

// What each customer owes (应收): the amounts of the priced items of their live orders,
// less their live payments. Every amount is an item's, rounded once to the fen, and every
// total the sum of them, so opening + delivered − paid = closing exactly and one
// period's closing is the next one's opening.

// A customer's money over the days from..to (both included).
struct TAccount {
    int cid = 0;
    Money opening;     // 期初应收: delivered before from, less paid before from
    Money delivered;   // 本期发货金额: the priced items of the period's orders
    Money paid;        // 本期收款
    Money closing;     // 期末应收 = opening + delivered − paid
    int unpriced = 0;  // items of the period's orders without a price (未定价): not counted
    std::vector<TPayment> payments;  // of the period, by day

    bool operator==(const TAccount &) const = default;
};
// A DatabaseError when it cannot be read.
TAccount GetAccount(int cid, QDate from, QDate to);

// A customer's balance at the end of a day and its age: the deliveries still unpaid
// (payments taken from the oldest first) by how many days old they are then: up to 30,
// 31 to 60, 61 to 90, over 90. An overpayment stands as a negative amount in the first.
struct TReceivable {
    int cid = 0;
    QString cname;
    Money balance;
    std::array<Money, 4> aged{};
    int oldestDays = 0;  // of the oldest unpaid delivery; 0 when none is unpaid
    // The items delivered up to the day without a price (未定价): in no amount above.
    int unpriced = 0;
    Quantity unpricedMetres;

    bool operator==(const TReceivable &) const = default;
};
// Every customer whose balance at the end of day is not zero, or who was delivered items
// without a price, the oldest unpaid deliveries first.
std::vector<TReceivable> GetReceivables(QDate day);

// The dashboard's: the total receivable at the end of day and the part of it unpaid for
// more than 60 days.
struct ReceivableFigures {
    Money total;
    Money overdue;
    bool operator==(const ReceivableFigures &) const = default;
};
ReceivableFigures GetReceivableFigures(QDate day);
