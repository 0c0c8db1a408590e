/*
 * Evaluates template expressions by recursive descent straight over the text, with no tree built
 * in between. expand() copies literal text and hands each bracketed part to evaluate(), which runs
 * a fresh Parser; values come from the host's callbacks and page texts. Function arguments reach
 * the callback as raw text, and a callback that evaluates them enters evaluate() again, so a
 * per-thread depth count spans the nested parsers. Syntax errors travel as exceptions up to
 * evaluate(), which logs them and returns an empty value.
 */
#include "Expression.h"

#include <QLoggingCategory>

#include <stdexcept>

namespace report {

namespace {

Q_LOGGING_CATEGORY(lcExpression, "lanting.report.expression")

struct SyntaxError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parentheses and calls nest by recursion, also through user functions that evaluate
// their arguments with a new evaluator; a template's expression never needs more than a
// few levels, and an absurd one must not overflow the stack.
constexpr int kMaxDepth = 64;
// Shared by the parsers running on this thread, so nesting through a user function's own evaluator
// adds to the same count.
thread_local int t_depth = 0;

class DepthGuard {
public:
    DepthGuard() {
        // An outermost evaluate() takes one level itself, so 63 nested parentheses pass and the
        // 64th throws.
        if (++t_depth > kMaxDepth) {
            // A constructor that throws gets no destructor call, so the count is put back here.
            --t_depth;
            throw SyntaxError("nested too deeply");
        }
    }
    ~DepthGuard() { --t_depth; }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;
};

// Index just past the bracket that closes the one at `open`, skipping quoted texts.
qsizetype closingBracket(const QString &s, qsizetype open, QChar openCh, QChar closeCh) {
    // Counts one kind of bracket: for "(a(b))" the depth goes 1, 2, 1, 0 and the result is 6. A
    // doubled quote flips the flag twice, so the text goes on; an unclosed quote hides the rest
    // and gives -1.
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = open; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && c == openCh) {
            ++depth;
        } else if (!quoted && c == closeCh && --depth == 0) {
            return i + 1;
        }
    }
    return -1;
}

// Reads one expression once. It keeps references to the text and the host, so both must outlive
// it. Each parse method starts at m_pos and leaves it just past what it consumed.
class Parser {
public:
    Parser(const QString &text, const ExpressionHost &host) : m_s(text), m_host(host) {}

    Value parseAll() {
        Value v = parseSum();
        skipSpaces();
        if (m_pos != m_s.size()) {
            throw SyntaxError("unexpected text");
        }
        return v;
    }

private:
    void skipSpaces() {
        while (m_pos < m_s.size() && m_s[m_pos].isSpace()) {
            ++m_pos;
        }
    }

    Value parseSum() {
        Value left = parseTerm();
        for (;;) {
            skipSpaces();
            if (m_pos >= m_s.size() || m_s[m_pos] != u'+') {
                return left;
            }
            ++m_pos;
            const Value right = parseTerm();
            // Works from left to right: 1 + 2 + 'a' adds before it joins, while 'a' + 1 + 2 joins
            // twice.
            if (left.isNumber() && right.isNumber()) {
                left = Value::ofNumber(*left.number + *right.number);
            } else {
                left = Value::ofText(left.toText() + right.toText());
            }
        }
    }

    Value parseTerm() {
        skipSpaces();
        if (m_pos >= m_s.size()) {
            throw SyntaxError("missing value");
        }
        const QChar c = m_s[m_pos];
        if (c == u'\'') {
            return Value::ofText(parseString());
        }
        if (c == u'(') {
            const DepthGuard guard;
            ++m_pos;
            Value v = parseSum();
            skipSpaces();
            if (m_pos >= m_s.size() || m_s[m_pos] != u')') {
                throw SyntaxError("missing )");
            }
            ++m_pos;
            return v;
        }
        if (c == u'[') {
            const qsizetype end = closingBracket(m_s, m_pos, u'[', u']');
            if (end < 0) {
                throw SyntaxError("missing ]");
            }
            const QString inner = m_s.mid(m_pos + 1, end - m_pos - 2).trimmed();
            m_pos = end;
            return variable(inner);
        }
        if (c.isDigit() || (c == u'.' && m_pos + 1 < m_s.size() && m_s[m_pos + 1].isDigit())) {
            const qsizetype start = m_pos;
            while (m_pos < m_s.size() && (m_s[m_pos].isDigit() || m_s[m_pos] == u'.')) {
                ++m_pos;
            }
            const auto n = Quantity::parse(QStringView(m_s).mid(start, m_pos - start));
            if (!n) {
                throw SyntaxError("bad number");
            }
            return Value::ofNumber(*n);
        }
        if (c.isLetter() || c == u'_') {
            const qsizetype start = m_pos;
            while (m_pos < m_s.size() &&
                   (m_s[m_pos].isLetterOrNumber() || m_s[m_pos] == u'_' || m_s[m_pos] == u'#')) {
                ++m_pos;
            }
            const QString name = m_s.mid(start, m_pos - start);
            // Tested before variables and calls, so the host is not asked for these names when
            // they stand bare. Both give text, so + joins a page number instead of adding to it.
            if (name == u"PAGE#") {
                return Value::ofText(m_host.pageText);
            }
            if (name == u"TOTALPAGES#") {
                return Value::ofText(m_host.totalPagesText);
            }
            skipSpaces();
            if (m_pos < m_s.size() && m_s[m_pos] == u'(') {
                return call(name);
            }
            return variable(name);
        }
        throw SyntaxError("unexpected character");
    }

    QString parseString() {
        QString text;
        ++m_pos;  // opening quote
        for (;;) {
            if (m_pos >= m_s.size()) {
                throw SyntaxError("missing closing quote");
            }
            const QChar c = m_s[m_pos++];
            if (c == u'\'') {
                if (m_pos < m_s.size() && m_s[m_pos] == u'\'') {
                    text += u'\'';
                    ++m_pos;
                    continue;
                }
                return text;
            }
            text += c;
        }
    }

    Value variable(const QString &name) const {
        Value v;  // every request starts from an empty value
        if (m_host.getValue) {
            m_host.getValue(name, v);
        }
        return v;
    }

    Value call(const QString &name) {
        // Held until the callback returns, so levels opened by evaluators inside it count on top
        // of this one.
        const DepthGuard guard;
        const qsizetype end = closingBracket(m_s, m_pos, u'(', u')');
        if (end < 0) {
            throw SyntaxError("missing )");
        }
        const QString inside = m_s.mid(m_pos + 1, end - m_pos - 2);
        m_pos = end;
        // Split at the commas of this level only: an argument may hold calls and texts.
        QStringList args;
        // Both bracket kinds share one depth: F(G(a, b), [c]) splits once, into G(a, b) and [c].
        int depth = 0;
        bool quoted = false;
        qsizetype start = 0;
        for (qsizetype i = 0; i < inside.size(); ++i) {
            const QChar c = inside[i];
            if (c == u'\'') {
                quoted = !quoted;
            } else if (!quoted && (c == u'(' || c == u'[')) {
                ++depth;
            } else if (!quoted && (c == u')' || c == u']')) {
                --depth;
            } else if (!quoted && depth == 0 && c == u',') {
                args << inside.mid(start, i - start).trimmed();
                start = i + 1;
            }
        }
        // F() passes no arguments, while F(a,) passes two, the second empty.
        if (!inside.trimmed().isEmpty()) {
            args << inside.mid(start).trimmed();
        }
        if (args.size() > 3) {
            throw SyntaxError("a user function takes at most three arguments");
        }
        Value result;
        if (m_host.userFunction) {
            m_host.userFunction(name, args, result);
        }
        return result;
    }

    const QString &m_s;
    const ExpressionHost &m_host;
    qsizetype m_pos = 0;
};

}  // namespace

Value Evaluator::evaluate(const QString &expression) {
    try {
        const DepthGuard guard;
        Parser parser(expression, m_host);
        return parser.parseAll();
    } catch (const SyntaxError &e) {
        // A later success leaves m_error alone, so after expand() it still names the last part
        // that failed. Other exception types, such as those from a callback, pass through.
        m_error = QStringLiteral("%1: %2").arg(QString::fromLatin1(e.what()), expression);
        qCWarning(lcExpression) << "expression error:" << m_error;
        return {};
    }
}

QString Evaluator::expand(const QString &content) {
    QString out;
    qsizetype i = 0;
    while (i < content.size()) {
        const qsizetype open = content.indexOf(u'[', i);
        if (open < 0) {
            out += content.mid(i);
            break;
        }
        out += content.mid(i, open - i);
        const qsizetype end = closingBracket(content, open, u'[', u']');
        if (end < 0) {
            out += content.mid(open);  // an unclosed bracket is just text
            break;
        }
        // For "No. [Id]", open is 4 and end is 8, so 2 characters are evaluated. The value goes
        // straight to out and is not scanned again, so brackets in it stay text.
        out += evaluate(content.mid(open + 1, end - open - 2)).toText();
        i = end;
    }
    return out;
}

}  // namespace report
