#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "core/result.h"

namespace grid {

enum class XlsAlign
{
    Left = 1,
    Centre,
    Right
};

// The format of a sheet cell, property by property: an unset property leaves what was there (or Excel's default).
struct XlsStyle
{
    std::optional<QString> font;
    std::optional<double> size;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> wrap;
    std::optional<bool> verticalCentre;
    std::optional<bool> border;     // all four edges, continuous
    std::optional<int> fill;        // grid colour, 0xBBGGRR
    std::optional<XlsAlign> align;
    std::optional<int> rotation;    // degrees

    // The set properties of over replace these.
    void apply(const XlsStyle &over);
    bool operator==(const XlsStyle &) const = default;
};

struct XlsCell
{
    QString text;
    std::optional<double> number;  // written as a number instead of the text
    XlsStyle style;
};

struct XlsRange
{
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    bool contains(int row, int col) const { return row >= row1 && row <= row2 && col >= col1 && col <= col2; }
};

// A worksheet built in memory the way a spreadsheet application is driven cell by cell (rows and columns from 1),
// written to an .xlsx file in one go. A whole-column style reaches the column's existing cells and every cell
// made later; a cell's own properties then override it.
class XlsSheet
{
public:
    XlsCell &cell(int row, int col);
    const XlsCell *findCell(int row, int col) const;
    void setText(int row, int col, const QString &text);
    void setNumber(int row, int col, double value);
    void styleCell(int row, int col, const XlsStyle &style) { cell(row, col).style.apply(style); }
    void styleRange(const XlsRange &range, const XlsStyle &style);
    void styleColumn(int col, const XlsStyle &style);
    // The row's cells made so far.
    void styleRow(int row, const XlsStyle &style);
    // Merges the range, its corners in either order; an earlier merge that overlaps it is undone.
    void merge(XlsRange range);
    void setRowHeight(int row, double points);   // 0 hides the row
    void setColumnWidth(int col, double width);  // characters

    std::optional<double> rowHeight(int row) const;
    bool rowHidden(int row) const;
    std::optional<double> columnWidth(int col) const;
    const std::vector<XlsRange> &merges() const { return m_merges; }
    int lastRow() const;
    int lastColumn() const;

    bool landscape = false;
    double marginPoints = -1;  // all four margins; below 0 the defaults
    bool centreHorizontally = false;

    // Writes the workbook to a temporary file beside path and renames it into place: on failure no file of
    // that name is left behind (an older one is kept) and the error says why.
    core::Status save(const QString &path) const;

private:
    // The cells row by row, each row's cells by column (index column - 1); an empty slot is no cell.
    using Row = std::vector<std::optional<XlsCell>>;
    using Rows = std::map<int, Row>;
    // The row reached last, a hint for the next cell; a copied or moved sheet starts without it.
    struct RowHint
    {
        Rows::iterator at;
        bool valid = false;
        RowHint() = default;
        RowHint(const RowHint &) { }
        RowHint &operator=(const RowHint &other)
        {
            if (this != &other)
                valid = false;
            return *this;
        }
    };

    Rows m_rows;
    RowHint m_last;
    std::map<int, XlsStyle> m_columnStyles;
    std::map<int, double> m_rowHeights;
    std::map<int, double> m_columnWidths;
    std::vector<XlsRange> m_merges;
};

} // namespace grid
