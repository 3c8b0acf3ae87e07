// The debt sheets laid out in a grid: the annual sheet's month columns and view boxes, the balance's columns and
// total row, the row filter and the students each tool takes.

#include <gtest/gtest.h>

#include "fees/debtmonth.h"
#include "fees/debtyear.h"
#include "fees/ui/annualdebtview.h"
#include "fees/ui/debtbalanceview.h"
#include "fees/ui/debtsheetview.h"
#include "grid/sheetmodel.h"
#include "tests/fees/debtfixture.h"

using testing_support::u;
namespace school = testing_support::school;

namespace {

// Four data rows over a paid column and a total row: 0, 100, 200 and an empty cell.
void smallSheet(grid::SheetModel &g)
{
    // Columns count from 1 in the order added: the running number is column 1 and the paid amount
    // column 6, the one the filter test reads.
    for (const char *key : {"~tt", "mahs", "Hoten", "ngaysinh", "Noitru", "DT92024"})
        g.AddColumn(QString::fromLatin1(key), QString::fromLatin1(key));
    const char *values[] = {"0", "100", "200", ""};
    for (int i = 0; i < 4; ++i) {
        const int row = g.AddRow(-1, QStringLiteral("S") + QString::number(i + 1));
        // The running number starts equal to the row index, so renumbering by a filter is easy to
        // see.
        g.setCellText(row, 1, QString::number(row));
        g.setCellText(row, 6, QString::fromLatin1(values[i]));
    }
    // The total row is row 5. Its "T" and 300 must survive filtering, although 300 fails a
    // condition such as "= 100".
    const int total = g.AddRow(-1, QStringLiteral("xxx"));
    g.setCellText(total, 1, QStringLiteral("T"));
    g.setCellText(total, 6, QStringLiteral("300"));
}

} // namespace

// Each case lists the rows that stay visible. An empty cell counts as 0: row 4 passes "< 100" and
// fails "<> 0". An operator that is not known, such as "" or "~", hides nothing.
TEST(DebtFilter, OperatorsHideRowsAndRenumberTheShownOnes)
{
    struct Case
    {
        const char *op;
        double value;
        QList<int> shown;
    } const cases[] = {
        {"=", 100, {2}},          {">", 100, {3}},          {">=", 100, {2, 3}}, {"<", 100, {1, 4}},
        {"<=", 100, {1, 2, 4}},   {"<>", 0, {2, 3}},        {"", 0, {1, 2, 3, 4}}, {"~", 0, {1, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op);
        // A new sheet for each case, since filtering changes both the visibility and the numbers.
        grid::SheetModel g;
        smallSheet(g);
        fees::filterRows(g, 6, QString::fromLatin1(c.op), c.value);
        int n = 0;
        for (int row = 1; row <= 4; ++row) {
            EXPECT_EQ(g.RowVisible(row), c.shown.contains(row)) << "row " << row;
            if (g.RowVisible(row)) {
                // n advances on visible rows alone, so the shown numbers have no gaps: with ">=
                // 100" rows 2 and 3 are numbered 1 and 2.
                EXPECT_EQ(g.CellText(row, 1), QString::number(++n));
            }
        }
        EXPECT_TRUE(g.RowVisible(5));
        EXPECT_EQ(g.CellText(5, 1), QStringLiteral("T"));
        // Undoing the filter must also bring back the numbers 1 to 4, not just the rows.
        fees::showAllRows(g);
        for (int row = 1; row <= 4; ++row) {
            EXPECT_TRUE(g.RowVisible(row));
            EXPECT_EQ(g.CellText(row, 1), QString::number(row));
        }
    }
}

TEST(DebtCodes, TheStudentsEachToolTakes)
{
    grid::SheetModel g;
    smallSheet(g);
    // Rows 2 and 3 are ticked, then 3 and 4 are hidden. That leaves one ticked visible row, one
    // ticked hidden row and one hidden row without a tick, enough to tell the flags apart.
    g.setRowChecked(2, true);
    g.setRowChecked(3, true);
    g.setRowVisible(3, false);
    g.setRowVisible(4, false);
    // The flag limits the result to visible rows, so the hidden S3 drops out with true and returns
    // with false. The last argument is the current row, which plays no part while something is
    // ticked.
    EXPECT_EQ(fees::tickedCodes(g, true, 1), QStringList {QStringLiteral("S2")});
    EXPECT_EQ(fees::tickedCodes(g, false, 1), (QStringList {QStringLiteral("S2"), QStringLiteral("S3")}));
    EXPECT_EQ(fees::allCodes(g, true), (QStringList {QStringLiteral("S1"), QStringLiteral("S2")}));
    EXPECT_EQ(fees::allCodes(g, false).size(), 4);
    // Here the flag means something else: false takes the ticked rows, hidden ones included, and
    // true takes all four students.
    EXPECT_EQ(fees::basketCodes(g, false), (QStringList {QStringLiteral("S2"), QStringLiteral("S3")}));
    // The total row never reaches a notice or the basket.
    EXPECT_FALSE(fees::basketCodes(g, true).contains(QStringLiteral("xxx")));
    EXPECT_EQ(fees::basketCodes(g, true).size(), 4);
    // Nothing ticked: the current row, a data row only.
    g.setRowChecked(2, false);
    g.setRowChecked(3, false);
    // Row 4 is hidden and still taken, because the current row is used as it is. Row 5 is the
    // total and row 0 is no row, so both give an empty list.
    EXPECT_EQ(fees::tickedCodes(g, true, 4), QStringList {QStringLiteral("S4")});
    EXPECT_TRUE(fees::tickedCodes(g, true, 5).isEmpty());
    EXPECT_TRUE(fees::tickedCodes(g, true, 0).isEmpty());
}


// Adds an empty grid to the debt fixture; the database helpers charge(), receipt() and db() are
// used from the base class.
class DebtViewsTest : public testing_support::DebtTest
{
protected:
    grid::SheetModel g;
};

TEST_P(DebtViewsTest, AnnualSheetColumnsRowsAndTotalRow)
{
    charge(school::studentAnh, 9, 2024, "TO01", 1500000);
    receipt(school::studentAnh, 10, 2024, 800000);
    // Boxes 8 to 12 are 9/2024 to 1/2025, since box 12 starts the second year.
    fees::MonthBoxes boxes {};
    for (int box = 8; box <= 12; ++box)
        boxes[box] = true;
    fees::DebtSheetRequest request;
    request.node = school::classRunning;
    request.nodeName = u("CNTT K24A");
    auto loaded = fees::loadAnnualDebt(db(), request, boxes, 2024);
    // Two checks: the load must succeed and must also have produced a sheet, which is dereferenced
    // below.
    ASSERT_TRUE(loaded.ok() && loaded.value());
    fees::AnnualDebtView view(g);
    view.show(*loaded.value());
    const fees::CongNoNamColumns &cols = view.columns();
    // Five months with a due and a paid column each make 10 columns, the paid one directly after
    // its due one.
    EXPECT_EQ(cols.lastMonth - cols.firstMonth + 1, 10);
    EXPECT_EQ(g.ColumnKey(cols.firstMonth), QStringLiteral("T92024"));
    EXPECT_EQ(g.ColumnHeader(cols.firstMonth + 1), u("T9/2024 (Đã nộp)"));
    EXPECT_EQ(g.ColumnKey(cols.lastMonth), QStringLiteral("DT12025"));
    EXPECT_EQ(g.CaptionText(), u("CNTT K24A"));
    ASSERT_EQ(g.Rows(), 6);   // five students and the total row
    const int anh = g.FindRow(school::studentAnh);
    EXPECT_EQ(g.CellText(anh, 2), QStringLiteral("24001"));
    EXPECT_DOUBLE_EQ(g.CellValue(anh, QStringLiteral("T92024")), 1500000);
    // No receipt in September leaves the cell empty rather than 0.
    EXPECT_EQ(g.CellText(anh, QStringLiteral("DT92024")), QString());
    // 1500000 charged in September less 800000 received in October.
    EXPECT_DOUBLE_EQ(g.CellValue(anh, QStringLiteral("conno")), 700000);
    EXPECT_TRUE(g.CellFont(anh, QStringLiteral("conno")).bold());
    EXPECT_FALSE(g.CellFont(anh, QStringLiteral("T92024")).bold());
    // The annual sheet's total row has an empty key, unlike the balance's, which is "xxx".
    EXPECT_EQ(g.RowKey(g.Rows()), QString());
    EXPECT_EQ(g.CellText(g.Rows(), 3), u("Tổng cộng"));
    EXPECT_DOUBLE_EQ(g.CellValue(g.Rows(), QStringLiteral("DT102024")), 800000);
    EXPECT_DOUBLE_EQ(g.CellValue(g.Rows(), QStringLiteral("conno")), 700000);

    // The view boxes show and cut the month captions.
    const int t9 = g.ColumnIndex(QStringLiteral("T92024"));
    const int dt9 = g.ColumnIndex(QStringLiteral("DT92024"));
    const int t10 = g.ColumnIndex(QStringLiteral("T102024"));
    // With one box ticked the expected captions are the first 8 characters: "T9/2024 " keeps its
    // blank and "T10/2024" has none. With both or neither ticked the full caption stands.
    struct Case
    {
        bool due;
        bool paid;
        const char *t9Caption;
        const char *t10Caption;
    } const cases[] = {
        {true, true, "T9/2024 (Phải nộp)", "T10/2024 (Phải nộp)"},
        {true, false, "T9/2024 ", "T10/2024"},
        {false, true, "T9/2024 ", "T10/2024"},
        {false, false, "T9/2024 (Phải nộp)", "T10/2024 (Phải nộp)"},
    };
    // The cases run on one view, so the last one also shows that a caption cut earlier is restored
    // in full.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.due) + std::to_string(c.paid));
        view.showMonths(c.due, c.paid);
        EXPECT_EQ(g.ColumnVisible(t9), c.due);
        EXPECT_EQ(g.ColumnVisible(t10), c.due);
        EXPECT_EQ(g.ColumnVisible(dt9), c.paid);
        EXPECT_EQ(g.ColumnHeader(t9), u(c.t9Caption));
        EXPECT_EQ(g.ColumnHeader(t10), u(c.t10Caption));
        EXPECT_TRUE(g.ColumnVisible(QStringLiteral("conno")));
    }

    // Asking for a node keeps the rows.
    view.askForNode();
    EXPECT_EQ(g.CaptionText(), u("Chọn Ngành/Lớp"));
    EXPECT_EQ(g.Rows(), 6);
}

TEST_P(DebtViewsTest, BalanceColumnsAndTotalRow)
{
    // September is before the month asked for and in the list "92024,", so its 700000 becomes
    // prior debt. October's 300000 is the month's own charge, and the "GhiChu" line carries a note
    // without an amount.
    charge(school::studentAnh, 9, 2024, "TO01", 700000);
    charge(school::studentAnh, 10, 2024, "TO01", 300000);
    charge(school::studentAnh, 10, 2024, "GhiChu", 0, "hẹn nộp");
    fees::DebtSheetRequest request;
    request.node = school::classRunning;
    auto loaded = fees::loadDebtBalance(db(), request, 10, 2024, QStringLiteral("92024,"));
    ASSERT_TRUE(loaded.ok() && loaded.value());
    fees::DebtBalanceView view(g);
    view.show(*loaded.value(), false);
    // The prior debt is column 6 and the fee items start right after it.
    EXPECT_EQ(g.ColumnIndex(QStringLiteral("notruoc")), 6);
    EXPECT_EQ(g.ColumnIndex(QStringLiteral("TO01")), 7);
    EXPECT_FALSE(g.ColumnVisible(QStringLiteral("TO01")));
    EXPECT_EQ(g.ColumnHeader(QStringLiteral("sotien")), u("Tổng tiền Phải nộp (Tháng 10)"));
    EXPECT_EQ(g.ColumnHeader(QStringLiteral("danop")), u("Tổng tiền đã nộp (Tháng 10)"));
    const int anh = g.FindRow(school::studentAnh);
    EXPECT_DOUBLE_EQ(g.CellValue(anh, QStringLiteral("notruoc")), 700000);
    EXPECT_TRUE(g.CellFont(anh, QStringLiteral("notruoc")).bold());
    EXPECT_FALSE(g.CellFont(anh, QStringLiteral("TO01")).bold());
    EXPECT_DOUBLE_EQ(g.CellValue(anh, QStringLiteral("TO01")), 300000);
    // An item without a charge is left empty, not shown as 0.
    EXPECT_EQ(g.CellText(anh, QStringLiteral("TO02")), QString());
    EXPECT_EQ(g.CellText(anh, QStringLiteral("GhiChu")), u("hẹn nộp"));
    // The total row: no sum under "Nợ trước", while "Còn nợ" holds the prior debts.
    const int total = g.Rows();
    EXPECT_EQ(g.RowKey(total), QStringLiteral("xxx"));
    EXPECT_EQ(g.CellText(total, 3), u("Tổng cộng"));
    EXPECT_EQ(g.CellText(total, QStringLiteral("notruoc")), QString());
    EXPECT_DOUBLE_EQ(g.CellValue(total, QStringLiteral("sotien")), 300000);
    // 700000 of prior debt and 300000 for October.
    EXPECT_DOUBLE_EQ(g.CellValue(total, QStringLiteral("conno")), 1000000);
    // The item columns are already filled, so showing them takes no new load.
    view.showItems(true);
    EXPECT_TRUE(g.ColumnVisible(QStringLiteral("TO01")));
}

TAMIVO_INSTANTIATE_ENGINES(DebtViewsTest);
