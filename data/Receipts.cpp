/*
 * Stores, reads and deletes a receipt together with its lines. Adding and updating first check the
 * whole receipt with ReceiptProblem; then, in one transaction, they settle the totals, read the
 * customer, write header and lines, and read the result back through GetReceipt. The caller and
 * the change history thus get what the tables hold, line ids included. receiptSelect and
 * readReceipt belong together and serve both the plain read and the locking one.
 */
#include "Receipts.h"
#include "LiveWrites.h"

#include "ChangeLog.h"
#include "Connection.h"
#include "DatabaseError.h"
#include "NameKeys.h"
#include "SqlDialect.h"
#include "SqlStatement.h"
#include "umdlMain.h"

#include <QCoreApplication>

namespace {

// The largest figures a receipt takes: a roll as an order item's, a line's totals as
// the largest delivery a customer's note could give.
constexpr Quantity kMaxRoll = Quantity::fromUnits(99999900);      // 9999.99
// The units are ten-thousandths: 99999999900 / 10000 = 9999999.99. A figure equal to its limit is
// still accepted.
constexpr Quantity kMaxTotal = Quantity::fromUnits(99999999900);  // 9999999.99
constexpr int kMaxRolls = 100000;
// More lines than any delivery note has; it keeps one receipt's lines one statement.
constexpr int kMaxLines = 50;

QString tr(const char *text) {
    return QCoreApplication::translate("Receipts", text);
}

// Gives the line's first problem, or an empty string when it has none. number counts from 1 and
// opens the message, so lines[0] is reported as 第1行.
QString lineProblem(const TReceiptLine &line, int number) {
    const QString where = tr("第%1行").arg(number);
    if (line.pname.trimmed().isEmpty()) {
        return where + tr("没有品名");
    }
    for (int i = 0; i < TReceiptLine::RollCount; ++i) {
        for (const Quantity value : {line.metres[size_t(i)], line.kilograms[size_t(i)]}) {
            if (value < Quantity{} || value > kMaxRoll) {
                return where + tr("第%1匹的数值必须在 0～9999.99 之间").arg(i + 1);
            }
        }
    }
    // Totals are checked as given only for a line without rolls. With rolls they are left to
    // settleTotals, which settled() runs before the write.
    if (!line.hasRolls()) {
        if (line.total_rolls < 0 || line.total_rolls > kMaxRolls || line.total_m < Quantity{} ||
            line.total_m > kMaxTotal || line.total_w < Quantity{} || line.total_w > kMaxTotal) {
            return where +
                   tr("的匹数、米数或公斤数不对：不能为负数，米数和公斤数不超过 9999999.99");
        }
        // One measure is enough: 120 metres with 0 kilograms passes, 0 with 0 does not.
        if (line.total_m.isZero() && line.total_w.isZero()) {
            return where + tr("没有米数也没有公斤数");
        }
    }
    return {};
}

// The receipt the data store refuses, whoever calls: the windows check first and say so.
void requireSound(const TReceipt &receipt) {
    const QString problem = ReceiptProblem(receipt);
    if (!problem.isEmpty()) {
        throw DatabaseError(problem);
    }
}

// The receipt as it will be stored: its lines' totals settled, its customer's names read.
TReceipt settled(TReceipt receipt) {
    // Works on a by-value copy, so the caller's receipt keeps the totals it came with. It has to
    // run before insertLines, which binds the totals as it finds them.
    for (TReceiptLine &line : receipt.lines) {
        line.settleTotals();
    }
    // The customer live and locked in the write's transaction.
    receipt.customer = LiveCustomer(receipt.cid);
    return receipt;
}

// Shared by the insert and the update of the header, so both must name these five placeholders.
void bindHeader(SqlStatement &s, const TReceipt &r) {
    s.bindInt(QStringLiteral(":cid"), r.cid)
        .bindInt(QStringLiteral(":receive_time"), r.receive_time)
        .bindText(QStringLiteral(":contract_no"), r.contract_no)
        .bindText(QStringLiteral(":their_no"), r.their_no)
        .bindText(QStringLiteral(":note"), r.note);
}

// The values of insertLines are matched to these columns by position: for each roll metres before
// kilograms, then the three totals and the time. A change of order here needs the same change
// there, or figures land in the wrong columns.
QString lineColumns() {
    QString columns = QStringLiteral("rid, pname, pspec");
    for (int r = 1; r <= TReceiptLine::RollCount; ++r) {
        columns += u',' + RollSql::Column(r, true) + u',' + RollSql::Column(r, false);
    }
    return columns + QStringLiteral(", total_rolls, total_m, total_w, create_time");
}

// The receipt's lines in one statement (one round trip to a server), ids in their order.
void insertLines(const TReceipt &r) {
    // Without lines the statement would end after "values".
    if (r.lines.empty()) {
        return;
    }
    QStringList names;
    for (const TReceiptLine &line : r.lines) {
        names << line.pname;
    }
    // The receipts' list finds 品名 by pinyin through name_keys, so the names get their keys in the
    // transaction that writes the lines.
    NameKeys::Keep(names);
    QString sql =
        QStringLiteral("insert into receipt_lines (") + lineColumns() + QStringLiteral(") values ");
    // The first line gives (:l0_rid, :l0_pname, :l0_pspec, :l0_m1, :l0_w1 and so on to :l0_rolls,
    // :l0_tm, :l0_tw, :l0_made); the second follows a comma and starts with :l1_. The binding loop
    // below must build the same names.
    for (size_t n = 0; n < r.lines.size(); ++n) {
        const QString p = QStringLiteral(":l%1_").arg(n);
        // Each row has placeholders of its own: Qt's SQLite driver fails a kept statement
        // whose placeholder names repeat.
        sql += (n ? QStringLiteral(", (") : QStringLiteral("(")) + p + QStringLiteral("rid, ") + p +
               QStringLiteral("pname, ") + p + QStringLiteral("pspec");
        for (int roll = 1; roll <= TReceiptLine::RollCount; ++roll) {
            sql += QStringLiteral(", %1m%2, %1w%2").arg(p).arg(roll);
        }
        sql += QStringLiteral(", %1rolls, %1tm, %1tw, %1made)").arg(p);
    }
    SqlStatement s(sql);
    // Read once, so that all lines of one write share their create_time.
    const UnixTime now = UnixNow();
    for (size_t n = 0; n < r.lines.size(); ++n) {
        const TReceiptLine &line = r.lines[n];
        const QString p = QStringLiteral(":l%1_").arg(n);
        s.bindInt(p + QStringLiteral("rid"), r.rid)
            .bindInt(p + QStringLiteral("made"), now)
            .bindText(p + QStringLiteral("pname"), line.pname)
            .bindText(p + QStringLiteral("pspec"), line.pspec)
            .bindInt(p + QStringLiteral("rolls"), line.total_rolls)
            .bindQuantity(p + QStringLiteral("tm"), line.total_m)
            .bindQuantity(p + QStringLiteral("tw"), line.total_w);
        for (int roll = 1; roll <= TReceiptLine::RollCount; ++roll) {
            // Columns and placeholders count rolls from 1, the arrays from 0: m1 takes metres[0].
            s.bindQuantity(p + QStringLiteral("m%1").arg(roll), line.metres[size_t(roll - 1)])
                .bindQuantity(p + QStringLiteral("w%1").arg(roll),
                              line.kilograms[size_t(roll - 1)]);
        }
    }
    s.exec();
}

// Gives one row for each line, with the header repeated. The left joins keep a receipt whose
// customer or lines are not found. The text ends in its where, so that callers can append the
// order and a lock. The figures pass through TwoDecimals and get their plain column names back,
// because readReceipt asks for them by name.
QString receiptSelect() {
    QString sql = QStringLiteral(
        "select R.rid, R.cid, R.receive_time, R.contract_no, R.their_no, R.note, C.cname_full, "
        "C.cname_short, RL.rl_id, RL.pname, RL.pspec, RL.total_rolls, ");
    for (int r = 1; r <= TReceiptLine::RollCount; ++r) {
        for (const bool metres : {true, false}) {
            const QString column = RollSql::Column(r, metres);
            sql += SqlDialect::TwoDecimals(QStringLiteral("RL.") + column) +
                   QStringLiteral(" as ") + column + QStringLiteral(", ");
        }
    }
    return sql + SqlDialect::TwoDecimals(QStringLiteral("RL.total_m")) +
           QStringLiteral(" as total_m, ") + SqlDialect::TwoDecimals(QStringLiteral("RL.total_w")) +
           QStringLiteral(
               " as total_w from receipts R left join customers C on C.cid = R.cid left join "
               "receipt_lines RL on RL.rid = R.rid where R.rid = :rid and R.delete_time = 0");
}

// The receipt of a statement of receiptSelect, its lines in the order written.
std::optional<TReceipt> readReceipt(SqlStatement &s) {
    std::optional<TReceipt> receipt;
    while (s.next()) {
        // The header is taken from the first row only. No row at all leaves the optional empty,
        // which is how a deleted or unknown rid shows.
        if (!receipt) {
            receipt.emplace();
            receipt->rid = s.int32(QStringLiteral("rid"));
            receipt->cid = s.int32(QStringLiteral("cid"));
            receipt->customer.cid = receipt->cid;
            receipt->customer.cname_full = s.text(QStringLiteral("cname_full"));
            receipt->customer.cname_short = s.text(QStringLiteral("cname_short"));
            receipt->receive_time = s.integer(QStringLiteral("receive_time"));
            receipt->contract_no = s.text(QStringLiteral("contract_no"));
            receipt->their_no = s.text(QStringLiteral("their_no"));
            receipt->note = s.text(QStringLiteral("note"));
        }
        // The left join gives such a receipt a single row whose line columns are null, and rl_id
        // then counts as 0.
        if (s.integer(QStringLiteral("rl_id")) == 0) {
            continue;  // a receipt without lines (written by another tool)
        }
        TReceiptLine line;
        line.rl_id = s.int32(QStringLiteral("rl_id"));
        line.pname = s.text(QStringLiteral("pname"));
        line.pspec = s.text(QStringLiteral("pspec"));
        for (int r = 1; r <= TReceiptLine::RollCount; ++r) {
            line.metres[size_t(r - 1)] = s.quantity(RollSql::Column(r, true));
            line.kilograms[size_t(r - 1)] = s.quantity(RollSql::Column(r, false));
        }
        line.total_rolls = s.int32(QStringLiteral("total_rolls"));
        line.total_m = s.quantity(QStringLiteral("total_m"));
        line.total_w = s.quantity(QStringLiteral("total_w"));
        receipt->lines.push_back(line);
    }
    return receipt;
}

// The lines as stored carry their new ids; the receipt read back says so.
TReceipt storedAs(int rid) {
    // Both callers run this before their commit, on rows their own transaction has just written.
    // The throw therefore comes before the commit.
    std::optional<TReceipt> stored = GetReceipt(rid);
    if (!stored) {
        throw DatabaseError(tr("来坯单保存后读取失败"));
    }
    return *stored;
}

}  // namespace

// Tests in a fixed order and returns the first problem only, or an empty string for a sound
// receipt. requireSound throws this same text, so a window that checks first shows the same words.
QString ReceiptProblem(const TReceipt &receipt) {
    if (receipt.cid <= 0) {
        return tr("请选择客户");
    }
    if (receipt.contract_no.trimmed().isEmpty()) {
        return tr("请填写合同编号");
    }
    if (receipt.lines.empty()) {
        return tr("来坯单至少要有一行明细");
    }
    if (receipt.lines.size() > size_t(kMaxLines)) {
        return tr("一张来坯单最多 %1 行明细").arg(kMaxLines);
    }
    for (size_t n = 0; n < receipt.lines.size(); ++n) {
        const QString problem = lineProblem(receipt.lines[n], int(n) + 1);
        if (!problem.isEmpty()) {
            return problem;
        }
    }
    return {};
}

TReceipt AddReceipt(const TReceipt &asked) {
    EnsureDatabaseOpen();
    requireSound(asked);
    WriteTransaction write;
    TReceipt receipt = settled(asked);
    SqlStatement s(QStringLiteral(
        "insert into receipts (cid, receive_time, contract_no, their_no, note, create_time) "
        "values (:cid, :receive_time, :contract_no, :their_no, :note, :create_time) returning "
        "rid"));
    bindHeader(s, receipt);
    s.bindInt(QStringLiteral(":create_time"), UnixNow());
    // The new rid must be in place before insertLines, which binds it in every line.
    receipt.rid = int(s.execInsert());
    insertLines(receipt);
    receipt = storedAs(receipt.rid);
    LogChange(HistoryKind::Receipt, receipt.rid, 0, HistoryAction::Insert,
              AllFields(VersionOf(receipt), true));
    write.commit();
    return receipt;
}

TReceipt UpdateReceipt(const TReceipt &asked) {
    EnsureDatabaseOpen();
    requireSound(asked);
    WriteTransaction write;
    TReceipt receipt = settled(asked);
    // The first callback writes and then replaces receipt with what was read back; the second
    // takes the version of that same variable, so it gives the stored lines only once the first
    // has run.
    LogUpdate(
        HistoryKind::Receipt, receipt.rid, 0,
        [&receipt] {
            SqlStatement header(QStringLiteral(
                "update receipts set cid = :cid, receive_time = :receive_time, contract_no = "
                ":contract_no, their_no = :their_no, note = :note where rid = :rid and "
                "delete_time = 0"));
            bindHeader(header, receipt);
            header.bindInt(QStringLiteral(":rid"), receipt.rid);
            header.exec();
            // No live receipt has this rid. The throw comes before the old lines are deleted, so a
            // receipt in the recycle bin keeps its lines.
            if (header.rowsAffected() == 0) {
                throw RecordGone();
            }
            // Old and new lines are not compared: all are deleted and written again, even
            // unchanged ones. An rl_id read before an update must not be used after it.
            SqlStatement old(QStringLiteral("delete from receipt_lines where rid = :rid"));
            old.bindInt(QStringLiteral(":rid"), receipt.rid);
            old.exec();
            insertLines(receipt);
            receipt = storedAs(receipt.rid);
        },
        [&receipt] { return VersionOf(receipt); });
    write.commit();
    return receipt;
}

// Only the header is marked; the lines stay in receipt_lines, and the reads leave them out by
// testing R.delete_time. Deleting again changes no row, returns false and logs nothing.
bool DeleteReceipt(int rid) {
    EnsureDatabaseOpen();
    SqlStatement s(QStringLiteral(
        "update receipts set delete_time = :delete_time where rid = :id and delete_time = 0"));
    s.bindInt(QStringLiteral(":delete_time"), UnixNow()).bindInt(QStringLiteral(":id"), rid);
    WriteTransaction write;
    s.exec();
    const bool deleted = s.rowsAffected() > 0;
    if (deleted) {
        LogChange(HistoryKind::Receipt, rid, 0, HistoryAction::Delete);
    }
    write.commit();
    return deleted;
}

std::optional<TReceipt> GetReceipt(int rid) {
    EnsureDatabaseOpen();
    // insertLines writes the lines in their order, so sorting by rl_id brings them back in that
    // order.
    SqlStatement s(receiptSelect() + QStringLiteral(" order by RL.rl_id"));
    s.bindInt(QStringLiteral(":rid"), rid);
    s.open();
    return readReceipt(s);
}

// The read of GetReceipt with a row lock asked for on R, after the order by. A row lock ends with
// its transaction, so the caller needs one open for as long as the version must hold. The header's
// row stands for the lines too: UpdateReceipt writes it before it touches them.
std::optional<RecordVersion> LockedReceiptVersion(int rid) {
    SqlStatement s(receiptSelect() + QStringLiteral(" order by RL.rl_id") +
                   SqlDialect::LockRowsOf(QStringLiteral("R")));
    s.bindInt(QStringLiteral(":rid"), rid);
    s.open();
    const std::optional<TReceipt> receipt = readReceipt(s);
    if (!receipt) {
        return std::nullopt;
    }
    return VersionOf(*receipt);
}
