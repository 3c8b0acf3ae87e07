// The amounts of a sheet's fill: the texts the grid writes and the totals SumCol makes of them.

#include <gtest/gtest.h>

#include "fees/amountfill.h"
#include "grid/sheethelpers.h"
#include "grid/sheetmodel.h"

TEST(DebtAmounts, TextsAndTotalsAsTheGridWritesAndSumsThem)
{
    // Amounts whose shown text rounds them (0.1 + 0.2, eighteen digits) and whose sum depends on the order.
    const double amounts[][3] = {{0.1 + 0.2, 1e16, 123456789012345678.0},
                                 {-0.0, 0.1, 5},
                                 {1500000, 1e-20, -123456789012346000.0},
                                 {0.7, 1, 0.30000000000000004},
                                 {1.0 / 3, -1e16, 3}};
    grid::SheetModel filled;
    grid::SheetModel expected;
    for (grid::SheetModel *g : {&filled, &expected}) {
        for (const char *key : {"a", "b", "c", "d"})
            g->AddColumn(QString::fromLatin1(key), QString::fromLatin1(key));
    }
    fees::AmountFill fill(filled, 2, 4);
    for (const auto &row : amounts) {
        const int r = filled.AddRow();
        expected.AddRow();
        for (int c = 0; c < 3; ++c) {
            // Column 2 is left empty on the third row: an empty cell counts 0.
            if (r == 3 && c == 0)
                continue;
            EXPECT_EQ(fill.put(r, c + 2, row[c]), expected.setCellValue(r, c + 2, row[c]) ? expected.CellValue(r, c + 2) : -1);
        }
        fill.put(r, 1, 9);   // outside the summed block
    }
    const int total = filled.AddRow();
    expected.AddRow();
    fill.writeTotals(total);
    for (int c = 2; c <= 4; ++c)
        grid::SumCol(expected, c, 0, 1);
    for (int r = 1; r <= total; ++r) {
        for (int c = 2; c <= 4; ++c)
            EXPECT_EQ(filled.CellText(r, c), expected.CellText(r, c)) << r << " " << c;
    }
    EXPECT_EQ(filled.CellText(total, 1), QString());
}
