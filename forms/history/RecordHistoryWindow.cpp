/*
 * Shows the change history of one record as a list in a modal dialog. ShowRecordHistory is the way
 * in: it turns away id 0, builds the window on the stack, fills it with showFor and hands it to
 * the prompter. The constructor builds the controls once and ties the window's size to the stored
 * placement; showFor reads the entries and rewrites label and list, so it has to run before the
 * window is shown.
 */
#include "RecordHistoryWindow.h"

#include "AppInfo.h"
#include "ChangeTexts.h"
#include "Prompter.h"
#include "WindowPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

RecordHistoryWindow::RecordHistoryWindow(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmRecordHistory"));
    setWindowTitle(WindowTitle(QStringLiteral("修改记录")));
    lblHistoryRecord = new QLabel(this);
    lblHistoryRecord->setObjectName(QStringLiteral("lblHistoryRecord"));
    lvHistory = new QListWidget(this);
    lvHistory->setObjectName(QStringLiteral("lvHistory"));
    lvHistory->setAccessibleName(QStringLiteral("修改记录"));
    lvHistory->setWordWrap(true);
    lvHistory->setAlternatingRowColors(true);
    lblHistoryRecord->setBuddy(lvHistory);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setToolTip(QStringLiteral("关闭（Esc）"));
    close->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHistoryRecord);
    layout->addWidget(lvHistory, 1);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The object name is the key the size is stored under, so it has to be set before this call.
    // The finished handler saves under the same key.
    WindowPlacement::restoreSize(*this, objectName(), QSize(760, 440));
    connect(this, &QDialog::finished, this,
            [this] { WindowPlacement::saveSize(*this, objectName()); });
}

void RecordHistoryWindow::showFor(HistoryKind kind, int id, const QString &name) {
    const std::vector<ChangeEntry> entries = RecordHistory(kind, id);
    lblHistoryRecord->setText(QStringLiteral("%1 %2 的修改记录（共 %3 条，最新的在前）：")
                                  .arg(HistoryKindText(kind), name)
                                  .arg(entries.size()));
    lblHistoryRecord->setAccessibleName(lblHistoryRecord->text());
    lvHistory->clear();
    for (const ChangeEntry &e : entries) {
        lvHistory->addItem(DescribeEntry(e));
    }
    if (entries.empty()) {
        lvHistory->addItem(QStringLiteral("没有修改记录。"));
    }
    // Row 0 exists even without any history, because the placeholder line was added above.
    lvHistory->setCurrentRow(0);
    lvHistory->setFocus();
}

void ShowRecordHistory(QWidget *owner, Prompter &prompter, HistoryKind kind, int id,
                       const QString &name) {
    if (id == 0) {
        prompter.message(QStringLiteral("请先选择一条记录"));
        return;
    }
    RecordHistoryWindow window(owner);
    window.showFor(kind, id, name);
    prompter.showModal(window);
}
