/*
 * Remembers the current cell and scroll position of a grid, runs a refill that must be complete
 * when read returns, and restores them.
 */
#include "shell/ui/sheetplace.h"

#include <QScrollBar>
#include <QTableView>

#include "grid/ui/sheet.h"

namespace shell {

void readAgainInPlace(grid::Sheet &sheet, const std::function<void()> &read)
{
    const int row = sheet.Row();
    const int col = sheet.Col();
    // Rows count from 1. The key is taken before read() replaces the rows.
    const QString key = row > 0 && row <= sheet.Rows() ? sheet.RowKey(row) : QString();
    QTableView *view = sheet.view();
    const int down = view ? view->verticalScrollBar()->value() : 0;
    const int across = view ? view->horizontalScrollBar()->value() : 0;
    read();
    int again = key.isEmpty() ? 0 : sheet.FindRow(key);
    // If the key is gone, old row 7 is used again in a list of 12 rows, but in one of 5 no cell is
    // set.
    if (again == 0 && row > 0 && row <= sheet.Rows())
        again = row;
    if (again > 0) {
        sheet.setRow(again);
        if (col > 0 && col <= sheet.Columns())
            sheet.setCol(col);
    }
    // Scrolling comes last, because setting the current cell may move the view. A scroll bar
    // limits a value beyond its new range.
    if (view) {
        view->verticalScrollBar()->setValue(down);
        view->horizontalScrollBar()->setValue(across);
    }
}

} // namespace shell
