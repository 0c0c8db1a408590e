/*
 * A dialog of fixed size that keeps the customer id it was last given, 0 before that.
 */
#include "uFrmCustomQR.h"

#include "MainImages.h"

TfrmCustomQR::TfrmCustomQR(Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter) {
    setObjectName(QStringLiteral("frmCustomQR"));
    setWindowIcon(MainImages::windowIcon());
    setFixedSize(281, 314);
}

void TfrmCustomQR::LoadCustomerQR(int cid) {
    m_cid = cid;
}
