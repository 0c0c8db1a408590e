#pragma once

#include "TPrice.h"

#include <optional>
#include <vector>

class SqlStatement;

// The price list (单价). Each write goes through the change history in one transaction, as
// every record's does; a deletion marks the price deleted (the recycle bin brings it back).

// The price as stored, with its new prid. A DatabaseError when it has no 品名, its unit is
// none of PriceUnits() or its price is below 0.
TPrice AddPrice(const TPrice &price);
// The price as stored now.
TPrice UpdatePrice(const TPrice &price);
// True when the price was live and is now deleted.
bool DeletePrice(int prid);
// The live price, with its customer's names; none when it is deleted or was never made.
std::optional<TPrice> GetPrice(int prid);
// The live prices of one customer and every customer's (cid 0: all of them), whose 品名,
// 规格 or customer contains search; by 品名, 规格, customer (every customer's first), day.
std::vector<TPrice> GetPrices(int cid = 0, const QString &search = QString());
// The price that applies to a customer's fabric on a day: the customer's own before
// every customer's, one of the fabric's 规格 before one of any 规格, then the latest day
// not after day. None when no price applies: the item is 未定价.
std::optional<TPrice> PriceFor(int cid, const QString &pname, const QString &pspec, UnixTime day);

// The select of a price with its customer's names, as "R" and "C", for a where to follow.
QString PriceSelect();
TPrice ReadPriceRow(const SqlStatement &s);
