#pragma once

#include "Imports.h"

#include <QAbstractTableModel>

// The preview's rows as a table: the sheet's row, the verdict, what it means (the fields
// an update changes, an error's reason) and the row's values by field. A model, not a
// widget per cell: a preview of 100,000 rows costs what its texts cost.
class ImportPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    enum Column { ColRow = 0, ColVerdict, ColReason, ColFirstField };

    void setPreview(const ImportPreview *preview);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const ImportPreview *m_preview = nullptr;
};
