#pragma once

#include "TCustomer.h"
#include "TOutwareHouse.h"
#include "TOutwareHouseItem.h"
#include "TProduct.h"

#include <QString>

class SqlStatement;

// The current row of a statement over customers or products (select *), as a record:
// read the same way by every list of the data store.
TCustomer ReadCustomerRow(const SqlStatement &s);
// The same, for a row whose cid is known (and may be absent from the row).
TCustomer ReadCustomerTexts(const SqlStatement &s, int cid);
TProduct ReadProductRow(const SqlStatement &s);
// An item's row of StatementTexts::ItemSelect (or one with its columns): its rolls, which
// of them are damaged (logged, naming the item), its sums and time. owid and the product
// are left to the caller.
TOutwareHouseItem ReadItemRow(const SqlStatement &s);
// A product's five texts under its number, each column named after prefix ("p_pname").
TProduct ReadProductTexts(const SqlStatement &s, int pid, const QString &prefix = QString());
// An item's row of StatementTexts::ItemSelect whole: ReadItemRow, its order and its
// product (a deleted product reads empty, its number kept).
TOutwareHouseItem ReadItemWithProduct(const SqlStatement &s);
// An order's row with its customer's names (owid, create_time, cid, cname_full,
// cname_short).
TOutwareHouse ReadOrderRow(const SqlStatement &s);
