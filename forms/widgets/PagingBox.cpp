/*
 * Keeps the page number of a paged list and shows it with the total. A button click only emits a
 * signal; the number changes when the owner calls first, previous, next or go, and a reload then
 * brings it into range. ReloadPagedList runs that reload in a fixed order: empty the list, reset
 * the form, count, clamp, fill, show. Between a step and its reload the number may lie outside the
 * pages there are.
 */
#include "PagingBox.h"

#include "Keys.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <QLocale>

#include <algorithm>
#include <limits>

PagingBox::PagingBox(const Names &names, QWidget *parent)
    : QGroupBox(QStringLiteral("列表操作"), parent) {
    setObjectName(names.group);
    setFixedWidth(97);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    // Each call also appends to the layout, so the order of the calls is the order on screen; the
    // page box is added between the next and go buttons for that reason.
    auto button = [&](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setFixedSize(83, 25);
        b->setAutoDefault(false);
        layout->addWidget(b);
        return b;
    };
    QPushButton *firstButton = button(names.first, QStringLiteral("首页"));
    QPushButton *previousButton = button(names.previous, QStringLiteral("上一页"));
    QPushButton *nextButton = button(names.next, QStringLiteral("下一页"));
    // The keys the lists turn their pages with (bound by the list's own window).
    firstButton->setToolTip(QStringLiteral("首页（Ctrl+Home）"));
    previousButton->setToolTip(QStringLiteral("上一页（Ctrl+PgUp）"));
    nextButton->setToolTip(QStringLiteral("下一页（Ctrl+PgDn）"));
    m_page = new QLineEdit(this);
    m_page->setObjectName(names.page);
    m_page->setFixedSize(83, 25);
    m_page->setAccessibleName(QStringLiteral("页码"));
    layout->addWidget(m_page);
    QPushButton *goButton = button(names.go, QStringLiteral("跳转"));
    goButton->setToolTip(QStringLiteral("跳转到页码框中的页（在页码框中按 Enter）"));
    // The position wraps at its spaces rather than being cut; its text is what a screen
    // reader reads, the description says what it is.
    m_total_label = new QLabel(this);
    m_total_label->setObjectName(names.total);
    m_total_label->setFixedWidth(83);
    m_total_label->setWordWrap(true);
    m_total_label->setAccessibleDescription(QStringLiteral("记录位置"));
    layout->addWidget(m_total_label);
    layout->addStretch(1);

    connect(firstButton, &QPushButton::clicked, this, &PagingBox::firstClicked);
    connect(previousButton, &QPushButton::clicked, this, &PagingBox::previousClicked);
    connect(nextButton, &QPushButton::clicked, this, &PagingBox::nextClicked);
    connect(goButton, &QPushButton::clicked, this, &PagingBox::goClicked);
    // Enter in the page box jumps, as the operator expects of a "go to page" field.
    connect(m_page, &QLineEdit::returnPressed, this, &PagingBox::goClicked);
}

// The last page is not known here, so the step may go past it until clampTo pulls it back. The
// test only prevents overflow of the int.
void PagingBox::next() {
    if (m_pageIndex < std::numeric_limits<int>::max()) {
        ++m_pageIndex;
    }
}

// Rounds up: 40 rows give 59 / 20 = 2 pages, 41 give 60 / 20 = 3. The sum is done in 64 bits
// because a total near the int maximum would overflow.
int PagingBox::pageCount(int total) {
    return total <= 0 ? 1 : int((qint64(total) + PageSize - 1) / PageSize);
}

// pageCount is at least 1, which std::clamp relies on for its bounds. If page 3 held only row 41
// and that row is deleted, 40 rows remain and the index becomes 2.
void PagingBox::clampTo(int total) {
    m_pageIndex = std::clamp(m_pageIndex, 1, pageCount(total));
}

// Empty text, letters or a number too large for an int give page 1. A number such as -5 or 5000 is
// taken as it is and left to clampTo.
void PagingBox::go() {
    bool ok = false;
    const int index = m_page->text().trimmed().toInt(&ok);
    m_pageIndex = ok ? index : 1;
}

// Call it after clampTo, since the index is written to the box and label unchecked. It replaces
// whatever was typed in the box.
void PagingBox::showLoaded(int total) {
    m_total = total;
    m_page->setText(QString::number(m_pageIndex));
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Its two parts on lines of their own: a narrow box (a large scale) never breaks
    // inside "共 0 条".
    m_total_label->setText(QStringLiteral("第 %1 / %2 页\n共 %3 条")
                               .arg(chinese.toString(m_pageIndex),
                                    chinese.toString(pageCount(total)), chinese.toString(total)));
}

void ReloadPagedList(QAbstractItemView *list, PagingBox *paging,
                     const std::function<void()> &startNew, const std::function<int()> &count,
                     const std::function<void(int page)> &fill) {
    {
        // Removing a selected row would emit selection signals while the list is half emptied. The
        // block ends with this scope, so startNew and fill run with signals on.
        const QSignalBlocker quiet(list->selectionModel());
        list->model()->removeRows(0, list->model()->rowCount());
    }
    startNew();
    // One count serves both the clamp and the label, so the two agree even if the data changes
    // during the fill.
    const int total = count();
    paging->clampTo(total);
    fill(paging->pageIndex());
    paging->showLoaded(total);
}

void PagingBox::bindKeys(QWidget *scope, bool turningToo) {
    // The keys emit the buttons' own signals, so a handler connected to a click serves the key as
    // well.
    Keys::bindKey(scope, QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { emit firstClicked(); });
    if (turningToo) {
        Keys::bindKey(scope, QKeySequence(Qt::CTRL | Qt::Key_PageUp),
                      [this] { emit previousClicked(); });
        Keys::bindKey(scope, QKeySequence(Qt::CTRL | Qt::Key_PageDown),
                      [this] { emit nextClicked(); });
    }
}
