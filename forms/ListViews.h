#pragma once

#include <QString>

#include <utility>
#include <vector>

class QTreeWidget;
class QWidget;

// A read-only list in report view: whole rows selected, one at a time, the given
// columns (a width of 0 hides a column).
QTreeWidget *MakeReportList(QWidget *parent, const QString &name, const QString &accessibleName,
                            const std::vector<std::pair<QString, int>> &columns);
