#pragma once

#include <optional>

#include <QString>

#include "fees/muchp.h"

namespace grid {
class SheetModel;
}

namespace fees::muchp {

enum Column : int { ColStt = 1, ColKhoan = 2, ColFirstMonth = 3, ColLastMonth = 14, ColumnCount = ColLastMonth };

constexpr int monthColumn(int thang)
{
    return ColFirstMonth + thang - 1;
}

constexpr int kSttBackColor = 14737632;
constexpr int kLevelForeColor = 16711680;   // blue
constexpr int kDailyRateColor = 14724056;   // the row of the daily meal rate "TOAN"
constexpr int kSemiBoardersColor = 10460912;

// Row keys of the two total rows: boarders ("Tổng cộng Nội trú") and semi-boarders ("Tổng cộng Bán trú").
QString boardersTotalKey();
QString semiBoardersTotalKey();
bool isTotalRow(const grid::SheetModel &grid, int row);

// The grid's layout key "Muchocphi".
QString layoutName();

// SetupGrid's columns: "Stt", "Khoản", "Tháng 1" .. "Tháng 12"; rows removed.
void SetupGrid(grid::SheetModel &grid);

// A block's levels of a year laid out in the levels window's grid: a row per item (keyed by its code), a column
// per month, the two total rows; and the month cells read back into the values.
class FeeLevelsView
{
public:
    explicit FeeLevelsView(grid::SheetModel &grid);

    // The item rows, their months and, for a sheet with totals, the two total rows (boardersColor the back colour
    // of the boarders' row, -1: none). The grid holds no changed rows afterwards.
    void lay(const LevelSheet &sheet, int boardersColor = -1);
    // Every month cell of the item rows into the sheet's amounts (an empty cell: no amount).
    void takeAmounts(LevelSheet &sheet) const;
    // The totals of the sheet written into the total rows; no edit marks.
    void showTotals(const LevelSheet &sheet);
    // The text an edit of (row, col) starts with instead of the cell's own (prefillAmount), none otherwise.
    std::optional<QString> prefillText(const LevelSheet &sheet, int row, int col) const;

private:
    grid::SheetModel &m_grid;
};

} // namespace fees::muchp
