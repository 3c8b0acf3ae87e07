#include "shell/ui/gridfit.h"

#include <algorithm>

#include <QFontMetrics>
#include <QTableView>

#include "grid/ui/sheet.h"

namespace shell {

void widenToContents(grid::Sheet &sheet, const QList<int> &columns, int widest)
{
    auto *view = static_cast<QAbstractItemView *>(sheet.view());
    for (int col : columns) {
        if (col < 1 || col > sheet.Columns())
            continue;
        // The view measures only the rows about the top (its header's resize precision): the shown row with the
        // column's longest text is measured too, so a longer text further down is not cut.
        int hint = view->sizeHintForColumn(col - 1);
        int longestRow = 0;
        qsizetype longest = 0;
        for (int row = 1; row <= sheet.Rows(); ++row) {
            const qsizetype length = sheet.CellText(row, col).size();
            if (length > longest && !sheet.view()->isRowHidden(row - 1)) {
                longest = length;
                longestRow = row;
            }
        }
        if (longestRow > 0)
            hint = std::max(hint, view->sizeHintForIndex(view->model()->index(longestRow - 1, col - 1)).width());
        // The need counts the row box and fold button, which the sheet adds to the first column's width itself.
        int needed = hint - (sheet.shownColumnWidth(col) - sheet.ColumnWidth(col));
        if (widest > 0)
            needed = std::min(needed, widest);
        if (needed > sheet.ColumnWidth(col))
            sheet.setColumnWidth(col, needed);
    }
}

void fitHeaderHeight(grid::Sheet &sheet)
{
    if (sheet.HeaderRows() != 1)
        return;
    // The header draws each caption 3 pixels in from the sides and 2 from the top and bottom.
    const QFontMetrics metrics(sheet.Font());
    int height = sheet.HeaderHeight();
    for (int col = 1; col <= sheet.Columns(); ++col) {
        if (!sheet.ColumnVisible(col))
            continue;
        const QRect room(0, 0, std::max(1, sheet.ColumnWidth(col) - 6), 10000);
        height = std::max(height, metrics.boundingRect(room, Qt::TextWordWrap, sheet.HeaderText(1, col)).height() + 4);
    }
    if (height != sheet.HeaderHeight())
        sheet.setHeaderHeight(height);
}

} // namespace shell
