#pragma once

#include <QList>

#include "fees/dichvuthang.h"

namespace grid {
class SheetModel;
}

namespace fees {

namespace dichvu {

// Fixed columns of the sheet; the item columns follow from ColFirstItem, then the total and the note.
enum Column : int { ColTT = 1, ColMa, ColHoten, ColNgaySinh, ColNoitru, ColThueXe, ColFirstItem };
constexpr int kPriceRow = 1;
constexpr int kFirstStudentRow = 2;

constexpr int kPriceRowColor = 8454016;
constexpr int kTotalRowColor = 12632081;
constexpr int kLockedTextColor = 255;
constexpr int kScannedCellColor = 16576;

} // namespace dichvu

// Positions of a laid-out services sheet.
int totalColumn(const grid::SheetModel &grid);     // "sotien"
int noteColumn(const grid::SheetModel &grid);      // "GhiChu", the last
bool isItemColumn(const grid::SheetModel &grid, int col);
bool isStudentRow(const grid::SheetModel &grid, int row);
// The last student row: the row before the total row (1 when the sheet shows no student).
int lastStudentRow(const grid::SheetModel &grid);

// Lays a services sheet out in the window's grid: the price row, one row per student (keyed by the student code)
// and the total row "xxx"; maps a grid cell to the sheet's (row, item) and back.
class ServiceSheetView
{
public:
    explicit ServiceSheetView(grid::SheetModel &grid)
        : m_grid(grid)
    {
    }

    // The fixed columns, one per item (its price shown in the price row), "Tổng tiền" and "Ghi chú"; no rows.
    void setUp(const QList<ServiceItem> &items);
    // The sheet's rows, replacing what the grid held; a locked month shows read-only with columns 1 to 4 in red.
    void show(const ServiceSheet &sheet, bool editable, bool copyable);
    // After (row, item) of the sheet changed: its quantity or note, the row's total and the total row.
    void showCell(const ServiceSheet &sheet, const ServiceCell &cell);

    // The sheet's cell of a grid cell; false outside the students' item and note cells.
    bool cellAt(int gridRow, int gridCol, ServiceCell &cell) const;
    // The grid cell of a sheet cell.
    int gridRow(int row) const { return row + dichvu::kFirstStudentRow; }
    int gridCol(int item) const;
    // Takes the grid cell's text into the sheet (a quantity as a number, the note as typed).
    bool takeEdit(int gridRow, int gridCol, ServiceSheet &sheet) const;

private:
    grid::SheetModel &m_grid;
};

} // namespace fees
