/*
 * Writes a roll label's code and reads it back strictly, so an accepted scan always yields three
 * positive numbers with the roll within its slots.
 */
#include "RollCode.h"

#include <QStringList>

namespace {

constexpr int kMaxRoll = 10;  // the roll slots of an item

// A positive id in plain ASCII digits: no sign, no leading zero, no blanks inside.
std::optional<int> positiveNumber(QStringView text) {
    // Nine digits at most keep the value below the int limit, so the loop needs no overflow check.
    // Refusing a leading zero also rules out 0 and gives each number a single spelling.
    if (text.isEmpty() || text.size() > 9 || text.front() == u'0') {
        return std::nullopt;
    }
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

}  // namespace

QString RollCode::text() const {
    return QStringLiteral("LT1-%1-%2-%3").arg(owid).arg(owi_id).arg(roll);
}

std::optional<RollCode> RollCode::parse(QStringView scanned) {
    // Empty parts are kept, so "LT1--45-3" still has four and fails in positiveNumber(), while a
    // minus sign adds a fifth part and fails the count.
    const QList<QStringView> parts = scanned.trimmed().split(u'-');
    if (parts.size() != 4 || parts[0].compare(u"LT1", Qt::CaseInsensitive) != 0) {
        return std::nullopt;
    }
    const std::optional<int> owid = positiveNumber(parts[1]);
    const std::optional<int> item = positiveNumber(parts[2]);
    const std::optional<int> roll = positiveNumber(parts[3]);
    if (!owid || !item || !roll || *roll > kMaxRoll) {
        return std::nullopt;
    }
    return RollCode{*owid, *item, *roll};
}
