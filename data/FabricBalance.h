#pragma once

#include "Quantity.h"
#include "TCustomer.h"
#include "UnixTime.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The customer's own fabric on hand (结存), contract by contract: what came in on live
// receipts, what left on live orders (an item counts under its product's contract number),
// what was lost. Deleted receipts, orders and losses count nowhere. Every figure is summed
// in exact hundredths, so opening + received − shipped − loss = closing, and one period's
// closing is the next one's opening.

// Metres, kilograms and rolls, added and taken exactly.
struct FabricFigures {
    Quantity metres;
    Quantity kilograms;
    std::int64_t rolls = 0;

    FabricFigures operator+(const FabricFigures &o) const {
        return {metres + o.metres, kilograms + o.kilograms, rolls + o.rolls};
    }
    FabricFigures operator-(const FabricFigures &o) const {
        return {metres - o.metres, kilograms - o.kilograms, rolls - o.rolls};
    }
    bool isZero() const { return metres.isZero() && kilograms.isZero() && rolls == 0; }
    bool operator==(const FabricFigures &) const = default;
};

// One contract of a customer over a period. The line of shipments whose contract number
// matches none of the customer's receipts or losses (an empty one too) has noReceipt set
// and no contract: "无来坯记录".
struct TContractBalance {
    int cid = 0;
    QString cname;  // the customer's full name
    QString contract_no;
    bool noReceipt = false;
    QStringList fabrics;  // the 品名 received or shipped under it, by name
    FabricFigures opening;
    FabricFigures received;
    FabricFigures shipped;
    FabricFigures loss;  // losses have no rolls
    FabricFigures closing;
    // Up to the period's end, all of it: for the yield.
    FabricFigures receivedToDate;
    FabricFigures shippedToDate;
    // The day the oldest fabric still on hand at the period's end came in (the latest
    // receipts are taken to hold what is left); none when nothing is on hand.
    std::optional<QDate> oldestOnHand;

    // Shipped ÷ received up to the period's end, in metres (in kilograms where nothing was
    // measured in metres), as a percentage with two decimals; none without anything
    // received.
    std::optional<Quantity> yieldPercent() const;
    // Days from the oldest fabric on hand to day; none when nothing is on hand.
    std::optional<int> ageInDays(QDate day) const;

    bool operator==(const TContractBalance &) const = default;
};

// A customer's contracts over the days from..to (both inclusive), by contract number, the
// "无来坯记录" line last. A contract whose figures are all zero in the period and at its
// ends is left out. A DatabaseError when it cannot be read.
std::vector<TContractBalance> GetFabricBalance(int cid, QDate from, QDate to);
// The same for a customer already read (its number and names): one round trip less.
std::vector<TContractBalance> GetFabricBalance(const TCustomer &customer, QDate from, QDate to);

// Every customer's contracts with fabric on hand (metres or kilograms above zero) at the
// end of day, the oldest fabric first: 全部结存. Its period runs from the first record.
// On a file whose records all lie before the day's end it reads the sums the file keeps;
// otherwise it reads the orders in ranges, and stop, asked between two, ends it with
// nothing.
std::vector<TContractBalance> GetFabricOnHand(QDate day, const std::function<bool()> &stop = {});

// What the window of 全部结存 shows: a page of its lines and the figures of all of them.
struct FabricOnHandPage {
    // The oldest first, from the first'th on: at most as many as asked where the file
    // keeps the sums; all the rest where they were summed from the records (the next page
    // would sum them all again).
    std::vector<TContractBalance> lines;
    std::size_t count = 0;    // every contract with fabric on hand
    TContractBalance totals;  // of every one of them (BalanceTotals)
};
// None when stop ended it.
std::optional<FabricOnHandPage> GetFabricOnHandPage(QDate day, std::size_t first, std::size_t most,
                                                    const std::function<bool()> &stop = {});

// The contract an item of an order would ship under (its product's contract number) and
// the metres of it on hand now, everything live counted but the item exceptItem (the one
// being saved, as stored). None when the product has no contract number or the order's
// customer has no receipt or loss under it: then there is no balance to ask about. One
// statement: the guard's question before an item is saved.
struct ContractOnHand {
    QString contract_no;
    Quantity metres;
};
std::optional<ContractOnHand> ItemContractOnHand(int owid, int pid, int exceptItem = 0);

// The dashboard's figures: the metres on hand across all customers (of contracts with
// fabric on hand) and how many contracts hold fabric that came more than oldAfterDays ago.
struct FabricOnHandFigures {
    Quantity metres;
    int oldContracts = 0;
    bool operator==(const FabricOnHandFigures &) const = default;
};
FabricOnHandFigures GetFabricOnHandFigures(QDate today, int oldAfterDays = 90,
                                           const std::function<bool()> &stop = {});

// Texts with numbers in them in the order people count: "HT-9" before "HT-10".
bool NaturalLess(const QString &a, const QString &b);

// The figures of the contracts with receipts added up: the totals of a balance (结存合计).
// The "无来坯记录" line is left out: its shipments have nothing received to stand
// against, and added in they read as fabric the house owes the customer.
TContractBalance BalanceTotals(const std::vector<TContractBalance> &lines);
// What the "无来坯记录" lines shipped up to the period's end, in words beside the totals:
// "另有无来坯记录的出库 501.94 米" (with kilograms and rolls where there are any); empty
// where there is no such line or it shipped nothing.
QString NoReceiptWords(const std::vector<TContractBalance> &lines);
