#pragma once

#include <QDialog>

class Prompter;

// The outbound order sheet: preview and printing.
class TfrmOwPrint : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOwPrint(Prompter &prompter, QWidget *parent = nullptr);

    void LoadReport(int owid);

private:
    Prompter &m_prompter;
};
