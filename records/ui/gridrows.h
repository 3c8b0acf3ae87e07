#pragma once

#include <QFont>
#include <QList>
#include <QString>

#include "grid/sheetmodel.h"
#include "records/registerrows.h"

namespace records {

// The read-only edit type of a column's editable one (number, date, tick, else text).
int readOnlyTwin(int editType);

// The grid column of each register field, by its key (0 when the grid has none).
template <class Field>
QList<int> fieldColumns(const grid::SheetModel &grid, const QList<Field> &fields)
{
    QList<int> out;
    out.reserve(fields.size());
    for (const Field &field : fields)
        out.append(grid.ColumnIndex(field.key));
    return out;
}

// The grid's edit type and alignment of a register column's.
int gridEditType(CellEdit edit);
int gridAlignment(CellAlign align);

// The highlight colour of a found row (8454016, light green).
constexpr int kHighlightColor = 8454016;

// The answer of a command that acts on ticked rows when none is ticked.
inline constexpr const char *kNothingTicked = "Chưa chọn hồ sơ nào.";

// MoveGridRow: swaps the current row with the one above (up) or below, wrapping at the ends: texts, keys and
// item data of every column, then the row keys and record IDs. Unique columns let the swap through. With
// sameLevel, rows of different levels (column 1) are not swapped. uniqueCol > 0 turns that column unique
// afterwards. Returns the row that is current afterwards (the target), or currentRow when nothing moved.
// Check marks, visibility, colours and fonts stay with the row position.
int MoveGridRow(grid::SheetModel &grid, int currentRow, bool up, int uniqueCol, bool sameLevel);

// HighlightGridRow: every row whose value (RowKey for col 0, else CellKey of col) equals key gets its cell in
// column 3 selected, the bold list font and the highlight colour. Returns the last such row, 0 when none.
int HighlightGridRow(grid::SheetModel &grid, const QString &key, int col, const QFont &boldFont);

// One item of a combo as GetCheckedKeys reads it.
struct ComboChoice
{
    QString key;
    int level = 0;
    bool checked = false;
};

// GetCheckedKeys: "," then each chosen key followed by ",". Multi-select: the ticked items in list order.
// Otherwise a current group header (level 0, not the first item) chooses the items after it up to the next
// header; any other current item chooses itself. A result of exactly two characters becomes "".
QString GetCheckedKeys(const QList<ComboChoice> &items, bool multiSelect, int listIndex);

} // namespace records
