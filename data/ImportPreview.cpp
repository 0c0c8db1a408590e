// What an import would do, row by row, before anything is written: the sheet's columns
// matched to the fields, every row checked, and each found new, changed, the same, or in
// error.
#include "Imports.h"

#include "ImportRows.h"
#include "ImportTables.h"
#include "ListQueries.h"
#include "SqlDialect.h"
#include "SqlStatement.h"
#include "umdlMain.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace {

QString tr(const char *text) {
    return QCoreApplication::translate("Imports", text);
}

// A title as it is compared: without spaces, colons, stars and case.
QString plainTitle(const QString &title) {
    // Both the ASCII and the full-width colon and star are dropped, so "客户 全称＊：" compares equal to
    // "客户全称". A hyphen stays, which is why "email" and "e-mail" are separate aliases in
    // ImportFields.
    QString plain;
    for (const QChar c : title) {
        if (!c.isSpace() && c != u':' && c != u'：' && c != u'*' && c != u'＊') {
            plain += c.toLower();
        }
    }
    return plain;
}

// True for a line break, a tab or another control character anywhere in the text. PreviewImport
// leans on this: a text that passes cannot hold U+0001, the separator of its product key.
bool hasControl(const QString &text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

// The first fault of a row's texts: a required one empty, one too long, one holding a
// control character.
QString faultOf(ImportKind kind, const QStringList &values) {
    // values must hold one text per field, in the order of ImportFields, as valuesOf builds it.
    // Within a field the checks run empty, too long, control character, and the first hit is
    // returned; an empty result means the row is sound.
    const std::vector<ImportField> &fields = ImportFields(kind);
    for (size_t f = 0; f < fields.size(); ++f) {
        const QString &value = values.at(qsizetype(f));
        if (fields[f].required && value.isEmpty()) {
            return tr("%1为空").arg(fields[f].name);
        }
        // size() counts UTF-16 units, so a character outside the basic plane counts as two.
        if (value.size() > ImportFieldLimit) {
            return tr("%1超过 %2 个字").arg(fields[f].name).arg(ImportFieldLimit);
        }
        if (hasControl(value)) {
            return tr("%1含有换行或其他控制字符").arg(fields[f].name);
        }
    }
    return {};
}

// Gives one text for each field, whatever the row holds. A field without a column (-1) and a row
// shorter than its column both yield an empty text, so a missing required column shows up as a
// fault of every row. Trimming also takes line breaks off the ends; only inner ones reach
// hasControl.
QStringList valuesOf(const SheetRow &row, const std::vector<int> &columns) {
    QStringList values;
    for (const int column : columns) {
        values << (column >= 0 && column < row.cells.size() ? row.cells.at(column).trimmed()
                                                            : QString());
    }
    return values;
}

// Each customer's verdict against the live customers of the same full name: a change is
// a cell with a value other than the customer's (an empty cell changes nothing).
void judgeCustomers(std::vector<ImportRow *> &rows) {
    // The live customers are read once and grouped by exact full name, so each row costs a hash
    // lookup and a name shared by several customers can be noticed.
    QHash<QString, std::vector<TCustomer>> byName;
    for (TCustomer &c : FindCustomers(QString(), 1, 0)) {
        byName[c.cname_full].push_back(std::move(c));
    }
    const std::vector<ImportField> &fields = ImportFields(ImportKind::Customers);
    for (ImportRow *row : rows) {
        // value() returns a copy, which this reference keeps alive to the end of the turn; c below
        // points into it.
        const std::vector<TCustomer> &same = byName.value(row->values.at(0));
        if (same.empty()) {
            continue;  // 新增
        }
        // With two or more customers of the name there is no telling which one to change, so the
        // row becomes an error and gets no existingId.
        if (same.size() > 1) {
            row->verdict = ImportVerdict::Error;
            row->reason = tr("已有 %1 个客户叫这个名字，无法确定更新哪一个").arg(same.size());
            continue;
        }
        const TCustomer &c = same.front();
        const QStringList stored = CustomerTexts(c);
        QStringList changed;
        // Field 0 is the full name the customer was found by, so comparing starts at 1. The index
        // f means the same field in the row, in stored and in fields. For a row 甲公司, "", 张三, "",
        // "" against a stored contact 李四, only 联系人 is listed and the verdict is Update; with 李四 in
        // the row it would be Skip.
        for (qsizetype f = 1; f < row->values.size(); ++f) {
            if (!row->values.at(f).isEmpty() && row->values.at(f) != stored.at(f)) {
                changed << fields[size_t(f)].name;
            }
        }
        row->existingId = c.cid;
        row->loaded = VersionOf(c);
        row->verdict = changed.isEmpty() ? ImportVerdict::Skip : ImportVerdict::Update;
        row->reason = changed.isEmpty() ? tr("与已有的客户相同")
                                        : tr("将修改：") + changed.join(QStringLiteral("、"));
    }
}

// A product has no key to update by: it either equals a live one in all five texts and is skipped,
// or keeps the verdict it came with. The result of IdenticalProducts runs parallel to rows, 0
// meaning no match.
void judgeProducts(std::vector<ImportRow *> &rows,
                   const std::function<void(qint64, qint64)> &progress) {
    std::vector<const QStringList *> values;
    values.reserve(rows.size());
    for (const ImportRow *row : rows) {
        values.push_back(&row->values);
    }
    const std::vector<int> found = IdenticalProducts(values, progress);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (found[i] != 0) {
            rows[i]->verdict = ImportVerdict::Skip;
            rows[i]->existingId = found[i];
            rows[i]->reason = tr("与已有的产品相同");
        }
    }
}

}  // namespace

// judgeCustomers compares these by position with a row's values, so a change of order here has to
// be made in ImportFields and in the column list of ImportTables.cpp too.
QStringList CustomerTexts(const TCustomer &c) {
    return {c.cname_full, c.cname_short, c.contact, c.phone, c.email};
}

// The same order is bound as a to e in IdenticalProducts, where d is the dye lot and e the
// contract number.
QStringList ProductTexts(const TProduct &p) {
    return {p.pname, p.pspec, p.pcolor_type, p.plot_no, p.ppro_no};
}

QString TextsJson(const QStringList &texts) {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

// Text that is no JSON array gives an empty list. An element that is no string becomes an empty
// text, so the ones after it keep their positions.
QStringList TextsFromJson(const QString &json) {
    QStringList texts;
    for (const auto &v : QJsonDocument::fromJson(json.toUtf8()).array()) {
        texts << v.toString();
    }
    return texts;
}

// The names in a batch should be distinct: a repeated one replaces the earlier entry in index, and
// only its last row would get the id. Where several live customers share a name, the one read last
// stays.
std::vector<int> LiveCustomersNamed(const std::vector<const QStringList *> &rows) {
    constexpr size_t kBatch = 500;
    std::vector<int> found(rows.size(), 0);
    ImportTables::InBatches(rows.size(), kBatch, [&](size_t from, size_t count) {
        SqlStatement s(QStringLiteral("select cid, cname_full from customers where delete_time "
                                      "= 0 and cname_full in (") +
                       ImportTables::Marks(QStringLiteral(":n%1"), count) + u')');
        QHash<QString, size_t> index;
        for (size_t i = 0; i < count; ++i) {
            s.bindText(QStringLiteral(":n%1").arg(i), rows[from + i]->at(0));
            index.insert(rows[from + i]->at(0), from + i);
        }
        s.open();
        while (s.next()) {
            found[index.value(s.text(QStringLiteral("cname_full")))] =
                s.int32(QStringLiteral("cid"));
        }
    });
    return found;
}

std::vector<int> IdenticalProducts(const std::vector<const QStringList *> &rows,
                                   const std::function<void(qint64, qint64)> &progress) {
    constexpr size_t kBatch = 200;
    std::vector<int> found(rows.size(), 0);
    ImportTables::InBatches(rows.size(), kBatch, [&](size_t from, size_t count) {
        // Each row of the batch becomes a row of V, numbered by its place in the batch. Contract
        // and dye-lot number find the candidates, then the other three texts must match, with
        // coalesce letting a stored null equal an empty cell. Several identical products come down
        // to the lowest pid; a row without a match returns nothing and stays 0.
        SqlStatement s(
            QStringLiteral("with V(n, a, b, c, d, e) as (values ") +
            ImportTables::Marks(QStringLiteral("(%1, :a%1, :b%1, :c%1, :d%1, :e%1)"), count) +
            QStringLiteral(") select V.n as n, min(P.pid) as pid from V") +
            SqlDialect::JoinInOrder() + QStringLiteral("products P") +
            SqlDialect::IndexedBy(QStringLiteral("idx_products_contract")) +
            QStringLiteral(" on P.ppro_no = V.e and P.plot_no = V.d where P.delete_time = 0 and "
                           "coalesce(P.pname, '') = V.a and coalesce(P.pspec, '') = V.b and "
                           "coalesce(P.pcolor_type, '') = V.c group by V.n"));
        for (size_t i = 0; i < count; ++i) {
            const QStringList &v = *rows[from + i];
            const QString n = QString::number(i);
            s.bindText(u":a" + n, v.at(0))
                .bindText(u":b" + n, v.at(1))
                .bindText(u":c" + n, v.at(2))
                .bindText(u":d" + n, v.at(3))
                .bindText(u":e" + n, v.at(4));
        }
        s.open();
        while (s.next()) {
            // n counts within the batch, so the batch's start is added: n = 3 in the batch
            // starting at 200 fills found[203].
            found[from + size_t(s.int32(QStringLiteral("n")))] = s.int32(QStringLiteral("pid"));
        }
        // The callback may be empty. It gets the running total of rows looked up, not the size of
        // the batch.
        if (progress) {
            progress(qint64(from) + qint64(count), qint64(rows.size()));
        }
    });
    return found;
}

const std::vector<ImportField> &ImportFields(ImportKind kind) {
    // Both lists are built on the first call and kept, so their texts stay in the language active
    // then. A field's position is its index in a row's values, in the MatchColumns result and in
    // the stored texts.
    static const std::vector<ImportField> customers{
        {tr("客户全称"),
         {tr("客户名称"), tr("公司全称"), tr("公司名称"), tr("公司全名"), tr("客户全名"),
          tr("全称"), tr("单位名称"), tr("客户"), tr("名称")},
         true},
        {tr("简称"), {tr("客户简称"), tr("公司简称")}, false},
        {tr("联系人"), {tr("联系人姓名"), tr("负责人")}, false},
        {tr("电话"),
         {tr("联系手机"), tr("手机"), tr("联系电话"), tr("电话号码"), tr("手机号"), tr("手机号码")},
         false},
        {tr("邮箱"),
         {tr("电子邮箱"), tr("电子邮件"), tr("邮件"), QStringLiteral("email"),
          QStringLiteral("e-mail")},
         false},
    };
    static const std::vector<ImportField> products{
        {tr("品名"), {tr("产品名称"), tr("品种"), tr("面料名称"), tr("产品"), tr("名称")}, true},
        {tr("规格"), {tr("规格型号"), tr("型号")}, false},
        {tr("色别"), {tr("颜色"), tr("花色"), tr("色名")}, false},
        {tr("缸号"), {tr("批号"), tr("缸批号")}, false},
        {tr("合同编号"), {tr("合同号"), tr("合同"), tr("合同编码")}, false},
    };
    return kind == ImportKind::Customers ? customers : products;
}

// Returns a column for each field, -1 where no title fits. A column goes to one field at most,
// which taken ensures.
std::vector<int> MatchColumns(ImportKind kind, const QStringList &titles) {
    const std::vector<ImportField> &fields = ImportFields(kind);
    std::vector<int> columns(fields.size(), -1);
    QSet<int> taken;
    // A field's own name first, then its other names, so 名称 takes only what is left.
    for (const bool ownName : {true, false}) {
        for (size_t f = 0; f < fields.size(); ++f) {
            if (columns[f] >= 0) {
                continue;
            }
            const QStringList names = ownName ? QStringList{fields[f].name} : fields[f].aliases;
            // Columns are tried left to right and each against all the names, so the leftmost
            // fitting column wins, not the first alias. With titles 名称 and 公司名称 but no 客户全称, the
            // full name is taken from 名称.
            for (int c = 0; c < titles.size() && columns[f] < 0; ++c) {
                for (const QString &name : names) {
                    if (!taken.contains(c) && plainTitle(titles.at(c)) == plainTitle(name)) {
                        columns[f] = c;
                        taken.insert(c);
                        break;
                    }
                }
            }
        }
    }
    return columns;
}

QString ImportNoun(ImportKind kind) {
    return kind == ImportKind::Customers ? tr("客户") : tr("产品");
}

QString ImportVerdictText(ImportVerdict verdict) {
    // There is no default, so a compiler can warn when a new verdict is not handled; Error leaves
    // the switch for the return below it.
    switch (verdict) {
        case ImportVerdict::Add:
            return tr("新增");
        case ImportVerdict::Update:
            return tr("更新");
        case ImportVerdict::Skip:
            return tr("跳过");
        case ImportVerdict::Error:
            break;
    }
    return tr("错误");
}

int ImportPreview::count(ImportVerdict verdict) const {
    return int(std::count_if(rows.begin(), rows.end(),
                             [verdict](const ImportRow &r) { return r.verdict == verdict; }));
}

ImportPreview PreviewImport(ImportKind kind, const SheetData &sheet,
                            const std::vector<int> &columns,
                            const std::function<void(qint64, qint64)> &progress) {
    EnsureDatabaseOpen();
    ImportPreview preview;
    preview.kind = kind;
    preview.rows.reserve(sheet.rows.size());
    QHash<QString, int> seen;  // a row's key → the first row of it
    std::vector<ImportRow *> sound;
    // Row 0 holds the titles. A sheet with no more than that gives an empty preview.
    for (size_t r = 1; r < sheet.rows.size(); ++r) {
        ImportRow row;
        row.number = sheet.rows[r].number;
        row.values = valuesOf(sheet.rows[r], columns);
        // The reason doubles as the flag: empty means no fault was found.
        row.reason = faultOf(kind, row.values);
        if (!row.reason.isEmpty()) {
            row.verdict = ImportVerdict::Error;
        } else {
            // A customer is recognised by its full name alone, a product by all five texts. The
            // U+0001 between them keeps "ab","c" apart from "a","bc".
            const QString key = kind == ImportKind::Customers ? row.values.at(0)
                                                              : row.values.join(QChar(u'\u0001'));
            // Only sound rows enter seen, so a faulty row never makes a later one a duplicate. The
            // first row of a key stays sound, and a third copy is also reported against the first.
            if (const auto first = seen.constFind(key); first != seen.cend()) {
                row.verdict = ImportVerdict::Error;
                row.reason = tr("与第 %1 行重复").arg(first.value());
            } else {
                seen.insert(key, row.number);
            }
        }
        preview.rows.push_back(std::move(row));
    }
    // The pointers are taken in a second pass, once preview.rows has stopped growing, since growth
    // could move the rows. The judges write their verdicts through them.
    for (ImportRow &row : preview.rows) {
        if (row.verdict != ImportVerdict::Error) {
            sound.push_back(&row);
        }
    }
    if (kind == ImportKind::Customers) {
        // Customers are judged without progress; the callback is called only for products.
        judgeCustomers(sound);
    } else {
        judgeProducts(sound, progress);
    }
    return preview;
}
