#pragma once

#include <vector>

#include <QColor>
#include <QString>

#include "reportlib/engine/reportdefinition.h"
#include "tamivorpt_export.h"

namespace grid {
class SheetModel;
}

namespace report {

// What a list report reads from a grid, copied once when the report is built, so that a grid changed or reloaded
// behind an open preview does not change the report. Rows and columns are counted from 0 here; columns stand in
// the order the grid shows them. Hidden rows keep their texts only.
struct TAMIVORPT_EXPORT GridSnapshot
{
    struct Column
    {
        QString key;
        QString field;       // "CELL<n>": the header cell spans n columns
        QString header;
        int type = 0;        // edit type: 6 and 11 are check boxes
        int valueAlign = 264228;  // DrawText flags: 264228 left, 264229 centre, 264230 right
        int headerAlign = 0;      // 6: the header text is turned upright
        bool visible = true;
        double width = 0;    // pixels
        int number = 0;      // the grid's own column number (from 1)
    };
    struct Cell
    {
        QString text;
        QString formattedText;
        QString subText;
        QColor backColor;    // invalid: none
        ReportFont font;
        int extraIcon = 0;   // above 1000: the cell spans (value - 1000) columns; above 1100 without inner borders
    };
    struct Row
    {
        bool visible = true;
        std::vector<Cell> cells;  // one per column
    };

    QString tag;           // "NOHEADER", "INSUB"
    QString reportTitle;   // the grid's ReportTitle
    QString caption;       // the grid's Caption (its title band)
    bool summary = false;  // the last row is a total row
    bool autoNumber = false;  // column 1 numbers the shown rows itself; hidden rows read no number
    double headerHeight = 0;  // pixels
    std::vector<Column> columns;
    std::vector<Row> rows;

    const Cell &cell(int row, int column) const;  // an empty cell out of range
    int firstColumn() const;  // index of the grid's column 1 (0 when no column says so)
};

// Copies what the report reads from a grid model.
TAMIVORPT_EXPORT GridSnapshot snapshotOf(const grid::SheetModel &grid);
// The same without the rows: the grid's properties and columns.
GridSnapshot columnsOf(const grid::SheetModel &grid);

// The cells a list report reads while it is built, rows and columns from 0 as in GridSnapshot: a snapshot's rows,
// or the grid model itself, read in place so that no copy of every cell is made on the way to the printed rows.
class GridCells
{
public:
    virtual ~GridCells() = default;
    virtual int rows() const = 0;
    virtual bool rowVisible(int row) const = 0;
    virtual QString text(int row, int column) const = 0;
    virtual QString formattedText(int row, int column) const = 0;
    virtual QString subText(int row, int column) const = 0;
    virtual QColor backColor(int row, int column) const = 0;
    virtual ReportFont font(int row, int column) const = 0;
    virtual int extraIcon(int row, int column) const = 0;
};

struct RowCount
{
    int shown = 0;
    int hidden = 0;
};
// countRows (clsReport.h) over the cells read in place.
RowCount countRows(const GridSnapshot &grid, const GridCells &cells, bool totalRow);

// The rows of a snapshot, which must outlive it.
class SnapshotCells final : public GridCells
{
public:
    explicit SnapshotCells(const GridSnapshot &grid) : m_grid(grid) { }
    int rows() const override { return int(m_grid.rows.size()); }
    bool rowVisible(int row) const override;
    QString text(int row, int column) const override { return m_grid.cell(row, column).text; }
    QString formattedText(int row, int column) const override { return m_grid.cell(row, column).formattedText; }
    QString subText(int row, int column) const override { return m_grid.cell(row, column).subText; }
    QColor backColor(int row, int column) const override { return m_grid.cell(row, column).backColor; }
    ReportFont font(int row, int column) const override { return m_grid.cell(row, column).font; }
    int extraIcon(int row, int column) const override { return m_grid.cell(row, column).extraIcon; }

private:
    const GridSnapshot &m_grid;
};

// The cells of a grid model, in the column order of a snapshot's columns; the model must outlive it, unchanged.
class ModelCells final : public GridCells
{
public:
    ModelCells(const grid::SheetModel &model, const GridSnapshot &columns);
    int rows() const override;
    bool rowVisible(int row) const override;
    QString text(int row, int column) const override;
    QString formattedText(int row, int column) const override;
    QString subText(int row, int column) const override;
    QColor backColor(int row, int column) const override;
    ReportFont font(int row, int column) const override;
    int extraIcon(int row, int column) const override;

private:
    int number(int column) const;

    const grid::SheetModel &m_model;
    std::vector<int> m_numbers;  // the grid's column number of each column
};

} // namespace report
