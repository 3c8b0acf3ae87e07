#pragma once

#include <QString>

#include "core/result.h"

namespace core {
class Config;
}

namespace grid {

class SheetModel;

// The header colour used by LoadColCaption (light grey).
constexpr int CaptionHeaderBackColor = 14737632;

// The grid's header turns light grey and every column whose shared setting
// "ingrid" + windowName + grid.Name() + ColumnKey holds a non-empty text takes it as its ColumnHeader.
// Columns without a saved caption keep theirs. A failing read stops and returns the error.
core::Status LoadColCaption(SheetModel &grid, const core::Config &config, const QString &windowName);

// The name of the shared setting that keeps a user's caption of a column.
QString ColCaptionKey(const QString &windowName, const QString &gridName, const QString &columnKey);

// Writes into the last row's cell of the column the sum of CellValue over rows Rows()-1 down to firstRow
// whose column-1 level equals level, as text in the number's general form. The last row itself is never
// added; a grid with fewer rows than firstRow gets "0". A grid without rows is left alone.
void SumCol(SheetModel &grid, int column, int level, int firstRow);

// From the last row up to row 1: rows of exactly `level` add their CellValue to a running sum; a row of a
// lower level receives the sum (when it is not 0) as text and the sum restarts; deeper rows are passed over.
// With level 16 every group row gets the total of the detail rows under it; a group whose details sum to 0
// keeps its cell. The total row (Summary) is neither added nor written.
void SumGroup(SheetModel &grid, int column, int level);

// Fits columns 2 to the last to their contents and adds the margin (pixels); a column whose header is empty
// ends 3 pixels wide. Column 1 keeps its width. With lastRow above 0 only rows up to it are measured.
void AutoSizeCols(SheetModel &grid, int margin, int lastRow = 0);

} // namespace grid
