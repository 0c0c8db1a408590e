#pragma once

#include "Imports.h"

#include <QDialog>

#include <vector>

class Prompter;
class QPushButton;
class QTreeWidget;

// 导入记录: every import, the newest first (when, of what, from which file, how many
// added and updated, whether taken back), and 撤销导入 (Alt+U) for the chosen one: taken
// back whole, or refused with the records that stand in its way.
class ImportHistoryWindow : public QDialog {
    Q_OBJECT
public:
    explicit ImportHistoryWindow(Prompter &prompter, QWidget *parent = nullptr);

    void reload();
    void undoChosen();

signals:
    // An import was taken back.
    void undone();

private:
    Prompter &m_prompter;
    std::vector<TImport> m_imports;
    QTreeWidget *lvImports = nullptr;
    QPushButton *btnImportUndo = nullptr;
};
