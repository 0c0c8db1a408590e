#pragma once

#include "TCustomer.h"
#include "TProduct.h"

class Statement;

// The current row of a statement over customers or products (select *), as a record:
// read the same way by every list of the data store.
TCustomer ReadCustomerRow(const Statement &s);
TProduct ReadProductRow(const Statement &s);

// Opens the database file on first use, like every function of the data store.
void EnsureDatabaseOpen();
