#pragma once

#include "TCustomer.h"
#include "UnixTime.h"

// The header of one delivery: its customer and its outbound date (00:00:00 of the day).
struct TOutwareHouse {
    int owid = 0;
    UnixTime create_time = 0;
    int cid = 0;
    TCustomer customer;

    bool operator==(const TOutwareHouse &) const = default;
};
