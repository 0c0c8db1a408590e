#pragma once

#include "Value.h"

#include <QStringList>

#include <functional>

namespace report {

// The callbacks through which an expression reaches the program.
struct ExpressionHost {
    // Asked for a variable; value arrives empty and stays empty for an unknown name.
    std::function<void(const QString &name, Value &value)> getValue;
    // Asked for a user function with its argument texts, unevaluated (at most three).
    // It may evaluate them with Evaluator::evaluate; result arrives empty.
    std::function<void(const QString &name, const QStringList &args, Value &result)> userFunction;
    // PAGE# and TOTALPAGES#: texts the caller substitutes (placeholders during preparation).
    QString pageText = QStringLiteral("1");
    QString totalPagesText = QStringLiteral("1");
};

// Expressions: [Name] variables, FUNC(a, b, c) user functions, 'text' literals (a quote
// doubled inside), numbers, +, parentheses, PAGE# and TOTALPAGES#. A bare name is a
// variable too. + adds two numbers and joins anything else as text.
class Evaluator {
public:
    explicit Evaluator(const ExpressionHost &host) : m_host(host) {}

    // Evaluates one expression; an error (bad syntax, a fourth argument) gives an empty
    // text and sets error().
    Value evaluate(const QString &expression);
    // A template text: literal text with [expression] parts, each replaced by its value.
    QString expand(const QString &content);

    QString error() const { return m_error; }

private:
    const ExpressionHost &m_host;
    QString m_error;
};

}  // namespace report
