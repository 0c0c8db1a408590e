#pragma once

#include <QGroupBox>

#include <functional>

class QAbstractItemView;
class QLabel;
class QLineEdit;
class QPushButton;

// The "列表操作" group beside a paged list, and the paging rule both paged lists share:
// 20 rows a page, pages counted from 1, the page box and the position label
// ("第 3 / 9,799 页 · 共 195,980 条"). The page that owns it runs its loader after each
// button; the loader keeps the index on a page that exists (clampTo), so the box, the
// label and the list always agree.
class PagingBox : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int PageSize = 20;

    // Object names of the controls, for example btnPlPageOne ... lblProductTotal.
    struct Names {
        QString group, first, previous, next, page, go, total;
    };
    PagingBox(const Names &names, QWidget *parent = nullptr);

    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int index) { m_pageIndex = index; }
    int total() const { return m_total; }

    // The buttons' rules for the page index.
    void first() { m_pageIndex = 1; }
    void previous() { m_pageIndex = m_pageIndex - 1 >= 1 ? m_pageIndex - 1 : 1; }
    void next();
    void go();  // the page box's integer, or 1 when it holds none

    // The loader's step between its count and its page query: a page below 1 is the
    // first, one past the last is the last (an empty list has one empty page).
    void clampTo(int total);
    static int pageCount(int total);
    // The loader's last steps: remember the total, show the index and the label.
    void showLoaded(int total);

    // The page keys in scope, as the buttons' tooltips name them: Ctrl+Home the first page
    // and, unless the list's window binds them itself, Ctrl+PgUp and Ctrl+PgDn.
    void bindKeys(QWidget *scope, bool turningToo);

    QLineEdit *pageBox() const { return m_page; }
    QLabel *totalLabel() const { return m_total_label; }

signals:
    void firstClicked();
    void previousClicked();
    void nextClicked();
    void goClicked();

private:
    int m_pageIndex = 1;
    int m_total = 0;
    QLineEdit *m_page = nullptr;
    QLabel *m_total_label = nullptr;
};

// The reload of a paged list, the same on every list tab: the list emptied without a
// selection signal, the form back to a new record (a save then cannot rewrite one no
// longer on screen), the page kept within the rows there are, the page filled and its
// position shown. count gives the number of rows; fill adds those of a page.
void ReloadPagedList(QAbstractItemView *list, PagingBox *paging,
                     const std::function<void()> &startNew, const std::function<int()> &count,
                     const std::function<void(int page)> &fill);
