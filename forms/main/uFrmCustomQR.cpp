/*
 * Lays out a fixed-size dialog once, then LoadCustomerQR fills its symbol with a vCard of one
 * customer's short name, phone and email; it must run before each showing for another customer.
 */
#include "uFrmCustomQR.h"

#include "AppInfo.h"
#include "MainImages.h"
#include "QrWidget.h"
#include "libcore.h"
#include "umdlMain.h"

#include <QLabel>

TfrmCustomQR::TfrmCustomQR(Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter) {
    setObjectName(QStringLiteral("frmCustomQR"));
    setWindowTitle(WindowTitle(QStringLiteral("客户二维码")));
    setWindowIcon(MainImages::windowIcon());
    // setWindowFlags replaces the whole set, so Qt::Dialog has to be named again to keep this a
    // separate window.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(281, 314);

    m_qr = new QrWidget(this);
    m_qr->setObjectName(QStringLiteral("qrMain"));
    m_qr->setGeometry(15, 10, 248, 248);
    // Stays in the symbol until the first LoadCustomerQR call.
    m_qr->setText(QStringLiteral("TBarcodeQR"));

    auto *hint = new QLabel(QStringLiteral("扫描二维码即可添加保存"), this);
    hint->setObjectName(QStringLiteral("lblQRInfo"));
    QPalette grey = hint->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    // palette() gave a copy, so the grey reaches the label only through this call.
    hint->setPalette(grey);
    hint->setAlignment(Qt::AlignCenter);
    // Centred under the symbol and tall enough for the line of Chinese text.
    hint->setGeometry(15, 272, 248, 24);
}

void TfrmCustomQR::LoadCustomerQR(int cid) {
    m_cid = cid;
    const TCustomer customer = GetCustomer(cid);
    // The UTF-8 arrays are named locals because MakeVcard gets bare pointers into them.
    const QByteArray shortName = customer.cname_short.toUtf8();
    const QByteArray phone = customer.phone.toUtf8();
    const QByteArray email = customer.email.toUtf8();
    // constData() of an empty array is an empty text, never a null pointer.
    const QString card =
        QString::fromUtf8(MakeVcard(shortName.constData(), phone.constData(), email.constData()));
    m_qr->setText(card);
}
