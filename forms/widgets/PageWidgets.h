#pragma once

#include <functional>

#include <QString>

#include <initializer_list>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QWidget;

// Building blocks shared by the list tabs of the main window and the order editor: the
// toolbar, and the edit group described as a table of rows and buttons.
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

// "修改记录" (Ctrl+H) at the end of a list tab's toolbar: show opens the history of the
// record in the form. The button is named after the action ("acCustomerHistory" gives
// "btnCustomerHistory").
QAction *addHistoryAction(QToolBar *bar, QWidget *page, const char *name,
                          std::function<void()> show);

// "导入" (Ctrl+I) on a list tab's toolbar: open shows the import window of the tab's
// records. The button is named after the action ("acCustomerImport" gives
// "btnCustomerImport").
QAction *addImportAction(QToolBar *bar, QWidget *page, const char *name,
                         std::function<void()> open);

// A label named name for field, its buddy: Alt and the label's key reach the field, and
// the field's accessible name is the label's text without its colon.
QLabel *makeBuddyLabel(QWidget *owner, const char *name, const char *text, QWidget *field);

// A line edit with its object name, for the rows below.
QLineEdit *makeLineEdit(const char *name);
// A button of a window's own, by object name, that Enter in a field never presses, with its
// tooltip (the key that does the same). Texts are UTF-8.
QPushButton *makeButton(QWidget *parent, const char *name, const char *text, const char *tip);

// The "数据处理区域" group of a list tab, as a table. Texts are UTF-8.
//
// Rows: a label and its field each, top to bottom at the given y. The labels stand 20
// pixels from the left; the fields one below the other at fieldLeft (moved right, all
// alike, when a label's text would not fit before it). Each label is its field's buddy,
// so the field carries the label's text as its accessible name.
struct FieldRow {
    const char *labelName;
    const char *labelText;
    QWidget *field;
    int top;
    int width = 0;  // 0: the form's fieldWidth
};
// Buttons: 75×25, in a line at buttonsTop, from buttonsLeft (-1: under the fields) 85
// pixels apart; a hidden button leaves its place to the next. After the last visible
// one stands the mode label, the line that says what a save will do.
struct FormButton {
    const char *name;
    const char *text;
    QPushButton **made;
    bool visible = true;
};
struct EditFormTable {
    const char *groupName;
    int height;
    std::vector<FieldRow> rows;
    std::vector<FormButton> buttons;
    int buttonsTop;
    const char *modeLabelName;
    int buttonsLeft = -1;
    int fieldLeft = 80;
    int fieldWidth = 248;
};
struct EditForm {
    QGroupBox *group;
    QLabel *modeLabel;
};
// Builds the group on parent; the tab order runs down the rows, then along the buttons.
EditForm makeEditForm(QWidget *parent, const EditFormTable &table);

}  // namespace PageWidgets
