/*
 * Lists deleted records and hands the chosen ones to RestoreDeletedRecord. A row carries its kind
 * and id as user data in columns 0 and 1; that pair is the row's key, both for restoring and for
 * finding the selection again after a reload. The search field leads to LoadRecords, while the
 * button, Ctrl+R and a double click lead to btnRestoreClick, which reloads the list when it is
 * done. The constructor does not call LoadRecords itself, so the list starts without rows.
 */
#include "RecycleBinWindow.h"

#include "Keys.h"

#include "AppInfo.h"
#include "HandlerGuard.h"
#include "ListQueries.h"
#include "Prompter.h"
#include "SearchBox.h"
#include "WindowPlacement.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// There is no default label, so a compiler that checks switches can point at a kind added to the
// enum but not here. A value outside the listed kinds gives an empty text.
QString kindText(DeletedKind kind) {
    switch (kind) {
        case DeletedKind::Customer:
            return QStringLiteral("客户");
        case DeletedKind::Product:
            return QStringLiteral("产品");
        case DeletedKind::Order:
            return QStringLiteral("出库单");
        case DeletedKind::Loss:
            return QStringLiteral("损耗");
        case DeletedKind::Receipt:
            return QStringLiteral("来坯单");
        case DeletedKind::Price:
            return QStringLiteral("单价");
        case DeletedKind::Payment:
            return QStringLiteral("收款");
    }
    return {};
}

}  // namespace

RecycleBinWindow::RecycleBinWindow(Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter) {
    setObjectName(QStringLiteral("frmRecycleBin"));
    setWindowTitle(WindowTitle(QStringLiteral("回收站")));
    m_search =
        new SearchBox(QStringLiteral("edtRecycleSearch"), QStringLiteral("btnRecycleExport"), this);
    m_search->exportButton()->hide();
    lvDeleted = new QTreeWidget(this);
    lvDeleted->setObjectName(QStringLiteral("lvDeleted"));
    lvDeleted->setHeaderLabels({QStringLiteral("类别"), QStringLiteral("编号"),
                                QStringLiteral("名称"), QStringLiteral("删除时间")});
    lvDeleted->setAccessibleName(QStringLiteral("已删除的记录"));
    m_search->leadsTo(lvDeleted, this);
    lvDeleted->setRootIsDecorated(false);
    lvDeleted->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvDeleted->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    lvDeleted->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lvDeleted->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    lvDeleted->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    btnRestore = new QPushButton(QStringLiteral("恢复"), this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnRestore->setToolTip(QStringLiteral("恢复选中的记录（Ctrl+R）"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the search
    // field could then press this one and restore records.
    btnRestore->setAutoDefault(false);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setToolTip(QStringLiteral("关闭（Esc）"));
    close->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnRestore);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_search);
    layout->addWidget(lvDeleted, 1);
    layout->addLayout(buttons);
    WindowPlacement::restoreSize(*this, QStringLiteral("recycle"), QSize(760, 480));

    connect(m_search, &SearchBox::searchChanged, this,
            Guarded(prompter, "LoadRecords", this, &RecycleBinWindow::LoadRecords));
    connect(btnRestore, &QPushButton::clicked, this,
            Guarded(prompter, "btnRestoreClick", this, &RecycleBinWindow::btnRestoreClick));
    // click() does nothing on a disabled button, so the shortcut follows the state LoadRecords
    // gives it.
    Keys::bindKey(this, QKeySequence(Qt::CTRL | Qt::Key_R), [this] { btnRestore->click(); });
    connect(lvDeleted, &QTreeWidget::itemDoubleClicked, this,
            Guarded(prompter, "btnRestoreClick", this, &RecycleBinWindow::btnRestoreClick));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // finished comes for accept and reject alike, so the size is kept whichever way the window
    // closes. The key must stay the one restoreSize reads.
    connect(this, &QDialog::finished, this,
            [this] { WindowPlacement::saveSize(*this, QStringLiteral("recycle")); });
}

void RecycleBinWindow::LoadRecords() {
    lvDeleted->clear();
    for (const TDeletedRecord &record : FindDeletedRecords(m_search->text())) {
        auto *item = new QTreeWidgetItem(
            lvDeleted,
            {kindText(record.kind), QString::number(record.id), record.name,
             // Stored as wall-clock time: no zone conversion on the way back.
             DateTimeOfUnix(record.deleted).toString(QStringLiteral("yyyy-MM-dd HH:mm"))});
        // The id alone is not enough to name a record: customer 5 and product 5 have to stay two
        // different rows.
        item->setData(0, Qt::UserRole, int(record.kind));
        item->setData(1, Qt::UserRole, record.id);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(2, record.name);
    }
    // This depends on rows, not on a selection; an empty selection is caught in btnRestoreClick.
    btnRestore->setEnabled(lvDeleted->topLevelItemCount() > 0);
}

void RecycleBinWindow::refreshShownRows() {
    const auto keyOf = [](const QTreeWidgetItem *item) {
        return std::pair(item->data(0, Qt::UserRole).toInt(), item->data(1, Qt::UserRole).toInt());
    };
    QSet<std::pair<int, int>> chosen;
    for (const QTreeWidgetItem *item : lvDeleted->selectedItems()) {
        chosen.insert(keyOf(item));
    }
    // LoadRecords clears the list and with it the selection. The selection model stays silent
    // until this method returns, so the passing empty selection is not announced.
    const QSignalBlocker quiet(lvDeleted->selectionModel());
    LoadRecords();
    for (int i = 0; i < lvDeleted->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lvDeleted->topLevelItem(i);
        // With customer 5 and order 9 chosen and order 9 restored elsewhere meanwhile, only
        // customer 5 is selected again. Rows that are new in the list stay unselected.
        item->setSelected(chosen.contains(keyOf(item)));
    }
}

void RecycleBinWindow::btnRestoreClick() {
    // These items belong to the list and are deleted by LoadRecords, so their data has to be read
    // before the reload below.
    const QList<QTreeWidgetItem *> chosen = lvDeleted->selectedItems();
    if (chosen.isEmpty()) {
        m_prompter.message(QStringLiteral("请选择要恢复的记录"));
        return;
    }
    int restored = 0;
    for (const QTreeWidgetItem *item : chosen) {
        if (RestoreDeletedRecord(DeletedKind(item->data(0, Qt::UserRole).toInt()),
                                 item->data(1, Qt::UserRole).toInt())) {
            ++restored;
        }
    }
    // Once true it stays true: a later attempt that restores nothing must not hide that the lists
    // need reloading.
    m_restoredAny = m_restoredAny || restored > 0;
    LoadRecords();
    m_prompter.message(QStringLiteral("已恢复 %1 条记录").arg(restored));
}
