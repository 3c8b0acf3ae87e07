#pragma once

#include <algorithm>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

// The baseline of a grid fill: a bare table model of texts, filled inside one model reset, with nothing of the
// grid's own (keys, levels, colours, changed marks, unique columns, formats).
namespace benchbase {

class PlainModel final : public QAbstractTableModel
{
public:
    explicit PlainModel(int columns)
        : m_columns(columns)
    {
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || m_columns == 0 ? 0 : int(m_cells.size()) / m_columns;
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_columns; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return m_cells[size_t(index.row()) * size_t(m_columns) + size_t(index.column())];
    }

    // Texts are appended row by row, column by column; rows is a capacity hint.
    void beginFill(int rows)
    {
        beginResetModel();
        m_cells.clear();
        m_cells.reserve(size_t(std::max(0, rows)) * size_t(m_columns));
    }
    void append(QString text) { m_cells.push_back(std::move(text)); }
    void endFill() { endResetModel(); }

private:
    int m_columns;
    std::vector<QString> m_cells;
};

} // namespace benchbase
