/*
 * Copies a grid model's properties, columns and cells into plain structs, and lets a report read
 * cells through one interface, from such a copy or straight from the model. The columns are put in
 * display order first, and both the copied rows and the in-place reader follow that order, so a
 * column index means the same in either. The model counts rows and columns from 1 and the report
 * from 0, and the readers convert between the two.
 */
#include "reportlib/gridsnapshot.h"

#include <QFont>

#include "core/colors.h"
#include "grid/sheetmodel.h"

namespace report {

namespace {

QColor toColor(int stored)
{
    // A value that is no colour becomes an invalid QColor, which stands for "none" in a cell.
    if (!core::isColor(stored))
        return {};
    const core::Rgb rgb = core::rgbFromColor(stored);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

ReportFont toReportFont(const QFont &font)
{
    // Qt gives a point size of -1 for a font sized in pixels; 10 points stand in then.
    return ReportFont {font.family(), font.pointSizeF() > 0 ? font.pointSizeF() : 10, font.bold(), font.italic(),
                       font.underline()};
}

} // namespace

GridSnapshot columnsOf(const grid::SheetModel &grid)
{
    GridSnapshot snap;
    snap.tag = grid.Tag();
    snap.reportTitle = grid.ReportTitle();
    snap.caption = grid.Caption();
    snap.summary = grid.Summary();
    snap.autoNumber = grid.AutoNumber();
    snap.headerHeight = grid.HeaderHeight();
    const int columns = grid.Columns();
    std::vector<int> numbers;
    for (int position = 1; position <= columns; ++position) {
        const int c = grid.ColumnAtPosition(position);
        // Where the grid names no column for a position, the column with that same number is
        // taken: 0 at position 3 gives column 3.
        numbers.push_back(c > 0 ? c : position);
    }
    for (const int c : numbers) {
        GridSnapshot::Column column;
        column.key = grid.ColumnKey(c);
        column.field = grid.ColumnField(c);
        column.header = grid.ColumnHeader(c);
        column.type = grid.ColumnType(c);
        column.valueAlign = grid.ColumnValueAlign(c);
        column.headerAlign = grid.ColumnAlign(c);
        column.visible = grid.ColumnVisible(c);
        column.width = grid.ColumnWidth(c);
        column.number = c;
        snap.columns.push_back(std::move(column));
    }
    return snap;
}

GridSnapshot snapshotOf(const grid::SheetModel &grid)
{
    GridSnapshot snap = columnsOf(grid);
    std::vector<int> numbers;
    // Cells are read by the grid's numbers in the order of snap.columns, so cells[i] belongs to
    // columns[i].
    for (const GridSnapshot::Column &column : snap.columns)
        numbers.push_back(column.number);
    const int rows = grid.Rows();
    snap.rows.reserve(size_t(rows));
    for (int r = 1; r <= rows; ++r) {
        GridSnapshot::Row row;
        row.visible = grid.RowVisible(r);
        row.cells.reserve(numbers.size());
        for (const int c : numbers) {
            GridSnapshot::Cell cell;
            cell.text = grid.CellText(r, c);
            // A hidden row still gets one cell per column, so indexes hold, but the remaining
            // fields keep their defaults.
            if (row.visible) {
                cell.formattedText = grid.CellFormattedText(r, c);
                // The same text is held once.
                if (cell.formattedText == cell.text)
                    cell.formattedText = cell.text;
                cell.subText = grid.CellSubText(r, c);
                cell.backColor = toColor(grid.CellBackColor(r, c));
                cell.font = toReportFont(grid.CellFont(r, c));
                cell.extraIcon = grid.CellExtraIcon(r, c);
            }
            row.cells.push_back(std::move(cell));
        }
        snap.rows.push_back(std::move(row));
    }
    return snap;
}

bool SnapshotCells::rowVisible(int row) const
{
    // A row out of range counts as hidden and never reaches the vector.
    return row >= 0 && row < rows() && m_grid.rows[size_t(row)].visible;
}

ModelCells::ModelCells(const grid::SheetModel &model, const GridSnapshot &columns)
    : m_model(model)
{
    // The numbers are copied, so the column snapshot may go after construction; the model is held
    // by reference.
    for (const GridSnapshot::Column &column : columns.columns)
        m_numbers.push_back(column.number);
}

int ModelCells::rows() const
{
    return m_model.Rows();
}

bool ModelCells::rowVisible(int row) const
{
    return m_model.RowVisible(row + 1);
}

int ModelCells::number(int column) const
{
    // A column outside the snapshot's reads as grid column 0, which is empty.
    return column >= 0 && column < int(m_numbers.size()) ? m_numbers[size_t(column)] : 0;
}

QString ModelCells::text(int row, int column) const
{
    return m_model.CellText(row + 1, number(column));
}

QString ModelCells::formattedText(int row, int column) const
{
    // A snapshot leaves this text empty for a hidden row, whereas here the model is asked whatever
    // the row's visibility.
    return m_model.CellFormattedText(row + 1, number(column));
}

QString ModelCells::subText(int row, int column) const
{
    return m_model.CellSubText(row + 1, number(column));
}

QColor ModelCells::backColor(int row, int column) const
{
    return toColor(m_model.CellBackColor(row + 1, number(column)));
}

ReportFont ModelCells::font(int row, int column) const
{
    return toReportFont(m_model.CellFont(row + 1, number(column)));
}

int ModelCells::extraIcon(int row, int column) const
{
    return m_model.CellExtraIcon(row + 1, number(column));
}

int GridSnapshot::firstColumn() const
{
    // Display order may differ from the grid's numbering: with numbers 3, 1, 2 the answer is 1.
    for (int i = 0; i < int(columns.size()); ++i) {
        if (columns[size_t(i)].number == 1)
            return i;
    }
    // An empty column list gives 0 too, so the result alone does not prove that a column exists.
    return 0;
}

} // namespace report
