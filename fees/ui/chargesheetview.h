#pragma once

#include <vector>

#include <QHash>
#include <QString>

#include "fees/chargesheet.h"

namespace grid {
class SheetModel;
}

namespace fees {

struct HPThangRequest;

// Colours of the month charge sheet (Windows colour values).
constexpr int kHPThangNumberColor = 15329760;
constexpr int kHPThangKeyColor = 14737632;
constexpr int kHPThangNotCarriedColor = 65280;
constexpr int kHPThangToanColor = 14724056;
constexpr int kHPThangTotalRowColor = 12632081;
constexpr int kHPThangLockedColor = 255;
constexpr int kHPThangRateColor = 16711680;

// Key of the total row.
QString hpThangTotalKey();

// Column positions of the sheet. lastFee < firstFee when the catalogue has no fee item.
struct HPThangColumns
{
    int noitru = 5;
    int thueXe = 6;
    int firstFee = 7;
    int lastFee = 6;
    int toan = 0;
    int total = 0;
    int note = 0;
};

// The month charge sheet laid out in a grid: a row per student and a column per item, the row totals and the
// total row, and an edited cell mapped back to (row, item, amount) or the note.
class ChargeSheetView
{
public:
    explicit ChargeSheetView(grid::SheetModel &grid);

    // The columns, with the total column captioned for the month.
    void layColumns(const std::vector<ChargeItem> &items, int month);
    const HPThangColumns &columns() const { return m_cols; }

    // The sheet's rows, the total row, the caption and whether it may be edited and copied.
    void layRows(const ChargeSheet &sheet, const HPThangRequest &request);
    // The caption of a node that holds no sheet.
    void showChooseNode();

    // Student rows: 1 to studentRows() (the total row follows them).
    int studentRows() const;
    bool isStudentRow(int row) const;
    bool isFeeColumn(int col) const;
    // The sheet's row under a grid row (-1: none) and the item under a column (-1: none).
    int sheetRow(int gridRow) const;
    int itemAt(int col) const;

    // A cell the user edited: its amount or note into the sheet, the row's total and the column totals again.
    void afterEdit(ChargeSheet &sheet, int row, int col);
    // Cells a rule set: their amounts, the row totals and the column totals again; cells set from the levels in
    // the rate colour.
    void showCells(const ChargeSheet &sheet, const ChargeCells &cells);
    // After a save: no row is changed.
    void showSaved();

    // The sheet's rows ticked, in the grid's order.
    std::vector<int> tickedRows() const;

private:
    void writeAmount(int row, int col, const ChargeCell &cell);
    void rowTotal(const ChargeRow &row, int gridRow);
    void columnTotals();

    grid::SheetModel &m_grid;
    HPThangColumns m_cols;
    QHash<QString, int> m_rowOf;   // mahs (upper case) -> the sheet's row
};

} // namespace fees
