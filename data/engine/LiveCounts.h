#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// How many live (not deleted) customers, products and orders the file holds, kept by
// triggers in a table of its own (live_counts) as every writer changes them, this
// program or an older one: counting two million orders row by row takes a tenth of a
// second, reading the number takes nothing. The server counts as before. Internal to
// the data library.
namespace LiveCounts {

// Creates the table and its triggers where missing, counting once what is there. Runs
// inside the schema's transaction, on the file.
void Prepare();
// The table and triggers Prepare makes.
QStringList FileObjects();
// The live rows of customers, products or outwarehouses; none where the number is not
// kept (a server, or a file whose count could not be made).
std::optional<int> Of(const QString &table);

}  // namespace LiveCounts
