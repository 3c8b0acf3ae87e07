// A block's fee levels laid out in the levels window's grid, and its month cells read back into the values.

#include <gtest/gtest.h>

#include "fees/muchp.h"
#include "fees/ui/feelevelsview.h"
#include "grid/sheetmodel.h"

namespace {

namespace muchp = fees::muchp;

// Lays a small sheet of four fee items into a grid and reads it back the way the levels window
// does. The fixture fills the sheet, sets up the grid and lets the view lay it; the tests then
// edit cells, take the amounts back and refresh the totals. Sheet and grid are separate copies: an
// edit reaches the sheet through takeAmounts(), and the totals change with showTotals() after
// that.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The daily meal flag follows from the code "TOAN". The tests show tenE "1" counting towards the
// boarders' total and "2" towards the semi-boarders'.
muchp::LevelItem item(const char *code, const char *name, const char *tenE, double defaultAmount)
{
    muchp::LevelItem i;
    i.code = QString::fromLatin1(code);
    i.name = u(name);
    i.tenE = QString::fromLatin1(tenE);
    i.dailyMeal = i.code == QLatin1String("TOAN");
    i.defaultAmount = defaultAmount;
    return i;
}

class FeeLevelsViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheet.items = {item("TO01", "Học phí", "", 1500000), item("TOAN", "Tiền ăn", "", 31000),
                       item("TO04", "Tiền phòng ở", "1", 2500000), item("TO05", "Tiền nghỉ trưa", "2", 0)};
        // One row of empty months per item, needed before setAmount(), which takes the item from 0
        // and the month from 1.
        sheet.months.assign(sheet.items.size(), {});
        sheet.setAmount(0, 1, 1600000);
        sheet.setAmount(0, 2, 1650000);
        sheet.setAmount(2, 3, 1000);
        sheet.setAmount(3, 3, 5000);
        sheet.withTotals = true;
        muchp::SetupGrid(grid);
        view.lay(sheet, 123);
    }
    // Finds the row by key, so it still works after the rows are sorted.
    int row(const char *key) const { return grid.FindRow(QString::fromLatin1(key)); }

    grid::SheetModel grid;
    // Bound to grid, which therefore has to be declared first.
    muchp::FeeLevelsView view {grid};
    muchp::LevelSheet sheet;
};

TEST_F(FeeLevelsViewTest, ItemRowsThenTheTwoTotalRows)
{
    ASSERT_EQ(grid.Rows(), 6);
    const QStringList keys = {QStringLiteral("TO01"), QStringLiteral("TOAN"), QStringLiteral("TO04"),
                              QStringLiteral("TO05"), muchp::boardersTotalKey(), muchp::semiBoardersTotalKey()};
    for (int r = 1; r <= grid.Rows(); ++r) {
        EXPECT_EQ(grid.RowKey(r), keys[r - 1]);
        EXPECT_FALSE(grid.RowChanged(r)) << r;
    }
    EXPECT_EQ(grid.CellValue(row("TO01"), muchp::monthColumn(2)), 1650000);
    // A month without an amount stays blank; the default of 1500000 is not shown.
    EXPECT_EQ(grid.CellText(row("TO01"), muchp::monthColumn(3)), QString());
    EXPECT_EQ(grid.CellKey(row("TO04"), muchp::ColStt), QStringLiteral("1"));
    EXPECT_EQ(grid.CellText(row("TOAN"), muchp::ColKhoan), u("Tiền ăn (Đơn giá/Ngày) "));
    EXPECT_EQ(grid.RowBackColor(row("TOAN")), muchp::kDailyRateColor);
    EXPECT_EQ(grid.CellText(5, muchp::ColKhoan), u("Tổng cộng Nội trú"));
    EXPECT_EQ(grid.RowBackColor(5), 123);
    EXPECT_EQ(grid.CellText(6, muchp::ColKhoan), u("Tổng cộng Bán trú"));
    EXPECT_EQ(grid.RowBackColor(6), muchp::kSemiBoardersColor);
    // In March just TO04 (1000) and TO05 (5000) have amounts, and each reaches its own total.
    EXPECT_EQ(grid.CellValue(5, muchp::monthColumn(3)), 1000);
    EXPECT_EQ(grid.CellValue(6, muchp::monthColumn(3)), 5000);

    // A sheet without totals (no block) shows its items only.
    sheet.withTotals = false;
    view.lay(sheet);
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.FindRow(muchp::boardersTotalKey()), 0);
}

// Typed cells are the sheet's amounts, an emptied cell no amount; the totals follow and mark no row.
TEST_F(FeeLevelsViewTest, TypedMonthsAreTheSheetsAmountsAndTheTotalsFollow)
{
    grid.setSortKeys(1, muchp::ColKhoan);   // the rows in another order than the items
    // Sorts the four item rows and leaves the totals at the bottom. Amounts must then be matched
    // by key, not by position.
    grid.Sort(1, 4);
    ASSERT_TRUE(grid.UserEdit(row("TO05"), muchp::monthColumn(4), QStringLiteral("40")));
    ASSERT_TRUE(grid.UserEdit(row("TO01"), muchp::monthColumn(2), QString()));
    ASSERT_TRUE(grid.UserEdit(row("TOAN"), muchp::monthColumn(12), QStringLiteral("32500.5")));
    view.takeAmounts(sheet);
    EXPECT_EQ(sheet.amount(3, 4), 40);
    // Item 0, month 2: the inner index starts at 0.
    EXPECT_FALSE(sheet.months[0][1].has_value());
    EXPECT_EQ(sheet.amount(1, 12), 32500.5);
    EXPECT_EQ(sheet.amount(0, 1), 1600000);
    view.showTotals(sheet);
    EXPECT_EQ(grid.CellValue(grid.FindRow(muchp::semiBoardersTotalKey()), muchp::monthColumn(4)), 40);
    EXPECT_EQ(grid.CellValue(grid.FindRow(muchp::boardersTotalKey()), muchp::monthColumn(4)), 0);
    // Totals are computed, so writing them must not mark their row as edited.
    EXPECT_FALSE(grid.RowChanged(grid.FindRow(muchp::boardersTotalKey())));
    EXPECT_TRUE(grid.RowChanged(row("TO05")));
}

TEST_F(FeeLevelsViewTest, AnEditStartsFromTheProposedAmountInMonthCellsOfItemsOnly)
{
    // March proposes February's 1650000, not the default. TO04 in July gets its default 2500000
    // although March holds 1000, so that amount is not carried over the empty months between.
    EXPECT_EQ(view.prefillText(sheet, row("TO01"), muchp::monthColumn(3)), QStringLiteral("1650000"));
    EXPECT_EQ(view.prefillText(sheet, row("TO04"), muchp::monthColumn(7)), QStringLiteral("2500000"));
    // No proposal where an amount already stands, outside the month columns, on a total row or on
    // row 0.
    EXPECT_EQ(view.prefillText(sheet, row("TO01"), muchp::monthColumn(2)), std::nullopt);
    EXPECT_EQ(view.prefillText(sheet, row("TO01"), muchp::ColKhoan), std::nullopt);
    EXPECT_EQ(view.prefillText(sheet, grid.FindRow(muchp::boardersTotalKey()), muchp::monthColumn(7)), std::nullopt);
    EXPECT_EQ(view.prefillText(sheet, 0, muchp::monthColumn(7)), std::nullopt);
}

} // namespace
