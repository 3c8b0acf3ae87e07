#pragma once

#include <QList>

#include "fees/feestats.h"

namespace grid {
class SheetModel;
}

namespace fees {

// Lays the fee statistics out in the window's grid: unit rows bold on their colour at the group level, their
// classes below at the detail level (keyed by the class code), the total row last without a check box.
class FeeStatsView
{
public:
    explicit FeeStatsView(grid::SheetModel &grid)
        : m_grid(grid)
    {
    }

    // The six read-only columns, the amounts sorting as numbers, row check boxes, editing and copying as the
    // user's rights for the window allow.
    void setUp(int rights);
    // The rows, replacing what the grid held (none: the grid is emptied).
    void show(const QList<FeeStatsRow> &rows);

private:
    grid::SheetModel &m_grid;
};

} // namespace fees
