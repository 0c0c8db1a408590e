// The customers tab's list: loaded, searched, sorted, paged as the operator scrolls,
// brought up to date after another workstation's change, and exported.
#include "CustomerPage.h"

#include "ExcelExport.h"
#include "HandlerGuard.h"
#include "ListQueries.h"
#include "LiveWrites.h"
#include "MainImages.h"
#include "SearchBox.h"
#include "umdlMain.h"

#include <QComboBox>
#include <QHash>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

void CustomerPage::LoadCustomers() {
    {
        const QSignalBlocker quiet(lvCustomers->selectionModel());
        lvCustomers->clear();
    }
    // The record shown may no longer be in the list: the form stands for a new customer,
    // so a save cannot silently rewrite one that is not on screen.
    startNewCustomer();
    SetCustomerActionState();
    // The orders tab's choice is emptied before the query, like this list: a failed
    // load must not leave old customers to choose from.
    emit customersLoaded({});
    // Every customer however old, by name in pinyin order for the choices of the other tabs.
    const std::vector<TCustomer> all = FindCustomers(QString(), 1, 0, CustomerSort::Name);
    emit customersLoaded(all);
    if (!SearchText(m_search->text()).isEmpty()) {
        showMatches();
        return;
    }
    // Without a search the list's first page is taken from every customer just read: no
    // second statement to a server for it, nor for the shared names.
    clearList();
    QHash<QString, int> fullNames;
    for (const TCustomer &c : all) {
        ++fullNames[c.cname_full];
    }
    QSet<QString> shared;
    for (auto name = fullNames.cbegin(); name != fullNames.cend(); ++name) {
        if (name.value() > 1) {
            shared.insert(name.key());
        }
    }
    // By name as read, or the newest first as a page of FindCustomers would give them.
    std::vector<TCustomer> shown = all;
    if (sortOrder() == CustomerSort::Newest) {
        std::sort(shown.begin(), shown.end(),
                  [](const TCustomer &a, const TCustomer &b) { return a.cid > b.cid; });
    }
    const auto pageEnd = shown.begin() + std::min<std::ptrdiff_t>(kGridPage, std::ssize(shown));
    m_loadedPages = 1;
    m_morePages = std::ssize(all) > kGridPage;
    addCustomerItems({shown.begin(), pageEnd}, shared);
}

CustomerSort CustomerPage::sortOrder() const {
    return cbCustomerSort->currentIndex() == 1 ? CustomerSort::Name : CustomerSort::Newest;
}

void CustomerPage::clearList() {
    {
        const QSignalBlocker quiet(lvCustomers->selectionModel());
        lvCustomers->clear();
    }
    m_loadedPages = 0;
    m_morePages = false;
    SetCustomerActionState();
}

void CustomerPage::showMatches() {
    clearList();
    loadNextPage();
}

void CustomerPage::loadNextPage() {
    const std::vector<TCustomer> customers =
        FindCustomers(m_search->text(), m_loadedPages + 1, kGridPage, sortOrder());
    ++m_loadedPages;
    m_morePages = int(customers.size()) == kGridPage;
    addCustomerItems(customers, SharedCustomerFullNames());
}

void CustomerPage::addCustomerItems(const std::vector<TCustomer> &customers,
                                    const QSet<QString> &sharedNames) {
    const QIcon icon = MainImages::icon(MainImages::Customer);
    for (const TCustomer &c : customers) {
        const QString name = DistinctCustomerName(c, sharedNames);
        auto *item = new QListWidgetItem(icon, name, lvCustomers);
        item->setData(Qt::UserRole, c.cid);
        item->setToolTip(name);
    }
}

bool CustomerPage::refreshShownRows() {
    const int pages = std::max(m_loadedPages, 1);
    const std::vector<TCustomer> customers =
        FindCustomers(m_search->text(), 1, pages * kGridPage, sortOrder());
    const auto idOf = [](const QListWidgetItem *item) {
        return item ? item->data(Qt::UserRole).toInt() : 0;
    };
    const QList<QListWidgetItem *> selected = lvCustomers->selectedItems();
    const int selectedId = selected.isEmpty() ? 0 : idOf(selected.first());
    const int currentId = idOf(lvCustomers->currentItem());
    const int scrolled = lvCustomers->verticalScrollBar()->value();
    {
        const QSignalBlocker quiet(lvCustomers->selectionModel());
        lvCustomers->clear();
        addCustomerItems(customers, SharedCustomerFullNames());
        for (int i = 0; i < lvCustomers->count(); ++i) {
            QListWidgetItem *item = lvCustomers->item(i);
            if (idOf(item) == currentId) {
                lvCustomers->setCurrentItem(item, QItemSelectionModel::NoUpdate);
            }
            item->setSelected(selectedId != 0 && idOf(item) == selectedId);
        }
    }
    m_loadedPages = pages;
    m_morePages = int(customers.size()) == pages * kGridPage;
    lvCustomers->verticalScrollBar()->setValue(scrolled);
    SetCustomerActionState();
    if (m_currentCustomerId != 0 && !IsRecordLive(DeletedKind::Customer, m_currentCustomerId)) {
        startNewCustomer();
        return true;
    }
    return false;
}

void CustomerPage::exportCustomers() {
    ExportToExcel(this, m_prompter, QStringLiteral("客户列表"),
                  [text = m_search->text(), sort = sortOrder()] {
                      Spreadsheet::Sheet sheet;
                      sheet.name = QStringLiteral("客户");
                      sheet.titles = {QStringLiteral("编号"),     QStringLiteral("公司全名"),
                                      QStringLiteral("公司简称"), QStringLiteral("联系人"),
                                      QStringLiteral("联系手机"), QStringLiteral("邮箱")};
                      for (const TCustomer &c : FindCustomers(text, 1, 0, sort)) {
                          sheet.rows.push_back({qint64(c.cid), c.cname_full, c.cname_short,
                                                c.contact, c.phone, c.email});
                      }
                      return sheet;
                  });
}
