#pragma once

#include "SheetFile.h"

#include <QCoreApplication>

// Gathers the rows a reader finds, holding them to the limits: the first limit passed
// stops the reading with its reason. Internal to the readers.
class SheetBuilder {
public:
    explicit SheetBuilder(const SheetLimits &limits) : m_limits(limits) {}

    // A cell of the row being read (rows in order, cells in any order); false once a
    // limit is passed.
    bool cell(int rowNumber, int column, const QString &text) {
        if (text.isEmpty()) {
            return true;
        }
        if (column >= m_limits.columns) {
            return fail(tr("第 %1 行有内容超出了第 %2 列：一份清单用不了这么多列，文件可能不对。")
                            .arg(rowNumber)
                            .arg(m_limits.columns));
        }
        if (text.size() > m_limits.cellCharacters) {
            return fail(tr("第 %1 行 %2 列的内容超过 %3 个字，文件可能已损坏。")
                            .arg(rowNumber)
                            .arg(ColumnName(column))
                            .arg(m_limits.cellCharacters));
        }
        if (m_data.rows.empty() || m_data.rows.back().number != rowNumber) {
            if (int(m_data.rows.size()) >= m_limits.rows) {
                return fail(tr("文件超过 %1 行，一次最多导入 %2 行，请分成几个文件导入。")
                                .arg(m_limits.rows)
                                .arg(m_limits.rows - 1));
            }
            m_data.rows.push_back({rowNumber, {}});
        }
        QStringList &cells = m_data.rows.back().cells;
        while (cells.size() <= column) {
            cells << QString();
        }
        cells[column] = text;
        return true;
    }

    bool fail(const QString &problem) {
        if (m_problem.isEmpty()) {
            m_problem = problem;
        }
        return false;
    }
    bool failed() const { return !m_problem.isEmpty(); }

    SheetRead take(const QString &encoding = QString()) {
        if (failed()) {
            return {std::nullopt, m_problem};
        }
        if (m_data.rows.empty()) {
            return {std::nullopt, tr("文件中没有任何内容。")};
        }
        m_data.encoding = encoding;
        return {std::move(m_data), QString()};
    }

    static QString tr(const char *text) { return QCoreApplication::translate("SheetFile", text); }

private:
    SheetLimits m_limits;
    SheetData m_data;
    QString m_problem;
};
