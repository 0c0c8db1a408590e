#pragma once

#include "FabricBalance.h"
#include "Quantity.h"
#include "TCustomer.h"
#include "TOutwareHouse.h"
#include "TOutwareHouseItem.h"

#include <QDate>
#include <QString>

#include <vector>

// A customer's statement (对账单): what left the warehouse for them in a period, order
// by order and fabric by fabric, in metres, kilograms and rolls. Deleted orders never
// count; a deleted product still names its lines. Every figure is exact.

// One order of the statement with its items (each with its product as it was named) and
// its subtotal.
struct TStatementOrder {
    TOutwareHouse order;
    std::vector<TOutwareHouseItem> items;
    Quantity metres;
    Quantity kilograms;
    int rolls = 0;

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
};

// The statement of customer cid from the first to the last day, both inclusive. A
// DatabaseError when it cannot be read.
TStatement GetStatement(int cid, QDate from, QDate to);
// The customers who received anything in the period (a live order with at least one
// item), by number: the month-end batch.
std::vector<int> CustomersWithDeliveriesBetween(QDate from, QDate to);
