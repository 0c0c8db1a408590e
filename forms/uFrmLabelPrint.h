#pragma once

#include <QDialog>

class Prompter;

// The roll labels of an order: preview and printing.
class TfrmLabelPrint : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLabelPrint(Prompter &prompter, QWidget *parent = nullptr);

    void LoadReport(int owid);

private:
    Prompter &m_prompter;
};
