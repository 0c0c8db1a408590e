/*
 * Sets up the tree and table lists of the forms: builds them, reports selection changes, sorts by
 * header click, refills rows and keeps columns within the visible width. The helpers hang their
 * connections and helper objects on the list itself, so these end with it. Selection handlers are
 * tied to the selection model the list has when they are connected, and a refill silences that
 * same model while it works. Column fitting remembers the wanted widths and must be told when code
 * sets new ones.
 */
#include "ListViews.h"

#include "HandlerGuard.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

int NumberColumnWidth(const QAbstractItemView *view, const QString &widest) {
    // The item view draws its text inside the focus frame's margin on each side.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // With a style margin of 2, margin is 3, and a text 40 pixels wide gets 40 + 6 + 2 = 48.
    return view->fontMetrics().horizontalAdvance(widest) + 2 * margin + 2;
}

// Each pair is a caption and a width in pixels; width 0 keeps the column but hides it, so its text
// can still be read, as a row's id for instance.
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
    // Qt stretches a tree's last column by default, which would compete with the one chosen below.
    list->header()->setStretchLastSection(false);
    // The widest column (a name) takes what the window has beyond the others' widths, so
    // the list fills its room without a horizontal scroll bar at the window's smallest.
    int widest = -1;
    for (int i = 0; i < int(columns.size()); ++i) {
        if (columns[i].second == 0) {
            list->setColumnHidden(i, true);
        } else {
            list->setColumnWidth(i, columns[i].second);
            // The strict comparison keeps the first of equally wide columns: widths 0, 80, 200,
            // 200 hide column 0 and stretch column 2. With no visible column, widest stays -1 and
            // none stretches.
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

// The connection keeps a reference to prompter and the bare handlerName pointer, so both must
// outlive the list. Connect after the list has its model, since setting another model brings a new
// selection model.
void OnRowSelection(QAbstractItemView *list, Prompter &prompter, const char *handlerName,
                    std::function<void(int row, bool selected)> handler) {
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, list,
                     [&prompter, handlerName, handler = std::move(handler)](
                         const QItemSelection &selected, const QItemSelection &deselected) {
                         RunHandler(prompter, handlerName, [&] {
                             // Deselected rows are reported before selected ones, so a handler
                             // that clears on false and fills on true ends with the new row's
                             // state. An exception from one row skips the remaining rows of that
                             // change.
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

// Unlike OnRowSelection, this calls update once per change, without rows and outside RunHandler.
void FollowSelection(QAbstractItemView *list, std::function<void()> update) {
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, list,
                     [update = std::move(update)] { update(); });
}

// The constructor appends the item to the list, which then owns it. The tooltips keep a text
// readable where its column is too narrow.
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
    // Shared, because the connected lambda is const and the order must last from one click to the
    // next.
    auto order = std::make_shared<Order>();
    QObject::connect(
        header, &QHeaderView::sectionClicked, list,
        [header, order, sortable = std::move(sortable), sort = std::move(sort)](int column) {
            if (!sortable(column)) {
                // Qt has already moved the indicator to the clicked column, so it goes back to the
                // order in force. Before the first sort there is none to restore.
                if (order->column >= 0) {
                    header->setSortIndicator(order->column, order->descending ? Qt::DescendingOrder
                                                                              : Qt::AscendingOrder);
                }
                return;
            }
            // Must be worked out before column is overwritten. Clicking 2, 2, 3 gives ascending,
            // descending, then ascending again on 3.
            order->descending = order->column == column && !order->descending;
            order->column = column;
            header->setSortIndicatorShown(true);
            header->setSortIndicator(column,
                                     order->descending ? Qt::DescendingOrder : Qt::AscendingOrder);
            sort(column, order->descending);
        });
}

// Rows are matched by their text in idColumn, which should be unique, since the search does not
// stop at the first match. The ids are read before clear() deletes the items. Only the first
// selected row is kept, and an empty id matches nothing.
void RefillKeepingSelection(QTreeWidget *list, int idColumn, const std::function<void()> &fill) {
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    const QString selectedId = selected.isEmpty() ? QString() : selected.first()->text(idColumn);
    const QString currentId = list->currentItem() ? list->currentItem()->text(idColumn) : QString();
    const int scrolled = list->verticalScrollBar()->value();
    // Selection handlers stay silent during the refill, even when the selected row is gone; the
    // caller must update what depends on it.
    const QSignalBlocker quiet(list->selectionModel());
    list->clear();
    fill();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        const QString id = item->text(idColumn);
        if (!currentId.isEmpty() && id == currentId) {
            // NoUpdate moves the current row without selecting it, as the two may differ.
            list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        }
        if (!selectedId.isEmpty() && id == selectedId) {
            item->setSelected(true);
        }
    }
    list->verticalScrollBar()->setValue(scrolled);
    // With its signals blocked, the selection model cannot prompt the view to repaint.
    list->viewport()->update();
}

namespace {

// The columns' own widths (as last sized), and what they give up to fit the list.
class ColumnFit : public QObject {
public:
    // The columns must exist and have their wanted widths by now, as sized() records them at once.
    ColumnFit(QAbstractItemView *view, QList<int> shrinkable, int floor)
        : QObject(view), m_view(view), m_shrinkable(std::move(shrinkable)), m_floor(floor) {
        setObjectName(QStringLiteral("columnFit"));
        // The style's smallest section (wider with a wider font) would stop them sooner.
        header()->setMinimumSectionSize(std::min(header()->minimumSectionSize(), m_floor));
        view->viewport()->installEventFilter(this);
        sized();
    }
    void sized() {
        m_natural.clear();
        for (const int c : m_shrinkable) {
            m_natural << header()->sectionSize(c);
        }
        fit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_view->viewport() && event->type() == QEvent::Resize) {
            fit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QHeaderView *header() const {
        if (auto *tree = qobject_cast<QTreeView *>(m_view)) {
            return tree->header();
        }
        // The view must be a tree or a table; no other kind is handled.
        return qobject_cast<QTableView *>(m_view)->horizontalHeader();
    }
    // Starts from the recorded widths each time, so columns shrunk in a narrow window grow back in
    // a wider one.
    void fit() {
        QHeaderView *h = header();
        for (qsizetype n = 0; n < m_shrinkable.size(); ++n) {
            h->resizeSection(m_shrinkable[n], m_natural[n]);
        }
        // What the columns need: a stretching one only its least (its size now may be
        // stale, the header lays it out later).
        int used = 0;
        int last = -1;
        for (int logical = 0; logical < h->count(); ++logical) {
            if (!h->isSectionHidden(logical)) {
                // Compared by visual position, since columns may have been moved and the last ones
                // hidden.
                last = std::max(last, h->visualIndex(logical));
            }
        }
        for (int logical = 0; logical < h->count(); ++logical) {
            if (h->isSectionHidden(logical)) {
                continue;
            }
            const bool stretches = h->sectionResizeMode(logical) == QHeaderView::Stretch ||
                                   (h->stretchLastSection() && h->visualIndex(logical) == last);
            used += stretches ? h->minimumSectionSize() : h->sectionSize(logical);
        }
        int over = used - m_view->viewport()->width();
        // A pixel at a time from the widest of them, until it fits or none can give more.
        while (over > 0) {
            int widest = -1;
            for (qsizetype n = 0; n < m_shrinkable.size(); ++n) {
                const int size = h->sectionSize(m_shrinkable[n]);
                if (size > m_floor && (widest < 0 || size > h->sectionSize(m_shrinkable[widest]))) {
                    widest = int(n);
                }
            }
            if (widest < 0) {
                break;
            }
            const int column = m_shrinkable[widest];
            // A quarter of what the column has above the floor, at least 1 and no more than is
            // needed, so it never drops below the floor. Widths 200 and 120, floor 40, 50 over:
            // the first gives 40, then 10, ending at 150 and 120.
            const int give = std::min(over, std::max(1, (h->sectionSize(column) - m_floor) / 4));
            h->resizeSection(column, h->sectionSize(column) - give);
            over -= give;
        }
    }

    QAbstractItemView *m_view;
    QList<int> m_shrinkable;
    int m_floor;
    // Runs parallel to m_shrinkable: entry n is the wanted width of column m_shrinkable[n].
    QList<int> m_natural;
};

}  // namespace

// The view owns the new object. Call once per view: ColumnsSized reaches only one.
void KeepColumnsInView(QAbstractItemView *view, const QList<int> &shrinkable, int floor) {
    new ColumnFit(view, shrinkable, floor);
}

// Call after setting widths in code, otherwise the next resize brings the old ones back. Without a
// ColumnFit on the view it does nothing.
void ColumnsSized(QAbstractItemView *view) {
    if (auto *fit =
            view->findChild<ColumnFit *>(QStringLiteral("columnFit"), Qt::FindDirectChildrenOnly)) {
        fit->sized();
    }
}
