#include "SqlDialect.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

#include <functional>

namespace {

// The end of the parenthesised group that opens at text[open] ('('), skipping quoted
// texts; -1 when it does not close.
qsizetype closingParen(const QString &text, qsizetype open) {
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && c == u'(') {
            ++depth;
        } else if (!quoted && c == u')' && --depth == 0) {
            return i;
        }
    }
    return -1;
}

// The top-level arguments of the group text[open..close].
QStringList arguments(const QString &text, qsizetype open, qsizetype close) {
    QStringList args;
    int depth = 0;
    bool quoted = false;
    qsizetype start = open + 1;
    for (qsizetype i = open + 1; i < close; ++i) {
        const QChar c = text[i];
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && c == u'(') {
            ++depth;
        } else if (!quoted && c == u')') {
            --depth;
        } else if (!quoted && depth == 0 && c == u',') {
            args << text.mid(start, i - start);
            start = i + 1;
        }
    }
    args << text.mid(start, close - start);
    return args;
}

// Rewrites every call of function (a word, case-insensitive) by rewrite(args), innermost
// calls included; a call rewrite leaves alone (empty result) stays as it was.
QString rewriteCalls(QString text, const QString &function,
                     const std::function<QString(const QStringList &)> &rewrite) {
    const QRegularExpression call(QStringLiteral("\\b") + function + QStringLiteral("\\s*\\("),
                                  QRegularExpression::CaseInsensitiveOption);
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch m = call.match(text, from);
        if (!m.hasMatch()) {
            return text;
        }
        const qsizetype open = m.capturedEnd() - 1;
        const qsizetype close = closingParen(text, open);
        if (close < 0) {
            return text;
        }
        QStringList args = arguments(text, open, close);
        for (QString &arg : args) {
            arg = rewriteCalls(arg, function, rewrite);
        }
        const QString replaced = rewrite(args);
        if (replaced.isEmpty()) {
            from = m.capturedEnd();
            continue;
        }
        text.replace(m.capturedStart(), close + 1 - m.capturedStart(), replaced);
        from = m.capturedStart() + replaced.size();
    }
}

QString translate(const QString &sqlite) {
    QString sql = sqlite.trimmed();
    if (sql.endsWith(u';')) {
        sql.chop(1);
    }
    // The two decimals the data store reads its quantities from.
    sql = rewriteCalls(sql, QStringLiteral("printf"), [](const QStringList &args) -> QString {
        if (args.size() != 2 || args[0].trimmed() != u"'%.2f'") {
            return QString();
        }
        return QStringLiteral("to_char(round(cast(") + args[1].trimmed() +
               QStringLiteral(" as numeric), 2), 'FM999999999999999990.00')");
    });
    // SQLite's max of two values is PostgreSQL's greatest; max(x) stays the aggregate.
    sql = rewriteCalls(sql, QStringLiteral("max"), [](const QStringList &args) -> QString {
        return args.size() < 2 ? QString() : QStringLiteral("greatest(") + args.join(u',') + u')';
    });
    static const QRegularExpression limit(QStringLiteral("\\blimit\\s+(:\\w+)\\s*,\\s*(:\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    sql.replace(limit, QStringLiteral("limit \\2 offset \\1"));
    // SQLite takes 1 for true; PostgreSQL wants a boolean.
    static const QRegularExpression whereOne(QStringLiteral("\\bwhere\\s+1\\s+and\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    sql.replace(whereOne, QStringLiteral("where true and"));
    static const QRegularExpression bracketed(QStringLiteral("\\[(\\w+)\\]"));
    sql.replace(bracketed, QStringLiteral("\"\\1\""));
    static const QRegularExpression like(QStringLiteral("\\blike\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    sql.replace(like, QStringLiteral("ilike"));
    static const QRegularExpression orIgnore(
        QStringLiteral("^\\s*insert\\s+or\\s+ignore\\s+into\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (orIgnore.match(sql).hasMatch()) {
        sql.replace(orIgnore, QStringLiteral("insert into"));
        sql += QStringLiteral(" on conflict do nothing");
    }
    return sql;
}

}  // namespace

QString SqlDialect::ToPostgres(const QString &sqlite) {
    // Statements are made again and again with the same texts: translated once each.
    static QMutex mutex;
    static QHash<QString, QString> cache;
    QMutexLocker lock(&mutex);
    auto found = cache.constFind(sqlite);
    if (found != cache.constEnd()) {
        return *found;
    }
    return *cache.insert(sqlite, translate(sqlite));
}
