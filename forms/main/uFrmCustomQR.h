#pragma once

#include <QDialog>

class Prompter;
class QrWidget;

// A customer's contact card as a QR Code, for a phone to scan and save.
class TfrmCustomQR : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCustomQR(Prompter &prompter, QWidget *parent = nullptr);

    void LoadCustomerQR(int cid);
    int LoadedCustomerId() const { return m_cid; }
    QrWidget *qrMain() const { return m_qr; }

private:
    Prompter &m_prompter;
    int m_cid = 0;
    QrWidget *m_qr = nullptr;
};
