#pragma once

#include "Accounts.h"
#include "FabricBalance.h"
#include "Quantity.h"
#include "TCustomer.h"
#include "TOutwareHouse.h"
#include "TOutwareHouseItem.h"

#include <QDate>
#include <QString>

#include <vector>

// A customer's statement (对账单): what left the warehouse for them in a period, order
// by order and fabric by fabric, in metres, kilograms and rolls, and at its prices: what
// it came to and what the customer paid and owes. Deleted orders and payments never
// count; a deleted product still names its lines. Every figure is exact; every amount is
// a line's, rounded once to the fen, and every total the sum of them.

// One order of the statement with its items (each with its product as it was named) and
// its subtotal; its amount is of its priced items, the others (未定价) counted apart.
struct TStatementOrder {
    TOutwareHouse order;
    std::vector<TOutwareHouseItem> items;
    Quantity metres;
    Quantity kilograms;
    int rolls = 0;
    Money amount;
    int unpriced = 0;

    bool operator==(const TStatementOrder &) const = default;
};

// One fabric (name, specification, colour) over the whole period.
struct TStatementFabric {
    QString pname;
    QString pspec;
    QString pcolor_type;
    Quantity metres;
    Quantity kilograms;
    int rolls = 0;

    bool operator==(const TStatementFabric &) const = default;
};

struct TStatement {
    TCustomer customer;
    QDate from;  // both days count
    QDate to;
    std::vector<TStatementOrder> orders;    // by date, then number
    std::vector<TStatementFabric> fabrics;  // by name, specification, colour
    // 来坯与结存: the customer's fabric over the period, contract by contract (shipments
    // of no receipt last); empty when the customer has none.
    std::vector<TContractBalance> balance;
    Quantity metres;
    Quantity kilograms;
    int rolls = 0;
    // The money of the period: 期初应收, 本期发货金额 (the sum of the lines' amounts),
    // each payment, 期末应收.
    TAccount account;
};

// The statement of customer cid from the first to the last day, both inclusive. A
// DatabaseError when it cannot be read.
TStatement GetStatement(int cid, QDate from, QDate to);
// The customers who received anything in the period (a live order with at least one
// item), by number.
std::vector<int> CustomersWithDeliveriesBetween(QDate from, QDate to);
// The month-end batch, by number: the customers with deliveries in the period and those
// who owe anything (or are owed) at its start or its end, with no delivery in it.
std::vector<int> CustomersForStatements(QDate from, QDate to);
