#pragma once

#include <QString>

#include "payroll/paymonthdocument.h"
#include "payroll/paysheet.h"

namespace grid {
class SheetModel;
}

namespace payroll {

// Colours of the pay sheet (Windows colour values).
constexpr int kPayKeyColor = 14737632;
constexpr int kPayLockedColor = 255;

// Positions of the sheet's columns; lastItem < firstItem for a template without items.
struct PaySheetColumns
{
    int firstItem = 7;
    int lastItem = 6;
    int note = 0;
    int taxable = 0; // the item with MaDN "1"
    int tax = 0;     // the item with MaDN "2"
};

// The month pay sheet laid out in a grid: row 1 the guide row (each column's number, a formula column's formula
// over the column numbers), a row per staff member, the total row last; a column per item after the six of who
// the staff member is, the note last. An edited cell is mapped back to (row, item, amount) or the note.
class PaySheetView
{
public:
    explicit PaySheetView(grid::SheetModel &grid);

    // The columns of the sheet's template and the provisional guide row; no rows.
    void layColumns(const PaySheet &sheet);
    const PaySheetColumns &columns() const { return m_cols; }
    // The loaded rows, the guide and total rows, the caption, whether it may be edited and copied, the lock.
    void layRows(const PaySheet &sheet);
    // The caption of a node that holds no sheet.
    void showCaption(const PaySheet &sheet);
    // The amounts, notes and totals again where they changed, and each row's changed mark.
    void showAmounts(const PaySheet &sheet);

    bool isStaffRow(int gridRow) const;
    // The sheet's row of a grid row, -1 outside the staff rows; the grid row of a sheet's row.
    int rowOf(int gridRow) const;
    static int gridRow(int row) { return row + 2; }
    // The sheet's item of a grid column, -1 outside the item columns.
    int itemOf(int col) const;

    // A cell the user committed: a typed amount or the note handed to the document, the document shown again.
    // False when the cell is none of them (the document's value is shown back).
    bool takeEdit(PayMonthDocument &document, int gridRow, int col);
    // The staff rows the grid marks changed though the document has not taken them (a paste from the clipboard):
    // their typed amounts and notes handed to the document.
    void takeMarkedRows(PayMonthDocument &document);
    // A staff row the grid marks changed.
    bool hasMarkedRows() const;

    // "<n>=[a]+[b]" of an item's formula over the grid's column numbers.
    QString guideText(const PaySheet &sheet, int item) const;

private:
    void writeRow(const PaySheet &sheet, int row);
    void writeTotals(const PaySheet &sheet);

    grid::SheetModel &m_grid;
    PaySheetColumns m_cols;
    int m_rows = 0; // staff rows laid out
};

} // namespace payroll
