#pragma once

#include <QDialog>

class Prompter;
class QPushButton;
class QTreeWidget;
class SearchBox;

// "回收站": the deleted customers, products and orders, newest deletion first, with a
// search field; "恢复" brings the chosen ones back into their lists with their old
// numbers.
class RecycleBinWindow : public QDialog {
    Q_OBJECT
public:
    explicit RecycleBinWindow(Prompter &prompter, QWidget *parent = nullptr);

    void LoadRecords();
    // The same after another workstation's change, keeping the chosen rows chosen.
    void refreshShownRows();
    void btnRestoreClick();
    // Whether anything came back while the window was open (the lists must reload).
    bool restoredAny() const { return m_restoredAny; }

private:
    Prompter &m_prompter;
    SearchBox *m_search = nullptr;
    QTreeWidget *lvDeleted = nullptr;
    QPushButton *btnRestore = nullptr;
    bool m_restoredAny = false;
};
