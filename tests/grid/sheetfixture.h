#pragma once

#include <initializer_list>

#include <QString>
#include <QStringList>

#include "grid/sheetmodel.h"

namespace grid_testing {

inline QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Adds one text column per key (header = key) and returns nothing; a small grid built in code.
inline void addColumns(grid::SheetModel &m, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        m.AddColumn(s(key), s(key));
}

// Appends a row with the texts in columns 1, 2, ... and the row key.
inline int addRow(grid::SheetModel &m, std::initializer_list<const char *> texts, const char *key = "")
{
    const int row = m.AddRow(-1, s(key));
    int c = 1;
    for (const char *text : texts)
        m.setCellText(row, c++, s(text));
    return row;
}

// The texts of one column, top to bottom.
inline QStringList column(const grid::SheetModel &m, int col)
{
    QStringList out;
    for (int r = 1; r <= m.Rows(); ++r)
        out << m.CellText(r, col);
    return out;
}

} // namespace grid_testing
