/*
 * Stores, changes, soft-deletes and lists losses. Adding and updating follow one path: the values
 * are checked before a transaction begins, the customer is locked and its names filled in, the row
 * is written, and the history entry is made before the commit, so row and entry stand or fall
 * together. Queries that return losses share LossSelect and ReadLossRow, which have to agree on
 * column names. A delete_time of 0 marks a live loss.
 */
#include "Losses.h"
#include "LiveWrites.h"

#include "ChangeLog.h"
#include "Connection.h"
#include "DatabaseError.h"
#include "FabricBalance.h"
#include "SqlDialect.h"
#include "SqlStatement.h"
#include "umdlMain.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// A loss the data store refuses, whoever calls: the windows check first and say so.
void requireSound(const TLoss &loss) {
    // The reason has to equal one of the listed texts exactly. Quantities of 0 pass, even both at
    // once; only negative ones are refused.
    if (!LossReasons().contains(loss.reason)) {
        throw DatabaseError(
            QCoreApplication::translate("Losses", "损耗原因必须是缩率、次品、打样或其他"));
    }
    if (loss.metres < Quantity{} || loss.kilograms < Quantity{}) {
        throw DatabaseError(QCoreApplication::translate("Losses", "损耗的米数和公斤数不能为负数"));
    }
}

// Shared by the insert and the update, so both statements must contain all of these placeholders.
// The ones they do not share, :create_time and :lid, are bound by the callers.
void bindLoss(SqlStatement &s, const TLoss &loss) {
    s.bindInt(QStringLiteral(":cid"), loss.cid)
        .bindText(QStringLiteral(":contract_no"), loss.contract_no)
        .bindInt(QStringLiteral(":loss_time"), loss.loss_time)
        .bindQuantity(QStringLiteral(":metres"), loss.metres)
        .bindQuantity(QStringLiteral(":kilograms"), loss.kilograms)
        .bindText(QStringLiteral(":reason"), loss.reason)
        .bindText(QStringLiteral(":note"), loss.note);
}

// The loss as written, with its customer's names as stored: the customer live and
// locked in the write's transaction.
TLoss withCustomer(TLoss loss) {
    // Needs a WriteTransaction already begun, since the lock on the customer is meant to last
    // until the commit. A deleted customer throws ReferenceGone here, before the loss is touched.
    loss.customer = LiveCustomer(loss.cid);
    return loss;
}

}  // namespace

// The left join keeps a loss whose customer row is missing, and with no condition on the
// customer's delete_time a deleted customer still gives its names. The rounded columns need their
// aliases because ReadLossRow looks them up as metres and kilograms.
QString LossSelect() {
    return QStringLiteral("select L.lid, L.cid, L.contract_no, L.loss_time, ") +
           SqlDialect::TwoDecimals(QStringLiteral("L.metres")) + QStringLiteral(" as metres, ") +
           SqlDialect::TwoDecimals(QStringLiteral("L.kilograms")) +
           QStringLiteral(
               " as kilograms, L.reason, L.note, C.cname_full, C.cname_short from losses L left "
               "join customers C on C.cid = L.cid");
}

// Reads columns by name, so it fits any select built on LossSelect whatever is appended. Of the
// customer only the id and the two names are filled; its other fields keep their defaults.
TLoss ReadLossRow(const SqlStatement &s) {
    TLoss loss;
    loss.lid = s.int32(QStringLiteral("lid"));
    loss.cid = s.int32(QStringLiteral("cid"));
    loss.customer.cid = loss.cid;
    loss.customer.cname_full = s.text(QStringLiteral("cname_full"));
    loss.customer.cname_short = s.text(QStringLiteral("cname_short"));
    loss.contract_no = s.text(QStringLiteral("contract_no"));
    loss.loss_time = s.integer(QStringLiteral("loss_time"));
    loss.metres = s.quantity(QStringLiteral("metres"));
    loss.kilograms = s.quantity(QStringLiteral("kilograms"));
    loss.reason = s.text(QStringLiteral("reason"));
    loss.note = s.text(QStringLiteral("note"));
    return loss;
}

TLoss AddLoss(const TLoss &asked) {
    EnsureDatabaseOpen();
    requireSound(asked);
    WriteTransaction write;
    TLoss loss = withCustomer(asked);
    SqlStatement s(QStringLiteral(
        "insert into losses (cid, contract_no, loss_time, metres, kilograms, reason, note, "
        "create_time) values (:cid, :contract_no, :loss_time, :metres, :kilograms, :reason, "
        ":note, :create_time) returning lid"));
    bindLoss(s, loss);
    s.bindInt(QStringLiteral(":create_time"), UnixNow());
    // The insert's returning clause supplies the new number, which must be in place before the
    // history entry is written under it.
    loss.lid = int(s.execInsert());
    // An insert has no earlier state to compare with, so the entry is made from all fields of the
    // new loss, customer names included.
    LogChange(HistoryKind::Loss, loss.lid, 0, HistoryAction::Insert,
              AllFields(VersionOf(loss), true));
    write.commit();
    return loss;
}

// Replaces every editable column with the values asked for, so the caller must pass a complete
// loss, not just the changed fields. The creation time is left as it was.
TLoss UpdateLoss(const TLoss &asked) {
    EnsureDatabaseOpen();
    requireSound(asked);
    WriteTransaction write;
    const TLoss loss = withCustomer(asked);
    SqlStatement s(QStringLiteral(
        "update losses set cid = :cid, contract_no = :contract_no, loss_time = :loss_time, "
        "metres = :metres, kilograms = :kilograms, reason = :reason, note = :note where lid = "
        ":lid and delete_time = 0"));
    bindLoss(s, loss);
    s.bindInt(QStringLiteral(":lid"), loss.lid);
    // The update is handed over as a function instead of being run here, so LogUpdate has both the
    // write and the new version in hand for the history. The statement and the loss are captured
    // by reference and must outlive this call.
    LogUpdate(
        HistoryKind::Loss, loss.lid, 0, [&s] { s.execWrite(); },
        [&loss] { return VersionOf(loss); });
    write.commit();
    return loss;
}

// Marks the row and keeps it, which is what lets it be restored. The condition on delete_time
// makes a repeat harmless: a second call matches no row, keeps the first deletion time, logs
// nothing and returns false.
bool DeleteLoss(int lid) {
    EnsureDatabaseOpen();
    SqlStatement s(QStringLiteral(
        "update losses set delete_time = :delete_time where lid = :id and delete_time = 0"));
    s.bindInt(QStringLiteral(":delete_time"), UnixNow()).bindInt(QStringLiteral(":id"), lid);
    WriteTransaction write;
    s.exec();
    const bool deleted = s.rowsAffected() > 0;
    if (deleted) {
        LogChange(HistoryKind::Loss, lid, 0, HistoryAction::Delete);
    }
    write.commit();
    return deleted;
}

std::optional<TLoss> GetLoss(int lid) {
    EnsureDatabaseOpen();
    SqlStatement s(LossSelect() + QStringLiteral(" where L.lid = :lid and L.delete_time = 0"));
    s.bindInt(QStringLiteral(":lid"), lid);
    s.open();
    if (!s.next()) {
        return std::nullopt;
    }
    return ReadLossRow(s);
}

// Unlike GetLoss, finding nothing is an empty list. The lid in the order settles losses with the
// same loss_time, so the sequence is the same on every call.
std::vector<TLoss> GetLosses(int cid, const QString &contract_no) {
    EnsureDatabaseOpen();
    SqlStatement s(
        LossSelect() + QStringLiteral(" where L.cid = :cid and L.delete_time = 0") +
        (contract_no.isEmpty() ? QString() : QStringLiteral(" and L.contract_no = :contract_no")) +
        QStringLiteral(" order by L.loss_time, L.lid"));
    s.bindInt(QStringLiteral(":cid"), cid);
    // The placeholder is in the statement only when a contract was given, so this condition has to
    // match the one that built the text.
    if (!contract_no.isEmpty()) {
        s.bindText(QStringLiteral(":contract_no"), contract_no);
    }
    s.open();
    std::vector<TLoss> losses;
    while (s.next()) {
        losses.push_back(ReadLossRow(s));
    }
    return losses;
}

// The union drops duplicates, so a contract with two receipts and one loss is listed once; blank
// contract numbers are left out. Sorting happens here because the order comes from NaturalLess,
// not from the database's text comparison.
QStringList ContractsOf(int cid) {
    EnsureDatabaseOpen();
    SqlStatement s(QStringLiteral(
        "select contract_no from receipts where cid = :cid1 and delete_time = 0 and contract_no "
        "<> '' union select contract_no from losses where cid = :cid2 and delete_time = 0 and "
        "contract_no <> ''"));
    s.bindInt(QStringLiteral(":cid1"), cid).bindInt(QStringLiteral(":cid2"), cid);
    s.open();
    QStringList contracts;
    while (s.next()) {
        contracts << s.text(QStringLiteral("contract_no"));
    }
    std::sort(contracts.begin(), contracts.end(), NaturalLess);
    return contracts;
}
