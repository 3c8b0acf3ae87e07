// Column properties and formulas of the grid.
#include "grid/sheetmodel.h"

#include <algorithm>
#include <cmath>

#include "core/formulaset.h"
#include "core/numberformat.h"
#include "grid/sheetmodel_p.h"

namespace grid {

// Makes a getter for one column field. col gives a 1-based number, or 0 for a reference that names
// no column, and then the fallback is returned.
#define SHEET_COLUMN_GET(Type, Name, member, fallback)                                                                 \
    Type SheetModel::Name(ColumnRef ref) const                                                                         \
    {                                                                                                                  \
        const int c = col(ref);                                                                                        \
        return c ? d->columns[c - 1].member : fallback;                                                                \
    }

SHEET_COLUMN_GET(QString, ColumnKey, key, QString())
SHEET_COLUMN_GET(QString, ColumnHeader, header, QString())
SHEET_COLUMN_GET(bool, ColumnVisible, visible, false)
SHEET_COLUMN_GET(int, ColumnWidth, width, 0)
SHEET_COLUMN_GET(QString, ColumnFormat, format, QString())
SHEET_COLUMN_GET(QString, ColumnKind, kind, QString())
SHEET_COLUMN_GET(QString, ColumnTag, tag, QString())
SHEET_COLUMN_GET(int, ColumnSortType, sortType, SortText)
SHEET_COLUMN_GET(int, ColumnType, editType, EditText)
SHEET_COLUMN_GET(int, ColumnValueAlign, valueAlign, AlignLeft)
SHEET_COLUMN_GET(int, ColumnAlign, headerAlign, HeaderCentre)
SHEET_COLUMN_GET(int, ColumnBackColor, backColor, -1)
SHEET_COLUMN_GET(int, ColumnForeColor, foreColor, -1)
SHEET_COLUMN_GET(QString, ColumnFormula, formula, QString())
SHEET_COLUMN_GET(QString, ColumnField, field, QString())
SHEET_COLUMN_GET(bool, ColumnUnique, unique, false)
SHEET_COLUMN_GET(int, ColumnMaxLength, maxLength, 0)
SHEET_COLUMN_GET(int, ColumnPosition, position, 0)

#undef SHEET_COLUMN_GET

void SheetModel::setColumnKey(ColumnRef ref, const QString &key)
{
    if (const int c = col(ref)) {
        d->columns[c - 1].key = key;
        // The index from key to column no longer matches and has to be built again before the next
        // look-up by key.
        d->keyIndexValid = false;
    }
}

void SheetModel::setColumnHeader(ColumnRef ref, const QString &header)
{
    if (const int c = col(ref)) {
        d->columns[c - 1].header = header;
        touchColumns(c);
    }
}

void SheetModel::setColumnVisible(ColumnRef ref, bool visible)
{
    // Skips the layout work when nothing changes.
    if (const int c = col(ref); c && d->columns[c - 1].visible != visible) {
        d->columns[c - 1].visible = visible;
        touchColumns(c);
    }
}

void SheetModel::setColumnWidth(ColumnRef ref, int width)
{
    if (const int c = col(ref)) {
        // A negative width is stored as 0.
        d->columns[c - 1].width = std::max(0, width);
        touchColumns(c);
    }
}

// Only the display changes: the stored texts stay as they are and displayText applies the format
// when a cell is read.
void SheetModel::setColumnFormat(ColumnRef ref, const QString &format)
{
    if (const int c = col(ref)) {
        d->columns[c - 1].format = format;
        if (Rows() > 0)
            touchCells(1, c, Rows(), c);
    }
}

void SheetModel::setColumnKind(ColumnRef ref, const QString &kind)
{
    if (const int c = col(ref))
        d->columns[c - 1].kind = kind;
}

void SheetModel::setColumnTag(ColumnRef ref, const QString &tag)
{
    if (const int c = col(ref))
        d->columns[c - 1].tag = tag;
}

// Records how the column is to be sorted; the rows are not put in a new order here.
void SheetModel::setColumnSortType(ColumnRef ref, int sortType)
{
    if (const int c = col(ref))
        d->columns[c - 1].sortType = sortType;
}

// Texts already in the column are not converted. UserEdit applies the type to what is typed from
// now on.
void SheetModel::setColumnType(ColumnRef ref, int editType)
{
    if (const int c = col(ref)) {
        d->columns[c - 1].editType = editType;
        if (Rows() > 0)
            touchCells(1, c, Rows(), c);
    }
}

// Cells with an alignment of their own keep it, as CellAlignment asks the cell first.
void SheetModel::setColumnValueAlign(ColumnRef ref, int flags)
{
    if (const int c = col(ref)) {
        d->columns[c - 1].valueAlign = flags;
        if (Rows() > 0)
            touchCells(1, c, Rows(), c);
    }
}

void SheetModel::setColumnAlign(ColumnRef ref, int headerAlign)
{
    if (const int c = col(ref)) {
        d->columns[c - 1].headerAlign = headerAlign;
        // The alignment concerns the header and not the cells, so the column is touched instead of
        // its rows.
        touchColumns(c);
    }
}

void SheetModel::setColumnBackColor(ColumnRef ref, int color)
{
    if (const int c = col(ref)) {
        d->columns[c - 1].backColor = color;
        if (Rows() > 0)
            touchCells(1, c, Rows(), c);
    }
}

void SheetModel::setColumnForeColor(ColumnRef ref, int color)
{
    if (const int c = col(ref)) {
        d->columns[c - 1].foreColor = color;
        if (Rows() > 0)
            touchCells(1, c, Rows(), c);
    }
}

QFont SheetModel::ColumnFont(ColumnRef ref) const
{
    const int c = col(ref);
    // The grid's font answers both for a column without its own and for a reference that names no
    // column.
    return c && d->columns[c - 1].font ? *d->columns[c - 1].font : d->font;
}

// Rows and cells with their own font do not change, since CellFont asks them before the column.
void SheetModel::setColumnFont(ColumnRef ref, const QFont &font)
{
    if (const int c = col(ref)) {
        d->columns[c - 1].font = font;
        if (Rows() > 0)
            touchCells(1, c, Rows(), c);
    }
}

void SheetModel::setColumnField(ColumnRef ref, const QString &field)
{
    if (const int c = col(ref))
        d->columns[c - 1].field = field;
}

// Duplicates already in the column are neither searched for nor removed when this is switched on;
// writeText checks the values written later. Switching it off drops the counts.
void SheetModel::setColumnUnique(ColumnRef ref, bool unique)
{
    const int c = col(ref);
    if (!c || d->columns[c - 1].unique == unique)
        return;
    Column &column = d->columns[c - 1];
    column.unique = unique;
    column.uniqueValues.clear();
    column.uniqueStale = unique;   // counted from the rows as they stand when next read
}

// A limit of 0 or less means none. Texts already stored are not cut, and only UserEdit applies the
// limit, so code can still write longer ones.
void SheetModel::setColumnMaxLength(ColumnRef ref, int length)
{
    if (const int c = col(ref))
        d->columns[c - 1].maxLength = std::max(0, length);
}

// Moves a column on the screen by renumbering. The columns keep their places in the vector, so
// column numbers held elsewhere stay good. The positions must remain the numbers 1 to Columns(),
// each used once.
void SheetModel::setColumnPosition(ColumnRef ref, int position)
{
    const int c = col(ref);
    if (!c)
        return;
    // A valid column was found, so Columns() is at least 1 and the range for clamp is never upside
    // down.
    const int to = std::clamp(position, 1, Columns());
    const int from = d->columns[c - 1].position;
    if (to == from)
        return;
    // The columns between the old and the new place shift by one to close the gap. Moving position
    // 2 to 4 turns 3 into 2 and 4 into 3; moving 4 to 2 turns 2 into 3 and 3 into 4. The moved
    // column itself matches neither test.
    for (Column &column : d->columns) {
        if (from < to && column.position > from && column.position <= to)
            --column.position;
        else if (to < from && column.position >= to && column.position < from)
            ++column.position;
    }
    d->columns[c - 1].position = to;
    // Several columns may have moved, so 0 is passed instead of one column's number.
    touchColumns(0);
}

// Turns a place on the screen into a column number, hidden columns included, or 0 when no column
// has that position.
int SheetModel::ColumnAtPosition(int position) const
{
    for (int c = 1; c <= Columns(); ++c)
        if (d->columns[c - 1].position == position)
            return c;
    return 0;
}

void SheetModel::setColumnFormula(ColumnRef ref, const QString &formula)
{
    if (const int c = col(ref)) {
        d->columns[c - 1].formula = formula;
        // Formulas are compiled at the next ColumnFormulaError or RecalcRow, so setting several in
        // a row costs one compilation. No cell is recalculated here.
        d->formulasDirty = true;
    }
}

QString SheetModel::ColumnFormulaError(ColumnRef ref) const
{
    const int c = col(ref);
    if (!c)
        return QString();
    // The formulas are compiled as one set, since they may refer to each other's columns and the
    // set also gives the order of calculation.
    if (d->formulasDirty) {
        // One entry more than there are columns: index 0 stays empty so that the formulas can be
        // found by their 1-based column number.
        std::vector<QString> formulas(d->columns.size() + 1);
        for (int i = 1; i <= Columns(); ++i)
            formulas[i] = d->columns[i - 1].formula;
        d->formulas->compile(formulas);
        d->formulasDirty = false;
    }
    return d->formulas->error(c);
}

// Works out the formulas of one row and writes the results into its cells. It has to be called for
// each row whose values changed; setting a cell does not do so.
void SheetModel::RecalcRow(int row)
{
    if (row < 1 || row > Rows())
        return;
    // Called for the compilation alone and the error text is dropped. Without columns it returns
    // before compiling.
    ColumnFormulaError(1); // compiles when needed
    // Each result is written before the next formula runs, and the formulas read their values
    // through CellValue, so a later one sees the new results of the earlier ones in the same row.
    for (int c : d->formulas->order()) {
        const auto result = d->formulas->evaluate(c, [this, row](int ref) { return CellValue(row, ref); });
        // A formula that gives no result leaves the cell's text as it was.
        if (!result)
            continue;
        // A result that is infinite or not a number clears the cell. It is written as a value set
        // by code, so the rules for loading and for unique columns apply.
        writeText(row, c, std::isfinite(*result) ? core::generalNumber(*result) : QString(), false);
    }
}

} // namespace grid
