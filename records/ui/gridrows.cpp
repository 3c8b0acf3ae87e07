/*
 * Helpers for register grids that work on the grid model or on plain values, without a grid
 * control. Some translate column descriptions into the grid's own constants; the others swap two
 * rows, mark the rows with a given key, or join chosen keys into one string.
 */
#include "records/ui/gridrows.h"

#include "grid/sheetmodel.h"

namespace records {

// Meant for editable types only: ReadOnlyNumber has no case of its own, so passing a result in
// again would turn a number column into text.
int readOnlyTwin(int editType)
{
    switch (editType) {
    case grid::EditNumber:
        return grid::ReadOnlyNumber;
    case grid::EditDate:
        return grid::ReadOnlyDate;
    case grid::EditCheck:
        return grid::ReadOnlyCheck;
    default:
        return grid::ReadOnlyText;
    }
}

int gridEditType(CellEdit edit)
{
    switch (edit) {
    case CellEdit::LongText:
        return grid::EditLongText;
    case CellEdit::Number:
        return grid::EditNumber;
    case CellEdit::Date:
        return grid::EditDate;
    case CellEdit::Check:
        return grid::EditCheck;
    case CellEdit::List:
        return grid::EditList;
    case CellEdit::Text:
        // Text shares the final return with values outside the enum. With no default label, a
        // compiler can warn when a new CellEdit has no case.
        break;
    }
    return grid::EditText;
}

int gridAlignment(CellAlign align)
{
    switch (align) {
    case CellAlign::Centre:
        return grid::AlignCentre;
    case CellAlign::Right:
        return grid::AlignRight;
    case CellAlign::Left:
        break;
    }
    return grid::AlignLeft;
}

int MoveGridRow(grid::SheetModel &grid, int currentRow, bool up, int uniqueCol, bool sameLevel)
{
    const int rows = grid.Rows();
    if (currentRow < 1 || currentRow > rows)
        return currentRow;
    // The end rows wrap by trading places directly, and the rows between do not shift: in a grid
    // of 5, row 1 moved up swaps with row 5. In a grid of one row the target wraps back to the row
    // itself and nothing moves.
    int target = up ? currentRow - 1 : currentRow + 1;
    if (target < 1)
        target = rows;
    if (target > rows)
        target = 1;
    if (target == currentRow)
        return currentRow;
    if (sameLevel && grid.CellLevel(currentRow, 1) != grid.CellLevel(target, 1))
        return currentRow;

    const bool redraw = grid.Redraw();
    grid.setRedraw(false);
    for (int col = 1; col <= grid.Columns(); ++col) {
        // Halfway through the swap both rows hold the target's text, which a unique column would
        // not allow, so the rule is lifted for this column and put back afterwards.
        const bool unique = grid.ColumnUnique(col);
        if (unique)
            grid.setColumnUnique(col, false);
        const QString text = grid.CellText(currentRow, col);
        const QString key = grid.CellKey(currentRow, col);
        const int data = grid.CellData(currentRow, col);
        grid.setCellText(currentRow, col, grid.CellText(target, col));
        grid.setCellKey(currentRow, col, grid.CellKey(target, col));
        grid.setCellData(currentRow, col, grid.CellData(target, col));
        grid.setCellText(target, col, text);
        grid.setCellKey(target, col, key);
        grid.setCellData(target, col, data);
        if (unique)
            grid.setColumnUnique(col, true);
    }
    const QString rowKey = grid.RowKey(currentRow);
    const qint64 rowData = grid.RowData(currentRow);
    grid.setRowKey(currentRow, grid.RowKey(target));
    grid.setRowData(currentRow, grid.RowData(target));
    grid.setRowKey(target, rowKey);
    grid.setRowData(target, rowData);
    if (uniqueCol > 0)
        grid.setColumnUnique(uniqueCol, true);
    // Restores the earlier state instead of switching redraw on, so a caller that had turned it
    // off keeps it off.
    grid.setRedraw(redraw);
    return target;
}

int HighlightGridRow(grid::SheetModel &grid, const QString &key, int col, const QFont &boldFont)
{
    // Without this, an empty key would match the rows that have no key. Marks from an earlier call
    // are not removed here.
    if (key.isEmpty())
        return 0;
    int last = 0;
    for (int row = 1; row <= grid.Rows(); ++row) {
        const QString value = col == 0 ? grid.RowKey(row) : grid.CellKey(row, col);
        if (value != key)
            continue;
        grid.setCellSelected(row, 3, true);
        grid.setRowFont(row, boldFont);
        grid.setRowBackColor(row, kHighlightColor);
        last = row;
    }
    return last;
}

QString GetCheckedKeys(const QList<ComboChoice> &items, bool multiSelect, int listIndex)
{
    QString out = QStringLiteral(",");
    if (multiSelect) {
        for (const ComboChoice &item : items) {
            if (item.checked)
                out += item.key + QLatin1Char(',');
        }
    } else if (listIndex > 0 && listIndex < items.size() && items.at(listIndex).level == 0) {
        // With levels 0, 0, 1, 1, 0 and keys A, B, c, d, E, index 1 gives ",c,d," and index 0
        // gives ",A,".
        for (int i = listIndex + 1; i < items.size() && items.at(i).level != 0; ++i)
            out += items.at(i).key + QLatin1Char(',');
    } else if (listIndex >= 0 && listIndex < items.size()) {
        out += items.at(listIndex).key + QLatin1Char(',');
    }
    // Two characters arise when the one chosen key is empty (",,"). When nothing is chosen the
    // result is a single "," and is returned as such, so callers cannot test for emptiness alone.
    return out.size() == 2 ? QString() : out;
}

} // namespace records
