// The order editor and the other workstations: the bar that says the order was changed
// elsewhere, and its reload.
#include "uFrmOutwarehouse.h"

#include "DateField.h"
#include "ListQueries.h"
#include "LiveWrites.h"
#include "UnixTime.h"
#include "umdlMain.h"

#include <QLabel>
#include <QPushButton>

void TfrmOutwarehouse::showHeader() {
    lblCustomer->setText(QStringLiteral("客户:") + m_editingOutwarehouse.customer.cname_short);
    lblCreateTime->setText(DateText(DateOfUnix(m_editingOutwarehouse.create_time)));
    pnChanged->hide();
}

void TfrmOutwarehouse::othersChanged() {
    // With no order open, or with the window hidden, there is nothing on screen to compare.
    if (m_editingOutwarehouseId == 0 || !isVisible()) {
        return;
    }
    // Deletion is asked about first: a deleted order has nothing to load again, so its bar comes
    // without the button.
    if (!IsRecordLive(DeletedKind::Order, m_editingOutwarehouseId)) {
        lblChanged->setText(QStringLiteral("此出库单已被其他电脑删除"));
        btnReloadOrder->hide();
        pnChanged->show();
        return;
    }
    const TOutwareHouse order = GetOutwarehouse(m_editingOutwarehouseId);
    // The items are read again only when the versions agree, because || stops at the first true
    // side. Finding no difference leaves the bar as it was.
    const bool changed = VersionOf(order) != VersionOf(m_editingOutwarehouse) ||
                         GetOutwarehouseItems(m_editingOutwarehouseId) != m_shownItems;
    if (changed) {
        lblChanged->setText(QStringLiteral("此出库单已被其他电脑修改"));
        btnReloadOrder->show();
        pnChanged->show();
    }
}

void TfrmOutwarehouse::reloadOrder() {
    // The order is read before showHeader, which fills the labels from it and hides the bar.
    m_editingOutwarehouse = GetOutwarehouse(m_editingOutwarehouseId);
    showHeader();
    LoadOutwarehouseItems(m_editingOutwarehouseId);
}

bool TfrmOutwarehouse::changedBarShown() const {
    return pnChanged->isVisible();
}
