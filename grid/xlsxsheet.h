#pragma once

#include <map>
#include <memory>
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

// Part of a worksheet built in memory the way a spreadsheet application is driven cell by cell (rows and columns
// from 1): the heading and footer of a list, small beside its table, which XlsWriter streams. A whole-column style
// reaches the column's existing cells and every cell made later; a cell's own properties then override it.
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
    // The whole-column style, nullptr when the column has none.
    const XlsStyle *columnStyle(int col) const;
    const std::vector<XlsRange> &merges() const { return m_merges; }
    int lastRow() const;
    int lastColumn() const;

private:
    friend class XlsWriter;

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

struct XlsPageSetup
{
    bool landscape = false;
    double marginPoints = -1;  // all four margins; below 0 the defaults
    bool centreHorizontally = false;
};

// Writes a workbook of one worksheet row by row in the library's constant-memory mode: each row goes to a
// temporary file on the target's disk as it is written, so the memory taken does not grow with the rows. Rows come
// in ascending order, each whole before the next; widths and whole-column formats come before the first row. One
// format is made per distinct style and shared by every cell that has it.
//
// The workbook is written to a temporary file beside the target and renamed into place by finish(): a failed or
// abandoned write leaves no file of the target's name behind (an older one is kept as it was), and the error's
// message says so in Vietnamese, the library's own words in its detail.
class XlsWriter
{
public:
    explicit XlsWriter(const QString &path);
    ~XlsWriter();
    XlsWriter(const XlsWriter &) = delete;
    XlsWriter &operator=(const XlsWriter &) = delete;

    // The sheet's column widths and whole-column styles.
    void writeColumns(const XlsSheet &sheet);
    // The sheet's rows from fromRow to toRow with their heights and the merges that begin on them: every cell of a
    // merge but its first is written blank in the merge's format, unless the sheet holds a cell there.
    void writeRows(const XlsSheet &sheet, int fromRow, int toRow);
    // One row of count cells from column 1; a cell without text, number or style is left out.
    void writeRow(int row, const XlsCell *cells, int count);
    // The page setup, then the workbook closed and renamed into place; the first failure of the whole write.
    core::Status finish(const XlsPageSetup &page);

private:
    struct Book;
    std::unique_ptr<Book> m_book;
};

} // namespace grid
