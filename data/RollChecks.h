#pragma once

#include "RollCode.h"
#include "UnixTime.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The warehouse's checks before a truck leaves: every labelled roll of an order scanned
// once, stored so that a reopened window or another day shows the same state, and the
// dye-lot guard for a contract shipped to one customer in two lots.

// A roll of the order found on the truck, and when.
struct TRollCheck {
    int owi_id = 0;
    int roll = 0;  // the slot, 1 to 10
    UnixTime check_time = 0;

    bool operator==(const TRollCheck &) const = default;
};
// The checks of an order's rolls, by item and roll.
std::vector<TRollCheck> GetRollChecks(int owid);

enum class ScanOutcome {
    Checked,         // a roll of this order, checked now
    AlreadyChecked,  // checked before; nothing changed
    OtherOrder,      // a live roll of another order
    Unknown,         // not a roll code, or no roll that holds a label
};
struct TScanResult {
    ScanOutcome outcome = ScanOutcome::Unknown;
    RollCode code;
    int rollOwid = 0;         // the order the roll belongs to (OtherOrder)
    UnixTime check_time = 0;  // when it was checked (Checked, AlreadyChecked)
};
// What a scanned text means for the order being loaded; marks the roll checked when it
// is one of this order's. Only ever adds a check: no roll's values change here.
TScanResult CheckScannedRoll(int owid, const QString &scanned);

// Another dye lot of the same contract already sent to the order's customer, in this
// order (another item than owi_id; 0 for a new item) or in an earlier live order: the
// newest such lot. None when the product has no contract number or dye lot, or when
// every earlier shipment of the contract came from the same lot.
struct TEarlierLot {
    QString contract;  // ppro_no
    QString earlierLot;
    QString thisLot;  // the product's plot_no, about to be saved
    int owid = 0;     // the order that took the earlier lot
    // Every other lot of the contract the customer was sent, the latest first.
    QStringList earlierLots;
};
std::optional<TEarlierLot> FindEarlierDyeLot(int owid, int owi_id, int pid);
