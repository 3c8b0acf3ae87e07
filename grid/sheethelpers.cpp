/*
 * Sets captions, totals and column widths on a filled SheetModel through its public methods,
 * keeping no state between calls. The sums walk the rows upwards, pick them by the level in column
 * 1 and write the result as cell text, so rows and levels must be in place first. Column sizing
 * tests the headers as they stand, so captions have to be loaded before it.
 */
#include "grid/sheethelpers.h"

#include "core/config.h"
#include "core/numberformat.h"
#include "grid/sheetmodel.h"

namespace grid {

QString ColCaptionKey(const QString &windowName, const QString &gridName, const QString &columnKey)
{
    return QStringLiteral("ingrid") + windowName + gridName + columnKey;
}

core::Status LoadColCaption(SheetModel &grid, const core::Config &config, const QString &windowName)
{
    grid.setHeaderBackColor(CaptionHeaderBackColor);
    QStringList keys;
    for (int c = 1; c <= grid.Columns(); ++c)
        keys << ColCaptionKey(windowName, grid.Name(), grid.ColumnKey(c));
    const auto captions = config.GetConfigsShared(keys);
    if (!captions.ok())
        return captions.error();
    for (int c = 1; c <= grid.Columns(); ++c) {
        // The answers are read in the order of the keys: column c finds its text at c - 1.
        if (!captions.value().at(c - 1).isEmpty())
            grid.setColumnHeader(c, captions.value().at(c - 1));
    }
    return {};
}

void SumCol(SheetModel &grid, int column, int level, int firstRow)
{
    const int last = grid.Rows();
    if (last < 1)
        return;
    double sum = 0;
    for (int r = last - 1; r >= firstRow && r >= 1; --r)
        if (grid.CellLevel(r, 1) == level)
            sum += grid.CellValue(r, column);
    grid.setCellText(last, column, core::generalNumber(sum));
}

void SumGroup(SheetModel &grid, int column, int level)
{
    double sum = 0;
    for (int r = grid.Rows(); r >= 1; --r) {
        if (grid.IsTotalRow(r))
            continue;
        const int rowLevel = grid.CellLevel(r, 1);
        if (rowLevel == level)
            sum += grid.CellValue(r, column);
        else if (rowLevel < level && sum != 0) {
            // With level 16, rows of levels 1, 16, 16 and details of 5 and 7 gather 7 + 5, and row
            // 1 receives 12.
            grid.setCellText(r, column, core::generalNumber(sum));
            sum = 0;
        }
    }
}

void AutoSizeCols(SheetModel &grid, int margin, int lastRow)
{
    const bool redraw = grid.Redraw();
    grid.setRedraw(false);
    grid.AutoFitColumns(2, grid.Columns(), lastRow);
    for (int c = 2; c <= grid.Columns(); ++c) {
        // Margin first: the 3 set below for an empty header must stay final.
        grid.setColumnWidth(c, grid.ColumnWidth(c) + margin);
        if (grid.ColumnHeader(c).isEmpty())
            grid.setColumnWidth(c, 3);
    }
    grid.setRedraw(redraw);
}

} // namespace grid
