#pragma once

#include "RecordVersions.h"
#include "TReceipt.h"

#include <optional>
#include <vector>

// The customer's own fabric received (来坯单) and its lines. Each write goes through the
// change history in one transaction, as every record's does; a receipt's lines are written
// with it, whole. A deletion marks the receipt deleted (the recycle bin brings it back with
// its lines). An update of a receipt the operator loaded goes through WriteToLiveRecord
// (DeletedKind::Receipt).

// The receipt as stored, with its new rid and its lines' totals settled. A DatabaseError,
// with nothing written, when the receipt is unsound (see ReceiptProblem).
TReceipt AddReceipt(const TReceipt &receipt);
// The receipt as stored now, its lines replaced by the given ones.
TReceipt UpdateReceipt(const TReceipt &receipt);
// True when the receipt was live and is now deleted.
bool DeleteReceipt(int rid);
// The live receipt with its lines and its customer's names; none when it is deleted or
// was never made.
std::optional<TReceipt> GetReceipt(int rid);

// What makes a receipt one the data store refuses, in the operator's words; empty when
// it is sound: no customer, no contract, no line, a line without a name, a negative or
// too large figure.
QString ReceiptProblem(const TReceipt &receipt);

// The live receipt as stored, its row locked until the write ends: the live check's
// reading. None when it is not live.
std::optional<RecordVersion> LockedReceiptVersion(int rid);
