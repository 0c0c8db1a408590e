#pragma once

#include <QComboBox>

// An editable drop-down that says when its list is about to open, so the list can be
// refilled (by a search with the typed text) just before the operator sees it. Down,
// Up, F4 and Alt+Down open the list; in it the arrows move and Enter takes an entry.
class ProductPicker : public QComboBox {
    Q_OBJECT
public:
    explicit ProductPicker(QWidget *parent = nullptr);

    void showPopup() override;

    // The pid of the chosen entry, or 0 when none is chosen (or the edit field no longer
    // shows the chosen entry's text because the operator typed over it).
    int chosenPid() const;

signals:
    void aboutToOpen();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
