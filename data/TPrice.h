#pragma once

#include "ItemPrice.h"
#include "Money.h"
#include "TCustomer.h"
#include "UnixTime.h"

#include <QString>
#include <QStringList>

// A processing price (加工费单价) of the price list: for one customer or every customer
// (cid 0), a 品名 and optionally a 规格 (empty: every one), per metre or per kilogram,
// from a day on. A later row of the same fabric takes over from its day.
struct TPrice {
    int prid = 0;
    int cid = 0;         // 0: every customer
    TCustomer customer;  // as read with the price; not written
    QString pname;
    QString pspec;  // empty: every specification
    QString unit;   // one of PriceUnits()
    Price price;
    UnixTime from_time = 0;  // the day it applies from, 00:00:00, as an order's date
    QString note;

    bool operator==(const TPrice &) const = default;
};

// The units a price is given in, as stored and shown.
inline QStringList PriceUnits() {
    return {QStringLiteral("米"), QStringLiteral("公斤")};
}
