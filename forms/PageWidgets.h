#pragma once

#include <QString>

#include <initializer_list>

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolBar;
class QWidget;

// Building blocks shared by the list tabs of the main window: the toolbar, the edit
// group with its fixed rows, and the buttons below the rows.
namespace PageWidgets {

// A borderless toolbar 44 pixels high whose buttons show the image with the caption
// below, each button named for finding it (a null action is a separator).
struct ToolButton {
    QAction *action = nullptr;
    QString name;
};
QToolBar *makeToolBar(QWidget *parent, const QString &name,
                      std::initializer_list<ToolButton> buttons);
// The list tabs' toolbar: add, a separator, delete; the buttons named after their
// actions ("acCustomerAdd" gives "btnCustomerAdd").
QToolBar *makeToolBar(QWidget *parent, const QString &name, QAction *add, QAction *del);

// The "数据处理区域" group, of fixed height. Children are placed on its canvas (below
// the caption) with the coordinates of the fixed layout.
QGroupBox *makeEditGroup(QWidget *parent, const QString &name, int height);
QWidget *canvasOf(QGroupBox *group);

// Labels and their fields, a row each: the labels 20 pixels from the left, the fields
// one below the other at fieldLeft (moved right, all alike, when a label's text would
// not fit before it). Each label is its field's buddy, so the field carries the
// label's text as its accessible name.
struct Row {
    QLabel *label;
    QWidget *field;
    int top;
    int labelTop = -1;  // -1: centred on the field
};
void placeRows(QGroupBox *group, std::initializer_list<Row> rows, int fieldLeft = 80,
               int fieldWidth = 248);
QLabel *makeLabel(QGroupBox *group, const QString &name, const QString &text);
QPushButton *makeButton(QGroupBox *group, const QString &name, const QString &text, int left,
                        int top);
// The line beside the buttons that says what a save will do: add a new record, or
// change which one.
QLabel *makeModeLabel(QGroupBox *group, const QString &name, int left, int top);

}  // namespace PageWidgets
