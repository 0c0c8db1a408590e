#pragma once

#include <QDialog>

class Prompter;
class TfrmMain;

// The order editor: fills one outbound order with items.
class TfrmOutwarehouse : public QDialog {
    Q_OBJECT
public:
    TfrmOutwarehouse(TfrmMain &main, Prompter &prompter, QWidget *parent = nullptr);

    int EditingOutwarehouseId() const { return m_editingOutwarehouseId; }
    void LoadOutwarehouse(int owid);

private:
    TfrmMain &m_main;
    Prompter &m_prompter;
    int m_editingOutwarehouseId = 0;
};
