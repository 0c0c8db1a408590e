#pragma once

#include "TLoss.h"

#include <optional>
#include <vector>

class SqlStatement;

// A customer's fabric lost on a contract (损耗). Each write goes through the change
// history in one transaction, as every record's does; a deletion marks the loss deleted
// (the recycle bin brings it back). An update of a loss the operator loaded goes through
// WriteToLiveRecord (DeletedKind::Loss), as any record's does.

// The loss as stored, with its new lid. A DatabaseError when the reason is none of
// LossReasons() or a quantity is below 0.
TLoss AddLoss(const TLoss &loss);
// The loss as stored now.
TLoss UpdateLoss(const TLoss &loss);
// True when the loss was live and is now deleted.
bool DeleteLoss(int lid);
// The live loss, with its customer's names; none when it is deleted or was never made.
std::optional<TLoss> GetLoss(int lid);
// A customer's live losses, of one contract or (empty) of all, by day, then as made.
std::vector<TLoss> GetLosses(int cid, const QString &contract_no = QString());

// The contract numbers a customer's fabric came or was lost under (its live receipts and
// losses), in the order people count them: what a loss is chosen against.
QStringList ContractsOf(int cid);

// The select of a loss with its customer's names, as "L" and "C", for a where to follow.
QString LossSelect();
TLoss ReadLossRow(const SqlStatement &s);
