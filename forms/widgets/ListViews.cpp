#include "ListViews.h"

#include "HandlerGuard.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>

#include <memory>

int NumberColumnWidth(const QAbstractItemView *view, const QString &widest) {
    // The item view draws its text inside the focus frame's margin on each side.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return view->fontMetrics().horizontalAdvance(widest) + 2 * margin + 2;
}

QTreeWidget *MakeReportList(QWidget *parent, const QString &name, const QString &accessibleName,
                            const std::vector<std::pair<QString, int>> &columns) {
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setAccessibleName(accessibleName);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setColumnCount(int(columns.size()));
    QStringList captions;
    for (const auto &column : columns) {
        captions << column.first;
    }
    list->setHeaderLabels(captions);
    list->header()->setStretchLastSection(false);
    // The widest column (a name) takes what the window has beyond the others' widths, so
    // the list fills its room without a horizontal scroll bar at the window's smallest.
    int widest = -1;
    for (int i = 0; i < int(columns.size()); ++i) {
        if (columns[i].second == 0) {
            list->setColumnHidden(i, true);
        } else {
            list->setColumnWidth(i, columns[i].second);
            if (widest < 0 || columns[i].second > columns[size_t(widest)].second) {
                widest = i;
            }
        }
    }
    if (widest >= 0) {
        list->header()->setSectionResizeMode(widest, QHeaderView::Stretch);
    }
    return list;
}

void OnRowSelection(QAbstractItemView *list, Prompter &prompter, const char *handlerName,
                    std::function<void(int row, bool selected)> handler) {
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, list,
                     [&prompter, handlerName, handler = std::move(handler)](
                         const QItemSelection &selected, const QItemSelection &deselected) {
                         RunHandler(prompter, handlerName, [&] {
                             for (const auto &[selection, chosen] :
                                  {std::pair{&deselected, false}, {&selected, true}}) {
                                 for (const QItemSelectionRange &range : *selection) {
                                     for (int row = range.top(); row <= range.bottom(); ++row) {
                                         handler(row, chosen);
                                     }
                                 }
                             }
                         });
                     });
}

void FollowSelection(QAbstractItemView *list, std::function<void()> update) {
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, list,
                     [update = std::move(update)] { update(); });
}

QTreeWidgetItem *AddReportRow(QTreeWidget *list, const QStringList &texts) {
    auto *item = new QTreeWidgetItem(list, texts);
    for (int c = 0; c < texts.size(); ++c) {
        item->setToolTip(c, texts.at(c));
    }
    return item;
}

void OnHeaderSort(QTreeWidget *list, std::function<bool(int column)> sortable,
                  std::function<void(int column, bool descending)> sort) {
    QHeaderView *header = list->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    // Our own record of the order in force: Qt flips its indicator before it tells us
    // of the click.
    struct Order {
        int column = -1;
        bool descending = false;
    };
    auto order = std::make_shared<Order>();
    QObject::connect(
        header, &QHeaderView::sectionClicked, list,
        [header, order, sortable = std::move(sortable), sort = std::move(sort)](int column) {
            if (!sortable(column)) {
                if (order->column >= 0) {
                    header->setSortIndicator(order->column, order->descending ? Qt::DescendingOrder
                                                                              : Qt::AscendingOrder);
                }
                return;
            }
            order->descending = order->column == column && !order->descending;
            order->column = column;
            header->setSortIndicatorShown(true);
            header->setSortIndicator(column,
                                     order->descending ? Qt::DescendingOrder : Qt::AscendingOrder);
            sort(column, order->descending);
        });
}

void RefillKeepingSelection(QTreeWidget *list, int idColumn, const std::function<void()> &fill) {
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    const QString selectedId = selected.isEmpty() ? QString() : selected.first()->text(idColumn);
    const QString currentId = list->currentItem() ? list->currentItem()->text(idColumn) : QString();
    const int scrolled = list->verticalScrollBar()->value();
    const QSignalBlocker quiet(list->selectionModel());
    list->clear();
    fill();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        const QString id = item->text(idColumn);
        if (!currentId.isEmpty() && id == currentId) {
            list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        }
        if (!selectedId.isEmpty() && id == selectedId) {
            item->setSelected(true);
        }
    }
    list->verticalScrollBar()->setValue(scrolled);
    list->viewport()->update();
}
