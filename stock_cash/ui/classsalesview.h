#pragma once

#include <QList>

#include "fees/dichvuthang.h"

namespace grid {
class SheetModel;
}

namespace stock_cash {

// Lays the uniform sales per class out in the window's grid, as the services sheet is laid out: six fixed columns,
// one per item, "Tổng tiền" and "Ghi chú"; the price row, one row per student (keyed by the student code) and the
// total row "xxx". Maps a grid cell to the sheet's (row, item). The arithmetic is the sheet's (fees/dichvuthang.h).
class ClassSalesView
{
public:
    explicit ClassSalesView(grid::SheetModel &grid)
        : m_grid(grid)
    {
    }

    void setUp(const QList<fees::ServiceItem> &items);
    // The sheet's rows, replacing what the grid held.
    void show(const fees::ServiceSheet &sheet, bool editable, bool copyable);
    // After (row, item) of the sheet changed: its quantity, the row's total and the total row.
    void showCell(const fees::ServiceSheet &sheet, const fees::ServiceCell &cell);

    bool isStudentRow(int gridRow) const;
    // The sheet's cell of a grid cell; false outside the students' item and note cells.
    bool cellAt(int gridRow, int gridCol, fees::ServiceCell &cell) const;
    // Takes the grid cell's text into the sheet (a quantity as a number, the note as typed).
    bool takeEdit(int gridRow, int gridCol, fees::ServiceSheet &sheet) const;

private:
    int totalColumn() const;
    grid::SheetModel &m_grid;
};

} // namespace stock_cash
