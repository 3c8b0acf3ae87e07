/*
 * Shows fee statistics in a grid of unit, class and total rows. setUp makes the columns and
 * applies the user's rights; show then replaces the rows and may be called again for a new result.
 * Rows are filled by the column numbers in tkhpcol, so the column table in setUp has to keep the
 * same order.
 */
#include "fees/ui/feestatsview.h"

#include "fees/ui/grouprow.h"
#include "grid/sheetmodel.h"
#include "grid/sheettypes.h"
#include "shell/rights.h"

namespace fees {

namespace {

// A missing figure leaves its cell empty, which keeps it distinct from a figure of 0.
void setFigure(grid::SheetModel &grid, int row, int col, const std::optional<double> &figure)
{
    if (figure)
        grid.setCellValue(row, col, *figure);
}

} // namespace

void FeeStatsView::setUp(int rights)
{
    struct Column
    {
        const char *key;
        const char *caption;
        int width;
        int align;
        bool money;
        int back;
    };
    // The array's size is tkhpcol::Count. Too many entries fail to compile, but a missing one is
    // silently zero-filled and would pass a null key to AddColumn.
    const Column columns[tkhpcol::Count] = {
        {"~tt", "TT", 30, grid::AlignCentre, false, 14737632},
        {"tenSV", "Lớp", 120, grid::AlignLeft, false, -1},
        {"notruoc", "Nợ trước", 100, grid::AlignRight, true, -1},
        {"sotienp", "Tổng số tiền phải nộp", 80, grid::AlignRight, true, -1},
        {"sotien", "Tổng số tiền đã nộp", 80, grid::AlignRight, true, -1},
        {"Thieu", "Số tiền Còn nợ", 80, grid::AlignRight, true, 12648447},
    };
    grid::SheetModel &grid = m_grid;
    grid.setRedraw(false);
    grid.Clear(true);
    for (const Column &c : columns) {
        const int col = grid.AddColumn(QString::fromLatin1(c.key), QString::fromUtf8(c.caption), grid::HeaderCentre,
                                       c.align, -1, c.width, true,
                                       c.money ? QStringLiteral("### ### ### ###") : QString(),
                                       c.money ? grid::SortNumeric : grid::SortText, grid::ReadOnlyText);
        // -1 stands for no back colour of its own.
        if (c.back >= 0)
            grid.setColumnBackColor(col, c.back);
    }
    grid.setAutoNumber(true);
    grid.setSummary(true);
    grid.setRowCheckBoxes(true);
    grid.setHeaderHeight(40);
    grid.setLayoutName(QStringLiteral("udeThongKeKhoa"));
    // Without the Edit bit the grid is read-only, and without the Print bit its contents cannot be
    // copied.
    grid.setEditable((rights & shell::RightBit::Edit) != 0);
    grid.setEnableCopy((rights & shell::RightBit::Print) != 0);
    grid.setRedraw(true);
}

void FeeStatsView::show(const QList<FeeStatsRow> &rows)
{
    grid::SheetModel &grid = m_grid;
    grid.setRedraw(false);
    // Loading stays on until the changed marks are cleared below, so the whole fill counts as
    // loading and not as editing.
    grid.setLoading(true);
    grid.setAutoNumber(false);
    grid.Clear();
    for (const FeeStatsRow &r : rows) {
        const int row = grid.AddRow(-1, r.code);
        grid.setCellText(row, tkhpcol::Ten, r.name);
        switch (r.kind) {
        case FeeStatsRow::Kind::Unit:
            grid.setCellLevel(row, tkhpcol::TT, grid::LevelGroup);
            styleGroupRow(grid, row);
            break;
        case FeeStatsRow::Kind::Class:
            grid.setCellLevel(row, tkhpcol::TT, grid::LevelDetail);
            break;
        case FeeStatsRow::Kind::Total:
            styleGroupRow(grid, row);
            // The total is no unit or class that could be picked, so it loses the check box that
            // setUp turned on for rows.
            grid.setRowHasCheckBox(row, false);
            break;
        }
        setFigure(grid, row, tkhpcol::NoTruoc, r.owedBefore);
        setFigure(grid, row, tkhpcol::PhaiNop, r.due);
        setFigure(grid, row, tkhpcol::DaNop, r.paid);
        setFigure(grid, row, tkhpcol::Thieu, r.owed);
    }
    // Clears the mark on every row, total included, so that a row marked later stands for a change
    // made after the load.
    for (int row = 1; row <= grid.Rows(); ++row)
        grid.setRowChanged(row, false);
    grid.setLoading(false);
    grid.setRedraw(true);
}

} // namespace fees
