// The order editor's price field: an item's own price (单价) typed beside its rolls, or
// left empty for the price list's.
#include "uFrmOutwarehouse.h"

#include "PageWidgets.h"
#include "Prompter.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kFromList = QStringLiteral("按单价表");

}  // namespace

QLayout *TfrmOutwarehouse::buildPriceField() {
    edtItemPrice = new QLineEdit(gbOHitemEdit);
    edtItemPrice->setObjectName(QStringLiteral("edtItemPrice"));
    edtItemPrice->setPlaceholderText(kFromList);
    edtItemPrice->setToolTip(
        QStringLiteral("留空：按单价表取出库日期适用的单价；填写：本项目使用此单价"));
    edtItemPrice->setMaximumWidth(140);
    cbItemPriceUnit = new QComboBox(gbOHitemEdit);
    cbItemPriceUnit->setObjectName(QStringLiteral("cbItemPriceUnit"));
    cbItemPriceUnit->addItems({QStringLiteral("米"), QStringLiteral("公斤")});
    cbItemPriceUnit->setAccessibleName(QStringLiteral("单价单位"));
    auto *row = new QHBoxLayout;
    // Alt+J reaches it from anywhere in the editor.
    row->addWidget(
        PageWidgets::makeBuddyLabel(gbOHitemEdit, "lblItemPrice", "单价(&J)：", edtItemPrice));
    row->addWidget(edtItemPrice);
    row->addWidget(new QLabel(QStringLiteral("元 /"), gbOHitemEdit));
    row->addWidget(cbItemPriceUnit);
    row->addStretch(1);
    return row;
}

std::optional<std::optional<ItemPrice>> TfrmOutwarehouse::typedPrice() {
    const QString text = edtItemPrice->text().trimmed();
    if (text.isEmpty()) {
        return std::optional<ItemPrice>{};  // the list's, or the item's own kept
    }
    const std::optional<Price> price = Price::parse(text);
    if (!price) {
        m_prompter.message(
            QStringLiteral("单价“%1”不是有效的金额：请填写不小于0的数字，最多四位小数，例如 3.5")
                .arg(text));
        edtItemPrice->setFocus();
        edtItemPrice->selectAll();
        return std::nullopt;
    }
    return std::optional<ItemPrice>{ItemPrice{*price, cbItemPriceUnit->currentText(), true}};
}

void TfrmOutwarehouse::showItemPrice(const std::optional<ItemPrice> &price) {
    // A price typed for the item stands in the field; one taken from the list is shown
    // behind it, so that saving the item again does not make it the item's own.
    const bool own = price && price->manual;
    edtItemPrice->setText(own ? PriceToText(price->price) : QString());
    edtItemPrice->setPlaceholderText(
        price && !own ? QStringLiteral("单价表：%1").arg(PriceToText(price->price)) : kFromList);
    cbItemPriceUnit->setCurrentText(price ? price->unit : QStringLiteral("米"));
}
