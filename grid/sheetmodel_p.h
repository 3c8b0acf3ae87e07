#pragma once

#include <algorithm>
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
// (from 1), with KeyMark for a cell's key. A row keeps only these, in tag order (its texts by column, then its keys
// by column), so that the empty cells of a wide list cost nothing and a key costs a cell, not the extras; the
// extras of the few cells that have any stand on their row too.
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

    std::vector<Cell> cells; // the texts written, in column order, then the keys given, in column order
    CellText key;
    qint64 data = 0;
    std::unique_ptr<RowLooks> looks; // made when the row is first given a look
    int level = 0;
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

    // The text of the cell in column (from 1); a null text when none was written.
    const CellText &textAt(int column) const
    {
        static const CellText none;
        const Cell *at = cellAt(column);
        return at ? at->text : none;
    }
    // The key of the cell in column (from 1); a null text when none was given.
    const CellText &keyAt(int column) const
    {
        static const CellText none;
        const Cell *at = tagged(column | Cell::KeyMark);
        return at ? at->text : none;
    }
    // The cell in column (from 1); null when none was written.
    const Cell *cellAt(int column) const { return tagged(column); }
    // The cell in column, made on first use. The reference holds until the row gains another cell.
    Cell &cellFor(int column) { return taggedFor(column); }
    // The key of the cell in column, made on first use; the same holds.
    CellText &keyFor(int column) { return taggedFor(column | Cell::KeyMark).text; }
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
    // A column inserted at `at` (from 1) moves the cells, keys and extras from there one to the right.
    void columnInserted(int at)
    {
        for (Cell &c : cells)
            if (c.column() >= at)
                c.setColumn(c.column() + 1);
        if (looks)
            for (CellExtraAt &e : looks->extras)
                if (e.column >= at)
                    ++e.column;
    }
    // Column c removed: its cell, key and extras go and those after it move one to the left.
    void columnRemoved(int c)
    {
        std::erase_if(cells, [c](const Cell &e) { return e.column() == c; });
        for (Cell &e : cells)
            if (e.column() > c)
                e.setColumn(e.column() - 1);
        if (!looks)
            return;
        std::erase_if(looks->extras, [c](const CellExtraAt &e) { return e.column == c; });
        for (CellExtraAt &e : looks->extras)
            if (e.column > c)
                --e.column;
    }

private:
    const Cell *tagged(int tag) const
    {
        const auto it = findCell(tag);
        return it != cells.end() && it->tag() == tag ? &*it : nullptr;
    }
    Cell &taggedFor(int tag)
    {
        auto it = cells.begin() + (findCell(tag) - cells.cbegin());
        if (it != cells.end() && it->tag() == tag)
            return *it;
        if (cells.size() == cells.capacity()) {
            // Grown a few at a time: a row's cells are few and written once, doubling would leave half unused.
            const size_t at = size_t(it - cells.begin());
            cells.reserve(cells.size() + std::max<size_t>(4, cells.size() / 2));
            it = cells.begin() + qsizetype(at);
        }
        return *cells.insert(it, Cell(tag));
    }
    std::vector<Cell>::const_iterator findCell(int tag) const
    {
        // Rows are written left to right: the last cell is the likeliest place.
        if (cells.empty() || cells.back().tag() < tag)
            return cells.cend();
        return std::lower_bound(cells.cbegin(), cells.cend(), tag, [](const Cell &e, int t) { return e.tag() < t; });
    }
    // Only with looks.
    std::vector<CellExtraAt>::const_iterator findExtra(int column) const
    {
        const std::vector<CellExtraAt> &extras = looks->extras;
        return std::lower_bound(extras.cbegin(), extras.cend(), column,
                                [](const CellExtraAt &e, int c) { return e.column < c; });
    }
};

static_assert(sizeof(Row) == 64);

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
            const QString folded = r.textAt(c).toString().trimmed().toCaseFolded();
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
