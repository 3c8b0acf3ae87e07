#pragma once

namespace grid {
class Sheet;
}

namespace records {

// Puts rows copied from a spreadsheet (tab-separated lines on the clipboard) into the grid, cell by cell over
// the visible columns. update: from the current row and column down, over the rows already there (new rows
// at the end); otherwise appended as new rows from column 1. Read-only cells are filled only when empty. Returns the
// number of lines taken; nothing when the grid is not editable.
int pasteClipboardRows(grid::Sheet &grid, bool update);

} // namespace records
