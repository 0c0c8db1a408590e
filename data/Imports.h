#pragma once

#include "RecordVersions.h"
#include "SheetData.h"
#include "UnixTime.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

// A company's old lists brought in from a spreadsheet: customers or products. The sheet's
// columns are matched to the fields by their titles (the operator may change the match),
// every row gets its verdict before anything is written, and the import is one
// transaction with a history entry per record and one for the import, which can be taken
// back while none of its records has changed since.

enum class ImportKind { Customers, Products };

struct ImportField {
    QString name;         // as the template's title and the window name it
    QStringList aliases;  // other titles a sheet may give it
    bool required = false;
};
const std::vector<ImportField> &ImportFields(ImportKind kind);
// The most characters a field takes.
constexpr int ImportFieldLimit = 200;

// For each field, the column of the sheet it is taken from (-1: none): the title (the
// sheet's first row) that names it, spaces, colons and case not counting.
std::vector<int> MatchColumns(ImportKind kind, const QStringList &titles);

QString ImportNoun(ImportKind kind);  // 客户, 产品

enum class ImportVerdict { Add, Update, Skip, Error };
QString ImportVerdictText(ImportVerdict verdict);  // 新增, 更新, 跳过, 错误

struct ImportRow {
    int number = 0;      // the sheet's row
    QStringList values;  // by field, trimmed; a field without a column is empty
    ImportVerdict verdict = ImportVerdict::Add;
    QString reason;        // an error's; the fields an update changes ("简称、电话")
    int existingId = 0;    // the record an update changes or a skip finds
    RecordVersion loaded;  // that record as the preview read it
};

struct ImportPreview {
    ImportKind kind = ImportKind::Customers;
    std::vector<ImportRow> rows;  // every row below the titles, in order
    int count(ImportVerdict verdict) const;
};

// The rows of sheet (its first row the titles) with their verdicts: 新增, 更新 (an
// existing customer of the same full name, with what would change; a product is its five
// texts, so it is new or already there), 跳过 (identical) or 错误 (an empty name, a text too
// long, a control character, a row the file has twice, a name two customers share).
// Reads only: may run on a reading thread. progress(done, total) after each batch.
ImportPreview PreviewImport(ImportKind kind, const SheetData &sheet,
                            const std::vector<int> &columns,
                            const std::function<void(qint64, qint64)> &progress = {});

// The rows to write changed or appeared elsewhere since the preview: nothing was written.
class ImportOutdated : public std::runtime_error {
public:
    explicit ImportOutdated(const QString &why)
        : std::runtime_error(why.toStdString()), text(why) {}
    QString text;
};
// The operator stopped the import: nothing was written.
class ImportCancelled : public std::runtime_error {
public:
    ImportCancelled() : std::runtime_error("import cancelled") {}
};

struct ImportDone {
    int iid = 0;
    int added = 0;
    int updated = 0;
    int skipped = 0;
};
// Writes the preview's 新增 and 更新 rows (an error row only where skipErrors; otherwise
// any error refuses the import) in one transaction, after checking that nothing they
// touch changed since the preview (ImportOutdated). progress(done, total) after each
// batch; false cancels (ImportCancelled). The GUI thread only.
ImportDone RunImport(const ImportPreview &preview, const QString &fileName, bool skipErrors,
                     const std::function<bool(qint64, qint64)> &progress = {});

struct TImport {
    int iid = 0;
    ImportKind kind = ImportKind::Customers;
    QString fileName;
    UnixTime importTime = 0;
    int added = 0;
    int updated = 0;
    UnixTime undoneTime = 0;  // 0 while it stands
};
// Every import, the newest first.
std::vector<TImport> GetImports();

// Takes an import back: its new records go to the recycle bin, its updated ones get their
// earlier values, in one transaction with the history. Refused, with nothing written,
// where one of its records has changed since or is in use (an order of a new customer, an
// item of a new product): the texts say which, for the operator.
struct UndoRefusal {
    QStringList records;
};
std::optional<UndoRefusal> UndoImport(int iid);
