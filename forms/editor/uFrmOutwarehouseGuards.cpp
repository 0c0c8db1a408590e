// The order editor's questions before an item is saved: a contract going out in a second
// dye lot, and more metres of a contract than it has on hand. Neither ever blocks.
#include "uFrmOutwarehouse.h"

#include "FabricBalance.h"
#include "Prompter.h"
#include "RollChecks.h"
#include "umdlMain.h"

bool TfrmOutwarehouse::dyeLotAccepted(int pid) {
    // An item saved again with the product it had was asked about when it was first saved
    // (the write checks that it still has it).
    if (m_editingOutwarehouseItemId != 0 && ProductOf(m_loadedItem) == pid) {
        return true;
    }
    const std::optional<TEarlierLot> earlier =
        FindEarlierDyeLot(m_editingOutwarehouse.owid, m_editingOutwarehouseItemId, pid);
    if (!earlier) {
        return true;
    }
    return m_prompter.confirm(
        QStringLiteral("缸号不同"),
        QStringLiteral("注意：合同 %1 之前发给该客户的缸号是 %2，本次是 %3，不同缸号可能有色差。"
                       "仍然保存吗？")
            .arg(earlier->contract, earlier->earlierLot, earlier->thisLot),
        Prompter::Icon::Warning);
}

bool TfrmOutwarehouse::balanceAccepted(int pid, const RollValues &rolls) {
    Quantity metres;
    for (const Quantity m : rolls.metres) {
        metres += m;
    }
    if (metres.isZero()) {
        return true;
    }
    const std::optional<ContractOnHand> onHand =
        ItemContractOnHand(m_editingOutwarehouse.owid, pid, m_editingOutwarehouseItemId);
    if (!onHand || metres <= onHand->metres) {
        return true;
    }
    // It never blocks: the receipt may simply not be entered yet.
    return m_prompter.confirm(
        QStringLiteral("结存不足"),
        QStringLiteral("合同 %1 的结存为 %2 米，本次出库 %3 米，超出 %4 米。仍然保存吗？")
            .arg(onHand->contract_no, QuantityToFigure(onHand->metres), QuantityToFigure(metres),
                 QuantityToFigure(metres - onHand->metres)),
        Prompter::Icon::Warning);
}
