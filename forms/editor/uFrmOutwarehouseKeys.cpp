#include "uFrmOutwarehouse.h"

#include "Keys.h"
#include "ListViews.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

// The item table by keys: F6 (or Tab after 保存) reaches it, the arrows choose an item
// (loaded into the form as a click does), Enter takes the focus to the form for the
// correction. Ctrl+Z brings back the item deleted last from any field; a field keeps its
// own undo of typing while there is nothing to bring back.
void TfrmOutwarehouse::bindItemTableKeys() {
    lvOhitem->setTabKeyNavigation(false);
    setTabOrder(btnOHSave, lvOhitem);
    FollowSelection(lvOhitem, [this] { SetOhitemActionState(); });  // 删除项目 follows keys too
    lvOhitem->setToolTip(QStringLiteral("出库项目（F6）：↑↓ 选择，Enter 修改"));
    Keys::bindKey(this, QKeySequence(Qt::Key_F6),
                  [this] { lvOhitem->setFocus(Qt::ShortcutFocusReason); });
    const auto takeIntoForm = [this] {
        const int row = lvOhitem->currentRow();
        if (row < 0) {
            return;
        }
        if (!lvOhitem->selectionModel()->isRowSelected(row, {})) {
            lvOhitem->selectRow(row);  // loads the item
        }
        if (m_editingOutwarehouseItemId != 0) {
            edtAddrowM[0]->setFocus(Qt::TabFocusReason);
            edtAddrowM[0]->selectAll();
        }
    };
    Keys::bindKey(lvOhitem, QKeySequence(Qt::Key_Return), takeIntoForm);
    Keys::bindKey(lvOhitem, QKeySequence(Qt::Key_Enter), takeIntoForm);
    for (QWidget *field : findChildren<QWidget *>()) {
        field->installEventFilter(this);
    }
}

bool TfrmOutwarehouse::eventFilter(QObject *watched, QEvent *event) {
    // A field would take Ctrl+Z for its own undo; while an item can be brought back, the
    // key is left to the window's 撤销删除.
    if (event->type() == QEvent::ShortcutOverride && m_undoDelete->isEnabled() &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Undo)) {
        event->ignore();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
