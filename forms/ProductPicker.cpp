/*
 * An editable combo box that announces its opening and reports a product only while the text
 * matches the chosen entry.
 */
#include "ProductPicker.h"

ProductPicker::ProductPicker(QWidget *parent) : QComboBox(parent) {
    setEditable(true);
    // Typed text is a search, never a new entry.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
}

void ProductPicker::showPopup() {
    // Sent before the list appears, so a directly connected slot can still refill it.
    emit aboutToOpen();
    QComboBox::showPopup();
}

int ProductPicker::chosenPid() const {
    const int index = currentIndex();
    // Typing can leave the old index in place, so the text must match it too; 0 means nothing is
    // chosen.
    if (index < 0 || currentText() != itemText(index)) {
        return 0;
    }
    return itemData(index).toInt();
}
