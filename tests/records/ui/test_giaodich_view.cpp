// A person's vouchers laid out in the staff register's second grid.

#include <gtest/gtest.h>

#include <QFont>

#include "grid/sheetmodel.h"
#include "records/ui/transactionsview.h"

namespace {

using records::TransactionsView;
using namespace records::giaodich;

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Lays one line of each movement and checks that its amount stands in its own column and nowhere
// else, then checks the total row that follows the lines.
TEST(TransactionsView, EachMovementInItsColumnCashTintedAndABoldTotal)
{
    Transactions t;
    t.caption = u("NGUYỄN VĂN AN");
    // The last line has no amount at all. Its cells must stay empty rather than show a zero,
    // unlike the total row, where a sum of nothing does read 0.
    t.lines = {Line {QDate(2024, 9, 2), QStringLiteral("N1"), Movement::GoodsIn, 800000, u("Nhập áo"), u("Thu")},
               Line {QDate(2024, 9, 3), QStringLiteral("X1"), Movement::GoodsOut, 320000, {}, {}},
               Line {QDate(2024, 9, 4), QStringLiteral("T1"), Movement::CashIn, 7000, {}, {}},
               Line {QDate(2024, 9, 5), QStringLiteral("C1"), Movement::CashOut, std::nullopt, u("Chi"), {}}};
    // The totals are given by hand to match the lines; cashOut is left unset and is expected as
    // "0" in the total row.
    t.goodsIn = 800000;
    t.goodsOut = 320000;
    t.cashIn = 7000;
    grid::SheetModel grid;
    TransactionsView view(grid);
    view.setupGrid();
    QFont bold;
    bold.setBold(true);
    view.lay(t, bold);
    EXPECT_EQ(grid.Caption(), u("NGUYỄN VĂN AN"));
    // Four lines and the total make five rows.
    ASSERT_EQ(grid.Rows(), 5);
    const struct
    {
        int row;
        int column;      // the one amount column holding text
        const char *amount;
        bool cash;
    } cases[] = {{1, TransactionsView::ColTienN, "800000", false},
                 {2, TransactionsView::ColTienX, "320000", false},
                 {3, TransactionsView::ColTienT, "7000", true},
                 {4, 0, "", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        // Walks the amount columns as one unbroken run of numbers, so they must stay next to each
        // other in the enum. For the line without an amount the column is 0, which lies outside
        // the run, so all its cells are expected empty.
        for (int col = TransactionsView::ColTienN; col <= TransactionsView::ColTienC; ++col)
            EXPECT_EQ(grid.CellText(c.row, col).toStdString(), col == c.column ? c.amount : "");
        // Comparing the two truth values checks both ways: cash rows have the tint, and goods rows
        // do not have it.
        EXPECT_EQ(grid.RowBackColor(c.row) == TransactionsView::kCashRowColor, c.cash);
    }
    EXPECT_EQ(grid.CellText(1, TransactionsView::ColNgay), QStringLiteral("02/09/2024"));
    EXPECT_EQ(grid.CellText(1, TransactionsView::ColNhanVien), u("Thu"));
    EXPECT_EQ(grid.CellCaption(5, TransactionsView::ColNgay), u("Tổng cộng"));
    EXPECT_TRUE(grid.RowFont(5).bold());
    EXPECT_EQ(grid.RowBackColor(5), TransactionsView::kTotalRowColor);
    EXPECT_EQ(grid.CellText(5, TransactionsView::ColTienN), QStringLiteral("800000"));
    EXPECT_EQ(grid.CellText(5, TransactionsView::ColTienC), QStringLiteral("0"));
}

} // namespace
