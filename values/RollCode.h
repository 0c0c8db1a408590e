#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// What a roll label's QR symbol holds: plain ASCII that a keyboard-wedge scanner types
// exactly, "LT1-<order>-<item>-<roll>" (for example "LT1-24-45-3": order 24, item 45,
// roll slot 3 of 1-10). Scanners and later versions rely on this form; "LT1" names it.
// A new form gets a new prefix, and the old one keeps being read.
struct RollCode {
    int owid = 0;
    int owi_id = 0;
    int roll = 0;  // the roll's slot in its item, 1 to 10

    QString text() const;
    // The code in a scanned text: surrounding blanks are ignored and the prefix may come in
    // either case (a scanner typing with Caps Lock on); anything else gives none.
    static std::optional<RollCode> parse(QStringView scanned);

    bool operator==(const RollCode &) const = default;
};
