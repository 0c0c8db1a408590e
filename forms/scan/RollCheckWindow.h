#pragma once

#include "RollChecks.h"

#include <QDialog>
#include <QFont>

#include <functional>

class Prompter;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// "扫码核对": the warehouse scans every roll of an order before the truck leaves. The
// scan field takes what a barcode scanner types (the roll code and Enter); the list shows
// every labelled roll of the order with its state, kept in the database so that the
// window shows the same when it is opened again. Nothing here changes a roll's values.
class RollCheckWindow : public QDialog {
    Q_OBJECT
public:
    RollCheckWindow(Prompter &prompter, int owid, QWidget *parent = nullptr);

    // Reads the order's rolls and their checks again.
    void LoadRolls();
    // What the scanner typed, as if followed by Enter.
    void edtScanReturn();

    int CheckedCount() const { return m_checked; }
    int RollCount() const { return m_rolls; }
    // Sounds for a roll that does not belong here; the default rings the system bell.
    std::function<void()> beep;

private:
    QLabel *buildOrderLabel(int owid);
    QHBoxLayout *buildScanRow();
    QTreeWidget *buildRollList();
    void showResult(const QString &text, const char *colour);
    void updateCount();
    QTreeWidgetItem *rowOf(int owi_id, int roll) const;

    Prompter &m_prompter;
    int m_owid = 0;
    int m_checked = 0;
    int m_rolls = 0;
    QLineEdit *edtScan = nullptr;
    QLabel *lblScanResult = nullptr;
    QLabel *lblCheckCount = nullptr;
    QFont m_emphasis;  // the order, the count and the result
    QTreeWidget *lvRolls = nullptr;
};
