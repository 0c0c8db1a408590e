#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class Prompter;
class QAbstractItemView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// A read-only list in report view: whole rows selected, one at a time, the given
// columns (a width of 0 hides a column).
QTreeWidget *MakeReportList(QWidget *parent, const QString &name, const QString &accessibleName,
                            const std::vector<std::pair<QString, int>> &columns);

// The width of a column that shows widest whole, in the view's own font.
int NumberColumnWidth(const QAbstractItemView *view, const QString &widest);

// A row of texts at the end of such a list; each cell carries its whole text as its
// tooltip, so a long name cut by its column can still be read.
QTreeWidgetItem *AddReportRow(QTreeWidget *list, const QStringList &texts);

// A click on a column title sorts the whole list by it, done by the data store across
// every page: ascending first, descending on the next click. Columns for which
// sortable says false take no click. The title shows the arrow of the order in force.
void OnHeaderSort(QTreeWidget *list, std::function<bool(int column)> sortable,
                  std::function<void(int column, bool descending)> sort);

// Reports a list's selection changes row by row, through the error helper: the rows
// left first, then the rows chosen, each row once (its hidden columns are not part of the
// selection).
void OnRowSelection(QAbstractItemView *list, Prompter &prompter, const char *handlerName,
                    std::function<void(int row, bool selected)> handler);

// Runs update after every change of the list's selection, by mouse or keyboard (a click
// on an empty spot, Ctrl+click, a right or middle click), so an action that needs a
// selected row is never enabled without one.
void FollowSelection(QAbstractItemView *list, std::function<void()> update);

// Fills the list anew (fill adds the rows) while keeping what the operator sees: the
// selected row and the current row (found again by the text of idColumn), and the
// scroll position. The selection handlers hear nothing: not a reload, the form beside
// the list stays as it is.
void RefillKeepingSelection(QTreeWidget *list, int idColumn, const std::function<void()> &fill);

// Keeps a list's columns within its width: whenever the list is resized (or asked, after
// its columns were sized to what they show), the given columns (texts whose whole is in
// their tooltips) give up width, evenly, down to floor pixels each, as far as the others
// overflow; they get it back as the list grows. So no horizontal scroll bar shows where
// a narrower text column can make room, whatever the screen's font.
void KeepColumnsInView(QAbstractItemView *view, const QList<int> &shrinkable, int floor);
// Call after the columns were sized anew: their widths now are what they give up from.
void ColumnsSized(QAbstractItemView *view);
