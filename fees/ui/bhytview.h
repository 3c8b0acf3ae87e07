#pragma once

#include <QList>

#include "fees/bhyt.h"

namespace grid {
class SheetModel;
}

namespace fees::bhyt {

// Lays the insurance list out in the window's grid: the thirteen read-only columns, then one row per line,
// keyed by the student code so the basket tools can take it.
class BhytView
{
public:
    explicit BhytView(grid::SheetModel &grid)
        : m_grid(grid)
    {
    }

    // The columns, read-only; copying when the user may print.
    void setUp(bool copyRight);
    // The rows, replacing what the grid held; the caption is set by the caller.
    void show(const QList<BhytRow> &rows);

private:
    grid::SheetModel &m_grid;
};

} // namespace fees::bhyt
