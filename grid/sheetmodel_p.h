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

// What few cells carry beside their text.
struct CellExtra
{
    QString key;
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

// A cell is its text alone, two words: the extras of the few cells that have any stand on their row, so that a
// filled grid of plain texts costs no more than its texts.
struct Cell
{
    CellText text;
};

struct CellExtraAt
{
    int column = 0; // from 1
    CellExtra extra;
};

struct Row
{
    Row() = default;
    Row(Row &&) noexcept = default;
    Row &operator=(Row &&) noexcept = default;

    std::vector<Cell> cells;
    std::vector<CellExtraAt> extras; // in column order
    QString key;
    qint64 data = 0;
    int level = 0;
    int backColor = -1;
    int foreColor = -1;
    int height = -1;
    std::unique_ptr<QFont> font;
    bool visible = true;
    bool checked = false;
    bool changed = false;
    bool hasCheckBox = true;
    bool folded = false;

    // The extras of the cell in column (from 1); null when it has none.
    const CellExtra *extraAt(int column) const
    {
        const auto it = findExtra(column);
        return it != extras.end() && it->column == column ? &it->extra : nullptr;
    }
    // The extras of the cell in column, made on first use. The reference holds until the row gains another.
    CellExtra &moreAt(int column)
    {
        auto it = extras.begin() + (findExtra(column) - extras.cbegin());
        if (it == extras.end() || it->column != column)
            it = extras.insert(it, CellExtraAt {column, {}});
        return it->extra;
    }
    // A column inserted at `at` (from 1) moves the extras from there one to the right.
    void columnInserted(int at)
    {
        for (CellExtraAt &e : extras)
            if (e.column >= at)
                ++e.column;
    }
    // Column c removed: its extras go and those after it move one to the left.
    void columnRemoved(int c)
    {
        std::erase_if(extras, [c](const CellExtraAt &e) { return e.column == c; });
        for (CellExtraAt &e : extras)
            if (e.column > c)
                --e.column;
    }

private:
    std::vector<CellExtraAt>::const_iterator findExtra(int column) const
    {
        return std::lower_bound(extras.cbegin(), extras.cend(), column,
                                [](const CellExtraAt &e, int c) { return e.column < c; });
    }
};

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
};

struct HeaderCell
{
    QString text;
    int rowSpan = 1;
    int columnSpan = 1;
};

struct SheetData
{
    std::vector<Row> rows;
    std::vector<Column> columns;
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
};

// Width of a text without a screen to measure on.
int estimateTextWidth(const QString &text, const QFont &font);

inline quint64 cellId(int row, int column)
{
    return (quint64(quint32(row)) << 32) | quint32(column);
}

} // namespace grid
