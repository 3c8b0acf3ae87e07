#pragma once

#include <QString>

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace records {

// GetCheckedKeys over a combo: the ticked keys in multi-select mode, else the current item (or the items of a
// current group header); see records/ui/gridrows.h.
QString GetCheckedKeys(const grid::TxCombo &combo);

// HighlightGridRow over the grid control: marks the rows (bold list font "font2", highlight colour) and puts
// the cursor in column 3 of the last one. Returns that row, 0 when none has the key.
int HighlightGridRow(grid::Sheet &grid, const QString &key, int col = 0);

} // namespace records
