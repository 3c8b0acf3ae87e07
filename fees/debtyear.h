#pragma once

#include <array>
#include <vector>

#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"
#include "fees/debtsheet.h"

namespace core {
class ProgressSink;
}

namespace grid {
class SheetModel;
}

namespace fees {

// The 24 month boxes of the annual debt sheet: boxes 0 to 11 are January to December of the school year's first
// calendar year, boxes 12 to 23 those of the second.
using MonthBoxes = std::array<bool, 24>;

int boxMonth(int box);
int boxYear(int box, int firstYear);

// LuuDSThang's text: one item "<month><yyyy>," per ticked box in box order; "" when nothing is ticked.
QString monthListFromBoxes(const MonthBoxes &boxes, int firstYear);
// DocDSThang: a box is ticked when the list holds its month of its row's year.
MonthBoxes boxesFromMonthList(const QString &list, int firstYear);
// The same through the user's udeConfig value danhsachThang.
core::Status LuuDSThang(core::Database &db, const QString &staffCode, const MonthBoxes &boxes, int firstYear);
core::Result<MonthBoxes> DocDSThang(core::Database &db, const QString &staffCode, int firstYear);

// Colours of the annual sheet (Windows colour values).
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

// The annual debt sheet HP_Thang_Nam over its grid: per student of the node, what was charged and what was paid
// in each ticked month of the school year, with the totals. Two grouped reads cover every student and month.
class CongNoNam
{
public:
    CongNoNam(core::Database &db, grid::SheetModel &grid);

    // SetupGridCongNoNam: the fixed columns, a due and a paid column per ticked box, the total columns.
    void SetupGridCongNoNam(const MonthBoxes &boxes, int firstYear);
    const CongNoNamColumns &columns() const { return m_cols; }

    // LoadCongNoNam after the month list has been saved: false (rows kept) for a node of four characters or
    // fewer (caption "Chọn Ngành/Lớp") or without a year. Students of finished classes are left out.
    core::Result<bool> LoadCongNoNam(const DebtSheetRequest &request, const MonthBoxes &boxes, int firstYear,
                                     core::ProgressSink *progress = nullptr);

    // HienCotThang: month columns shown after the two view boxes, captions cut to eight characters when only
    // one of them is ticked.
    void HienCotThang(bool showDue, bool showPaid);

private:
    core::Database &m_db;
    grid::SheetModel &m_grid;
    CongNoNamColumns m_cols;
    std::vector<int> m_months;   // month + 12 * year of each ticked box, in column order
};

} // namespace fees
