/*
 * Holds a customer's number and contact texts by value, compared member by member.
 */
#pragma once

#include <QString>

// One customer company.
struct TCustomer {
    int cid = 0;
    QString cname_full;
    QString cname_short;
    QString contact;
    QString phone;
    QString email;

    bool operator==(const TCustomer &) const = default;
};
