// Cells and rows of the grid.
#include "grid/sheetmodel.h"

#include <algorithm>
#include <climits>

#include "core/numberformat.h"
#include "grid/sheetmodel_p.h"

namespace grid {

namespace {

// Gives the form in which a unique column compares texts: outer white space cut and case folded,
// so " Ab1 " and "ab1" are the same value. A text of nothing but blanks gives an empty key, which
// writeText does not count.
QString uniqueKey(const QString &text)
{
    return text.trimmed().toCaseFolded();
}

} // namespace

// The row is 1-based and not checked here, so a caller must have validated it first.
void SheetModel::markChanged(int row)
{
    d->rows[row - 1].changed = true;
}

// The common path for setCellText, setCellValue, SetHeaderCell, UserEdit and RecalcRow. False
// means a cell outside the grid or a refused duplicate; writing the text a cell already holds
// counts as success. byUser tells a typed value from one set by code, which decides how loading,
// uniqueness and the changed mark are treated.
bool SheetModel::writeText(int row, int c, const QString &text, bool byUser)
{
    if (!valid(row, c))
        return false;
    // A reference into the stored cell, so the old text must be read through it before the write
    // further down replaces it.
    const grid::CellText &now = d->textAt(d->rows[row - 1], c);
    // An unchanged text needs no uniqueness check and no repaint, yet a user who confirms it still
    // marks the row changed.
    if (now.view() == text) {
        if (byUser)
            markChanged(row);
        return true;
    }
    // Bulk loading takes the cheap path. An edit by the user during a load still gets the full
    // check.
    const bool loaded = d->loading > 0 && !byUser;
    Column &column = d->columns[c - 1];
    // Duplicates are let in while loading and the counts are only flagged as out of date, which
    // saves keeping them up for each loaded cell.
    if (column.unique && loaded)
        column.uniqueStale = true;
    if (column.unique && !loaded) {
        // Must come before uniqueValues is read: a load, or switching uniqueness on, may have left
        // the counts stale.
        d->freshUnique(c);
        const QString fresh = uniqueKey(text);
        const QString old = uniqueKey(now.toString());
        // Changing "ab" to "AB" leaves the key alone, so the cell does not clash with itself and
        // the counts stay as they are.
        if (fresh != old) {
            // Blank cells never clash, so a unique column may hold many of them. The test comes
            // before any count is altered, so a refusal leaves both the cell and the counts as
            // they were.
            if (!fresh.isEmpty() && column.uniqueValues.value(fresh) > 0) {
                emit DuplicateValue(row, c);
                return false;
            }
            // The old value loses one holder. A count of 2, possible after a load, drops to 1 and
            // still blocks the value; a count of 1 drops to 0 and the entry goes, which frees the
            // value for another cell.
            if (!old.isEmpty()) {
                auto it = column.uniqueValues.find(old);
                if (it != column.uniqueValues.end() && --it.value() <= 0)
                    column.uniqueValues.erase(it);
            }
            if (!fresh.isEmpty())
                ++column.uniqueValues[fresh];
        }
    }
    // Loaded texts are packed by storeText to save memory; a single edit simply keeps the string
    // it was given.
    if (loaded)
        storeText(row, c, text);
    else
        d->cellFor(row, c).text = text;
    // Rows filled by a load do not count as changed, but a user's edit does even then.
    if (byUser || d->loading == 0)
        markChanged(row);
    touchCells(row, c, row, c);
    return true;
}

// Stores a loaded text with as few allocations as it can: it shares the given string, reuses a
// copy made earlier from the same string, or appends the characters to a block that many cells
// share. The cell must be valid, which writeText has checked.
void SheetModel::storeText(int row, int c, const QString &text)
{
    // Taken by reference on purpose: a copy of the data pointer would raise the reference count
    // and make each string look shared in the test below.
    const QString::DataPointer &given = text.data_ptr();
    // Shared as given: literals, long texts and a string something else holds too (another cell, a list of names,
    // an amount made once), which costs no characters of its own.
    if (!given.d || given.size == 0 || given.size > RowTexts::LongText || given.d->isShared()) {
        d->cellFor(row, c).text = text;
        return;
    }
    RowTexts &t = d->rowTexts;
    // The table of recent sources is made at the first packed text, so a grid that never packs one
    // does not pay for it.
    if (t.seen.empty())
        t.seen.resize(RowTexts::SeenSlots);
    // The address of the string's data stands for the string. It picks one slot in a fixed table,
    // where a later source simply replaces an earlier one. The mask reaches all slots only if
    // SeenSlots is a power of two.
    const quintptr source = reinterpret_cast<quintptr>(given.d);
    RowTexts::Seen &seen = t.seen[((source >> 4) ^ (source >> 14)) & (RowTexts::SeenSlots - 1)];
    // A matching address is only a hint. The memory may since have been freed and used for another
    // text, or rows removed, so the row is checked against the grid and the cell's text is
    // compared before it is shared.
    if (seen.source == given.d && seen.row >= 1 && seen.row <= Rows()) {
        // The copy made of this string before, where its cell still holds it.
        const Cell *before = d->cells.find(d->rows[size_t(seen.row - 1)].slot, seen.column);
        if (before && before->text.view() == QStringView(text)) {
            // Taken out before cellFor runs, so nothing is read through the pointer once the store
            // may have changed.
            grid::CellText shared = before->text;
            d->cellFor(row, c).text = std::move(shared);
            return;
        }
    }
    // One more character is needed for the closing zero: a text of 5 written at offset 10 fills 10
    // to 15, and the next one starts at 16.
    const qsizetype size = given.size;
    if (!t.block || t.used + size + 1 > t.block->allocatedCapacity()) {
        // A fresh block, twice the last up to the largest; the texts written into the last stay there, held by
        // their cells.
        const qsizetype room = t.block ? std::min(RowTexts::LargestBlock, 2 * t.block->allocatedCapacity())
                                       : RowTexts::FirstBlock;
        // Drops the reference held here. The block is freed at this point only if no cell holds it
        // any more; otherwise it lives on through its cells.
        if (t.block && !t.block->deref())
            grid::CellText::Data::deallocate(t.block);
        // The new block is not tested for room again, so both FirstBlock and LargestBlock have to
        // hold at least LongText + 1 characters.
        t.block = grid::CellText::allocateBlock(room);
        t.used = 0;
    }
    char16_t *at = grid::CellText::charsOf(t.block) + t.used;
    std::copy_n(given.data(), size, at);
    // Ends the text within the block, so that it does not run into the next one for a reader that
    // expects a closing zero. The size given to inBlock leaves the zero out.
    at[size] = 0;
    // Needs the offset where this text begins, so it has to come before used is moved on.
    d->cellFor(row, c).text = grid::CellText::inBlock(t.block, t.used, size);
    t.used += size + 1;
    // Remembers which cell received the copy, so that the next cell loaded from the same string
    // can share it.
    seen = { given.d, row, c };
}

// ---- cells

QString SheetModel::CellText(int row, ColumnRef ref) const
{
    // The text as stored, except in the first column of an auto-numbered grid, where the row's
    // number takes its place. The total row keeps its stored text.
    const int c = col(ref);
    if (!valid(row, c))
        return QString();
    if (c == 1 && d->autoNumber && !IsTotalRow(row)) {
        // The numbers are worked out for all rows at once, on the first read after they became
        // invalid.
        if (!d->autoNumbersValid)
            rebuildAutoNumbers();
        // Rows without a number hold 0 and read as empty.
        const int number = d->autoNumbers[row - 1];
        return number > 0 ? QString::number(number) : QString();
    }
    return d->textAt(d->rows[row - 1], c).toString();
}

// Gives the same length as CellText but reads it from the store, without building a string. Only
// an automatic number has to be written out to be counted.
qsizetype SheetModel::CellTextLength(int row, ColumnRef ref) const
{
    const int c = col(ref);
    if (!valid(row, c))
        return 0;
    if (c == 1 && d->autoNumber && !IsTotalRow(row))
        return CellText(row, ref).size();
    return d->textAt(d->rows[row - 1], c).size();
}

bool SheetModel::setCellText(int row, ColumnRef ref, const QString &text)
{
    return writeText(row, col(ref), text, false);
}

// Parses what CellText gives, so in an auto-numbered first column this is the row's number and not
// the stored text.
double SheetModel::CellValue(int row, ColumnRef ref) const
{
    return core::numberValue(CellText(row, ref));
}

// Numbers are kept as text in the general form, without the column's format, which displayText
// applies later. As with setCellText, a unique column may refuse the value.
bool SheetModel::setCellValue(int row, ColumnRef ref, double value)
{
    return writeText(row, col(ref), core::generalNumber(value), false);
}

// Makes a getter for one field of a cell's extra record. The fallback is returned when extra finds
// no record for the cell.
#define SHEET_EXTRA_GET(Type, Name, member, fallback)                                                                  \
    Type SheetModel::Name(int row, ColumnRef ref) const                                                                \
    {                                                                                                                  \
        const CellExtra *target = extra(row, col(ref));                                                                \
        return target ? target->member : fallback;                                                                     \
    }

// For the colours -1 stands for none set; SetHeaderCell likewise passes over a negative colour.
SHEET_EXTRA_GET(int, CellData, data, 0)
SHEET_EXTRA_GET(int, CellBackColor, backColor, -1)
SHEET_EXTRA_GET(int, CellForeColor, foreColor, -1)
SHEET_EXTRA_GET(int, CellExtraIcon, extraIcon, 0)

#undef SHEET_EXTRA_GET

QString SheetModel::CellKey(int row, ColumnRef ref) const
{
    const int c = col(ref);
    return valid(row, c) ? d->keyAt(d->rows[row - 1], c).toString() : QString();
}

// A key lives in the same store as the texts, under the column number with Cell::KeyMark added, so
// a cell's text and key are separate entries and writing one leaves the other alone.
void SheetModel::setCellKey(int row, ColumnRef ref, const QString &key)
{
    const int c = col(ref);
    if (!valid(row, c))
        return;
    const Row &r = d->rows[row - 1];
    // An empty key reads as none: only a key given before is written over.
    if (!key.isEmpty() || !d->keyAt(r, c).isEmpty())
        d->cells.make(r.slot, c | Cell::KeyMark).text = key;
    // Outside a load the row is marked even if the key is the same as before, unlike an equal text
    // set by code.
    if (d->loading == 0)
        markChanged(row);
    touchCells(row, c, row, c);
}

// These fields sit one level deeper, behind the rare pointer, so both the extra record and its
// rare part may be absent.
#define SHEET_RARE_GET(Name, member)                                                                                   \
    QString SheetModel::Name(int row, ColumnRef ref) const                                                             \
    {                                                                                                                  \
        const CellExtra *target = extra(row, col(ref));                                                                \
        return target && target->rare ? target->rare->member : QString();                                              \
    }

SHEET_RARE_GET(CellCaption, caption)
SHEET_RARE_GET(CellSubText, subText)
SHEET_RARE_GET(CellExtraText, extraText)

#undef SHEET_RARE_GET

// Values mark the row changed; looks do not.
#define SHEET_EXTRA_SET(Type, setter, member, isValue)                                                                 \
    void SheetModel::setter(int row, ColumnRef ref, Type value)                                                        \
    {                                                                                                                  \
        const int c = col(ref);                                                                                        \
        CellExtra *target = more(row, c);                                                                              \
        if (!target)                                                                                                   \
            return;                                                                                                    \
        target->member = value;                                                                                        \
        if (isValue && d->loading == 0)                                                                                \
            markChanged(row);                                                                                          \
        touchCells(row, c, row, c);                                                                                    \
    }

SHEET_EXTRA_SET(int, setCellData, data, true)
SHEET_EXTRA_SET(const QString &, setCellCaption, rarer().caption, false)
SHEET_EXTRA_SET(int, setCellBackColor, backColor, false)
SHEET_EXTRA_SET(int, setCellForeColor, foreColor, false)
SHEET_EXTRA_SET(const QString &, setCellSubText, rarer().subText, true)
SHEET_EXTRA_SET(int, setCellExtraIcon, extraIcon, false)
SHEET_EXTRA_SET(const QString &, setCellExtraText, rarer().extraText, true)

#undef SHEET_EXTRA_SET

QFont SheetModel::CellFont(int row, ColumnRef ref) const
{
    // The nearest level with a font of its own wins: cell, row, column, then the grid. CellBold
    // follows the same order and has to be changed together with this.
    const int c = col(ref);
    if (!valid(row, c))
        return d->font;
    const CellExtra *target = extra(row, c);
    if (target && target->rare && target->rare->font)
        return *target->rare->font;
    const Row &r = d->rows[row - 1];
    return r.font() ? *r.font() : ColumnFont(c);
}

// Answers for the font CellFont would choose, but reads the flag in place and copies no font.
bool SheetModel::CellBold(int row, ColumnRef ref) const
{
    const int c = col(ref);
    if (!valid(row, c))
        return d->font.bold();
    const CellExtra *target = extra(row, c);
    if (target && target->rare && target->rare->font)
        return target->rare->font->bold();
    if (const QFont *own = d->rows[row - 1].font())
        return own->bold();
    return d->columns[c - 1].font ? d->columns[c - 1].font->bold() : d->font.bold();
}

void SheetModel::setCellFont(int row, ColumnRef ref, const QFont &font)
{
    const int c = col(ref);
    if (CellExtra *target = more(row, c)) {
        target->rarer().font = font;
        touchCells(row, c, row, c);
    }
}

int SheetModel::CellLevel(int row, ColumnRef ref) const
{
    const int c = col(ref);
    if (!valid(row, c))
        return 0;
    // The level of the first column is the row's own level, which folding and RowHasDetails work
    // from. Other columns keep theirs in the extra record.
    if (c == 1)
        return d->rows[row - 1].level;
    const CellExtra *target = extra(row, c);
    return target ? target->level : 0;
}

void SheetModel::setCellLevel(int row, ColumnRef ref, int level)
{
    const int c = col(ref);
    if (!valid(row, c))
        return;
    if (c != 1) {
        // more is used without a null test because the cell was validated above. These levels do
        // not affect folding.
        more(row, c)->level = level;
        return;
    }
    d->rows[row - 1].level = level;
    // The row above is repainted too, since RowHasDetails compares its level with this one: for
    // row 5 that means rows 4 and 5, for row 1 just row 1.
    touchCells(std::max(1, row - 1), 1, row, 1);
    // A new level can move the row into or out of a folded group, which matters only while
    // something is folded.
    if (d->foldedCount > 0)
        touchShown();
}

QString SheetModel::CellFormattedText(int row, ColumnRef ref) const
{
    const int c = col(ref);
    return valid(row, c) ? displayText(row, c) : QString();
}

// The text as the user sees it, also used for fitting widths and for copying. The cell must be
// valid. An automatic number comes first, then the caption of an empty cell, then the stored text,
// formatted if it is a number.
QString SheetModel::displayText(int row, int c) const
{
    if (c == 1 && d->autoNumber && !IsTotalRow(row))
        return CellText(row, 1);
    const grid::CellText &own = d->textAt(d->rows[row - 1], c);
    if (own.isEmpty()) {
        const CellExtra *more = extra(row, c);
        return more && more->rare ? more->rare->caption : QString();
    }
    const QString text = own.toString();
    const QString &format = d->columns[c - 1].format;
    // A text that does not read as a number, such as "n/a" in a column of amounts, is shown as it
    // stands.
    if (!format.isEmpty() && core::isNumberText(text))
        return core::formatNumber(core::numberValue(text), format);
    return text;
}

bool SheetModel::CellSelected(int row, ColumnRef ref) const
{
    const int c = col(ref);
    return valid(row, c) && d->selected.contains(cellId(row, c));
}

void SheetModel::setCellSelected(int row, ColumnRef ref, bool selected)
{
    const int c = col(ref);
    // Setting the state a cell already has emits nothing, so a slot that answers the signal by
    // setting it again does not go round for ever.
    if (!valid(row, c) || d->selected.contains(cellId(row, c)) == selected)
        return;
    if (selected)
        d->selected.insert(cellId(row, c));
    else
        d->selected.remove(cellId(row, c));
    emit cellSelectionChanged(row, c, selected);
}

int SheetModel::CellAlignment(int row, ColumnRef ref) const
{
    const int c = col(ref);
    if (!valid(row, c))
        return AlignLeft;
    // A negative alignment means the cell has none of its own and follows its column.
    if (const CellExtra *target = extra(row, c); target && target->alignment >= 0)
        return target->alignment;
    return d->columns[c - 1].valueAlign;
}

// Flags below zero hand the cell back to the column's alignment.
void SheetModel::setCellAlignment(int row, ColumnRef ref, int flags)
{
    const int c = col(ref);
    if (CellExtra *target = more(row, c)) {
        target->alignment = flags;
        touchCells(row, c, row, c);
    }
}

// Dresses an ordinary cell among the rows as a heading; the grid's real header rows are kept apart
// in headerCells. The alignment is always replaced, while a negative colour or a missing font
// leaves what the cell had.
void SheetModel::SetHeaderCell(int row, ColumnRef ref, const QString &text, int alignment, int backColor, int foreColor,
    const std::optional<QFont> &font)
{
    const int c = col(ref);
    CellExtra *target = more(row, c);
    if (!target)
        return;
    target->alignment = alignment;
    if (backColor >= 0)
        target->backColor = backColor;
    if (foreColor >= 0)
        target->foreColor = foreColor;
    if (font)
        target->rarer().font = *font;
    writeText(row, c, text, false);
    // Needed besides the call above, because writeText returns without a repaint when the text is
    // the same although the looks may have changed.
    touchCells(row, c, row, c);
}

bool SheetModel::CellEditable(int row, ColumnRef ref) const
{
    const int c = col(ref);
    // An auto-numbered first column cannot be edited: the user would see the number and not the
    // text being written.
    return valid(row, c) && d->editable && !isReadOnlyType(d->columns[c - 1].editType) && !(c == 1 && d->autoNumber);
}

// Brings the typed text into the form the column type stores, then cuts it to length and writes it
// as a user's edit. False means that the cell is not editable, the number is not readable or the
// value is already taken in a unique column.
bool SheetModel::UserEdit(int row, ColumnRef ref, const QString &typed)
{
    const int c = col(ref);
    if (!CellEditable(row, c))
        return false;
    const Column &column = d->columns[c - 1];
    QString text = typed;
    // Just the exact text "1" counts as checked; anything else, "true" or an empty text included,
    // is stored as "0".
    if (isCheckType(column.editType)) {
        text = text == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    } else if (isNumberType(column.editType)) {
        // Blanks clear a number cell. A text that is no number is refused and the old value stays.
        if (text.trimmed().isEmpty())
            text.clear();
        else if (!core::isNumberText(text))
            return false;
        else
            text = core::generalNumber(core::numberValue(text));
    }
    // A limit of 0 means none. With a limit of 3, "abcde" is stored as "abc".
    if (column.maxLength > 0 && text.size() > column.maxLength)
        text.truncate(column.maxLength);
    return writeText(row, c, text, true);
}

// ---- rows

#define SHEET_ROW_GET(Type, Name, member, fallback)                                                                    \
    Type SheetModel::Name(int row) const                                                                               \
    {                                                                                                                  \
        return row >= 1 && row <= Rows() ? d->rows[row - 1].member : fallback;                                         \
    }

// A row outside the grid reads as hidden, unchecked and unchanged. The member argument is pasted
// in after the dot, so it can be a call such as key.toString() as well as a field.
SHEET_ROW_GET(bool, RowVisible, visible, false)
SHEET_ROW_GET(bool, RowChecked, checked, false)
SHEET_ROW_GET(QString, RowKey, key.toString(), QString())
SHEET_ROW_GET(qint64, RowData, data, 0)
SHEET_ROW_GET(bool, RowChanged, changed, false)
SHEET_ROW_GET(int, RowBackColor, backColor(), -1)
SHEET_ROW_GET(int, RowForeColor, foreColor(), -1)
SHEET_ROW_GET(bool, RowHasCheckBox, hasCheckBox, false)
SHEET_ROW_GET(bool, RowFolded, folded, false)

#undef SHEET_ROW_GET

void SheetModel::setRowVisible(int row, bool visible)
{
    if (row < 1 || row > Rows() || d->rows[row - 1].visible == visible)
        return;
    d->rows[row - 1].visible = visible;
    // Both the shown rows and the automatic numbers are worked out from the visible flag.
    touchShown();
}

void SheetModel::setRowChecked(int row, bool checked)
{
    if (row < 1 || row > Rows())
        return;
    d->rows[row - 1].checked = checked;
    // The first column stands for the box when repainting; without columns there is nothing to
    // repaint.
    if (Columns() > 0)
        touchCells(row, 1, row, 1);
}

void SheetModel::setRowKey(int row, const QString &key)
{
    if (row >= 1 && row <= Rows())
        d->rows[row - 1].key = key;
}

void SheetModel::setRowData(int row, qint64 id)
{
    if (row >= 1 && row <= Rows())
        d->rows[row - 1].data = id;
}

// Sets the mark directly, so a caller can also clear what earlier writes have set.
void SheetModel::setRowChanged(int row, bool changed)
{
    if (row >= 1 && row <= Rows())
        d->rows[row - 1].changed = changed;
}

void SheetModel::setRowBackColor(int row, int color)
{
    if (row >= 1 && row <= Rows()) {
        d->rows[row - 1].own().backColor = color;
        touchCells(row, 1, row, Columns());
    }
}

void SheetModel::setRowForeColor(int row, int color)
{
    if (row >= 1 && row <= Rows()) {
        d->rows[row - 1].own().foreColor = color;
        touchCells(row, 1, row, Columns());
    }
}

QFont SheetModel::RowFont(int row) const
{
    return row >= 1 && row <= Rows() && d->rows[row - 1].font() ? *d->rows[row - 1].font() : d->font;
}

void SheetModel::setRowFont(int row, const QFont &font)
{
    if (row < 1 || row > Rows())
        return;
    Row &r = d->rows[row - 1];
    r.own().font = std::make_unique<QFont>(font);
    // CellFont asks the cell before the row, so fonts set on single cells would hide the new row
    // font. They are dropped here, while the cells' other extras stay.
    for (CellExtraAt &e : r.own().extras)
        if (e.extra.rare)
            e.extra.rare->font.reset();
    touchCells(row, 1, row, Columns());
}

int SheetModel::RowHeight(int row) const
{
    if (row < 1 || row > Rows())
        return 0;
    // A height of 0 or less means that the row has none of its own and follows the default, also
    // when the default changes later.
    const int own = d->rows[row - 1].height();
    return own > 0 ? own : d->defaultRowHeight;
}

// A row whose own height equals the default does not count: with a default of 20, heights of 0 and
// 20 give false and a single 21 gives true.
bool SheetModel::hasOwnRowHeights() const
{
    const int standard = d->defaultRowHeight;
    return std::any_of(d->rows.cbegin(), d->rows.cend(),
                       [standard](const Row &r) { return r.height() > 0 && r.height() != standard; });
}

void SheetModel::setRowHeight(int row, int height)
{
    if (row >= 1 && row <= Rows()) {
        d->rows[row - 1].own().height = height;
        // A new height also shifts the rows below, so the whole grid is touched and not just this
        // row.
        touchGrid();
    }
}

void SheetModel::setRowHasCheckBox(int row, bool has)
{
    if (row >= 1 && row <= Rows()) {
        d->rows[row - 1].hasCheckBox = has;
        if (Columns() > 0)
            touchCells(row, 1, row, 1);
    }
}

void SheetModel::setRowFolded(int row, bool folded)
{
    // The test for an equal state also keeps foldedCount right: folding a folded row again would
    // count it twice.
    if (row < 1 || row > Rows() || d->rows[row - 1].folded == folded)
        return;
    d->rows[row - 1].folded = folded;
    // foldedCount is the number of rows with the flag set. At zero RowShown does without the shown
    // table.
    d->foldedCount += folded ? 1 : -1;
    if (Columns() > 0)
        touchCells(row, 1, row, 1);
    touchShown();
}

bool SheetModel::RowHasDetails(int row) const
{
    // The last row has nothing below it, and a total row below is not a detail of the row above.
    if (row < 1 || row >= Rows() || IsTotalRow(row + 1))
        return false;
    // With a 1-based row, rows[row] is the row below. Levels 0 and 1 in rows 1 and 2 mean that row
    // 1 has details.
    return d->rows[row].level > d->rows[row - 1].level;
}

bool SheetModel::IsTotalRow(int row) const
{
    // The total is simply the last row while the summary is on. The lower bound keeps row 0 of an
    // empty grid from matching a count of 0.
    return d->summary && row >= 1 && row == Rows();
}

// Finds in one pass from the top which rows are shown, from their own flag and the folded groups
// above them.
void SheetModel::rebuildShown() const
{
    const int count = Rows();
    d->shown.assign(count, 1);
    int foldLevel = INT_MAX; // level of the folded group being passed, INT_MAX none
    for (int i = 0; i < count; ++i) {
        const Row &r = d->rows[i];
        const bool total = d->summary && i == count - 1;
        // Rows deeper than the folded row are hidden. With levels 0 (folded), 1, 2, 0 the second
        // and third rows go and the fourth ends the group. Folds inside a hidden group are
        // skipped, so they cannot end it early. The total row is never folded away.
        if (foldLevel != INT_MAX && r.level > foldLevel && !total) {
            d->shown[i] = 0;
            continue;
        }
        // Set before the row's own visibility is looked at, so a hidden row that is folded still
        // hides its details.
        foldLevel = r.folded ? r.level : INT_MAX;
        d->shown[i] = r.visible ? 1 : 0;
    }
    d->shownValid = true;
}

bool SheetModel::RowShown(int row) const
{
    if (row < 1 || row > Rows())
        return false;
    // Without a folded row the visible flag is the whole answer, and the table need not be built.
    if (d->foldedCount == 0)
        return d->rows[row - 1].visible;
    if (!d->shownValid)
        rebuildShown();
    return d->shown[row - 1] != 0;
}

// Numbers the visible rows from 1 without gaps: visible, hidden, visible gives 1, 0, 2. Folding is
// not looked at, so numbers stay the same when a group is folded. The total row gets 0.
void SheetModel::rebuildAutoNumbers() const
{
    const int count = Rows();
    d->autoNumbers.assign(count, 0);
    int next = 0;
    for (int i = 0; i < count; ++i)
        if (d->rows[i].visible && !(d->summary && i == count - 1))
            d->autoNumbers[i] = ++next;
    d->autoNumbersValid = true;
}

} // namespace grid
