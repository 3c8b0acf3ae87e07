#include <gtest/gtest.h>

#include "core/config.h"
#include "core/colors.h"
#include "core/database.h"
#include "grid/sheethelpers.h"
#include "grid/sheetmodel.h"
#include "tests/grid/sheetfixture.h"
#include "tests/support/testdb.h"

using namespace grid;
using namespace grid_testing;

namespace {

// Column 1 carries the level, column 2 the amount.
void levelRows(SheetModel &m, std::initializer_list<std::pair<int, const char *>> rows)
{
    for (const auto &[level, amount] : rows) {
        const int r = addRow(m, { "", amount });
        m.setCellLevel(r, 1, level);
    }
}

} // namespace

TEST(SumCol, TotalOfTheRowsAboveTheLastRow)
{
    SheetModel m;
    addColumns(m, { "tt", "so" });
    levelRows(m, { { 0, "1 000" }, { 16, "50" }, { 0, "2500" }, { 0, "" }, { 0, "999" } });
    SumCol(m, 2, 0, 1);
    EXPECT_EQ(m.CellText(5, 2), s("3500")); // 1 000 + 2500 + empty; the last row's 999 is replaced
    SumCol(m, 2, 16, 1);
    EXPECT_EQ(m.CellText(5, 2), s("50"));
    SumCol(m, 2, 0, 3);
    EXPECT_EQ(m.CellText(5, 2), s("2500"));
}

TEST(SumCol, EdgeCases)
{
    // Fewer rows than the first row: "0" in the last row.
    SheetModel few;
    addColumns(few, { "tt", "so" });
    levelRows(few, { { 0, "10" }, { 0, "20" } });
    SumCol(few, 2, 0, 5);
    EXPECT_EQ(few.CellText(2, 2), s("0"));

    // The last row is never added, even when its level matches.
    SheetModel one;
    addColumns(one, { "tt", "so" });
    levelRows(one, { { 0, "10" } });
    SumCol(one, 2, 0, 1);
    EXPECT_EQ(one.CellText(1, 2), s("0"));

    // A grid without rows is left alone; fractions keep their general form.
    SheetModel none;
    addColumns(none, { "tt", "so" });
    SumCol(none, 2, 0, 1);
    EXPECT_EQ(none.Rows(), 0);
    SheetModel fractions;
    addColumns(fractions, { "tt", "so" });
    levelRows(fractions, { { 0, "0.1" }, { 0, "0.2" }, { 0, "" } });
    SumCol(fractions, 2, 0, 1);
    EXPECT_EQ(fractions.CellText(3, 2), s("0.3"));
}

TEST(SumGroup, GroupRowsReceiveTheirDetails)
{
    SheetModel m;
    addColumns(m, { "tt", "so" });
    levelRows(m,
        { { 0, "x" }, { 16, "100" }, { 16, "200" }, // group 1: 300
            { 0, "keep" }, { 16, "0" }, // group 2: details sum to 0, cell kept
            { 0, "y" }, { 16, "5" }, { 32, "1000" }, // deeper rows are passed over
            { 0, "z" } }); // a group without details keeps its text
    SumGroup(m, 2, 16);
    EXPECT_EQ(column(m, 2),
        (QStringList { s("300"), s("100"), s("200"), s("keep"), s("0"), s("5"), s("5"), s("1000"), s("z") }));
}

TEST(SumGroup, DetailsWithoutAGroupAndTheTotalRow)
{
    SheetModel details;
    addColumns(details, { "tt", "so" });
    levelRows(details, { { 16, "1" }, { 16, "2" } });
    SumGroup(details, 2, 16);
    EXPECT_EQ(column(details, 2), (QStringList { s("1"), s("2") }));

    // A total row at the detail level is not counted into the last group.
    SheetModel total;
    addColumns(total, { "tt", "so" });
    levelRows(total, { { 0, "" }, { 16, "4" }, { 16, "6" }, { 16, "10" } });
    total.setSummary(true);
    SumGroup(total, 2, 16);
    EXPECT_EQ(total.CellText(1, 2), s("10"));
    EXPECT_EQ(total.CellText(4, 2), s("10"));
}

TEST(AutoSizeCols, FitsAllButTheFirstColumn)
{
    SheetModel m;
    m.setTextMeasure([](const QString &text, const QFont &) { return int(text.size()) * 7; });
    m.AddColumn(s("tt"), s("TT"), HeaderCentre, AlignCentre, -1, 30);
    m.AddColumn(s("ten"), s("Họ tên"));
    m.AddColumn(s("sep"), QString(), HeaderCentre, AlignLeft, -1, 90);
    m.AddColumn(s("so"), s("Số tiền"), HeaderCentre, AlignRight, -1, 10, true, s("### ### ###"));
    addRow(m, { "1", "Trần Văn Hùng", "abcdefghijk", "1234567" });
    const bool redraw = m.Redraw();
    AutoSizeCols(m, 6);
    EXPECT_EQ(m.Redraw(), redraw);
    EXPECT_EQ(m.ColumnWidth(1), 30);
    EXPECT_EQ(m.ColumnWidth(2), 13 * 7 + 8 + 6);
    EXPECT_EQ(m.ColumnWidth(3), 3); // empty caption
    EXPECT_EQ(m.ColumnWidth(4), 9 * 7 + 8 + 6); // "1 234 567" as shown
}

class LoadColCaptionTest : public ::testing::TestWithParam<core::Engine>
{
};

TEST_P(LoadColCaptionTest, SavedCaptionsReplaceTheBuiltOnes)
{
    testing_support::TestDatabase t(GetParam());
    ASSERT_TRUE(t.ok());
    core::Config config(t.db(), s("A010001"));
    ASSERT_TRUE(config.SaveConfigShared(ColCaptionKey(s("udeListHosoSV"), s("Grid"), s("MAHS")), s("Mã SV")).ok());
    ASSERT_TRUE(config.SaveConfigShared(ColCaptionKey(s("udeListHosoSV"), s("Grid"), s("lop")), QString()).ok());
    ASSERT_TRUE(config.SaveConfigShared(ColCaptionKey(s("HP_Thang"), s("Grid"), s("hoten")), s("Khác")).ok());

    SheetModel m;
    m.AddColumn(s("mahs"), s("Mã HS"));
    m.AddColumn(s("lop"), s("Lớp"));
    m.AddColumn(s("hoten"), s("Họ tên"));
    ASSERT_TRUE(LoadColCaption(m, config, s("udeListHosoSV")).ok());
    EXPECT_EQ(m.ColumnHeader(1), s("Mã SV"));
    EXPECT_EQ(m.ColumnHeader(2), s("Lớp")); // an empty saved caption changes nothing
    EXPECT_EQ(m.ColumnHeader(3), s("Họ tên")); // another window's caption is not this one's
    EXPECT_EQ(m.HeaderBackColor(), core::colors::ColorLightGrey);

    // A grid of another name reads its own rows only.
    SheetModel other;
    other.setName(s("GridTK"));
    other.AddColumn(s("mahs"), s("Mã HS"));
    ASSERT_TRUE(LoadColCaption(other, config, s("udeListHosoSV")).ok());
    EXPECT_EQ(other.ColumnHeader(1), s("Mã HS"));
    EXPECT_EQ(other.HeaderBackColor(), core::colors::ColorLightGrey);
}

INSTANTIATE_TEST_SUITE_P(Engines, LoadColCaptionTest, ::testing::ValuesIn(testing_support::testEngines()),
    [](const auto &info) { return testing_support::engineName(info.param); });
