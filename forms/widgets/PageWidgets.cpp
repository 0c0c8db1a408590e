/*
 * Builds the toolbars, labels, buttons and edit groups that a list page is put together from. The
 * toolbar makers add an action first and then ask the bar for its widget, which exists only once
 * the action is on the bar. makeEditForm places a table's rows and buttons at absolute
 * coordinates, hands the buttons back through the table's pointers and returns the group with its
 * mode label. No state is kept between calls: ownership goes to the Qt parent passed in, except
 * for a line edit, which starts without one.
 */
#include "PageWidgets.h"

#include "Keys.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace PageWidgets {

QToolBar *makeToolBar(QWidget *parent, const QString &name,
                      std::initializer_list<ToolButton> buttons) {
    auto *bar = new QToolBar(parent);
    bar->setObjectName(name);
    bar->setFixedHeight(44);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(16, 16));
    bar->setStyleSheet(QStringLiteral("QToolBar { border: none; background: transparent; }"));
    for (const ToolButton &button : buttons) {
        if (!button.action) {
            bar->addSeparator();
            continue;
        }
        bar->addAction(button.action);
        if (QWidget *widget = bar->widgetForAction(button.action)) {
            widget->setMinimumHeight(42);
            widget->setObjectName(button.name);
        }
    }
    return bar;
}

QToolBar *makeToolBar(QWidget *parent, const QString &name, QAction *add, QAction *del) {
    // Cuts the first two characters of the object name, whatever they are, so both actions must
    // have their names before this call.
    const auto buttonName = [](const QAction *action) {
        return QString(QStringLiteral("btn") + action->objectName().mid(2));
    };
    // The empty braces make a ToolButton with a null action, which the loop above turns into the
    // separator.
    return makeToolBar(parent, name, {{add, buttonName(add)}, {}, {del, buttonName(del)}});
}

QAction *addHistoryAction(QToolBar *bar, QWidget *page, const char *name,
                          std::function<void()> show) {
    auto *action = new QAction(QStringLiteral("修改记录"), page);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(QStringLiteral("修改记录 (Ctrl+H)"));
    bar->addSeparator();
    bar->addAction(action);
    if (QWidget *widget = bar->widgetForAction(action)) {
        widget->setMinimumHeight(42);
        widget->setObjectName(QStringLiteral("btn") + action->objectName().mid(2));
    }
    Keys::bindAction(page, action, {QKeySequence(Qt::CTRL | Qt::Key_H)});
    // With page as the receiver the connection ends when page is destroyed, so show cannot run on
    // a page that is gone.
    QObject::connect(action, &QAction::triggered, page, std::move(show));
    return action;
}

QAction *addImportAction(QToolBar *bar, QWidget *page, const char *name,
                         std::function<void()> open) {
    auto *action = new QAction(QStringLiteral("导入"), page);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(QStringLiteral("导入 (Ctrl+I)"));
    // Unlike the history action, this one adds no separator, so its button joins whatever was
    // added before it.
    bar->addAction(action);
    if (QWidget *widget = bar->widgetForAction(action)) {
        widget->setMinimumHeight(42);
        widget->setObjectName(QStringLiteral("btn") + action->objectName().mid(2));
    }
    Keys::bindAction(page, action, {QKeySequence(Qt::CTRL | Qt::Key_I)});
    QObject::connect(action, &QAction::triggered, page, std::move(open));
    return action;
}

QLabel *makeBuddyLabel(QWidget *owner, const char *name, const char *text, QWidget *field) {
    auto *label = new QLabel(QString::fromUtf8(text), owner);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(field);
    // Exactly one character is cut, whichever it is, so text must not be empty and must end in its
    // colon.
    field->setAccessibleName(label->text().chopped(1));
    return label;
}

// The edit has no parent, so the caller owns it until makeEditForm moves it onto its canvas.
QLineEdit *makeLineEdit(const char *name) {
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QPushButton *makeButton(QWidget *parent, const char *name, const char *text, const char *tip) {
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setToolTip(QString::fromUtf8(tip));
    return b;
}

namespace {

constexpr int kLabelLeft = 20;
constexpr int kRowHeight = 25;
constexpr int kButtonWidth = 75;
// The distance between the left edges of two buttons: 75 pixels of button and a gap of 10.
constexpr int kButtonStep = 85;

QLabel *makeModeLabel(QWidget *canvas, const char *name, int left, int top) {
    auto *label = new QLabel(canvas);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(left, top, 420, kRowHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Plain text keeps a record's name that contains markup characters from being rendered as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setStyleSheet(QStringLiteral("color: #1f5fa8;"));
    return label;
}

}  // namespace

// Each row's field and each button's made pointer are used unchecked, so neither may be null. The
// fields become children of the canvas and are destroyed with the group.
EditForm makeEditForm(QWidget *parent, const EditFormTable &table) {
    auto *group = new QGroupBox(QStringLiteral("数据处理区域"), parent);
    group->setObjectName(QString::fromLatin1(table.groupName));
    group->setFixedHeight(table.height);
    // Children are placed on a canvas below the caption, with fixed coordinates.
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    auto *canvas = new QWidget(group);
    canvas->setObjectName(group->objectName() + QStringLiteral("Canvas"));
    groupLayout->addWidget(canvas);

    // A first pass makes and measures all the labels, because the widest one decides where every
    // field starts. With fieldLeft 80, a label 70 pixels wide needs 20 + 70 + 6 = 96, so all
    // fields move to 96; one 50 wide needs 76 and changes nothing.
    std::vector<QLabel *> labels;
    int fieldLeft = table.fieldLeft;
    for (const FieldRow &row : table.rows) {
        auto *label = new QLabel(QString::fromUtf8(row.labelText), canvas);
        label->setObjectName(QString::fromLatin1(row.labelName));
        fieldLeft = std::max(fieldLeft, kLabelLeft + label->sizeHint().width() + 6);
        labels.push_back(label);
    }
    QWidget *previous = nullptr;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const FieldRow &row = table.rows[i];
        QLabel *label = labels[i];
        // The field joins the canvas before it is placed and chained: its coordinates are relative
        // to the canvas, and setTabOrder needs both widgets in the same window.
        row.field->setParent(canvas);
        label->setGeometry(kLabelLeft, row.top, label->sizeHint().width(), kRowHeight);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        row.field->setGeometry(fieldLeft, row.top, row.width > 0 ? row.width : table.fieldWidth,
                               kRowHeight);
        label->setBuddy(row.field);
        row.field->setAccessibleName(label->text().remove(u'：'));
        if (previous) {
            QWidget::setTabOrder(previous, row.field);
        }
        previous = row.field;
    }

    // A negative buttonsLeft takes the measured fieldLeft, not the table's, so the buttons stay
    // under fields that were moved. From 80, with the second of three buttons hidden, the first
    // stands at 80, the third at 165 and the mode label at 250.
    int left = table.buttonsLeft < 0 ? fieldLeft : table.buttonsLeft;
    for (const FormButton &entry : table.buttons) {
        auto *button = new QPushButton(QString::fromUtf8(entry.text), canvas);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setGeometry(left, table.buttonsTop, kButtonWidth, kRowHeight);
        button->setAutoDefault(false);
        if (entry.visible) {
            left += kButtonStep;
        } else {
            button->hide();
        }
        // previous still holds the last field when the first button comes, which joins the two
        // parts of the tab chain. Hidden buttons are chained too, and Tab passes over them while
        // they are hidden.
        if (previous) {
            QWidget::setTabOrder(previous, button);
        }
        previous = button;
        *entry.made = button;
    }
    return {group, makeModeLabel(canvas, table.modeLabelName, left, table.buttonsTop)};
}

}  // namespace PageWidgets
