#pragma once

#include "Spreadsheet.h"
#include "Statements.h"

#include <vector>

// A statement as a workbook: the orders with their items (each with its price and
// amount, or "未定价"), subtotals and the grand total, then the money of the period
// (期初应收, 本期发货金额, each payment, 本期收款, 期末应收) in the 金额 column, on the
// first sheet ("对账单"); the summary by fabric on the second ("按品种汇总"),
// the customer's own fabric on a third ("来坯与结存") when the customer has any.
// Numbers as numbers, dates as dates.
std::vector<Spreadsheet::Sheet> StatementForExcel(const TStatement &statement,
                                                  const QString &company, QDate printed);
