#pragma once

#include <QString>

#include "fees/debtmonth.h"

namespace grid {
class SheetModel;
}

namespace fees {

// Colour of the items whose "an" flag is set.
constexpr int kCanDoiNotCarriedColor = 65280;

// Column positions of the monthly balance; lastItem < firstItem when the catalogue has no fee item.
struct CanDoiColumns
{
    int noitru = 5;
    int notruoc = 6;
    int firstItem = 7;
    int lastItem = 6;
    int due = 0;
    int paid = 0;
    int owed = 0;
    int note = 0;
};

// Key of the balance's total row.
QString canDoiTotalKey();

// The monthly debt balance laid out in a grid: the fixed columns, "Nợ trước", one column per fee item, the totals
// captioned for the month; a row per student and the total row.
class DebtBalanceView
{
public:
    explicit DebtBalanceView(grid::SheetModel &grid);

    // SetupGridCanDoi: the columns of the items, no rows.
    void setUp(const std::vector<DebtItem> &items, int thang);
    // The columns and rows of a loaded balance, the item columns shown when withItems.
    void show(const DebtBalance &sheet, bool withItems);
    // The caption that asks for a major or class; rows and columns kept.
    void askForNode();
    // The item-detail box: the item columns shown exactly when ticked.
    void showItems(bool shown);

    const CanDoiColumns &columns() const { return m_cols; }

private:
    grid::SheetModel &m_grid;
    CanDoiColumns m_cols;
};

} // namespace fees
