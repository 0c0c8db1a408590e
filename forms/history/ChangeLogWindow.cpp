/*
 * Shows the change history in a dialog, with filters, paging and an export to Excel. The filter
 * widgets themselves hold the state: query() reads them anew for each load and each export, so
 * both follow what the user sees. A changed filter returns to the first page and loads, while the
 * paging buttons step the PagingBox and then load. The constructor only builds the window; rows
 * appear once LoadChanges is called or one of those signals arrives.
 */
#include "ChangeLogWindow.h"

#include "AppInfo.h"
#include "ChangeTexts.h"
#include "DateField.h"
#include "ExcelExport.h"
#include "HandlerGuard.h"
#include "Keys.h"
#include "ListViews.h"
#include "PageWidgets.h"
#include "PagingBox.h"
#include "Prompter.h"
#include "SearchBox.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Used by both the list and the export, so the two show a time in the same form, down to the
// second.
QString whenText(UnixTime at) {
    return DateTimeOfUnix(at).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

ChangeLogWindow::ChangeLogWindow(Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter) {
    // The name has to be set before the size is restored, because objectName() is the key under
    // which the size is read and saved.
    setObjectName(QStringLiteral("frmChangeLog"));
    setWindowTitle(WindowTitle(QStringLiteral("全部修改记录")));
    build();
    WindowPlacement::restoreSize(*this, objectName(), QSize(1000, 600));
    // QDialog emits finished after accept as well as reject, so the size is saved whether the
    // window is closed by the button or by Esc.
    connect(this, &QDialog::finished, this,
            [this] { WindowPlacement::saveSize(*this, objectName()); });
}

// Puts the dates and the kind on one widget, which build() adds to the search row as a single
// filter.
QWidget *ChangeLogWindow::buildFilters() {
    auto *filters = new QWidget(this);
    edtChangeLogFrom = new DateField(filters);
    edtChangeLogFrom->setObjectName(QStringLiteral("edtChangeLogFrom"));
    edtChangeLogTo = new DateField(filters);
    edtChangeLogTo->setObjectName(QStringLiteral("edtChangeLogTo"));
    cbChangeLogKind = new QComboBox(filters);
    cbChangeLogKind->setObjectName(QStringLiteral("cbChangeLogKind"));
    // -1 marks the choice of all kinds. query() takes any negative value as no filter, so no
    // HistoryKind may have a negative value.
    cbChangeLogKind->addItem(QStringLiteral("全部"), -1);
    // The kinds are listed by hand. A new HistoryKind can't be chosen as a filter until it is
    // added here.
    for (HistoryKind kind :
         {HistoryKind::Customer, HistoryKind::Product, HistoryKind::Order, HistoryKind::Item,
          HistoryKind::Receipt, HistoryKind::Loss, HistoryKind::Price, HistoryKind::Payment,
          HistoryKind::Import, HistoryKind::Setting, HistoryKind::Database}) {
        // The kind travels as item data and not as the position in the box, so the entries can be
        // reordered freely.
        cbChangeLogKind->addItem(HistoryKindText(kind), int(kind));
    }
    auto *row = new QHBoxLayout(filters);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(
        PageWidgets::makeBuddyLabel(filters, "lblChangeLogFrom", "起始日期：", edtChangeLogFrom));
    row->addWidget(edtChangeLogFrom);
    row->addWidget(
        PageWidgets::makeBuddyLabel(filters, "lblChangeLogTo", "截止日期：", edtChangeLogTo));
    row->addWidget(edtChangeLogTo);
    row->addWidget(
        PageWidgets::makeBuddyLabel(filters, "lblChangeLogKind", "类别：", cbChangeLogKind));
    row->addWidget(cbChangeLogKind);
    return filters;
}

void ChangeLogWindow::build() {
    m_search = new SearchBox(QStringLiteral("edtChangeLogSearch"),
                             QStringLiteral("btnChangeLogExport"), this);
    m_search->addFilter(buildFilters());
    // These seven columns must keep the order of the row built in LoadChanges; exportChanges
    // repeats their titles for the sheet.
    lvChangeLog =
        MakeReportList(this, QStringLiteral("lvChangeLog"), QStringLiteral("全部修改记录"),
                       {{QStringLiteral("时间"), 140},
                        {QStringLiteral("电脑"), 110},
                        {QStringLiteral("账户"), 80},
                        {QStringLiteral("类别"), 70},
                        {QStringLiteral("编号"), 60},
                        {QStringLiteral("操作"), 90},
                        {QStringLiteral("内容"), 420}});
    gbChangeLogList =
        new PagingBox({QStringLiteral("gbChangeLogList"), QStringLiteral("btnClPageOne"),
                       QStringLiteral("btnClPagePre"), QStringLiteral("btnClPageNext"),
                       QStringLiteral("edtClPage"), QStringLiteral("btnClPageGo"),
                       QStringLiteral("lblChangeLogTotal")},
                      this);
    gbChangeLogList->bindKeys(this, true);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setToolTip(QStringLiteral("关闭（Esc）"));
    // In a dialog, an auto-default button can be pressed by Enter from another field; without this
    // line, Enter in the search box could close the window.
    close->setAutoDefault(false);
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(lvChangeLog, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(gbChangeLogList);
    // The stretch takes up the free height and keeps the close button at the bottom, below the
    // paging box.
    side->addStretch(1);
    side->addWidget(close);
    listRow->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_search);
    layout->addLayout(listRow, 1);

    // Builds the handler for a paging button: the page moves first, then LoadChanges reads it. The
    // step is captured by value, since the handler is called long after build() has returned.
    const auto reload = [this](void (PagingBox::*step)()) {
        return [this, step] {
            (gbChangeLogList->*step)();
            RunHandler(m_prompter, "LoadChanges", [this] { LoadChanges(); });
        };
    };
    connect(gbChangeLogList, &PagingBox::firstClicked, this, reload(&PagingBox::first));
    connect(gbChangeLogList, &PagingBox::previousClicked, this, reload(&PagingBox::previous));
    connect(gbChangeLogList, &PagingBox::nextClicked, this, reload(&PagingBox::next));
    connect(gbChangeLogList, &PagingBox::goClicked, this, reload(&PagingBox::go));
    // A changed filter may leave fewer pages than the current page number, so the list goes back
    // to the first page before it loads.
    const auto fromFirstPage = [this] {
        gbChangeLogList->first();
        RunHandler(m_prompter, "LoadChanges", [this] { LoadChanges(); });
    };
    connect(m_search, &SearchBox::searchChanged, this, fromFirstPage);
    connect(edtChangeLogFrom, &DateField::dateChanged, this, fromFirstPage);
    connect(edtChangeLogTo, &DateField::dateChanged, this, fromFirstPage);
    // The signal carries the new index, which Qt drops because the handler takes no argument. It
    // is connected after buildFilters has filled the box, so adding the entries doesn't start a
    // load.
    connect(cbChangeLogKind, &QComboBox::currentIndexChanged, this, fromFirstPage);
    connect(m_search->exportButton(), &QPushButton::clicked, this,
            Guarded(m_prompter, "btnChangeLogExportClick", this, &ChangeLogWindow::exportChanges));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    m_search->leadsTo(lvChangeLog, this);
}

HistoryQuery ChangeLogWindow::query() const {
    HistoryQuery q;
    q.text = m_search->text();
    q.from = edtChangeLogFrom->date();
    q.to = edtChangeLogTo->date();
    const int kind = cbChangeLogKind->currentData().toInt();
    // The kind is set only for a real choice; with 全部 the data is -1 and q.kind keeps its initial
    // value.
    if (kind >= 0) {
        q.kind = HistoryKind(kind);
    }
    return q;
}

void ChangeLogWindow::LoadChanges() {
    // Taken once, so the count and the rows follow the same filters. The functions below hold it
    // by reference and must therefore be called before this method returns.
    const HistoryQuery q = query();
    ReloadPagedList(
        lvChangeLog, gbChangeLogList, [] {}, [&q] { return CountChanges(q); },
        [this, &q](int page) {
            for (const ChangeEntry &e : FindChanges(q, page, PagingBox::PageSize)) {
                // A record id of 0 or less leaves the 编号 cell blank, while 15 is shown as 15.
                AddReportRow(lvChangeLog,
                             {whenText(e.at), e.workstation, e.osUser, HistoryKindText(e.kind),
                              e.recordId > 0 ? QString::number(e.recordId) : QString(),
                              HistoryActionText(e.action), DescribeChanges(e)});
            }
        });
}

void ChangeLogWindow::exportChanges() {
    const HistoryQuery q = query();
    // The filters are copied into the function, so the export keeps those that stood when it was
    // started.
    ExportToExcel(this, m_prompter, QStringLiteral("修改记录"), [q] {
        Spreadsheet::Sheet sheet;
        sheet.name = QStringLiteral("修改记录");
        sheet.titles = {QStringLiteral("时间"), QStringLiteral("电脑"), QStringLiteral("账户"),
                        QStringLiteral("类别"), QStringLiteral("编号"), QStringLiteral("操作"),
                        QStringLiteral("内容")};
        // Counts all matching changes, since the export takes the whole result and not one page.
        sheet.moreRows = CountChanges(q);
        // The sheet is returned with this function inside it, so it needs its own copy of q.
        sheet.more = [q](const Spreadsheet::RowWriter &write) {
            ForEachChange(q, [&write](const ChangeEntry &e) {
                // The values must follow the order of the titles above. The id is written as a
                // number even when it is 0, where the list leaves the cell blank.
                return write({whenText(e.at), e.workstation, e.osUser, HistoryKindText(e.kind),
                              qint64(e.recordId), HistoryActionText(e.action), DescribeChanges(e)});
            });
        };
        return sheet;
    });
}
