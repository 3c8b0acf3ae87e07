#pragma once

#include <QString>

#include "fees/thuhocphilist.h"

namespace grid {
class SheetModel;
}

namespace fees {

struct ReceiptStats;

// Columns of the receipt statistics list ("udethuHocPhi" layout, shared with the entry form's list).
// The statistics list has the receipt list's columns (column 2's key: the cashier).
namespace tkcol = listcol;

// The receipt statistics laid out in the window's grid.
class ReceiptStatsView
{
public:
    explicit ReceiptStatsView(grid::SheetModel &grid)
        : m_grid(grid)
    {
    }

    // SetupGridPhieu: the sixteen read-only columns (13 and 14 hidden), rows numbered by the grid, a total row,
    // row check boxes, copying by bit 8, and an empty bold total row "Tổng cộng".
    void SetupGridPhieu(int rights, const QString &studentCaption);

    // Empties the list (its columns stay), so that the next statistics are read into the memory it held.
    void clear();

    // Rebuilds the list, taking the receipts off the statistics as they are laid out: one row per receipt (level 0, row key the receipt id, column 1 the running number keyed
    // by mahs, column 2 keyed by the cashier) and, under a receipt whose read lines are not exactly one, one blue
    // italic detail row per line (level 16, same row key); then the bold total row "Tổng cộng" with the receipts'
    // amount (nothing when there is none). No row is left marked changed.
    void show(ReceiptStats stats);

private:
    grid::SheetModel &m_grid;
};

} // namespace fees
