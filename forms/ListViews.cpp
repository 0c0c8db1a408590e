/*
 * Turns a tree widget into a flat, read-only table described by pairs of caption and width.
 */
#include "ListViews.h"

#include <QHeaderView>
#include <QTreeWidget>

QTreeWidget *MakeReportList(QWidget *parent, const QString &name, const QString &accessibleName,
                            const std::vector<std::pair<QString, int>> &columns) {
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setAccessibleName(accessibleName);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    // Lets Qt measure one row instead of each, so all rows must have the same height.
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A right click only emits customContextMenuRequested; a caller that wants a menu has to
    // connect to it.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setColumnCount(int(columns.size()));
    QStringList captions;
    for (const auto &column : columns) {
        captions << column.first;
    }
    list->setHeaderLabels(captions);
    list->header()->setStretchLastSection(false);
    for (int i = 0; i < int(columns.size()); ++i) {
        if (columns[i].second == 0) {
            // A hidden column keeps its index, so item data is addressed by position in columns
            // whether shown or not.
            list->setColumnHidden(i, true);
        } else {
            list->setColumnWidth(i, columns[i].second);
        }
    }
    return list;
}
