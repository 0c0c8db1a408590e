#include "CustomerChoice.h"

#include "Pinyin.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QCompleter>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>

#include <map>

namespace {

constexpr int kOfferRole = Qt::UserRole + 1;
constexpr int kShortRole = Qt::UserRole + 2;
// The customer's full and short names' pinyin search keys, made once a list is set.
constexpr int kFullKeyRole = Qt::UserRole + 3;
constexpr int kShortKeyRole = Qt::UserRole + 4;

// The offers: the combo box's own entries, shown and matched by their offer text and
// taken as their full name, so the completer and the combo box name the same row.
class OfferModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override {
        if (role == Qt::DisplayRole) {
            return QIdentityProxyModel::data(index, kOfferRole);
        }
        if (role == Qt::EditRole) {
            return QIdentityProxyModel::data(index, Qt::DisplayRole);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// The offers that what is typed finds: in the offer's text, in any case, or in the
// customer's full or short name by pinyin ("hf", "hengfeng", "恒f").
class OfferFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setTyped(const QString &typed) {
        m_typed = typed.trimmed();
        m_pinyin = Pinyin::Matcher(m_typed);
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override {
        if (m_typed.isEmpty()) {
            return true;
        }
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        return index.data(Qt::DisplayRole).toString().contains(m_typed, Qt::CaseInsensitive) ||
               (m_pinyin.active() && (m_pinyin.matchesKey(index.data(kFullKeyRole).toString()) ||
                                      m_pinyin.matchesKey(index.data(kShortKeyRole).toString())));
    }

private:
    QString m_typed;
    Pinyin::Matcher m_pinyin{QString()};
};

// Matches and shows the offer text, and takes an offer as the customer's full name.
class OfferCompleter : public QCompleter {
public:
    using QCompleter::QCompleter;
    QString pathFromIndex(const QModelIndex &index) const override {
        return index.data(Qt::EditRole).toString();
    }
};

// The combo box's row of an index of a model proxied (any number of times) over it.
int sourceRow(QModelIndex index) {
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model())) {
        index = proxy->mapToSource(index);
    }
    return index.row();
}

}  // namespace

CustomerChoice::CustomerChoice(QWidget *parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setPlaceholderText(QStringLiteral("输入客户名称的任意部分"));
    auto *offers = new OfferModel(this);
    offers->setSourceModel(model());
    auto *filter = new OfferFilter(this);
    filter->setSourceModel(offers);
    // The filter chooses the offers (by text and by pinyin); the completer shows them all.
    auto *completer = new OfferCompleter(filter, this);
    completer->setCompletionRole(Qt::DisplayRole);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer->setMaxVisibleItems(12);
    setCompleter(completer);
    // What the operator chose: an offer taken, or an entry reached with the arrows. The
    // combo box itself also picks the first entry whose text equals a typed name, which
    // is no choice where two customers share that name.
    connect(completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this](const QModelIndex &index) { m_chosenRow = sourceRow(index); });
    connect(lineEdit(), &QLineEdit::textEdited, this,
            [this, filter, completer](const QString &text) {
                m_chosenRow = -1;
                filter->setTyped(text);
                // The line edit opened the offers before the filter heard the text: shown anew,
                // or closed when nothing is found or nothing typed.
                if (text.trimmed().isEmpty() || filter->rowCount() == 0) {
                    completer->popup()->hide();
                } else {
                    completer->complete();
                }
            });
    // A whole short name, once the operator moves on, shows as the full name it chose.
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const int cid = chosenCid();
        const int row = cid == 0 ? -1 : findData(cid);
        if (row >= 0 && currentText().trimmed() != itemText(row)) {
            setCurrentIndex(row);
            m_chosenRow = row;
        }
    });
}

QString CustomerChoice::offerText(const TCustomer &customer, bool nameShared) {
    QStringList extra;
    if (!customer.cname_short.isEmpty() && customer.cname_short != customer.cname_full) {
        extra << customer.cname_short;
    }
    if (nameShared) {
        extra << (customer.phone.isEmpty() ? QStringLiteral("编号%1").arg(customer.cid)
                                           : customer.phone);
    }
    return extra.isEmpty() ? customer.cname_full
                           : customer.cname_full + QStringLiteral("（") +
                                 extra.join(QStringLiteral("，")) + QStringLiteral("）");
}

void CustomerChoice::setCustomers(const std::vector<TCustomer> &customers) {
    std::map<QString, int> names;
    for (const TCustomer &c : customers) {
        ++names[c.cname_full];
    }
    clear();
    for (const TCustomer &c : customers) {
        addItem(c.cname_full, c.cid);
        const int row = count() - 1;
        setItemData(row, offerText(c, names[c.cname_full] > 1), kOfferRole);
        setItemData(row, c.cname_short, kShortRole);
        setItemData(row, Pinyin::SearchKey(c.cname_full), kFullKeyRole);
        setItemData(row, Pinyin::SearchKey(c.cname_short), kShortKeyRole);
    }
    clearChoice();
}

void CustomerChoice::refreshCustomers(const std::vector<TCustomer> &customers) {
    const int cid = chosenCid();
    const QString typed = currentText();
    const int cursor = lineEdit() ? lineEdit()->cursorPosition() : 0;
    const QSignalBlocker quiet(this);
    setCustomers(customers);
    if (cid != 0 && findData(cid) >= 0) {
        choose(cid);
    } else {
        setEditText(typed);
    }
    if (lineEdit() && currentText() == typed) {
        lineEdit()->setCursorPosition(cursor);
    }
}

int CustomerChoice::chosenCid() const {
    const QString typed = currentText().trimmed();
    if (typed.isEmpty()) {
        return 0;
    }
    // The entry taken from the offers or reached with the arrows, while the text is still
    // its name (two customers may share it: the entry tells which).
    if (m_chosenRow >= 0 && m_chosenRow < count() && itemText(m_chosenRow) == typed) {
        return itemData(m_chosenRow).toInt();
    }
    // Else the text must name exactly one customer, by full or short name.
    int found = 0;
    for (int row = 0; row < count(); ++row) {
        if (itemText(row) == typed || itemData(row, kShortRole).toString() == typed) {
            const int cid = itemData(row).toInt();
            if (found != 0 && found != cid) {
                return 0;
            }
            found = cid;
        }
    }
    return found;
}

void CustomerChoice::keyPressEvent(QKeyEvent *event) {
    QComboBox::keyPressEvent(event);
    // Up, Down, Page Up and Page Down step through the entries: the one reached is chosen.
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            m_chosenRow = currentIndex();
            break;
        default:
            break;
    }
}

void CustomerChoice::choose(int cid) {
    const int row = cid == 0 ? -1 : findData(cid);
    setCurrentIndex(row);
    m_chosenRow = row;
    if (row < 0) {
        clearEditText();
    }
}
