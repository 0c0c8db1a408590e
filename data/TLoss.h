#pragma once

#include "Quantity.h"
#include "TCustomer.h"
#include "UnixTime.h"

#include <QString>
#include <QStringList>

// Fabric of a customer's contract lost in the works (损耗): on the day it was found, its
// metres and kilograms, why, and a note.
struct TLoss {
    int lid = 0;
    int cid = 0;
    TCustomer customer;  // as read with the loss; not written
    QString contract_no;
    UnixTime loss_time = 0;  // the day, 00:00:00, as an order's date
    Quantity metres;
    Quantity kilograms;
    QString reason;  // one of LossReasons()
    QString note;

    bool operator==(const TLoss &) const = default;
};

// The reasons a loss may give, as stored and shown.
inline QStringList LossReasons() {
    return {QStringLiteral("缩率"), QStringLiteral("次品"), QStringLiteral("打样"),
            QStringLiteral("其他")};
}
