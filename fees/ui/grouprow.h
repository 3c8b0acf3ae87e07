#pragma once

#include <QFont>

#include "grid/sheetmodel.h"

namespace fees {

// The light orange of a statistics list's group and total rows.
constexpr int kGroupRowColour = 16761024;

// A statistics list's group or total row: bold on the group colour.
inline void styleGroupRow(grid::SheetModel &grid, int row)
{
    QFont bold = grid.Font();
    bold.setBold(true);
    grid.setRowBackColor(row, kGroupRowColour);
    grid.setRowFont(row, bold);
}

} // namespace fees
