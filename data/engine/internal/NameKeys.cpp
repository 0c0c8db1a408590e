#include "NameKeys.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "Pinyin.h"
#include "Schema.h"
#include "SqlDialect.h"
#include "SqlStatement.h"

#include <QLoggingCategory>
#include <QSet>

#include <limits>
#include <mutex>

namespace {

Q_LOGGING_CATEGORY(lcNameKeys, "lanting.namekeys")

// The names of each table the lists sort or search by pinyin.
struct Named {
    const char *table;
    const char *columns;  // ", "-separated
};
const Named kNamed[] = {
    {"customers", "cname_full, cname_short"},
    {"products", "pname"},
    {"prices", "pname"},
    {"receipt_lines", "pname"},
};

// A statement writes the keys of this many names at most (four parameters each).
constexpr int kBatch = 200;

QStringList columnsOf(const Named &named) {
    return QString::fromLatin1(named.columns).split(QStringLiteral(", "));
}

// "(coalesce(new.a, '')), (coalesce(new.b, ''))": a row of name_keys for each name.
QString newNames(const Named &named) {
    QStringList values;
    for (const QString &column : columnsOf(named)) {
        values << u'(' + NameKeys::NameOf(QStringLiteral("new.") + column) + u')';
    }
    return values.join(QStringLiteral(", "));
}

QString triggerName(const Named &named, const char *event) {
    return QStringLiteral("name_keys_%1_%2").arg(QLatin1String(named.table), QLatin1String(event));
}

QString fileTrigger(const Named &named, const char *event, const QString &when) {
    return QStringLiteral(
               "create trigger if not exists %1 after %2 on %3 begin insert into name_keys "
               "(name) values %4 on conflict do nothing; end")
        .arg(triggerName(named, event), when, QLatin1String(named.table), newNames(named));
}

// Every name written before the table was: its row, its keys still to make.
void fillNames() {
    QStringList names;
    for (const Named &named : kNamed) {
        for (const QString &column : columnsOf(named)) {
            names << QStringLiteral("select ") + NameKeys::NameOf(column) +
                         QStringLiteral(" as name from ") + QLatin1String(named.table);
        }
    }
    SqlStatement::runScript(QStringLiteral("insert into name_keys (name) select name from (") +
                            names.join(QStringLiteral(" union ")) +
                            QStringLiteral(") N where true on conflict do nothing"));
}

std::mutex &knownLock() {
    static std::mutex lock;
    return lock;
}

// The names whose keys this process made or found made, in the open database.
QSet<QString> &known() {
    static QSet<QString> names;
    return names;
}

// Writes the keys of names, kBatch to a statement, in the write already begun: a row made
// by a trigger gets its keys, one with keys keeps them (they are the same).
void writeKeys(const QStringList &names) {
    for (qsizetype from = 0; from < names.size(); from += kBatch) {
        const QStringList batch = names.mid(from, kBatch);
        QStringList rows;
        for (qsizetype i = 0; i < batch.size(); ++i) {
            rows << QStringLiteral("(:n%1, :s%1, :k%1, :l%1)").arg(i);
        }
        SqlStatement s(
            QStringLiteral("insert into name_keys (name, sort_key, search_key, letters) values ") +
            rows.join(u',') +
            QStringLiteral(" on conflict (name) do update set sort_key = excluded.sort_key, "
                           "search_key = excluded.search_key, letters = excluded.letters where "
                           "name_keys.search_key is null"));
        for (qsizetype i = 0; i < batch.size(); ++i) {
            const QString &name = batch.at(i);
            const QString key = Pinyin::SearchKey(name);
            s.bindText(QStringLiteral(":n%1").arg(i), name)
                .bindText(QStringLiteral(":s%1").arg(i), Pinyin::SortKey(name))
                .bindText(QStringLiteral(":k%1").arg(i), key)
                .bindInt(QStringLiteral(":l%1").arg(i), Pinyin::KeyLetters(key));
        }
        s.exec();
    }
}

// Up to limit names whose keys are still to make.
QStringList unmade(int limit) {
    SqlStatement s(
        QStringLiteral("select name from name_keys where search_key is null limit :limit"));
    s.bindInt(QStringLiteral(":limit"), limit);
    s.open();
    QStringList names;
    while (s.next()) {
        names << s.text(QStringLiteral("name"));
    }
    return names;
}

}  // namespace

namespace NameKeys {

QString NameOf(const QString &column) {
    return QStringLiteral("coalesce(%1, '')").arg(column);
}

QString Found(const QString &alias, const QString &parameter) {
    // The letters first: an integer's test spares the expression nearly every name.
    return QStringLiteral("(%1.letters & %2_a) = %2_b and %1.search_key %3 %2")
        .arg(alias, parameter, SqlDialect::MatchesPattern());
}

void BindFound(SqlStatement &s, const QString &parameter, const QString &typed) {
    const qint64 letters = Pinyin::TypedLetters(typed);
    s.bindText(parameter, Pinyin::SearchPattern(typed))
        .bindInt(parameter + QStringLiteral("_a"), letters)
        .bindInt(parameter + QStringLiteral("_b"), letters);
}

QString NamesFound(const QString &parameter) {
    return QStringLiteral("select NF.name from name_keys NF where ") +
           Found(QStringLiteral("NF"), parameter);
}

QString AnyFound(const QStringList &columns, const QString &parameter) {
    QStringList names;
    for (const QString &column : columns) {
        names << NameOf(column);
    }
    return QStringLiteral("exists (select 1 from name_keys PK where PK.name in (") +
           names.join(QStringLiteral(", ")) + QStringLiteral(") and ") +
           Found(QStringLiteral("PK"), parameter) + u')';
}

QStringList FileObjects() {
    QStringList names{QStringLiteral("name_keys"), QStringLiteral("idx_name_keys_sort"),
                      QStringLiteral("idx_name_keys_unmade")};
    for (const Named &named : kNamed) {
        names << triggerName(named, "insert") << triggerName(named, "update");
    }
    return names;
}

void Prepare() {
    Forget();
    bool inStep = Schema::FileHas(QStringLiteral("table"), QStringLiteral("name_keys"));
    for (const Named &named : kNamed) {
        inStep = inStep &&
                 Schema::FileHas(QStringLiteral("trigger"), triggerName(named, "insert")) &&
                 Schema::FileHas(QStringLiteral("trigger"), triggerName(named, "update"));
    }
    // The name of no declared type: compared with coalesce(<a name's column>, ''), which has
    // none either, it is found through the tables' indexes on that very expression.
    SqlStatement::runScript(
        QStringLiteral("create table if not exists name_keys (name primary key, sort_key varchar "
                       "not null default '', search_key varchar, letters integer not null "
                       "default 0)"));
    SqlStatement::runScript(QStringLiteral(
        "create index if not exists idx_name_keys_sort on name_keys (sort_key, name)"));
    SqlStatement::runScript(
        QStringLiteral("create index if not exists idx_name_keys_unmade on name_keys (name) "
                       "where search_key is null"));
    try {
        for (const Named &named : kNamed) {
            SqlStatement::runScript(fileTrigger(named, "insert", QStringLiteral("insert")));
            SqlStatement::runScript(fileTrigger(
                named, "update", QStringLiteral("update of ") + QLatin1String(named.columns)));
        }
        if (!inStep) {
            // Names written while there were no triggers (a file of an earlier version, upgraded
            // after its full check) get their rows and keys now; later starts read no row here,
            // only the schema, before the login.
            fillNames();
            // In the schema's own write (at an upgrade, on a connection of the upgrade's own).
            const QStringList names = unmade(std::numeric_limits<int>::max());
            writeKeys(names);
            if (!names.isEmpty()) {
                qCInfo(lcNameKeys) << "pinyin keys made for" << names.size() << "names";
            }
        }
    } catch (const DatabaseError &e) {
        // A table of an older layout, without a name's column: the file still opens; its
        // names sort first and are found by their characters.
        qCWarning(lcNameKeys) << "pinyin keys not kept:" << e.message();
    }
}

QStringList ServerStatements() {
    QStringList statements{
        QStringLiteral("CREATE TABLE IF NOT EXISTS name_keys (name varchar COLLATE \"C\" PRIMARY "
                       "KEY, sort_key varchar COLLATE \"C\" NOT NULL DEFAULT '', search_key "
                       "varchar, letters bigint NOT NULL DEFAULT 0)"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS idx_name_keys_sort ON name_keys (sort_key, name)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_name_keys_unmade ON name_keys (name) "
                       "WHERE search_key IS NULL"),
    };
    QString body;
    for (const Named &named : kNamed) {
        body += QStringLiteral(
                    "%1 TG_TABLE_NAME = '%2' then insert into name_keys (name) values "
                    "%3 on conflict do nothing; ")
                    .arg(body.isEmpty() ? QStringLiteral("if") : QStringLiteral("elsif"),
                         QLatin1String(named.table), newNames(named));
    }
    statements << QStringLiteral(
                      "CREATE OR REPLACE FUNCTION lanting_name_keys() RETURNS trigger LANGUAGE "
                      "plpgsql AS $f$ begin ") +
                      body + QStringLiteral("end if; return null; end $f$");
    for (const Named &named : kNamed) {
        statements << QStringLiteral(
                          "DO $$ begin if not exists (select 1 from pg_trigger where tgname = "
                          "'lanting_name_keys' and tgrelid = '%1'::regclass) then create trigger "
                          "lanting_name_keys after insert or update of %2 on %1 for each row "
                          "execute function lanting_name_keys(); end if; end $$")
                          .arg(QLatin1String(named.table), QLatin1String(named.columns));
    }
    return statements;
}

int MakeMissing(int limit) {
    const QStringList names = unmade(limit);
    if (names.isEmpty()) {
        return 0;
    }
    WriteTransaction write;
    writeKeys(names);
    write.commit();
    return int(names.size());
}

void Keep(const QStringList &names) {
    QStringList unknown;
    {
        const std::lock_guard guard(knownLock());
        QSet<QString> seen;  // an import's thousands of names, many repeated
        for (const QString &name : names) {
            if (!known().contains(name) && !seen.contains(name)) {
                seen.insert(name);
                unknown << name;
            }
        }
    }
    if (unknown.isEmpty()) {
        return;
    }
    writeKeys(unknown);
    // Known from now on; should the write be rolled back, the trigger's row of the name,
    // if it is written again, waits for MakeMissing.
    const std::lock_guard guard(knownLock());
    for (const QString &name : unknown) {
        known().insert(name);
    }
}

void Forget() {
    const std::lock_guard guard(knownLock());
    known().clear();
}

}  // namespace NameKeys
