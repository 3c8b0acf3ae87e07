#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QFont>
#include <QHash>
#include <QSet>
#include <QString>

#include "grid/celltext.h"
#include "grid/sheettypes.h"

namespace core {
class FormulaSet;
}

namespace grid {

// What fewer cells still carry: texts beside the shown one and a font of their own. Kept apart, so that a list
// whose every row keys a cell or two does not carry these for each.
struct CellRare
{
    QString caption;
    QString subText;
    QString extraText;
    std::optional<QFont> font;
};

// What few cells carry beside their text and key.
struct CellExtra
{
    int data = 0;
    int backColor = -1;
    int foreColor = -1;
    int level = 0; // columns other than 1; column 1 keeps its level on the row
    int extraIcon = 0;
    int alignment = -1;
    std::unique_ptr<CellRare> rare;

    CellRare &rarer()
    {
        if (!rare)
            rare = std::make_unique<CellRare>();
        return *rare;
    }
};

// A cell that holds a text: the text and its tag, which the text's spare bits hold (16 bytes a cell): the column
// (from 1), with KeyMark for a cell's key. A row's cells stand in tag order (its texts by column, then its keys by
// column) in the block of its slot (CellStore), so that the empty cells of a wide list cost nothing and a key costs a
// cell, not the extras; the extras of the few cells that have any stand on their row.
struct Cell
{
    static constexpr int MaxColumn = 0x7FFF;
    static constexpr int KeyMark = 0x8000;

    explicit Cell(int tag) { text.setTag(quint16(tag)); }
    Cell(const Cell &) = default;
    Cell(Cell &&) noexcept = default;
    Cell &operator=(const Cell &other)
    {
        if (this != &other)
            text.moveWhole(CellText(other.text));
        return *this;
    }
    Cell &operator=(Cell &&other) noexcept
    {
        text.moveWhole(std::move(other.text));
        return *this;
    }

    int tag() const { return text.tag(); }
    int column() const { return text.tag() & MaxColumn; }
    bool isKey() const { return (text.tag() & KeyMark) != 0; }
    void setColumn(int column) { text.setTag(quint16((text.tag() & KeyMark) | column)); }

    CellText text; // assigning it a text keeps the tag
};

static_assert(sizeof(Cell) == 16);

inline const CellText noText;

// The cells of every row, kept by slot: a row takes a slot when it is added and gives it back when it goes, and keeps
// it while rows are inserted, moved or sorted around it. The slots stand in blocks of Slots, each block's cells in one
// array (by slot, then by tag), so a list's rows share an allocation per block instead of one each, and a row added
// last and written left to right appends to its block. A block's first array is as large as the block before it
// holds (the rows of a list are alike); the block before then gives back the room it did not fill.
//
// A cell's text is its data pointer and bits (CellText): cells move by their bytes when a block's array grows or
// shifts.
class CellStore
{
public:
    static constexpr int Slots = 16;

    CellStore() = default;
    CellStore(const CellStore &) = delete;
    CellStore &operator=(const CellStore &) = delete;
    ~CellStore() { clear(); }

    // A slot without cells for a new row.
    int take()
    {
        if (!m_free.empty()) {
            const int slot = m_free.back();
            m_free.pop_back();
            return slot;
        }
        if (m_next % Slots == 0)
            m_blocks.push_back(Block {});
        return m_next++;
    }
    // The row of the slot is gone: its cells go, and the slot is taken again before a new one.
    void give(int slot)
    {
        Block &b = m_blocks[size_t(slot / Slots)];
        const int s = slot % Slots;
        const quint32 first = begin(b, s), last = end(b, s);
        if (first < last) {
            for (quint32 i = first; i < last; ++i)
                b.cells[i].~Cell();
            relocate(b.cells + first, b.cells + last, b.size - last);
            const quint32 gone = last - first;
            b.size -= gone;
            for (int t = s; t < b.top; ++t)
                b.end[t] -= gone;
            if (b.size == 0)
                fit(b); // the block's last cells went: so does its room
        }
        m_free.push_back(slot);
    }
    // Every cell and slot goes.
    void clear()
    {
        for (Block &b : m_blocks) {
            for (quint32 i = 0; i < b.size; ++i)
                b.cells[i].~Cell();
            std::free(b.cells);
        }
        std::vector<Block>().swap(m_blocks);
        std::vector<int>().swap(m_free);
        m_next = 0;
    }
    // Room for the blocks of `more` rows beyond those held.
    void reserve(int more)
    {
        if (more > int(m_free.size()))
            m_blocks.reserve(size_t(m_next + more - int(m_free.size()) + Slots - 1) / Slots);
    }
    // Gives back what the blocks hold and do not fill.
    void trim()
    {
        for (Block &b : m_blocks)
            fit(b);
    }

    // The cell of the tag in the slot; null when none was written.
    const Cell *find(int slot, int tag) const
    {
        const Block &b = m_blocks[size_t(slot / Slots)];
        const int s = slot % Slots;
        const quint32 at = position(b, s, tag);
        return at < end(b, s) && b.cells[at].tag() == tag ? &b.cells[at] : nullptr;
    }
    // The cell of the tag in the slot, made on first use. The reference holds until the store gains another cell.
    Cell &make(int slot, int tag)
    {
        const size_t index = size_t(slot / Slots);
        Block &b = m_blocks[index];
        const int s = slot % Slots;
        const quint32 at = position(b, s, tag);
        if (at < end(b, s) && b.cells[at].tag() == tag)
            return b.cells[at];
        if (b.size == b.capacity)
            grow(index);
        relocate(b.cells + at + 1, b.cells + at, b.size - at);
        new (b.cells + at) Cell(tag);
        for (; b.top <= s; ++b.top)
            b.end[b.top] = b.size;
        ++b.size;
        for (int t = s; t < b.top; ++t)
            ++b.end[t];
        return b.cells[at];
    }

    // A column inserted at `at` (from 1) moves the cells and keys from there one to the right.
    void columnInserted(int at)
    {
        for (Block &b : m_blocks)
            for (quint32 i = 0; i < b.size; ++i)
                if (b.cells[i].column() >= at)
                    b.cells[i].setColumn(b.cells[i].column() + 1);
    }
    // Column c removed: its cells and keys go and those after it move one to the left.
    void columnRemoved(int c)
    {
        for (Block &b : m_blocks) {
            quint32 kept = 0, i = 0;
            for (int s = 0; s < b.top; ++s) {
                for (; i < b.end[s]; ++i) {
                    Cell &e = b.cells[i];
                    if (e.column() == c) {
                        e.~Cell();
                        continue;
                    }
                    if (e.column() > c)
                        e.setColumn(e.column() - 1);
                    if (kept != i)
                        relocate(b.cells + kept, b.cells + i, 1);
                    ++kept;
                }
                b.end[s] = kept;
            }
            b.size = kept;
        }
    }

private:
    struct Block
    {
        Cell *cells = nullptr; // by slot, then by tag
        quint32 size = 0;
        quint32 capacity = 0;
        int top = 0;             // the slots from top on hold no cells
        quint32 end[Slots] = {}; // one past the last cell of each slot below top
    };

    static quint32 begin(const Block &b, int s) { return s == 0 ? 0 : s <= b.top ? b.end[s - 1] : b.size; }
    static quint32 end(const Block &b, int s) { return s < b.top ? b.end[s] : b.size; }
    // Where the tag's cell stands in the slot, or would be put.
    static quint32 position(const Block &b, int s, int tag)
    {
        const quint32 first = begin(b, s), last = end(b, s);
        // Rows are written left to right: past the slot's last cell is the likeliest place.
        if (first == last || b.cells[last - 1].tag() < tag)
            return last;
        return quint32(std::lower_bound(b.cells + first, b.cells + last, tag,
                           [](const Cell &e, int t) { return e.tag() < t; })
            - b.cells);
    }
    static void relocate(Cell *to, Cell *from, quint32 count)
    {
        if (count > 0)
            std::memmove(static_cast<void *>(to), static_cast<const void *>(from), count * sizeof(Cell));
    }
    static void resize(Block &b, quint32 capacity)
    {
        void *cells = std::realloc(static_cast<void *>(b.cells), capacity * sizeof(Cell));
        if (!cells)
            qBadAlloc();
        b.cells = static_cast<Cell *>(cells);
        b.capacity = capacity;
    }
    static void fit(Block &b)
    {
        if (b.capacity - b.size < 2)
            return;
        if (b.size == 0) {
            std::free(b.cells);
            b.cells = nullptr;
            b.capacity = 0;
            return;
        }
        resize(b, b.size);
    }
    void grow(size_t index)
    {
        Block &b = m_blocks[index];
        if (b.capacity > 0) {
            resize(b, b.capacity + std::max<quint32>(8, b.capacity / 2));
            return;
        }
        quint32 room = 8;
        if (index > 0) {
            Block &before = m_blocks[index - 1];
            fit(before);
            room = std::max(room, before.size);
        }
        resize(b, room);
    }

    std::vector<Block> m_blocks;
    std::vector<int> m_free; // slots given back
    int m_next = 0;          // slots taken from the blocks' end
};

struct CellExtraAt
{
    int column = 0; // from 1
    CellExtra extra;
};

// What few rows carry: colours, a height and a font of their own, and the extras of their cells.
struct RowLooks
{
    std::vector<CellExtraAt> extras; // in column order
    std::unique_ptr<QFont> font;
    int backColor = -1;
    int foreColor = -1;
    int height = -1;
};

struct Row
{
    Row() = default;
    Row(Row &&) noexcept = default;
    Row &operator=(Row &&) noexcept = default;

    CellText key;
    qint64 data = 0;
    std::unique_ptr<RowLooks> looks; // made when the row is first given a look
    int level = 0;
    int slot = 0; // of its cells in the CellStore
    bool visible : 1 = true;
    bool checked : 1 = false;
    bool changed : 1 = false;
    bool hasCheckBox : 1 = true;
    bool folded : 1 = false;

    int backColor() const { return looks ? looks->backColor : -1; }
    int foreColor() const { return looks ? looks->foreColor : -1; }
    int height() const { return looks ? looks->height : -1; }
    const QFont *font() const { return looks ? looks->font.get() : nullptr; }
    RowLooks &own()
    {
        if (!looks)
            looks = std::make_unique<RowLooks>();
        return *looks;
    }

    // The extras of the cell in column (from 1); null when it has none.
    const CellExtra *extraAt(int column) const
    {
        if (!looks)
            return nullptr;
        const auto it = findExtra(column);
        return it != looks->extras.end() && it->column == column ? &it->extra : nullptr;
    }
    // The extras of the cell in column, made on first use. The reference holds until the row gains another.
    CellExtra &moreAt(int column)
    {
        std::vector<CellExtraAt> &extras = own().extras;
        auto it = extras.begin() + (findExtra(column) - extras.cbegin());
        if (it == extras.end() || it->column != column)
            it = extras.insert(it, CellExtraAt {column, {}});
        return it->extra;
    }
    // A column inserted at `at` (from 1) moves the extras from there one to the right.
    void columnInserted(int at)
    {
        if (looks)
            for (CellExtraAt &e : looks->extras)
                if (e.column >= at)
                    ++e.column;
    }
    // Column c removed: its extras go and those after it move one to the left.
    void columnRemoved(int c)
    {
        if (!looks)
            return;
        std::erase_if(looks->extras, [c](const CellExtraAt &e) { return e.column == c; });
        for (CellExtraAt &e : looks->extras)
            if (e.column > c)
                --e.column;
    }

private:
    // Only with looks.
    std::vector<CellExtraAt>::const_iterator findExtra(int column) const
    {
        const std::vector<CellExtraAt> &extras = looks->extras;
        return std::lower_bound(extras.cbegin(), extras.cend(), column,
                                [](const CellExtraAt &e, int c) { return e.column < c; });
    }
};

static_assert(sizeof(Row) == 48);

struct Column
{
    Column() = default;
    Column(Column &&) noexcept = default;
    Column &operator=(Column &&) noexcept = default;

    QString key;
    QString header;
    QString format;
    QString kind;
    QString tag;
    QString formula;
    QString field;
    int headerAlign = HeaderCentre;
    int valueAlign = AlignLeft;
    int width = DefaultColumnWidth;
    int sortType = SortText;
    int editType = EditText;
    int maxLength = 0;
    int backColor = -1;
    int foreColor = -1;
    int position = 0; // display position, from 1
    bool visible = true;
    bool unique = false;
    std::optional<QFont> font;
    QHash<QString, int> uniqueValues; // folded value -> rows holding it (unique columns only)
    // Written by a load: uniqueValues is counted again from the rows before it is next read (SheetData::freshUnique).
    bool uniqueStale = false;
};

struct HeaderCell
{
    QString text;
    int rowSpan = 1;
    int columnSpan = 1;
};

// The texts the rows are given while the grid loads that nothing else holds (a value just read or formatted), copied
// one after another into blocks the rows share: one allocation for hundreds of rows where each text would hold one
// of its own, and each row's texts lie beside the row's before it. A block is held by the texts in it; the blocks
// grow twice at a time to the largest, so a short list keeps a small one. The same string given again (a name or an
// amount its caller keeps) shares the cell it was copied to. Long texts, literals and strings held elsewhere too
// are shared as they are.
struct RowTexts
{
    static constexpr qsizetype LongText = 256;          // longer texts keep their own string
    static constexpr qsizetype FirstBlock = 1024;       // characters, each text with its 0
    static constexpr qsizetype LargestBlock = 16 * 1024;
    static constexpr size_t SeenSlots = 4096;           // a power of two
    // Every text of a block starts where a cell's text can point (CellText keeps 24 bits of offset).
    static_assert(2 * LargestBlock + LongText < CellText::MaxOffset);

    struct Seen
    {
        const void *source = nullptr; // the given string's data
        int row = 0;                  // from 1
        int column = 0;
    };

    RowTexts() = default;
    RowTexts(const RowTexts &) = delete;
    RowTexts &operator=(const RowTexts &) = delete;
    ~RowTexts() { drop(); }

    // Lets go of the block being filled and of what was seen.
    void drop()
    {
        if (block && !block->deref())
            CellText::Data::deallocate(block);
        block = nullptr;
        used = 0;
        std::vector<Seen>().swap(seen);
    }
    // The rows are gone: a block no text holds any more is filled again from its start.
    void rowsGone()
    {
        if (block && !block->isShared())
            used = 0;
    }

    CellText::Data *block = nullptr; // held once here besides its texts
    qsizetype used = 0;              // characters written, each text with its 0
    std::vector<Seen> seen;          // by the given string's data, SeenSlots of them while loading
};

struct SheetData
{
    std::vector<Row> rows;
    std::vector<Column> columns;
    CellStore cells; // by the rows' slots

    // The text of the row's cell in column (from 1); a null text when none was written.
    const CellText &textAt(const Row &r, int column) const
    {
        const Cell *at = cells.find(r.slot, column);
        return at ? at->text : noText;
    }
    // The cell of row and column (both from 1 and in range), made on first use.
    Cell &cellFor(int row, int column) { return cells.make(rows[size_t(row - 1)].slot, column); }
    // The key of the row's cell in column (from 1); a null text when none was given.
    const CellText &keyAt(const Row &r, int column) const
    {
        const Cell *at = cells.find(r.slot, column | Cell::KeyMark);
        return at ? at->text : noText;
    }

    // Counts the unique column c's values again when a load wrote it (a load writes what it reads: the counts serve
    // the edits that follow, and a whole school's list is often only read).
    void freshUnique(int c)
    {
        Column &column = columns[size_t(c - 1)];
        if (!column.uniqueStale)
            return;
        column.uniqueStale = false;
        column.uniqueValues.clear();
        for (const Row &r : rows) {
            const QString folded = textAt(r, c).toString().trimmed().toCaseFolded();
            if (!folded.isEmpty())
                ++column.uniqueValues[folded];
        }
    }
    mutable QHash<QString, int> keyIndex; // folded key -> column number
    mutable bool keyIndexValid = false;

    // grid properties
    QString caption;
    QString reportTitle;
    QString layoutName;
    QString tag;
    QString name = QStringLiteral("Grid");
    QFont font;
    int headerHeight = DefaultHeaderHeight;
    int headerBackColor = -1;
    int captionHeight = -1; // -1: shown when there is a caption, at the font's height
    int defaultRowHeight = DefaultRowHeight;
    int findColumn = 0;
    int vertMode = 0;
    int frozenColumns = 0;
    bool summary = false;
    bool autoNumber = false;
    bool rowCheckBoxes = false;
    bool editable = true;
    bool enableCopy = true;

    int headerRows = 1;
    QHash<quint64, HeaderCell> headerCells; // (header row, column)

    std::vector<SortKey> sortKeys; // index 0 = key 1

    // notification state
    bool redraw = true;
    int loading = 0;
    bool resetOpen = false;
    int dirtyTop = 0, dirtyLeft = 0, dirtyBottom = -1, dirtyRight = -1;
    bool shownDirty = false;
    bool columnsDirty = false;
    bool gridDirty = false;

    // derived, rebuilt on demand
    mutable std::vector<int> autoNumbers; // row index -> number shown, 0 for none
    mutable bool autoNumbersValid = false;
    mutable std::vector<char> shown; // row index -> shown in the view
    mutable bool shownValid = false;

    QSet<quint64> selected;
    std::unique_ptr<core::FormulaSet> formulas;
    bool formulasDirty = true;
    int foldedCount = 0;

    std::function<int(const QString &, const QFont &)> measure;

    RowTexts rowTexts; // declared last: let go of before the rows
};

// Width of a text without a screen to measure on.
int estimateTextWidth(const QString &text, const QFont &font);

inline quint64 cellId(int row, int column)
{
    return (quint64(quint32(row)) << 32) | quint32(column);
}

} // namespace grid
