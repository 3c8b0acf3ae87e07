#pragma once

#include <vector>

#include "fees/debtyear.h"

namespace grid {
class SheetModel;
}

namespace fees {

// Colours of the annual sheet's month columns (Windows colour values).
constexpr int kCongNoNamDueColor = 15790335;
constexpr int kCongNoNamPaidColor = 16711680;

// Column positions of the annual sheet; lastMonth < firstMonth when no month is ticked.
struct CongNoNamColumns
{
    int noitru = 5;
    int firstMonth = 6;
    int lastMonth = 5;
    int due = 0;
    int paid = 0;
    int owed = 0;
    int note = 0;
};

// The annual debt sheet laid out in a grid: the fixed columns, a due and a paid column per ticked month, the
// total columns; a row per student and the total row.
class AnnualDebtView
{
public:
    explicit AnnualDebtView(grid::SheetModel &grid);

    // SetupGridCongNoNam: the columns of the months, no rows.
    void setUp(const std::vector<DebtMonth> &months);
    // The columns and rows of a loaded sheet.
    void show(const AnnualDebt &sheet);
    // The caption that asks for a major or class; rows and columns kept.
    void askForNode();
    // HienCotThang: month columns shown after the two view boxes, captions cut to eight characters when only
    // one of them is ticked.
    void showMonths(bool showDue, bool showPaid);

    const CongNoNamColumns &columns() const { return m_cols; }

private:
    grid::SheetModel &m_grid;
    CongNoNamColumns m_cols;
    std::vector<DebtMonth> m_months;
};

} // namespace fees
