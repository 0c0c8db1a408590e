/*
 * Normalizes the text, tries the forms with a year first, and only then fits a bare month and day
 * to the year that today suggests.
 */
#include "TypedDate.h"

#include <QRegularExpression>

std::optional<QDate> ParseTypedDate(const QString &typed, QDate today) {
    // Full-width digits and separators, as a Chinese input method types them, read as
    // their ASCII forms.
    const QString text = typed.normalized(QString::NormalizationForm_KC).trimmed();
    static const QRegularExpression withYear(
        QStringLiteral(R"(^(\d{4})\s*[/\-.]\s*(\d{1,2})\s*[/\-.]\s*(\d{1,2})$)"));
    static const QRegularExpression compact(QStringLiteral(R"(^(\d{4})(\d{2})(\d{2})$)"));
    static const QRegularExpression withoutYear(
        QStringLiteral(R"(^(\d{1,2})\s*[/\-.]\s*(\d{1,2})$)"));
    const auto number = [](const QRegularExpressionMatch &m, int i) {
        return m.captured(i).toInt();
    };
    // A text that matches here is settled here: an impossible date such as 2026/2/30 gives none
    // and is not tried as another form.
    for (const QRegularExpression *pattern : {&withYear, &compact}) {
        const QRegularExpressionMatch m = pattern->match(text);
        if (m.hasMatch()) {
            const QDate date(number(m, 1), number(m, 2), number(m, 3));
            return date.isValid() ? std::optional(date) : std::nullopt;
        }
    }
    const QRegularExpressionMatch m = withoutYear.match(text);
    // Without a valid today there is no year to borrow, so only dates typed with a year can be
    // read.
    if (!m.hasMatch() || !today.isValid()) {
        return std::nullopt;
    }
    const int month = number(m, 1);
    const int day = number(m, 2);
    QDate date(today.year(), month, day);
    // With today 2026-01-05 the limit is 2026-07-05, so "12/28" first becomes 2026-12-28, lies
    // beyond it and turns into 2025-12-28. A date exactly on the limit keeps this year.
    if (date.isValid() && date > today.addMonths(6)) {
        date = QDate(today.year() - 1, month, day);
    }
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date;
}
