#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"
#include "fees/debtsheet.h"

namespace core {
class ProgressSink;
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

// A ticked box of the annual sheet: a month of the school year.
struct DebtMonth
{
    int month = 0;
    int year = 0;

    int index() const { return month + 12 * year; }
};

// The ticked boxes in box order.
std::vector<DebtMonth> tickedMonths(const MonthBoxes &boxes, int firstYear);

// A ticked month's due or paid column: its key ("T92024", "DT92024") and its full caption ("T9/2024 (Phải nộp)",
// "T9/2024 (Đã nộp)"); the sheet shows the caption cut to eight characters when only dues or only payments show.
QString annualMonthKey(const DebtMonth &month, bool paid);
QString annualMonthCaption(const DebtMonth &month, bool paid);

// A student of the annual sheet: what was charged and what was paid in each ticked month (empty where nothing
// was, a month's payments also where they sum to nothing or less), and the sums over the months.
struct AnnualDebtRow
{
    NodeStudent student;
    std::vector<DebtAmount> due;    // per ticked month
    std::vector<DebtAmount> paid;   // per ticked month
    double totalDue = 0;
    double totalPaid = 0;

    double owed() const { return totalDue - totalPaid; }
};

// The annual sheet's total row: the boarders counted, each month's dues and payments, the totals.
struct AnnualDebtTotals
{
    double boarders = 0;
    std::vector<double> due;
    std::vector<double> paid;
    double totalDue = 0;
    double totalPaid = 0;
    double owed = 0;
};

// The annual debt sheet HP_Thang_Nam: per student of the node, what was charged and what was paid in each ticked
// month of the school year, with the totals.
struct AnnualDebt
{
    DebtSheetHead head;
    std::vector<DebtMonth> months;
    std::vector<AnnualDebtRow> rows;
    AnnualDebtTotals totals;
};

// Loads the sheet of the node's students for the ticked boxes (the month list is saved by the caller): nothing
// (no value) for a node that is no major or class (debtNodeChosen) or without a year. Students of finished
// classes are left out. Two grouped reads cover every student and month.
core::Result<std::optional<AnnualDebt>> loadAnnualDebt(core::Database &db, const DebtSheetRequest &request,
                                                       const MonthBoxes &boxes, int firstYear,
                                                       core::ProgressSink *progress = nullptr);

// The total row of a sheet's rows.
AnnualDebtTotals annualDebtTotals(const std::vector<AnnualDebtRow> &rows, size_t months);

} // namespace fees
