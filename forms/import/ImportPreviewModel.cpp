/*
 * Presents an ImportPreview to a table view: three fixed columns for row number, verdict and
 * reason, then one column per import field. The model holds a pointer and no copy, so the preview
 * has to outlive it or be replaced through setPreview. Without a preview the table is empty.
 */
#include "ImportPreviewModel.h"

#include <QBrush>
#include <QColor>

// Call it again after the preview's contents change, even with the same pointer: the reset is what
// makes attached views ask for rows and columns anew.
void ImportPreviewModel::setPreview(const ImportPreview *preview) {
    beginResetModel();
    m_preview = preview;
    endResetModel();
}

int ImportPreviewModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() || !m_preview ? 0 : int(m_preview->rows.size());
}

// The fields depend on the preview's kind and not on its rows, so a preview without rows still has
// its titles. Five fields give 3 + 5 = 8 columns.
int ImportPreviewModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() || !m_preview
               ? 0
               : ColFirstField + int(ImportFields(m_preview->kind).size());
}

QVariant ImportPreviewModel::data(const QModelIndex &index, int role) const {
    if (!m_preview || !index.isValid()) {
        return {};
    }
    const ImportRow &row = m_preview->rows[size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (index.column()) {
            case ColRow:
                return row.number;
            case ColVerdict:
                return ImportVerdictText(row.verdict);
            case ColReason:
                return row.reason;
            default:
                // Column 3 is field 0, column 4 is field 1. value() gives an empty result when the
                // row has fewer values than there are fields.
                return row.values.value(index.column() - ColFirstField);
        }
    }
    if (role == Qt::ForegroundRole && index.column() == ColVerdict) {
        switch (row.verdict) {
            case ImportVerdict::Add:
                return QBrush(QColor(0x1b, 0x7a, 0x2e));
            case ImportVerdict::Update:
                return QBrush(QColor(0x1a, 0x4f, 0xa3));
            case ImportVerdict::Skip:
                return QBrush(QColor(0x70, 0x70, 0x70));
            case ImportVerdict::Error:
                return QBrush(QColor(0xc0, 0x1c, 0x1c));
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() == ColRow) {
        return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !m_preview) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
        case ColRow:
            return QStringLiteral("行");
        case ColVerdict:
            return QStringLiteral("结果");
        case ColReason:
            return QStringLiteral("说明");
        default:
            return ImportFields(m_preview->kind)[size_t(section - ColFirstField)].name;
    }
}
