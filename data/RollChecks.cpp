// The roll checks at the warehouse door and the dye-lot guard.
#include "RollChecks.h"

#include "Connection.h"
#include "RecordRows.h"
#include "SqlStatement.h"
#include "umdlMain.h"

namespace {

std::optional<UnixTime> checkTime(int owid, const RollCode &code) {
    SqlStatement s(
        QStringLiteral("select check_time from roll_checks where owid = :owid and "
                       "owi_id = :owi_id and roll = :roll"));
    s.bindInt(QStringLiteral(":owid"), owid)
        .bindInt(QStringLiteral(":owi_id"), code.owi_id)
        .bindInt(QStringLiteral(":roll"), code.roll);
    s.open();
    if (!s.next()) {
        return std::nullopt;
    }
    return s.integer(QStringLiteral("check_time"));
}

}  // namespace

std::vector<TRollCheck> GetRollChecks(int owid) {
    EnsureDatabaseOpen();
    SqlStatement s(
        QStringLiteral("select owi_id, roll, check_time from roll_checks where owid = "
                       ":owid order by owi_id desc, roll"));
    s.bindInt(QStringLiteral(":owid"), owid);
    s.open();
    std::vector<TRollCheck> checks;
    while (s.next()) {
        checks.push_back({s.int32(QStringLiteral("owi_id")), s.int32(QStringLiteral("roll")),
                          s.integer(QStringLiteral("check_time"))});
    }
    return checks;
}

TScanResult CheckScannedRoll(int owid, const QString &scanned) {
    EnsureDatabaseOpen();
    TScanResult result;
    const std::optional<RollCode> code = RollCode::parse(scanned);
    if (!code) {
        return result;
    }
    result.code = *code;
    // Only a label the program could have printed counts: the item is there, in the order
    // the code names, and the roll holds a length or a weight.
    const std::optional<TOutwareHouseItem> item = GetOutwarehouseItem(code->owi_id);
    if (!item || item->owid != code->owid || !item->holdsRoll(code->roll)) {
        return result;
    }
    if (item->owid != owid) {
        result.outcome = ScanOutcome::OtherOrder;
        result.rollOwid = item->owid;
        return result;
    }
    result.rollOwid = owid;
    if (const std::optional<UnixTime> before = checkTime(owid, *code)) {
        result.outcome = ScanOutcome::AlreadyChecked;
        result.check_time = *before;
        return result;
    }
    // Another workstation may check the same roll at the same moment: the first check
    // stays, and both read it back.
    SqlStatement insert(
        QStringLiteral("insert into roll_checks (owid, owi_id, roll, check_time) values "
                       "(:owid, :owi_id, :roll, :check_time) on conflict do nothing"));
    insert.bindInt(QStringLiteral(":owid"), owid)
        .bindInt(QStringLiteral(":owi_id"), code->owi_id)
        .bindInt(QStringLiteral(":roll"), code->roll)
        .bindInt(QStringLiteral(":check_time"), UnixNow());
    insert.execWrite();
    result.outcome = ScanOutcome::Checked;
    result.check_time = checkTime(owid, *code).value_or(UnixNow());
    return result;
}

std::optional<TEarlierLot> FindEarlierDyeLot(int owid, int owi_id, int pid) {
    EnsureDatabaseOpen();
    // From the chosen product (N) to its contract's other products (idx_products_contract),
    // their items and orders: a handful of rows, however many orders the customer has.
    SqlStatement s(QStringLiteral(
        "select P.plot_no, O.owid, N.ppro_no as contract, N.plot_no as this_lot from products "
        "N join products P on P.ppro_no = N.ppro_no join outwarehouses_items I on I.pid = "
        "P.pid join outwarehouses O on O.owid = I.owid join outwarehouses T on T.owid = :owid "
        "where N.pid = :pid and N.delete_time = 0 and trim(N.ppro_no) <> '' and "
        "trim(N.plot_no) <> '' and P.plot_no <> N.plot_no and trim(P.plot_no) <> '' and "
        "O.cid = T.cid and O.delete_time = 0 and I.owi_id <> :owi_id and (O.owid = T.owid or "
        "O.create_time < T.create_time or (O.create_time = T.create_time and O.owid < T.owid)) "
        "order by O.create_time desc, O.owid desc, I.owi_id desc limit 200"));
    s.bindInt(QStringLiteral(":owid"), owid)
        .bindInt(QStringLiteral(":pid"), pid)
        .bindInt(QStringLiteral(":owi_id"), owi_id);
    s.open();
    if (!s.next()) {
        return std::nullopt;
    }
    TEarlierLot found{s.text(QStringLiteral("contract")),
                      s.text(QStringLiteral("plot_no")),
                      s.text(QStringLiteral("this_lot")),
                      s.int32(QStringLiteral("owid")),
                      {}};
    do {
        const QString lot = s.text(QStringLiteral("plot_no"));
        if (!found.earlierLots.contains(lot)) {
            found.earlierLots << lot;
        }
    } while (s.next());
    return found;
}
