#pragma once

#include "ChangeLog.h"

#include <QDialog>

class DateField;
class PagingBox;
class Prompter;
class QComboBox;
class QTreeWidget;
class SearchBox;

// "全部修改记录": the whole change history, newest first, paged like the other lists,
// filtered by a text (the workstation, the account or a value), the days of the change
// and the kind of record, and exported to Excel as filtered.
class ChangeLogWindow : public QDialog {
    Q_OBJECT
public:
    explicit ChangeLogWindow(Prompter &prompter, QWidget *parent = nullptr);

    // Reads the page of the filters as they stand.
    void LoadChanges();
    void exportChanges();
    HistoryQuery query() const;

private:
    void build();
    QWidget *buildFilters();

    Prompter &m_prompter;
    SearchBox *m_search = nullptr;
    DateField *edtChangeLogFrom = nullptr;
    DateField *edtChangeLogTo = nullptr;
    QComboBox *cbChangeLogKind = nullptr;
    QTreeWidget *lvChangeLog = nullptr;
    PagingBox *gbChangeLogList = nullptr;
};
