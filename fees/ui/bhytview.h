#pragma once

#include <memory>

#include <QList>

#include "fees/bhyt.h"

namespace grid {
class FillScope;
class SheetModel;
}

namespace fees::bhyt {

// Lays the insurance list out in the window's grid: the thirteen read-only columns, then one row per line,
// keyed by the student code so the basket tools can take it.
class BhytView
{
public:
    explicit BhytView(grid::SheetModel &grid);
    ~BhytView();

    // The columns, read-only; copying when the user may print.
    void setUp(bool copyRight);
    // The rows as the read hands them over: begin empties the grid and holds its drawing, add lays one row out,
    // finish (or the view's end) lets the grid draw again. The caption is set by the caller.
    void begin();
    void add(const BhytRow &row);
    void finish();
    // The rows, replacing what the grid held: begin, each row, finish.
    void show(const QList<BhytRow> &rows);

private:
    grid::SheetModel &m_grid;
    std::unique_ptr<grid::FillScope> m_fill;
};

} // namespace fees::bhyt
