/*
 * Turns typing in a search field into searchChanged signals and carries the keyboard between the
 * field and a list. Each edit restarts a one-shot timer, so the signal comes once typing rests, or
 * at once on Enter. leadsTo must be called to connect a list; until then the Find key and the Down
 * key do nothing special here.
 */
#include "SearchBox.h"

#include "Keys.h"
#include "ListQueries.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SearchBox::SearchBox(const QString &fieldName, const QString &exportName, QWidget *parent)
    : QWidget(parent) {
    auto *label = new QLabel(QStringLiteral("搜索："), this);
    m_field = new QLineEdit(this);
    m_field->setObjectName(fieldName);
    m_field->setClearButtonEnabled(true);
    m_field->setMaxLength(SearchTextLimit);  // a search is a few words, never a pasted page
    m_field->setMinimumWidth(220);
    m_field->setPlaceholderText(QStringLiteral("输入文字即可筛选（Ctrl+F）"));
    label->setBuddy(m_field);
    m_field->setAccessibleName(QStringLiteral("搜索"));
    m_export = new QPushButton(QStringLiteral("导出Excel(&X)"), this);
    m_export->setObjectName(exportName);
    m_export->setAutoDefault(false);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    row->addWidget(m_field, 1);
    row->addStretch(0);
    row->addWidget(m_export);

    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    connect(m_field, &QLineEdit::textChanged, this, [this] { m_pause.start(); });
    connect(&m_pause, &QTimer::timeout, this, [this] { emit searchChanged(text()); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        // Without the stop, a pending pause would emit the same search a second time.
        m_pause.stop();
        emit searchChanged(text());
    });
}

// Outer spaces are dropped, so a field holding only spaces counts as an empty search.
QString SearchBox::text() const {
    return m_field->text().trimmed();
}

void SearchBox::addFilter(QWidget *widget) {
    auto *row = static_cast<QHBoxLayout *>(layout());
    // The stretch and the export button stay the last two items. The row starts with four items,
    // so the first filter goes in at 2 and the second at 3, in the order of the calls.
    row->insertWidget(row->count() - 2, widget);
}

void SearchBox::leadsTo(QAbstractItemView *list, QWidget *scope) {
    m_list = list;
    m_field->installEventFilter(this);
    Keys::bindKey(scope, QKeySequence::Find, [this] {
        m_field->setFocus(Qt::ShortcutFocusReason);
        // Selecting the old text lets the next typed character replace it.
        m_field->selectAll();
    });
}

bool SearchBox::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_field && m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        const QModelIndex first = m_list->model()->index(0, 0);
        // An empty list has no first row; the key then goes on to the field and focus stays there.
        if (first.isValid()) {
            m_list->setFocus(Qt::OtherFocusReason);
            m_list->selectionModel()->setCurrentIndex(
                first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
