// The grid's rows and columns as structure, and how changes are signalled.
#include "grid/sheetmodel.h"

#include <algorithm>

#include "core/formulaset.h"
#include "grid/sheetmodel_p.h"

namespace grid {

SheetModel::SheetModel(QObject *parent)
    : QAbstractTableModel(parent)
    , d(std::make_unique<SheetData>())
{
    d->formulas = std::make_unique<core::FormulaSet>();
    d->measure = estimateTextWidth;
}

// Defined here because unique_ptr needs the complete SheetData, from sheetmodel_p.h, to delete it.
SheetModel::~SheetModel() = default;

// ---- helpers

int SheetModel::col(const ColumnRef &ref) const
{
    // 0 is the answer for no such column, whether a number is out of range or a key is unknown.
    if (!ref.byKey())
        return ref.number() >= 1 && ref.number() <= int(d->columns.size()) ? ref.number() : 0;
    return ColumnIndex(ref.key());
}

bool SheetModel::valid(int row, int column) const
{
    return row >= 1 && row <= int(d->rows.size()) && column >= 1 && column <= int(d->columns.size());
}

// The slot is where the row's cells are stored. It travels with the Row when rows are inserted or
// removed, so it must not be taken for the row number. Out of range gives null, in the const
// version below too.
Cell *SheetModel::cell(int row, int column)
{
    return valid(row, column) ? &d->cells.make(d->rows[row - 1].slot, column) : nullptr;
}

const Cell *SheetModel::cell(int row, int column) const
{
    return valid(row, column) ? d->cells.find(d->rows[row - 1].slot, column) : nullptr;
}

const CellExtra *SheetModel::extra(int row, int column) const
{
    return valid(row, column) ? d->rows[row - 1].extraAt(column) : nullptr;
}

CellExtra *SheetModel::more(int row, int column)
{
    return valid(row, column) ? &d->rows[row - 1].moreAt(column) : nullptr;
}

void SheetModel::rebuildKeyIndex() const
{
    d->keyIndex.clear();
    // Runs from the last column to the first because insert replaces an earlier entry: if columns
    // 2 and 5 share a key, 2 is written last and is the one found.
    for (int c = int(d->columns.size()); c >= 1; --c)
        d->keyIndex.insert(d->columns[c - 1].key.toCaseFolded(), c);
    d->keyIndexValid = true;
}

// The index is built on the first lookup after a change of columns. Code that adds, removes or
// renumbers columns must clear keyIndexValid, or lookups return old numbers.
int SheetModel::ColumnIndex(const QString &key) const
{
    if (!d->keyIndexValid)
        rebuildKeyIndex();
    return d->keyIndex.value(key.toCaseFolded(), 0);
}

// ---- notifications

void SheetModel::beginStructure()
{
    // With redraw off the first structural change opens a model reset and later ones join it. It
    // stays open until setRedraw(true) closes it.
    if (!d->resetOpen) {
        beginResetModel();
        d->resetOpen = true;
    }
}

// Does not close the reset; it only marks the row numbering and the shown rows as out of date. It
// is called with redraw on as well.
void SheetModel::endStructure()
{
    d->autoNumbersValid = false;
    d->shownValid = false;
}

// Takes rows and columns counted from 1, while index() counts from 0, hence the - 1. With redraw
// off the areas are merged into one rectangle for setRedraw to report.
void SheetModel::touchCells(int top, int left, int bottom, int right)
{
    if (top > bottom || left > right)
        return;
    if (d->redraw) {
        emit dataChanged(index(top - 1, left - 1), index(bottom - 1, right - 1));
        return;
    }
    // The pending reset makes the views read everything again.
    if (d->resetOpen)
        return;
    // A bottom above the top means that nothing is noted yet. Otherwise the rectangle grows to
    // hold both areas: row 2, columns 1 to 3, and then row 5, column 2, give rows 2 to 5, columns
    // 1 to 3.
    if (d->dirtyBottom < d->dirtyTop) {
        d->dirtyTop = top;
        d->dirtyLeft = left;
        d->dirtyBottom = bottom;
        d->dirtyRight = right;
    } else {
        d->dirtyTop = std::min(d->dirtyTop, top);
        d->dirtyLeft = std::min(d->dirtyLeft, left);
        d->dirtyBottom = std::max(d->dirtyBottom, bottom);
        d->dirtyRight = std::max(d->dirtyRight, right);
    }
}

// Column 0 stands for all columns, in columnsLookChanged as well. With redraw off the number is
// dropped and all of them are reported later.
void SheetModel::touchColumns(int column)
{
    if (d->redraw) {
        if (column > 0)
            emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
        else if (!d->columns.empty())
            emit headerDataChanged(Qt::Horizontal, 0, int(d->columns.size()) - 1);
        emit columnsLookChanged(column);
    } else
        d->columnsDirty = true;
}

void SheetModel::touchGrid()
{
    if (d->redraw)
        emit gridLookChanged();
    else
        d->gridDirty = true;
}

void SheetModel::touchShown()
{
    d->shownValid = false;
    // The automatic numbers are marked out of date along with the shown rows, and since they
    // appear in column 1, that column is repainted.
    d->autoNumbersValid = false;
    if (d->redraw) {
        emit rowsShownChanged();
        if (d->autoNumber && Rows() > 0)
            touchCells(1, 1, Rows(), 1);
    } else
        d->shownDirty = true;
}

bool SheetModel::Redraw() const
{
    return d->redraw;
}

// A plain switch, not a counter: nested users must remember the old value and put it back, as
// FillScope does. Switching on sends what was gathered, with the model's own reset or data change
// first and redrawChanged(true) last, when the views are up to date.
void SheetModel::setRedraw(bool on)
{
    if (on == d->redraw)
        return;
    d->redraw = on;
    if (!on) {
        emit redrawChanged(false);
        return;
    }
    const bool reset = d->resetOpen;
    if (reset) {
        d->resetOpen = false;
        endResetModel();
    } else if (d->dirtyBottom >= d->dirtyTop) {
        emit dataChanged(index(d->dirtyTop - 1, d->dirtyLeft - 1), index(d->dirtyBottom - 1, d->dirtyRight - 1));
    }
    // Back to the empty rectangle that touchCells tests for.
    d->dirtyTop = 0;
    d->dirtyBottom = -1;
    // A reset already covers the header data, but the grid's own look signals are not part of it
    // and still have to go out.
    if (reset || d->columnsDirty) {
        if (!reset && !d->columns.empty())
            emit headerDataChanged(Qt::Horizontal, 0, int(d->columns.size()) - 1);
        emit columnsLookChanged(0);
    }
    if (reset || d->gridDirty)
        emit gridLookChanged();
    if (reset || d->shownDirty)
        emit rowsShownChanged();
    d->columnsDirty = d->gridDirty = d->shownDirty = false;
    emit redrawChanged(true);
}

bool SheetModel::Loading() const
{
    return d->loading > 0;
}

void SheetModel::setLoading(bool on)
{
    // A count, so loads may nest; one switch-off too many stops at 0. Only the call that brings it
    // to 0 goes on to the tidying below.
    d->loading = std::max(0, d->loading + (on ? 1 : -1));
    if (d->loading > 0)
        return;
    if (d->rowTexts.block || !d->rowTexts.seen.empty())
        d->rowTexts.drop();
    // A load's blocks give back the room their last rows did not fill.
    d->cells.trim();
}

// Marks a stretch of filling: loading on and redraw off for the life of the object. The earlier
// redraw state is kept, so a scope inside another leaves redraw off when it ends.
FillScope::FillScope(SheetModel &model)
    : m_model(model)
    , m_redraw(model.Redraw())
{
    m_model.setLoading(true);
    m_model.setRedraw(false);
}

FillScope::~FillScope()
{
    // Loading ends first, so the stores are tidied before the redraw signals make the views read
    // the cells.
    m_model.setLoading(false);
    m_model.setRedraw(m_redraw);
}

// ---- structure

int SheetModel::Rows() const
{
    return int(d->rows.size());
}

int SheetModel::Columns() const
{
    return int(d->columns.size());
}

void SheetModel::Clear(bool withColumns)
{
    // Decides between two ways of signalling: with redraw on the call makes its own complete
    // reset, otherwise it joins the pending one and leaves flags for setRedraw.
    const bool signal = d->redraw;
    if (signal)
        beginResetModel();
    else
        beginStructure();
    // The rows' room goes too: a list read again makes its room once more, and holds no more than it needs.
    std::vector<Row>().swap(d->rows);
    d->cells.clear();
    d->rowTexts.rowsGone();
    d->selected.clear();
    d->foldedCount = 0;
    // These counts describe the values of rows that are gone. With no rows left, empty is exact,
    // so they are not stale either.
    for (Column &c : d->columns) {
        c.uniqueValues.clear();
        c.uniqueStale = false;
    }
    if (withColumns) {
        // Header cells, sort keys and the find column refer to columns by number and would point
        // at nothing once the columns are gone.
        d->columns.clear();
        d->keyIndexValid = false;
        d->headerCells.clear();
        d->sortKeys.clear();
        d->formulasDirty = true;
        d->findColumn = 0;
    }
    endStructure();
    if (signal) {
        endResetModel();
        emit rowsShownChanged();
        if (withColumns)
            emit columnsLookChanged(0);
    } else {
        d->shownDirty = true;
        d->columnsDirty = d->columnsDirty || withColumns;
    }
}

void SheetModel::reserveRows(int more)
{
    if (more > 0) {
        d->rows.reserve(d->rows.size() + size_t(more));
        d->cells.reserve(more);
    }
}

// Returns the row the new one really got. With 5 rows, position 3 inserts before row 3, while 0 or
// 9 appends as row 6. With redraw on, Qt needs the begin call before the rows change and the end
// call after.
int SheetModel::AddRow(int position, const QString &key, qint64 recordId, bool visible)
{
    const int count = Rows();
    const int at = position >= 1 && position <= count ? position : count + 1;
    const bool signal = d->redraw;
    if (signal)
        beginInsertRows(QModelIndex(), at - 1, at - 1);
    else
        beginStructure();
    Row row;
    row.slot = d->cells.take();
    row.key = key;
    row.data = recordId;
    row.visible = visible;
    d->rows.insert(d->rows.begin() + (at - 1), std::move(row));
    // Selections are stored by row number, so those at or below the new row move down by one. An
    // appended row moves none.
    if (!d->selected.isEmpty() && at <= count) {
        QSet<quint64> moved;
        for (quint64 id : std::as_const(d->selected)) {
            const int r = int(id >> 32);
            moved.insert(cellId(r >= at ? r + 1 : r, int(id & 0xFFFFFFFF)));
        }
        d->selected = moved;
    }
    endStructure();
    if (signal) {
        endInsertRows();
        // The row before may have become a group, the former last row is no longer the total row, and the
        // numbers below move on.
        const int last = Rows();
        if (at > 1)
            touchCells(at - 1, 1, at - 1, Columns());
        if (d->summary && at == last && last > 1)
            touchCells(last - 1, 1, last - 1, Columns());
        if (d->autoNumber && at < last)
            touchCells(at + 1, 1, last, 1);
        if (d->foldedCount > 0 || !visible)
            emit rowsShownChanged();
    } else if (d->foldedCount > 0 || !visible)
        d->shownDirty = true;
    return at;
}

// Takes the row's texts out of the value counts of unique columns. Must run while the row and its
// cells still exist, as it reads them. Texts are trimmed and case-folded: "Ab " and "ab" count as
// 2 of one value, and removing one row leaves 1.
void SheetModel::unindexRow(int row)
{
    Row &r = d->rows[row - 1];
    for (int c = 1; c <= Columns(); ++c) {
        Column &column = d->columns[c - 1];
        if (!column.unique || column.uniqueStale)   // counted from the rows left when next read
            continue;
        const QString folded = d->textAt(r, c).toString().trimmed().toCaseFolded();
        if (folded.isEmpty())
            continue;
        auto it = column.uniqueValues.find(folded);
        if (it != column.uniqueValues.end() && --it.value() <= 0)
            column.uniqueValues.erase(it);
    }
}

bool SheetModel::RemoveRow(int row)
{
    if (row < 1 || row > Rows())
        return false;
    const bool signal = d->redraw;
    if (signal)
        beginRemoveRows(QModelIndex(), row - 1, row - 1);
    else
        beginStructure();
    // This, the folded count and the return of the slot all read the row, so they come before the
    // erase.
    unindexRow(row);
    if (d->rows[row - 1].folded)
        --d->foldedCount;
    d->cells.give(d->rows[row - 1].slot);
    d->rows.erase(d->rows.begin() + (row - 1));
    if (!d->selected.isEmpty()) {
        QSet<quint64> moved;
        for (quint64 id : std::as_const(d->selected)) {
            const int r = int(id >> 32);
            // Selected cells of the removed row are dropped, and those below move up by one.
            if (r != row)
                moved.insert(cellId(r > row ? r - 1 : r, int(id & 0xFFFFFFFF)));
        }
        d->selected = moved;
    }
    endStructure();
    if (signal) {
        endRemoveRows();
        // The row above may have lost its last child, the row now at the end may have become the
        // total row, and the numbers from here on have changed.
        if (row > 1 && row - 1 <= Rows())
            touchCells(row - 1, 1, row - 1, Columns());
        if (d->summary && Rows() > 0)
            touchCells(Rows(), 1, Rows(), Columns());
        if (d->autoNumber && row <= Rows())
            touchCells(row, 1, Rows(), 1);
        emit rowsShownChanged();
    } else
        d->shownDirty = true;
    return true;
}

int SheetModel::AddColumn(const QString &key, const QString &header, int headerAlign, int valueAlign, int position,
    int width, bool visible, const QString &format, int sortType, int editType, int maxLength, bool unique)
{
    const int count = Columns();
    if (count >= Cell::MaxColumn)
        return 0; // a cell keeps its column in 16 bits
    // Outside 1 to count means append. The same number serves as the place in the list and as the
    // display position.
    const int at = position >= 1 && position <= count ? position : count + 1;
    const bool signal = d->redraw;
    if (signal)
        beginInsertColumns(QModelIndex(), at - 1, at - 1);
    else
        beginStructure();
    Column column;
    column.key = key;
    column.header = header;
    column.headerAlign = headerAlign;
    column.valueAlign = valueAlign;
    column.width = std::max(0, width);
    column.visible = visible;
    column.format = format;
    column.sortType = sortType;
    column.editType = editType;
    column.maxLength = std::max(0, maxLength);
    column.unique = unique;
    // Display positions can differ from the list order, so they are shifted by value: positions 3,
    // 1, 2 with an insert at 2 become 4, 1, 3, and the new column takes 2.
    for (Column &c : d->columns)
        if (c.position >= at)
            ++c.position;
    column.position = at;
    d->columns.insert(d->columns.begin() + (at - 1), std::move(column));
    // Stored cells and the rows' extras carry column numbers too and must shift along with the
    // list.
    d->cells.columnInserted(at);
    for (Row &r : d->rows)
        r.columnInserted(at);
    if (at <= count) {
        // Header cells, sort keys and selections keep pointing at the same columns.
        QHash<quint64, HeaderCell> header;
        for (auto it = d->headerCells.cbegin(); it != d->headerCells.cend(); ++it) {
            const int c = int(it.key() & 0xFFFFFFFF);
            header.insert(cellId(int(it.key() >> 32), c >= at ? c + 1 : c), it.value());
        }
        d->headerCells = header;
        for (SortKey &k : d->sortKeys)
            if (k.column >= at)
                ++k.column;
        QSet<quint64> moved;
        for (quint64 id : std::as_const(d->selected)) {
            const int c = int(id & 0xFFFFFFFF);
            moved.insert(cellId(int(id >> 32), c >= at ? c + 1 : c));
        }
        d->selected = moved;
        if (d->findColumn >= at)
            ++d->findColumn;
    }
    // The key index holds column numbers, which have just moved.
    d->keyIndexValid = false;
    d->formulasDirty = true;
    if (signal) {
        endInsertColumns();
        emit columnsLookChanged(0);
    } else
        d->columnsDirty = true;
    return at;
}

bool SheetModel::RemoveColumn(ColumnRef ref)
{
    const int c = col(ref);
    if (c == 0)
        return false;
    const bool signal = d->redraw;
    if (signal)
        beginRemoveColumns(QModelIndex(), c - 1, c - 1);
    else
        beginStructure();
    // Read before the erase; closing the gap afterwards keeps the display positions at 1 to n.
    const int position = d->columns[c - 1].position;
    d->columns.erase(d->columns.begin() + (c - 1));
    for (Column &column : d->columns)
        if (column.position > position)
            --column.position;
    d->cells.columnRemoved(c);
    for (Row &r : d->rows)
        r.columnRemoved(c);
    QHash<quint64, HeaderCell> header;
    for (auto it = d->headerCells.cbegin(); it != d->headerCells.cend(); ++it) {
        const int hc = int(it.key() & 0xFFFFFFFF);
        if (hc != c)
            header.insert(cellId(int(it.key() >> 32), hc > c ? hc - 1 : hc), it.value());
    }
    d->headerCells = header;
    // Erase before shifting: in the other order a sort key on column c + 1 would first become c
    // and then be erased by mistake.
    std::erase_if(d->sortKeys, [c](const SortKey &k) { return k.column == c; });
    for (SortKey &k : d->sortKeys)
        if (k.column > c)
            --k.column;
    QSet<quint64> moved;
    for (quint64 id : std::as_const(d->selected)) {
        const int sc = int(id & 0xFFFFFFFF);
        if (sc != c)
            moved.insert(cellId(int(id >> 32), sc > c ? sc - 1 : sc));
    }
    d->selected = moved;
    // A search on the removed column is switched off with 0; one further right follows its column.
    if (d->findColumn == c)
        d->findColumn = 0;
    else if (d->findColumn > c)
        --d->findColumn;
    d->keyIndexValid = false;
    d->formulasDirty = true;
    if (signal) {
        endRemoveColumns();
        emit columnsLookChanged(0);
    } else
        d->columnsDirty = true;
    return true;
}

// Column number 0 searches the rows' own keys, any other column its cells through CellKey. A
// column that does not exist gives 0 and does not fall back to the row keys. Case is ignored and
// the first match from the top wins.
int SheetModel::FindRow(const QString &key, ColumnRef ref) const
{
    const int c = ref.byKey() || ref.number() != 0 ? col(ref) : 0;
    if (c == 0 && (ref.byKey() || ref.number() != 0))
        return 0;
    for (int r = 1; r <= Rows(); ++r) {
        const QString value = c == 0 ? d->rows[r - 1].key.toString() : CellKey(r, c);
        if (value.compare(key, Qt::CaseInsensitive) == 0)
            return r;
    }
    return 0;
}

} // namespace grid
