#include "ProductPicker.h"

#include "ListQueries.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

ProductPicker::ProductPicker(QWidget *parent) : QComboBox(parent) {
    setEditable(true);
    lineEdit()->setMaxLength(SearchTextLimit);  // the typed text is a search
    // Typed text is a search, never a new entry.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    // The search runs when the list opens, not on every letter.
    setCompleter(nullptr);
}

void ProductPicker::showPopup() {
    emit aboutToOpen();
    QComboBox::showPopup();
    // The first offer is highlighted: Enter takes it, the arrows move from it.
    if (count() > 0 && !view()->currentIndex().isValid()) {
        view()->setCurrentIndex(model()->index(0, modelColumn(), rootModelIndex()));
    }
}

void ProductPicker::keyPressEvent(QKeyEvent *event) {
    // Down and Up open the list of the products matching the text, rather than stepping
    // through entries unseen.
    const bool arrow = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    if (arrow && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        showPopup();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

int ProductPicker::chosenPid() const {
    const int index = currentIndex();
    if (index < 0 || currentText() != itemText(index)) {
        return 0;
    }
    return itemData(index).toInt();
}
