#include "ListFocus.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QTableView>

ListFocus::ListFocus(QAbstractItemView *list, std::function<void()> onClick,
                     std::function<void()> onEnter, std::function<void()> onExit,
                     std::function<void()> onDoubleClick)
    : QObject(list),
      m_list(list),
      m_onClick(std::move(onClick)),
      m_onEnter(std::move(onEnter)),
      m_onExit(std::move(onExit)),
      m_onDoubleClick(std::move(onDoubleClick)) {
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
}

bool ListFocus::eventFilter(QObject *watched, QEvent *event) {
    // A list being destroyed (its window closing) loses the focus as it goes: its page and
    // the actions the handlers touch may be gone already, so nothing is run then.
    if (!qobject_cast<QAbstractItemView *>(m_list)) {
        return false;
    }
    if (watched == m_list &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The arrows work at once: the first row is current (not chosen) when none was.
        QAbstractItemModel *model = m_list->model();
        if (event->type() == QEvent::FocusIn && !m_list->currentIndex().isValid() && model &&
            model->rowCount(m_list->rootIndex()) > 0) {
            int column = 0;
            if (const auto *table = qobject_cast<QTableView *>(m_list)) {
                while (column + 1 < model->columnCount() && table->isColumnHidden(column)) {
                    ++column;
                }
            }
            m_list->selectionModel()->setCurrentIndex(model->index(0, column, m_list->rootIndex()),
                                                      QItemSelectionModel::NoUpdate);
        }
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            (event->type() == QEvent::FocusIn ? m_onEnter : m_onExit)();
        }
    } else if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        m_onClick();
    } else if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonDblClick &&
               m_onDoubleClick) {
        m_onDoubleClick();
        return true;  // handled: the view has nothing more to do with it
    }
    return QObject::eventFilter(watched, event);
}
