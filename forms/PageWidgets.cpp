/*
 * Builds the toolbars and fixed-position edit groups of the list tabs. makeEditGroup() creates a
 * group box with a canvas inside, and the label, button and row helpers find that canvas again
 * through canvasOf() and place their widgets on it. The link between the two is the object name,
 * so a group must come from makeEditGroup() and keep its name. Qt's parent ownership frees
 * everything made here.
 */
#include "PageWidgets.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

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
        // The bar creates the button itself when the action is added, so it can be named and sized
        // only afterwards.
        if (QWidget *widget = bar->widgetForAction(button.action)) {
            widget->setMinimumHeight(42);
            widget->setObjectName(button.name);
        }
    }
    return bar;
}

QToolBar *makeToolBar(QWidget *parent, const QString &name, QAction *add, QAction *del) {
    const auto buttonName = [](const QAction *action) {
        // Drops the first two characters whatever they are, so both actions need their object
        // names before this call; unnamed ones would both give "btn".
        return QString(QStringLiteral("btn") + action->objectName().mid(2));
    };
    // The empty braces make an entry with a null action, which becomes the separator.
    return makeToolBar(parent, name, {{add, buttonName(add)}, {}, {del, buttonName(del)}});
}

QGroupBox *makeEditGroup(QWidget *parent, const QString &name, int height) {
    auto *group = new QGroupBox(QStringLiteral("数据处理区域"), parent);
    group->setObjectName(name);
    group->setFixedHeight(height);
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout stretches the canvas over the area below the caption, so positions on it start at
    // 0, 0 there and need no allowance for the caption's height.
    auto *canvas = new QWidget(group);
    canvas->setObjectName(name + QStringLiteral("Canvas"));
    layout->addWidget(canvas);
    return group;
}

QWidget *canvasOf(QGroupBox *group) {
    // Returns null once the group has been renamed, and widgets created with a null parent would
    // become separate windows.
    return group->findChild<QWidget *>(group->objectName() + QStringLiteral("Canvas"),
                                       Qt::FindDirectChildrenOnly);
}

QLabel *makeLabel(QGroupBox *group, const QString &name, const QString &text) {
    auto *label = new QLabel(text, canvasOf(group));
    label->setObjectName(name);
    return label;
}

void placeRows(QGroupBox *group, std::initializer_list<Row> rows, int fieldLeft, int fieldWidth) {
    constexpr int labelLeft = 20;
    constexpr int height = 25;
    int left = fieldLeft;
    for (const Row &row : rows) {
        // The widest label decides for all rows. With fieldLeft 80, a label 70 wide needs 20 + 70
        // + 6 = 96, so each field starts at 96; one 40 wide needs only 66 and leaves them at 80.
        left = std::max(left, labelLeft + row.label->sizeHint().width() + 6);
    }
    for (const Row &row : rows) {
        // The field may have been created under another parent; moving it to the canvas gives it
        // the same coordinates as its label.
        row.field->setParent(canvasOf(group));
        const int labelWidth = row.label->sizeHint().width();
        // Without a labelTop the label gets the field's top and height and is centred by
        // alignment. With one it keeps its natural height at that position.
        if (row.labelTop < 0) {
            row.label->setGeometry(labelLeft, row.top, labelWidth, height);
            row.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        } else {
            row.label->setGeometry(labelLeft, row.labelTop, labelWidth,
                                   row.label->sizeHint().height());
        }
        row.field->setGeometry(left, row.top, fieldWidth, height);
        row.label->setBuddy(row.field);
        // The full-width colon is left out, so "品名：" is announced as "品名".
        row.field->setAccessibleName(row.label->text().remove(u'：'));
    }
}

QPushButton *makeButton(QGroupBox *group, const QString &name, const QString &text, int left,
                        int top) {
    auto *button = new QPushButton(text, canvasOf(group));
    button->setObjectName(name);
    button->setGeometry(left, top, 75, 25);
    // In a dialog, push buttons are auto-default and could be pressed by Enter; this switches that
    // off.
    button->setAutoDefault(false);
    return button;
}

QLabel *makeModeLabel(QGroupBox *group, const QString &name, int left, int top) {
    auto *label = new QLabel(canvasOf(group));
    label->setObjectName(name);
    label->setGeometry(left, top, 420, 25);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The text is shown literally, even if it contains something that looks like markup.
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setStyleSheet(QStringLiteral("color: #1f5fa8;"));
    return label;
}

}  // namespace PageWidgets
