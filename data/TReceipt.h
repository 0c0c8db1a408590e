#pragma once

#include "Quantity.h"
#include "TCustomer.h"
#include "UnixTime.h"

#include <QString>

#include <array>
#include <vector>

// One line of a receipt (来坯明细): a fabric's name and specification, and either up to
// ten rolls, laid out as an order item's, or totals only (rolls, metres, kilograms) when
// the customer's note gives no roll figures. A line with rolls keeps totals that are the
// sums of its rolls.
struct TReceiptLine {
    static constexpr int RollCount = 10;

    int rl_id = 0;
    QString pname;
    QString pspec;
    std::array<Quantity, RollCount> metres{};     // roll r at [r - 1]
    std::array<Quantity, RollCount> kilograms{};  // roll r at [r - 1]
    int total_rolls = 0;
    Quantity total_m;
    Quantity total_w;

    // A slot holds a roll when its metres or kilograms are above 0.
    bool holdsRoll(int index) const {
        return metres[size_t(index)] > Quantity{} || kilograms[size_t(index)] > Quantity{};
    }
    bool hasRolls() const {
        for (int i = 0; i < RollCount; ++i) {
            if (holdsRoll(i)) {
                return true;
            }
        }
        return false;
    }
    // With rolls: the totals made the sums of the rolls (匹数 the rolls held). Without:
    // the totals as given.
    void settleTotals() {
        if (!hasRolls()) {
            return;
        }
        total_rolls = 0;
        total_m = Quantity{};
        total_w = Quantity{};
        for (int i = 0; i < RollCount; ++i) {
            total_rolls += holdsRoll(i) ? 1 : 0;
            total_m += metres[size_t(i)];
            total_w += kilograms[size_t(i)];
        }
    }

    bool operator==(const TReceiptLine &) const = default;
};

// A receipt of the customer's own fabric (来坯单): who sent it, the day it came (00:00:00
// of the day, as an order's date), the contract it came under, the customer's own
// delivery-note number (对方单号), a note, and its lines.
struct TReceipt {
    int rid = 0;
    int cid = 0;
    TCustomer customer;  // as read with the receipt; not written
    UnixTime receive_time = 0;
    QString contract_no;
    QString their_no;
    QString note;
    std::vector<TReceiptLine> lines;

    int totalRolls() const {
        int n = 0;
        for (const TReceiptLine &l : lines) {
            n += l.total_rolls;
        }
        return n;
    }
    Quantity totalMetres() const {
        Quantity sum;
        for (const TReceiptLine &l : lines) {
            sum += l.total_m;
        }
        return sum;
    }
    Quantity totalKilograms() const {
        Quantity sum;
        for (const TReceiptLine &l : lines) {
            sum += l.total_w;
        }
        return sum;
    }

    bool operator==(const TReceipt &) const = default;
};
