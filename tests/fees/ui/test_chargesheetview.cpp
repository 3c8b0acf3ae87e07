// The month charge sheet laid out in a grid: columns, rows and totals from the values, and an edited cell mapped
// back to the student's amount of an item.

#include <gtest/gtest.h>

#include "fees/chargesheet.h"
#include "fees/hocphithang.h"
#include "fees/ui/chargesheetview.h"
#include "grid/sheetmodel.h"

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Builds one item of the sheet. The place given is the item's index in sheet.items, the audience
// is derived from tenE, and only the code TOAN makes an item the daily meal.
fees::ChargeItem item(int place, const char *code, const char *name, const char *tenE, bool carried = true)
{
    fees::ChargeItem i;
    i.place = place;
    i.code = QString::fromLatin1(code);
    i.name = u(name);
    i.tenE = QString::fromLatin1(tenE);
    i.audience = fees::audienceOf(i.tenE);
    i.carried = carried;
    i.dailyMeal = i.code == QLatin1String("TOAN");
    return i;
}

// Builds a row with one cell for each amount, so the amounts have to follow the order of the
// items. The shown code is the last two characters: 1010124A1103 is shown as 03.
fees::ChargeRow student(const char *code, const char *name, bool boarder, bool bus, std::vector<double> amounts)
{
    fees::ChargeRow r;
    r.student = QString::fromLatin1(code);
    r.shownCode = r.student.right(2);
    r.name = u(name);
    r.born = QDate(2006, 3, 1);
    r.boarder = boarder;
    r.bus = bus;
    for (const double a : amounts) {
        fees::ChargeCell cell;
        cell.amount = a;
        // An amount of 0 counts as no charge, which is why the third student's cells appear empty
        // and not as 0.
        cell.shown = a != 0;
        r.cells.push_back(cell);
    }
    return r;
}

// Three items (tuition, the boarders' fee and the daily meals, TO03 not carried) and three students.
class ChargeSheetViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheet.items = {item(0, "TO01", "Học phí", ""), item(1, "TO11", "Phí nội trú", "1", false),
                       item(2, "TOAN", "Tiền ăn", "")};
        sheet.node = QStringLiteral("1010124A11");
        sheet.nodeName = u("CNTT K24A");
        sheet.month = 9;
        sheet.year = 2024;
        // Only TO01 and TOAN get a level here. TOAN's 31,000 is a rate for one day, which is later
        // multiplied by the number of days.
        sheet.items[0].level = 1500000;
        sheet.items[2].level = 31000;
        sheet.rows = {student("1010124A1101", "Nguyễn Thị Ánh", false, false, {1500000, 0, 0}),
                      student("1010124A1102", "Trần Văn Bình", true, false, {1500000, 300000.5, 0}),
                      student("1010124A1103", "Lê Hoàng Đức", false, true, {0, 0, 0})};
        sheet.rows[1].note = u("Nộp chậm");
        request.node = sheet.node;
        request.nodeName = sheet.nodeName;
        request.thang = 9;
        request.nam = 2024;
        request.editable = true;
        // The columns come first because the rows are filled into them. The sheet and the request
        // are complete by then, so every test starts from a finished grid.
        view.layColumns(sheet.items, 9);
        view.layRows(sheet, request);
    }
    int col(const char *key) const { return grid.ColumnIndex(QString::fromLatin1(key)); }

    // Declared before the view, which is built on it and therefore needs it first.
    grid::SheetModel grid;
    fees::ChargeSheetView view {grid};
    fees::ChargeSheet sheet;
    fees::HPThangRequest request;
};

TEST_F(ChargeSheetViewTest, ColumnsFollowTheItems)
{
    const fees::HPThangColumns &c = view.columns();
    EXPECT_EQ(grid.ColumnKey(c.firstFee), QStringLiteral("TO01"));
    EXPECT_EQ(grid.ColumnKey(c.lastFee), QStringLiteral("TOAN"));
    // The meal column is remembered separately, besides being the last of the fee columns.
    EXPECT_EQ(c.toan, col("TOAN"));
    EXPECT_EQ(c.total, c.lastFee + 1);
    EXPECT_EQ(c.note, grid.Columns());
    EXPECT_EQ(grid.ColumnHeader(col("TO11")), u("Phí nội trú"));
    // The tag is NT followed by the item's tenE: "1" gives NT1, and an empty tenE gives plain NT.
    EXPECT_EQ(grid.ColumnTag(col("TO11")), QStringLiteral("NT1"));
    EXPECT_EQ(grid.ColumnTag(col("TO01")), QStringLiteral("NT"));
    EXPECT_EQ(grid.ColumnBackColor(col("TO11")), fees::kHPThangNotCarriedColor);
    EXPECT_EQ(grid.ColumnBackColor(col("TOAN")), fees::kHPThangToanColor);
    EXPECT_EQ(grid.ColumnHeader(c.total), u("Tổng tiền Phải nộp (Tháng 9)"));
    // A level is a value of the sheet, never a text of its column.
    EXPECT_EQ(grid.ColumnKind(col("TO01")), QString());
    // The fee columns are the items in their order, so the distance from firstFee is the item's
    // index. Any other column gives -1, which lets an edit tell an amount from a note or a total.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(view.itemAt(c.firstFee + i), i);
    EXPECT_EQ(view.itemAt(c.thueXe), -1);
    EXPECT_EQ(view.itemAt(c.total), -1);
    EXPECT_EQ(view.itemAt(c.note), -1);
}

TEST_F(ChargeSheetViewTest, RowsShowTheAmountsTheirTotalsAndTheTotalRow)
{
    const fees::HPThangColumns &c = view.columns();
    ASSERT_EQ(view.studentRows(), 3);
    // Three students and the total row, which is a row of the grid but not counted by
    // studentRows().
    ASSERT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.Caption(), u("CNTT K24A"));
    EXPECT_EQ(grid.CellText(1, 2), QStringLiteral("01"));
    EXPECT_EQ(grid.CellText(1, 4), QStringLiteral("01/03/2006"));
    EXPECT_EQ(grid.CellText(2, c.noitru), QStringLiteral("1"));
    EXPECT_EQ(grid.CellValue(2, col("TO11")), 300000.5);
    // 1,500,000 + 300,000.5. The half shows that fractions are neither rounded in the cell nor
    // lost in the sums.
    EXPECT_EQ(grid.CellValue(2, c.total), 1800000.5);
    EXPECT_EQ(grid.CellText(2, c.note), u("Nộp chậm"));
    EXPECT_EQ(grid.CellText(3, col("TO01")), QString());   // no charge: an empty cell
    EXPECT_EQ(grid.RowKey(4), fees::hpThangTotalKey());
    EXPECT_EQ(grid.CellText(4, 3), u("Tổng cộng"));
    EXPECT_EQ(grid.RowBackColor(4), fees::kHPThangTotalRowColor);
    // In this column the total row counts students instead of adding money: one of the three takes
    // the bus.
    EXPECT_EQ(grid.CellValue(4, c.thueXe), 1);
    EXPECT_EQ(grid.CellValue(4, col("TO01")), 3000000);
    // The students' totals are 1,500,000, 1,800,000.5 and 0, together 3,300,000.5. TO11 is
    // included although it is not carried.
    EXPECT_EQ(grid.CellValue(4, c.total), 3300000.5);
    // Filling the grid must not look like an edit, or a freshly loaded sheet would already have
    // changed rows.
    for (int r = 1; r <= grid.Rows(); ++r)
        EXPECT_FALSE(grid.RowChanged(r)) << r;
    EXPECT_TRUE(grid.Editable());
    EXPECT_EQ(grid.ColumnForeColor(1), 0);
}

TEST_F(ChargeSheetViewTest, ALockedMonthIsReadOnlyAndRedAndAUserWithoutTheRightCannotEdit)
{
    sheet.locked = true;
    view.layRows(sheet, request);
    EXPECT_FALSE(grid.Editable());
    // The lock is shown on the first four columns, those before the charges.
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(grid.ColumnForeColor(c), fees::kHPThangLockedColor) << c;
    sheet.locked = false;
    // The month is open again but the user lacks the right. The grid stays read-only, and the red
    // of the earlier layout has to be taken back, since the same grid is laid out again.
    request.editable = false;
    view.layRows(sheet, request);
    EXPECT_FALSE(grid.Editable());
    EXPECT_EQ(grid.ColumnForeColor(1), 0);
    view.showChooseNode();
    EXPECT_EQ(grid.Caption(), u("Chọn Ngành/Lớp"));
}

// An edited cell goes back to the student's amount of the item (or note), found by the row's key: the grid may
// be sorted otherwise than the sheet.
TEST_F(ChargeSheetViewTest, AnEditedCellIsTheAmountOfItsStudentAndItem)
{
    // Turns the students round while the sheet keeps its order, so grid row 1 is now sheet row 2.
    // Writing back by position would change the wrong student. The total row stays last.
    grid.setSortKeys(1, 2, grid::Descending);   // by number: 03, 02, 01
    grid.Sort();
    ASSERT_EQ(grid.RowKey(1), QStringLiteral("1010124A1103"));
    // Each case names the row twice, as the grid shows it from 1 and as the sheet stores it from
    // 0. Grid row 3, for instance, is student 01 at index 0.
    const struct
    {
        const char *name;
        int gridRow;
        const char *key;
        QString text;
        int sheetRow;
        int item;   // -1: the note
    } cases[] = {
        {"an amount", 1, "TO01", QStringLiteral("1200000"), 2, 0},
        {"a fraction", 3, "TOAN", QStringLiteral("651000.5"), 0, 2},
        {"a note", 2, "GhiChu", u("Hẹn nộp"), 1, -1},
        {"cleared", 2, "TO11", QStringLiteral("0"), 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(grid.UserEdit(c.gridRow, col(c.key), c.text));
        // The edit alone changes only the grid. This call carries the value over to the sheet and
        // brings the totals up to date, so it has to follow each edit.
        view.afterEdit(sheet, c.gridRow, col(c.key));
        const fees::ChargeRow &r = sheet.rows[size_t(c.sheetRow)];
        EXPECT_TRUE(r.changed);
        EXPECT_TRUE(grid.RowChanged(c.gridRow));
        if (c.item < 0) {
            EXPECT_EQ(r.note, c.text);
            EXPECT_TRUE(r.noteTyped);
        } else {
            EXPECT_EQ(fees::monthlyCharge(sheet.items[size_t(c.item)], r), grid.CellValue(c.gridRow, col(c.key)));
            // An amount typed as 0 is marked as typed too, so a cleared cell can be told from one
            // that nobody has touched.
            EXPECT_EQ(r.cells[size_t(c.item)].mark, fees::CellMark::Typed);
        }
        EXPECT_EQ(grid.CellValue(c.gridRow, view.columns().total), r.total());
    }
    // After four edits in three rows the total row has to agree with the sum taken from the sheet.
    EXPECT_EQ(grid.CellValue(grid.Rows(), view.columns().total), sheet.total());
    // The total row is no student's: an edit there changes nothing.
    const double before = sheet.total();
    // Sets the text directly instead of as a user's edit, to reach afterEdit with a row that has
    // no student behind it.
    grid.setCellText(grid.Rows(), col("TO11"), QStringLiteral("5"));
    view.afterEdit(sheet, grid.Rows(), col("TO11"));
    EXPECT_EQ(sheet.total(), before);
}

TEST_F(ChargeSheetViewTest, CellsSetFromTheLevelsShowBlueWithTheirTotals)
{
    // The levels are first written into the sheet, and the cells changed by that are handed to the
    // view, which redraws them with the totals. Evaluating them inside the call keeps that order.
    view.showCells(sheet, fees::applyLevels(sheet));
    const int to01 = col("TO01");
    EXPECT_EQ(grid.CellValue(3, to01), 1500000);
    EXPECT_EQ(grid.CellForeColor(3, to01), fees::kHPThangRateColor);
    EXPECT_NE(grid.CellForeColor(1, to01), fees::kHPThangRateColor);   // already at the level: left alone
    EXPECT_TRUE(grid.RowChanged(3));
    EXPECT_EQ(grid.CellValue(3, view.columns().total), sheet.rows[2].total());
    // The third student's empty amount was filled, so the column is now 3 x 1,500,000.
    EXPECT_EQ(grid.CellValue(grid.Rows(), to01), 4500000);
    EXPECT_EQ(grid.CellValue(grid.Rows(), view.columns().total), sheet.total());
    // The daily rate over a level's amount takes the column's colour again.
    ASSERT_EQ(grid.CellForeColor(2, col("TOAN")), fees::kHPThangRateColor);
    // The daily rate replaces the amount set from the level and does not add to it: 31,000 x 20
    // days = 620,000.
    view.showCells(sheet, fees::applyDailyRate(sheet, 20));
    EXPECT_EQ(grid.CellValue(2, col("TOAN")), 620000);
    EXPECT_NE(grid.CellForeColor(2, col("TOAN")), fees::kHPThangRateColor);
    // Takes back the change marks on all rows, including those set by the two steps above.
    view.showSaved();
    for (int r = 1; r <= grid.Rows(); ++r)
        EXPECT_FALSE(grid.RowChanged(r)) << r;
}

TEST_F(ChargeSheetViewTest, TickedRowsAreTheSheetsRows)
{
    grid.setRowChecked(3, true);
    grid.setRowChecked(1, true);
    // Ticked in the order 3, 1 but returned in row order, and counted from 0 as in the sheet: grid
    // rows 1 and 3 are sheet rows 0 and 2.
    EXPECT_EQ(view.tickedRows(), std::vector<int>({0, 2}));
    // The total row and row 0 belong to no student and give -1, so a caller has to test for it
    // before using the result as an index.
    EXPECT_EQ(view.sheetRow(grid.Rows()), -1);
    EXPECT_EQ(view.sheetRow(0), -1);
}

} // namespace
