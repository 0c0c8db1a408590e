/*
 * Keeps a full-text table of the products' texts inside an SQLite database and builds the SQL that
 * searches it. Prepare has to run first: it creates the table, refills it unless the table and its
 * triggers were all there, puts the triggers back and only then raises the flag CanFind reads.
 * From then on the triggers carry product changes into the table. A search asks CanFind, then uses
 * MatchingProductIds with a parameter bound to MatchText; on false the caller has to compare the
 * texts itself. Both flags are static, so they hold for the whole process.
 */
#include "TextIndex.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "Schema.h"
#include "SqlDialect.h"
#include "SqlStatement.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcTextIndex, "lanting.textindex")

// The trigram tokenizer makes no trigram of a shorter text.
constexpr int kShortestText = 3;

bool &refused() {
    static bool value = false;
    return value;
}

// False until a Prepare has run to its end, so a search made earlier does not touch the table.
bool &available() {
    static bool value = false;
    return value;
}

const char *const kTriggerNames[] = {"products_text_insert", "products_text_update",
                                     "products_text_delete"};

// One missing trigger is enough for false: changes it should have copied may be absent from the
// table, so Prepare refills it whole.
bool allTriggersExist() {
    for (const char *name : kTriggerNames) {
        if (!Schema::FileHas(QStringLiteral("trigger"), QString::fromLatin1(name))) {
            return false;
        }
    }
    return true;
}

void dropTriggers() {
    for (const char *name : kTriggerNames) {
        SqlStatement::runScript(QStringLiteral("drop trigger if exists ") +
                                QString::fromLatin1(name));
    }
}

void createTriggers() {
    const QString row =
        QStringLiteral("insert into products_text (rowid, texts) values (new.pid, ") +
        TextIndex::ProductTexts(QStringLiteral("new.")) + QStringLiteral(");");
    SqlStatement(QStringLiteral("create trigger if not exists products_text_insert after insert on "
                                "products begin ") +
                 row + QStringLiteral(" end"))
        .exec();
    // Fires only for the columns ProductTexts joins, so stamping delete_time leaves the index
    // alone. A column added to ProductTexts has to be added here too.
    SqlStatement(QStringLiteral("create trigger if not exists products_text_update after update of "
                                "pname, pspec, pcolor_type, plot_no, ppro_no on products begin "
                                "delete from products_text where rowid = old.pid; ") +
                 row + QStringLiteral(" end"))
        .exec();
    SqlStatement(QStringLiteral("create trigger if not exists products_text_delete after delete on "
                                "products begin delete from products_text where rowid = old.pid; "
                                "end"))
        .exec();
}

}  // namespace

namespace TextIndex {

QString ProductTexts(const QString &prefix) {
    return QStringLiteral(
               "%1pname || ' ' || %1pspec || ' ' || %1pcolor_type || '  ' || %1plot_no || ' ' "
               "|| %1ppro_no")
        .arg(prefix);
}

void Prepare() {
    available() = false;
    if (!SqlDialect::Current().keepsTextIndex()) {
        return;  // FTS5 is SQLite's: a server searches through its own ILIKE
    }
    // Asked before the table is created below; afterwards a new, empty table would pass for a
    // filled one.
    const bool inStep = Schema::FileHas(QStringLiteral("table"), QStringLiteral("products_text")) &&
                        allTriggersExist();
    try {
        if (refused()) {
            throw DatabaseError(QStringLiteral("no such module: fts5 (refused for a test)"));
        }
        SqlStatement(QStringLiteral("create virtual table if not exists products_text using "
                                    "fts5(texts, tokenize = 'trigram')"))
            .exec();
    } catch (const DatabaseError &e) {
        qCInfo(lcTextIndex) << "no trigram index, searches compare every product:" << e.message();
        dropTriggers();
        return;
    }
    try {
        if (!inStep) {
            dropTriggers();
            SqlStatement::runScript(QStringLiteral("delete from products_text"));
            // Takes deleted products as well, since there is no delete_time condition: a search
            // has to leave them out itself.
            SqlStatement(QStringLiteral("insert into products_text (rowid, texts) select pid, ") +
                         ProductTexts(QString()) + QStringLiteral(" from products"))
                .exec();
            qCInfo(lcTextIndex) << "trigram index filled";
        }
        createTriggers();
    } catch (const DatabaseError &e) {
        // Without its triggers the table is not trusted (the next start refills it);
        // the searches compare every product meanwhile.
        qCWarning(lcTextIndex) << "trigram index not prepared:" << e.message();
        dropTriggers();
        return;
    }
    available() = true;
}

QStringList FileObjects() {
    QStringList names{QStringLiteral("products_text")};
    for (const char *name : kTriggerNames) {
        names << QString::fromLatin1(name);
    }
    return names;
}

bool CanFind(const QString &text) {
    return available() && text.size() >= kShortestText;
}

QString MatchingProductIds(const QString &parameter) {
    return QStringLiteral("select rowid from products_text where products_text match ") + parameter;
}

QString MatchText(const QString &text) {
    // A quote inside the phrase is doubled, so 5"x becomes "5""x". Within the quotes FTS5 reads
    // words such as AND and signs such as * as plain text.
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

ScopedUnavailable::ScopedUnavailable() {
    refused() = true;
}

ScopedUnavailable::~ScopedUnavailable() {
    refused() = false;
}

}  // namespace TextIndex
