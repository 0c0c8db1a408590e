// The order editor's question before an item is saved: a contract going out in another
// dye lot than the customer was sent before, and more metres of a contract than it has on
// hand. Every concern of a save stands in one question; it never blocks, and a concern
// the operator has answered is not asked again for the same item unless its figures
// changed.
#include "uFrmOutwarehouse.h"

#include "FabricBalance.h"
#include "Prompter.h"
#include "RollChecks.h"
#include "umdlMain.h"

QString TfrmOutwarehouse::dyeLotConcern(int pid) const {
    // An item saved again with the product it had was asked about when it was first saved
    // (the write checks that it still has it).
    if (m_editingOutwarehouseItemId != 0 && ProductOf(m_loadedItem) == pid) {
        return {};
    }
    const std::optional<TEarlierLot> earlier =
        FindEarlierDyeLot(m_editingOutwarehouse.owid, m_editingOutwarehouseItemId, pid);
    if (!earlier) {
        return {};
    }
    return QStringLiteral("合同 %1 之前发给该客户的缸号是 %2，本次是 %3，不同缸号可能有色差。")
        .arg(earlier->contract, earlier->earlierLots.join(QStringLiteral("、")), earlier->thisLot);
}

QString TfrmOutwarehouse::balanceConcern(int pid, const RollValues &rolls) const {
    Quantity metres;
    for (const Quantity m : rolls.metres) {
        metres += m;
    }
    if (metres.isZero()) {
        return {};
    }
    const std::optional<ContractOnHand> onHand =
        ItemContractOnHand(m_editingOutwarehouse.owid, pid, m_editingOutwarehouseItemId);
    if (!onHand || metres <= onHand->metres) {
        return {};
    }
    // The receipt may simply not be entered yet: a question, never a refusal.
    return QStringLiteral("合同 %1 的结存为 %2 米，本次出库 %3 米，超出 %4 米。")
        .arg(onHand->contract_no, QuantityToFigure(onHand->metres), QuantityToFigure(metres),
             QuantityToFigure(metres - onHand->metres));
}

bool TfrmOutwarehouse::concernsAccepted(int pid, const RollValues &rolls) {
    // What was answered belongs to the item being edited: another item starts afresh.
    const std::pair<int, int> item{m_editingOutwarehouse.owid, m_editingOutwarehouseItemId};
    if (item != m_answeredItem) {
        m_answeredItem = item;
        m_answered.clear();
    }
    const auto unanswered = [this](const QString &concern) {
        return concern.isEmpty() || m_answered.contains(concern) ? QString() : concern;
    };
    const QString lot = unanswered(dyeLotConcern(pid));
    const QString balance = unanswered(balanceConcern(pid, rolls));
    if (lot.isEmpty() && balance.isEmpty()) {
        return true;
    }
    m_answered.insert(lot);
    m_answered.insert(balance);
    // One concern is asked in its own words; both in one question.
    const QString caption = balance.isEmpty() ? QStringLiteral("缸号不同")
                            : lot.isEmpty()   ? QStringLiteral("结存不足")
                                              : QStringLiteral("保存前请确认");
    QString text;
    if (lot.isEmpty()) {
        text = balance + QStringLiteral("仍然保存吗？");
    } else if (balance.isEmpty()) {
        text = QStringLiteral("注意：") + lot + QStringLiteral("仍然保存吗？");
    } else {
        text = QStringLiteral("注意：") + lot + u'\n' + balance + QStringLiteral("\n仍然保存吗？");
    }
    return m_prompter.confirm(caption, text, Prompter::Icon::Warning);
}
