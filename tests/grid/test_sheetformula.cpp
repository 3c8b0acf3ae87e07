/*
 * Checks formulas attached to whole columns of a SheetModel. A formula names other columns of its
 * row by number, as in [C1]; RecalcRow works the formulas out for one row and writes the results
 * into the cells as text. The tests cover the arithmetic, the order in which formulas that read
 * each other are computed, formulas that cannot be used, and when a recalculation marks a row as
 * changed.
 */
#include <gtest/gtest.h>

#include "grid/sheetmodel.h"
#include "tests/grid/sheetfixture.h"

using namespace grid;
using namespace grid_testing;

namespace {

// Columns 1..5 of numbers; the formulas go in from column 3 on.
void payColumns(SheetModel &m)
{
    // The keys do not matter to the formulas, which go by column number.
    for (const char *key : { "LL01", "LL02", "LL03", "LL04", "LL05" })
        m.AddColumn(s(key), s(key), HeaderCentre, AlignRight, -1, 60, true, s("### ### ###"), SortNumeric, EditNumber);
}

} // namespace

TEST(SheetFormula, ArithmeticOverColumnsOfTheRow)
{
    struct Case
    {
        const char *formula;
        const char *a;
        const char *b;
        const char *expected;
    };
    // Blanks that group digits are skipped, so "1 000 000" counts as a million, and [c1] means the
    // same as [C1].
    const Case cases[] = {
        { "[C1]+[C2]", "1 000 000", "250000", "1250000" }, { "([C1]-[C2])*0.1", "5000000", "1000000", "400000" },
        { "[c1] / [C2]", "10", "4", "2.5" }, { "[C1]*2+[C2]*(3-1)", "", "5", "10" }, // an empty cell counts 0
        { "max([C1],[C2])", "7", "9", "9" }, { "[C1]/[C2]", "1", "0", "" }, // division by zero leaves the cell empty
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.formula);
        SheetModel m;
        payColumns(m);
        m.setColumnFormula(3, s(c.formula));
        // The text "old" shows that the division by zero really empties the cell and does not just
        // leave it alone.
        addRow(m, { c.a, c.b, "old" });
        EXPECT_TRUE(m.ColumnFormulaError(3).isEmpty()) << m.ColumnFormulaError(3).toStdString();
        m.RecalcRow(1);
        EXPECT_EQ(m.CellText(1, 3), s(c.expected));
    }
}

TEST(SheetFormula, FormulasReadOtherFormulasInDependencyOrder)
{
    SheetModel m;
    payColumns(m);
    // Column 3 reads column 4, which is itself computed from column 1.
    m.setColumnFormula(3, s("[C4]+[C2]"));
    // Computed from left to right, column 3 would read the still empty column 4 as 0 and give 1.
    // In dependency order column 4 is 100 * 2 = 200, column 3 is 201 and column 5 is 401.
    m.setColumnFormula(4, s("[C1]*2"));
    m.setColumnFormula(5, s("[C3]+[C4]"));
    addRow(m, { "100", "1", "", "", "" });
    m.RecalcRow(1);
    EXPECT_EQ(m.CellText(1, 4), s("200"));
    EXPECT_EQ(m.CellText(1, 3), s("201"));
    EXPECT_EQ(m.CellText(1, 5), s("401"));
    EXPECT_EQ(m.CellFormattedText(1, 5), s("401"));
}

TEST(SheetFormula, BrokenFormulasLeaveTheirCells)
{
    SheetModel m;
    payColumns(m);
    m.setColumnFormula(2, s("[C3]+1"));
    m.setColumnFormula(3, s("[C2]+1")); // circular
    m.setColumnFormula(4, s("[05]+[C1]")); // an item reference that was never converted
    m.setColumnFormula(5, s("[C1]+[C9]")); // no such column
    addRow(m, { "1", "a", "b", "c", "d" });
    m.RecalcRow(1);
    EXPECT_EQ(column(m, 2), QStringList { s("a") });
    EXPECT_EQ(m.CellText(1, 3), s("b"));
    EXPECT_EQ(m.CellText(1, 4), s("c"));
    EXPECT_EQ(m.CellText(1, 5), s("d"));
    for (int c = 2; c <= 5; ++c)
        EXPECT_FALSE(m.ColumnFormulaError(c).isEmpty()) << c;
    EXPECT_TRUE(m.ColumnFormulaError(1).isEmpty());

    // Mending a formula takes effect on the next recalculation.
    m.setColumnFormula(3, s("[C1]+1"));
    // Column 3 no longer reads column 2, so the circle is gone: it becomes 1 + 1 = 2, and column
    // 2, whose formula was not touched, follows with 2 + 1 = 3.
    m.RecalcRow(1);
    EXPECT_EQ(m.CellText(1, 3), s("2"));
    EXPECT_EQ(m.CellText(1, 2), s("3"));
}

TEST(SheetFormula, RecalcMarksRowsLikeAnyWriteByCode)
{
    SheetModel m;
    payColumns(m);
    m.setColumnFormula(3, s("[C1]+[C2]"));
    {
        FillScope fill(m);
        addRow(m, { "1", "2" });
        m.RecalcRow(1);
    }
    EXPECT_EQ(m.CellText(1, 3), s("3"));
    EXPECT_FALSE(m.RowChanged(1));
    m.setCellText(1, 1, s("5"));
    // Writing the input may mark the row itself; clearing the mark makes sure the one found below
    // comes from the recalculation.
    m.setRowChanged(1, false);
    m.RecalcRow(1);
    EXPECT_EQ(m.CellText(1, 3), s("7"));
    EXPECT_TRUE(m.RowChanged(1));
    // A result equal to what the cell holds changes nothing.
    m.setRowChanged(1, false);
    m.RecalcRow(1);
    EXPECT_FALSE(m.RowChanged(1));
    // Rows 0 and 9 do not exist and are passed over quietly.
    m.RecalcRow(0);
    m.RecalcRow(9);
}
