/*
 * Lists past imports and takes a chosen one back. reload fills m_imports and adds one list row per
 * entry in the same order, and that shared order is what lets the button's state and undoChosen go
 * from the current row straight to a TImport. After a successful undo the undone signal goes out
 * and the list is read again. The constructor leaves the list empty, so reload has to be called
 * before the window is shown.
 */
#include "ImportHistoryWindow.h"

#include "AppInfo.h"
#include "HandlerGuard.h"
#include "ListViews.h"
#include "PageWidgets.h"
#include "Prompter.h"
#include "UnixTime.h"
#include "WindowPlacement.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

ImportHistoryWindow::ImportHistoryWindow(Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter) {
    setObjectName(QStringLiteral("frmImportHistory"));
    setWindowTitle(WindowTitle(QStringLiteral("导入记录")));
    lvImports = MakeReportList(this, QStringLiteral("lvImports"), QStringLiteral("导入记录"),
                               {{QStringLiteral("时间"), 140},
                                {QStringLiteral("类别"), 60},
                                {QStringLiteral("文件"), 220},
                                {QStringLiteral("新增"), 60},
                                {QStringLiteral("更新"), 60},
                                {QStringLiteral("状态"), 150}});
    btnImportUndo = PageWidgets::makeButton(this, "btnImportUndo", "撤销导入(&U)", "Alt+U");
    auto *close = PageWidgets::makeButton(this, "btnImportHistoryClose", "关闭", "Esc");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnImportUndo);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lvImports, 1);
    layout->addLayout(buttons);
    connect(btnImportUndo, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnImportUndoClick", this, &ImportHistoryWindow::undoChosen));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // An import that already has an undoneTime cannot be undone again, so the button stays off for
    // it. The row is -1 when nothing is current, and the range check comes first so that m_imports
    // is not indexed with it.
    connect(lvImports, &QTreeWidget::currentItemChanged, this, [this] {
        const int row = lvImports->currentIndex().row();
        btnImportUndo->setEnabled(row >= 0 && row < int(m_imports.size()) &&
                                  m_imports[size_t(row)].undoneTime == 0);
    });
    WindowPlacement::restoreSize(*this, QStringLiteral("importHistory"), QSize(760, 420));
}

void ImportHistoryWindow::reload() {
    m_imports = GetImports();
    lvImports->clear();
    for (const TImport &i : m_imports) {
        const QString when =
            DateTimeOfUnix(i.importTime).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        AddReportRow(
            lvImports,
            {when, ImportNoun(i.kind), i.fileName, QString::number(i.added),
             QString::number(i.updated),
             i.undoneTime == 0 ? QString()
                               : QStringLiteral("已撤销（%1）")
                                     .arg(DateTimeOfUnix(i.undoneTime)
                                              .toString(QStringLiteral("yyyy-MM-dd HH:mm")))});
    }
    // Off first, for a list without rows. With rows, making the first one current fires
    // currentItemChanged, which sets the button by that import's undoneTime.
    btnImportUndo->setEnabled(false);
    if (lvImports->topLevelItemCount() > 0) {
        lvImports->setCurrentItem(lvImports->topLevelItem(0));
    }
    lvImports->setFocus();
}

void ImportHistoryWindow::undoChosen() {
    const int row = lvImports->currentIndex().row();
    if (row < 0 || row >= int(m_imports.size())) {
        m_prompter.message(QStringLiteral("请选择一次导入"));
        return;
    }
    // A reference into m_imports: reload() replaces the contents of that vector, so i must not be
    // used after it.
    const TImport &i = m_imports[size_t(row)];
    if (!m_prompter.confirm(QStringLiteral("撤销导入"),
                            QStringLiteral("撤销“%1”的导入吗？\n新增的 %2 条记录将移入回收站，"
                                           "更新的 %3 条记录将改回导入前的内容。")
                                .arg(i.fileName)
                                .arg(i.added)
                                .arg(i.updated))) {
        return;
    }
    // A value here is a refusal, and an empty optional means the import was taken back. At most
    // ten records are listed: with 14 in the way the message has ten of them and then the total,
    // 14.
    if (const std::optional<UndoRefusal> refused = UndoImport(i.iid)) {
        constexpr qsizetype kShown = 10;
        QString text = refused->records.mid(0, kShown).join(u'\n');
        if (refused->records.size() > kShown) {
            text += QStringLiteral("\n…… 共 %1 条").arg(refused->records.size());
        }
        m_prompter.message(QStringLiteral("这次导入不能撤销：\n") + text);
        return;
    }
    m_prompter.success(this, QStringLiteral("已撤销导入“%1”").arg(i.fileName));
    emit undone();
    reload();
}
