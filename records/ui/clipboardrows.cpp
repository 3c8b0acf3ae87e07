/*
 * Pastes tab-separated clipboard lines into a grid, adding rows when the lines run past its end.
 */
#include "records/ui/clipboardrows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

#include "grid/sheettypes.h"
#include "grid/ui/sheet.h"

namespace records {

int pasteClipboardRows(grid::Sheet &grid, bool update)
{
    if (!grid.Editable())
        return 0;
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One past the last row makes the first line add a row of its own.
    int row = update && grid.Row() > 0 ? grid.Row() : grid.Rows() + 1;
    const int firstCol = update && grid.Col() > 0 ? grid.Col() : 1;
    int taken = 0;
    for (const QString &line : lines) {
        // Lines copied on Windows end in a carriage return, which would otherwise stick to the
        // last cell.
        const QStringList cells = QString(line).remove(QLatin1Char('\r')).split(QLatin1Char('\t'));
        if (row > grid.Rows())
            row = grid.AddRow();
        int col = firstCol;
        for (const QString &cell : cells) {
            // Hidden columns use up no cell: with column 2 hidden, two cells land in columns 1 and
            // 3.
            while (col <= grid.Columns() && !grid.ColumnVisible(col))
                ++col;
            if (col > grid.Columns())
                break;
            if (!grid::isReadOnlyType(grid.ColumnType(col)) || grid.CellText(row, col).isEmpty())
                grid.setCellText(row, col, cell.trimmed());
            ++col;
        }
        ++row;
        ++taken;
    }
    return taken;
}

} // namespace records
