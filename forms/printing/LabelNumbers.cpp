/*
 * Reads the operator's choice of labels into a sorted list of numbers. The text is normalised,
 * split into parts, and each part, a number or a range, goes into a set that sorts and drops
 * repeats; one bad part refuses the whole text.
 */
#include "LabelNumbers.h"

#include <QRegularExpression>
#include <QString>

#include <set>

namespace {

// Nothing for an empty text, letters or a value too large for int, so "3-" fails on its missing
// end.
std::optional<int> number(QStringView text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

std::optional<std::vector<int>> ParseLabelNumbers(QStringView text, int count) {
    std::vector<int> chosen;
    if (text.trimmed().isEmpty()) {
        for (int n = 1; n <= count; ++n) {
            chosen.push_back(n);
        }
        return chosen;
    }
    static const QRegularExpression separators(QStringLiteral("[,，、;；\\s]+"));
    static const QRegularExpression dashes(QStringLiteral("\\s*[-~—–]\\s*"));
    // Full-width digits and dashes as an input method types them count as plain ones, and
    // "1 - 3" is one range.
    const QString plain = text.toString()
                              .normalized(QString::NormalizationForm_KC)
                              .replace(dashes, QStringLiteral("-"));
    std::set<int> numbers;
    for (const QString &part : plain.split(separators, Qt::SkipEmptyParts)) {
        // Searched from the second character, so "-3" is read as minus three and refused as below
        // 1.
        const qsizetype dash = part.indexOf(u'-', 1);
        const std::optional<int> first =
            number(dash < 0 ? QStringView(part) : QStringView(part).left(dash));
        const std::optional<int> last = dash < 0 ? first : number(QStringView(part).mid(dash + 1));
        // Checked before the loop, so a huge range is never expanded.
        if (!first || !last || *first < 1 || *last > count || *first > *last) {
            return std::nullopt;
        }
        for (int n = *first; n <= *last; ++n) {
            numbers.insert(n);
        }
    }
    // Reached by a text of separators alone, such as ",".
    if (numbers.empty()) {
        return std::nullopt;
    }
    return std::vector<int>(numbers.begin(), numbers.end());
}
