#pragma once

#include <QObject>

#include <functional>

class QAbstractItemView;

// Reports a list's clicks and double clicks (anywhere on it) and the focus it gains or loses inside
// its window. Focus that moves to a popup menu or to another window (a message box) is no
// "leaving": the list keeps its selection for the action that is about to run.
class ListFocus : public QObject {
    Q_OBJECT
public:
    ListFocus(QAbstractItemView *list, std::function<void()> onClick, std::function<void()> onEnter,
              std::function<void()> onExit, std::function<void()> onDoubleClick = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *m_list;
    std::function<void()> m_onClick;
    std::function<void()> m_onEnter;
    std::function<void()> m_onExit;
    std::function<void()> m_onDoubleClick;
};
