#pragma once

#include <QString>
#include <QStringList>

// The products' texts (name, specification, colour, dye-lot, contract number) in an
// SQLite FTS5 table with the trigram tokenizer, kept in step with the products by
// triggers: a search for a part of any of them reads the index instead of every
// product. An SQLite built without FTS5 (or older than the trigram tokenizer) has no
// such table; the searches then compare the texts one product after another.
// Internal to the data library.
namespace TextIndex {

// The products' joined texts as the search matches them, of the table or trigger row
// named by prefix ("", "P.", "new."). The index on products holds this very expression.
QString ProductTexts(const QString &prefix);

// Creates the table and its triggers where missing and refills the table when it may
// have fallen out of step (new, or the triggers were gone). Runs inside the schema's
// transaction. Where FTS5 is missing, drops the triggers a database made elsewhere may
// carry, so that saving a product never fails for want of the index.
void Prepare();

// The table and triggers Prepare makes on the file.
QStringList FileObjects();

// Whether text can be looked up in the index on this connection (it has one, and the
// text is long enough to make trigrams of).
bool CanFind(const QString &text);

// "select rowid from products_text where products_text match <parameter>": the ids of
// products (live or deleted) whose texts contain the bound MatchText.
QString MatchingProductIds(const QString &parameter);
// text as one quoted phrase: matched as a substring, every character literal.
QString MatchText(const QString &text);

// For tests: while one lives, the next Prepare acts as on an SQLite without FTS5.
class ScopedUnavailable {
public:
    ScopedUnavailable();
    ~ScopedUnavailable();
    ScopedUnavailable(const ScopedUnavailable &) = delete;
    ScopedUnavailable &operator=(const ScopedUnavailable &) = delete;
};

}  // namespace TextIndex
