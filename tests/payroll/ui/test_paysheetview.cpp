// The pay sheet's view: how the sheet's value is laid into the grid, and how a cell edited or pasted in the grid
// reaches the value.
#include <optional>

#include <gtest/gtest.h>

#include "core/colors.h"
#include "core/database.h"
#include "grid/sheetmodel.h"
#include "grid/sheettypes.h"
#include "payroll/paymonthdocument.h"
#include "payroll/paysheet.h"
#include "payroll/ui/paysheetview.h"
#include "tests/payroll/ui/payrollwindowtest.h"

using namespace payroll_ui_test;

namespace {

const QString kAdmin = QStringLiteral("2010001");
const QString kCashier = QStringLiteral("2010002");

// Each test runs on a fresh database of the engine given as its parameter. Sheet data goes from
// the document through the view into the grid; edits come back from the grid through the view into
// the document, which the tests read to check what arrived.
class PaySheetViewTest : public ::testing::TestWithParam<core::Engine>
{
protected:
    // A fatal assertion here keeps the test body from running, so no document is built over a
    // database that failed to open.
    void SetUp() override
    {
        s = std::make_unique<PayrollWindows>(GetParam());
        ASSERT_TRUE(s->env.ok());
        sheet = std::make_unique<payroll::PayMonthDocument>(s->env.db());
        view = std::make_unique<payroll::PaySheetView>(grid);
    }
    // Keeps the order the view is used in: the template gives the items, the columns are laid from
    // them, and the rows are laid once the month's values are in. A failed load and one that
    // yields false both end as false, before any row is laid.
    bool load(const char *maBL = "LM01")
    {
        if (!sheet->useTemplate(QString::fromLatin1(maBL)).ok())
            return false;
        view->layColumns(sheet->sheet());
        payroll::PaySheetRequest r;
        r.unit = QStringLiteral("201");
        r.unitName = u("Phòng Tài vụ");
        r.thang = 3;
        r.nam = 2025;
        r.editable = true;
        if (!sheet->load(r).valueOr(false))
            return false;
        view->layRows(sheet->sheet());
        return true;
    }
    int col(const char *key) { return grid.ColumnIndex(QString::fromLatin1(key)); }
    // Both keys must be on the sheet: the indexes are cast to size_t and used unchecked. An empty
    // cell comes back as nullopt, distinct from 0.
    std::optional<double> amount(const QString &mahs, const char *key)
    {
        const payroll::PaySheet &v = sheet->sheet();
        return v.rows[size_t(v.rowOf(mahs))].amounts[size_t(v.itemOf(QString::fromLatin1(key)))];
    }

    // Members are destroyed in reverse order, so the view goes before the grid it was given and
    // the document before its database.
    std::unique_ptr<PayrollWindows> s;
    grid::SheetModel grid;
    std::unique_ptr<payroll::PayMonthDocument> sheet;
    std::unique_ptr<payroll::PaySheetView> view;
};

TEST_P(PaySheetViewTest, ColumnsGuideRowStaffRowsAndTotalRow)
{
    ASSERT_TRUE(load());
    const payroll::PaySheetColumns &c = view->columns();
    // Items take columns 7 to 12, both ends included, which is six columns, with the note right
    // after them.
    EXPECT_EQ(c.firstItem, 7);
    EXPECT_EQ(c.lastItem, 12);
    EXPECT_EQ(c.note, 13);
    EXPECT_EQ(c.taxable, col("LL13"));
    EXPECT_EQ(c.tax, col("LL14"));
    EXPECT_EQ(grid.ColumnHeader(col("LL13")), u("Thu nhập chịu thuế"));
    EXPECT_EQ(grid.ColumnType(col("LL13")), grid::ReadOnlyNumber);
    EXPECT_EQ(grid.ColumnType(col("CH02")), grid::ReadOnlyNumber);
    EXPECT_EQ(grid.ColumnType(col("LL11")), grid::EditNumber);
    EXPECT_EQ(grid.ColumnBackColor(col("LL13")), core::colors::ColorLightOrange);
    EXPECT_TRUE(grid.ColumnFont(col("LL15")).bold());
    // The guide row names each column by its number, a formula over the column numbers.
    EXPECT_EQ(grid.CellText(1, col("LL13")), QStringLiteral("9=[7]+[8]"));
    EXPECT_EQ(grid.CellText(1, col("LL15")), QStringLiteral("12=[9]-[10]+[11]"));
    EXPECT_EQ(grid.CellText(1, col("LL11")), QStringLiteral("7"));
    // Row 1 is the guide row, so staff start at row 2; the total row comes last under the key
    // "xxx".
    EXPECT_EQ(grid.RowKey(2), kAdmin);
    EXPECT_EQ(grid.RowKey(grid.Rows()), QStringLiteral("xxx"));
    EXPECT_EQ(grid.CellText(grid.Rows(), 3), u("Tổng cộng"));
    // The leading zeros show that the account number is kept as text.
    EXPECT_EQ(grid.CellText(grid.FindRow(kCashier), 5), QStringLiteral("0071000123456"));
    EXPECT_EQ(grid.Caption(), u("Phòng Tài vụ"));
    EXPECT_EQ(grid.ColumnForeColor(2), 0);
    // Filling the grid must leave no row marked, or untouched rows would look like pasted ones.
    for (int row = 1; row <= grid.Rows(); ++row)
        EXPECT_FALSE(grid.RowChanged(row)) << row;
    // The guide row, the total row and the note column have no counterpart among the sheet's rows
    // and items, so -1 must be ruled out before indexing.
    EXPECT_EQ(view->rowOf(1), -1);
    EXPECT_EQ(view->rowOf(grid.Rows()), -1);
    EXPECT_EQ(view->itemOf(c.note), -1);

    // A locked month: red key columns, read-only.
    ASSERT_TRUE(payroll::setPayMonthLocked(s->env.db(), 3, 2025, true).ok());
    // The request still asks for an editable sheet; the month's lock overrides it.
    ASSERT_TRUE(load());
    EXPECT_EQ(grid.ColumnForeColor(2), payroll::kPayLockedColor);
    EXPECT_FALSE(grid.Editable());
}

// A cell typed (handed over when committed) or pasted (marked, handed over before the sheet computes or saves)
// reaches the document; the computed cells, the totals and the row's mark follow.
TEST_P(PaySheetViewTest, ATypedOrPastedCellReachesTheSheet)
{
    const struct
    {
        const char *name;
        bool pasted;
        const char *text;
        std::optional<double> amount;
        const char *taxable; // LL13 = LL11 + LL12 shown after it
    } cases[] = {
        {"typed", false, "10000000", 10000000, "10000000"},
        {"typed grouped", false, "1 500 000", 1500000, "1500000"},
        {"typed empty", false, "", std::nullopt, "0"},
        {"pasted", true, "2500000", 2500000, "2500000"},
        {"pasted grouped", true, "3 000 000", 3000000, "3000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Reloading drops the previous case's amount, which was never saved, so every case starts
        // from the stored month.
        ASSERT_TRUE(load());
        const int admin = grid.FindRow(kAdmin);
        if (c.pasted) {
            ASSERT_TRUE(grid.setCellText(admin, col("LL11"), QString::fromLatin1(c.text)));
            EXPECT_TRUE(view->hasMarkedRows());
            view->takeMarkedRows(*sheet);
        } else {
            ASSERT_TRUE(grid.UserEdit(admin, col("LL11"), QString::fromLatin1(c.text)));
            EXPECT_TRUE(view->takeEdit(*sheet, admin, col("LL11")));
        }
        EXPECT_EQ(amount(kAdmin, "LL11"), c.amount);
        EXPECT_EQ(grid.CellText(admin, col("LL13")), QString::fromLatin1(c.taxable));
        // The taxable text serves for this total too, because LL12 adds nothing here and no other
        // row has an LL11 amount.
        EXPECT_EQ(grid.CellText(grid.Rows(), col("LL11")), QString::fromLatin1(c.taxable)); // only this row's
        EXPECT_EQ(sheet->sheet().rows[size_t(view->rowOf(admin))].changed, true);
        EXPECT_TRUE(grid.RowChanged(admin));
        // The total row's text has changed, yet it stays unmarked since it holds no staff member's
        // data.
        EXPECT_FALSE(grid.RowChanged(grid.Rows()));
    }
    // The note, and a computed cell that is not taken: the sheet's amount is shown back.
    const int cashier = grid.FindRow(kCashier);
    ASSERT_TRUE(grid.UserEdit(cashier, view->columns().note, u("Chuyển khoản")));
    EXPECT_TRUE(view->takeEdit(*sheet, cashier, view->columns().note));
    EXPECT_EQ(sheet->sheet().rows[size_t(view->rowOf(cashier))].note, u("Chuyển khoản"));
    // setCellText writes to the computed column directly; the refused edit must then replace 99
    // with the sheet's own 0.
    ASSERT_TRUE(grid.setCellText(cashier, col("LL13"), QStringLiteral("99")));
    EXPECT_FALSE(view->takeEdit(*sheet, cashier, col("LL13")));
    EXPECT_EQ(grid.CellText(cashier, col("LL13")), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Engines, PaySheetViewTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
