#pragma once

#include <QDialog>

class Prompter;

// A customer's contact card as a QR code.
class TfrmCustomQR : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCustomQR(Prompter &prompter, QWidget *parent = nullptr);

    void LoadCustomerQR(int cid);
    int LoadedCustomerId() const { return m_cid; }

private:
    Prompter &m_prompter;
    int m_cid = 0;
};
