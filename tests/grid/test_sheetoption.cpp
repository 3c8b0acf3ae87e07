/*
 * Exercises the option list that steers a sheet: which columns show, how rows are searched and
 * sorted, and which captions are saved. A test builds a target SheetModel, lets FillOptionGrid
 * write one option row per target column, edits cells of that option grid, then runs a command
 * that reads them. Row r of the options always stands for column r of the target, so option row 3
 * is "lop" in the pupil list. The order matters: target columns first, then the fill, then the
 * choices, then the command. The caption test also goes through a core::Config on a test database,
 * once per engine.
 */
#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "grid/sheethelpers.h"
#include "grid/sheetmodel.h"
#include "grid/sheetoption.h"
#include "tests/grid/sheetfixture.h"
#include "tests/support/testdb.h"

using namespace grid;
using namespace grid::sheetoption;
using namespace grid_testing;

namespace {

// A list of pupils: number, name, class, amount; row keys "K1".."Kn".
void pupils(SheetModel &m, std::initializer_list<std::array<const char *, 4>> rows)
{
    // Columns count from 1, so the tests address these as 1 to 4. Only the amount gets a numeric
    // sort type; the others keep the default.
    addColumns(m, {"tt", "hoten", "lop", "sotien"});
    m.setColumnSortType(4, SortNumeric);
    int n = 0;
    for (const auto &row : rows) {
        const QByteArray key = "K" + QByteArray::number(++n);
        addRow(m, {row[0], row[1], row[2], row[3]}, key.constData());
    }
}

// Gives the names in grid order with hidden rows left out, so one comparison checks both which
// rows show and their sequence.
QStringList visibleNames(const SheetModel &m)
{
    QStringList out;
    for (int r = 1; r <= m.Rows(); ++r)
        if (m.RowVisible(r))
            out << m.CellText(r, 2);
    return out;
}

} // namespace

TEST(SheetOption, FillListsEveryColumnWithItsVisibility)
{
    SheetModel target;
    pupils(target, {});
    // Hidden before the fill, because the list takes over the state the target has at that moment.
    // A hidden column reads back as an empty text in ColVisible, not as "0".
    target.setColumnVisible(3, false);
    target.setColumnHeader(2, s("Họ tên"));
    SheetModel options;
    FillOptionGrid(options, target);
    ASSERT_EQ(options.Rows(), 4);
    EXPECT_EQ(column(options, ColTT), (QStringList {s("1"), s("2"), s("3"), s("4")}));
    EXPECT_EQ(options.CellText(2, ColCaption), s("Họ tên"));
    EXPECT_EQ(options.CellKey(2, ColCaption), s("hoten"));
    EXPECT_EQ(options.RowKey(3), s("lop"));
    EXPECT_EQ(column(options, ColVisible), (QStringList {s("1"), s("1"), QString(), s("1")}));
}

TEST(SheetOption, PriorityTakesTheFirstFreeNumber)
{
    struct Case
    {
        const char *name;
        int taken; // rows 2.. hold priorities 1..taken
        int expected;
    };
    // With three taken, rows 2 to 4 hold 1, 2 and 3, so row 1 gets 4. With 19 taken, rows 2 to 20
    // are filled and row 21 is still empty: the numbers run out at 19, not the rows, and the
    // answer is 0.
    for (const Case &c : {Case {"none taken", 0, 1}, Case {"three taken", 3, 4}, Case {"all taken", 19, 0}}) {
        SCOPED_TRACE(c.name);
        SheetModel target;
        addColumns(target, {"a"});
        for (int i = 0; i < 20; ++i)
            target.AddColumn(QStringLiteral("c%1").arg(i), QString());
        SheetModel options;
        FillOptionGrid(options, target);
        for (int p = 1; p <= c.taken; ++p)
            ASSERT_TRUE(options.setCellText(p + 1, ColPriority, QString::number(p)));
        EXPECT_EQ(GivePriority(options, 1), c.expected);
        // GivePriority also writes the number into the row's cell, so it has to run before this
        // check. On 0 the cell stays empty.
        EXPECT_EQ(options.CellText(1, ColPriority).isEmpty(), c.expected == 0);
    }
}

TEST(SheetOption, AllShowsEveryColumnAndKeepsTheTicks)
{
    SheetModel target;
    pupils(target, {});
    SheetModel options;
    FillOptionGrid(options, target);
    options.setCellText(3, ColVisible, QString());
    UpdateView(options, target, false);
    EXPECT_FALSE(target.ColumnVisible(3));
    // The last argument overrides the ticks without writing to them. That is why the later call
    // with false hides column 3 again from the same option cells.
    UpdateView(options, target, true);
    EXPECT_TRUE(target.ColumnVisible(3));
    EXPECT_TRUE(options.CellText(3, ColVisible).isEmpty());
    UpdateView(options, target, false);
    EXPECT_FALSE(target.ColumnVisible(3));
    EXPECT_TRUE(target.ColumnVisible(2));
}

TEST(SheetOption, SearchKeepsRowsContainingEveryTextAnyCase)
{
    struct Case
    {
        const char *name;
        const char *nameSearch;
        const char *classSearch;
        QStringList visible;
    };
    const Case cases[] = {
        {"one column, any case", "an", "", {s("Lan"), s("AN")}},
        {"two columns must both match", "an", "6a", {s("Lan")}},
        {"no match hides all", "zz", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new target for each case, since a search hides rows and a later one does not show them
        // again.
        SheetModel target;
        pupils(target, {{"1", "Lan", "6A", "1"}, {"2", "AN", "6B", "2"}, {"3", "", "6A", "3"}, {"4", "Bình", "6A", "4"}});
        SheetModel options;
        FillOptionGrid(options, target);
        // An empty search text sets no condition. With "an" and "6a", row 2 matches by name but is
        // dropped for its class 6B, and row 3 fails because its name is empty.
        options.setCellText(2, ColSearch, s(c.nameSearch));
        options.setCellText(3, ColSearch, s(c.classSearch));
        ASSERT_TRUE(FindRows(options, target, 1, target.Rows(), false).ok());
        EXPECT_EQ(visibleNames(target), c.visible);
    }
}

TEST(SheetOption, SearchNeverShowsHiddenRowsAndRenumbersTheVisibleOnesOfTheRange)
{
    SheetModel target;
    pupils(target, {{"1", "Lan", "6A", ""}, {"2", "An", "6B", ""}, {"3", "Hà", "6A", ""}, {"4", "Lân", "6A", ""},
                    {"5", "Loan", "6A", ""}});
    target.setAutoNumber(true);
    SheetModel options;
    FillOptionGrid(options, target);
    options.setCellText(2, ColSearch, s("an"));
    ASSERT_TRUE(FindRows(options, target, 1, 4, true).ok());
    // Row 5 lies outside the range: searched rows only; "Lân" does not contain "an".
    EXPECT_EQ(visibleNames(target), (QStringList {s("Lan"), s("An"), s("Loan")}));
    EXPECT_FALSE(target.AutoNumber());
    EXPECT_EQ(target.CellText(1, 1), s("1"));
    EXPECT_EQ(target.CellText(2, 1), s("2"));
    // Numbering stops at the end of the range: counted on, row 5 would be the third visible row
    // and read "3".
    EXPECT_EQ(target.CellText(5, 1), s("5"));

    // A second search on another column narrows further and never brings rows back.
    options.setCellText(2, ColSearch, QString());
    // Hà and Lân are in 6A and the name search is now cleared, so they would match. They stay out
    // only because the first search hid them.
    options.setCellText(3, ColSearch, s("6a"));
    ASSERT_TRUE(FindRows(options, target, 1, target.Rows(), false).ok());
    EXPECT_EQ(visibleNames(target), (QStringList {s("Lan"), s("Loan")}));
}

TEST(SheetOption, RowsTheGridDoesNotHaveStopTheCommand)
{
    SheetModel target;
    pupils(target, {{"1", "Lan", "6A", "1"}, {"2", "An", "6B", "2"}});
    SheetModel options;
    FillOptionGrid(options, target);
    // No name contains "zz", so a search that ran on even part of a refused range would hide a row
    // and change the count of 2.
    options.setCellText(2, ColSearch, s("zz"));
    // The pairs start before the first row, end after the last, and run backwards from a row that
    // does not exist.
    for (auto [from, to] : {std::pair {0, 2}, std::pair {1, 3}, std::pair {5, 1}}) {
        SCOPED_TRACE(testing::Message() << from << ".." << to);
        EXPECT_FALSE(FindRows(options, target, from, to, false).ok());
        EXPECT_FALSE(SortRows(options, target, from, to, false).ok());
        EXPECT_EQ(visibleNames(target).size(), 2);
    }
}

TEST(SheetOption, RangeSortLeavesTheRowsOutsideUntouched)
{
    SheetModel target;
    pupils(target, {{"1", "Xuân", "6B", "5"}, {"2", "Bình", "6A", "300"}, {"3", "An", "6B", "20"},
                    {"4", "Cúc", "6A", "4"}, {"5", "Dũng", "6A", "100"}, {"6", "Anh", "6C", "9"}});
    target.setSummary(true);
    addRow(target, {"", "Tổng", "", "438"}, "TONG");
    // Row-level state outside the range that a rebuild from cell values would lose.
    target.setRowData(1, 77);
    target.setRowChecked(1, true);
    target.setRowVisible(6, false);
    target.setRowChanged(6, true);
    target.setCellForeColor(6, 2, 255);
    target.setCellKey(1, 3, s("L6B"));

    SheetModel options;
    FillOptionGrid(options, target);
    // Class ascending first, then amount descending (a number compare: 100 before 4).
    options.setCellText(3, ColPriority, s("1"));
    options.setCellText(4, ColPriority, s("2"));
    options.setCellText(4, ColOrder, s("Giảm dần"));
    options.setCellData(4, ColOrder, OrderDescending);
    ASSERT_TRUE(SortRows(options, target, 2, 5, true).ok());

    // Within rows 2 to 5, class 6A comes first with amounts 300, 100, 4, then An in 6B. As texts,
    // descending amounts would run 4, 300, 100.
    EXPECT_EQ(column(target, 2),
              (QStringList {s("Xuân"), s("Bình"), s("Dũng"), s("Cúc"), s("An"), s("Anh"), s("Tổng")}));
    // Renumbering starts at 1 on the first row of the range, whatever its position, so rows 1 and
    // 2 both read "1" while row 6 keeps its "6".
    EXPECT_EQ(column(target, 1), (QStringList {s("1"), s("1"), s("2"), s("3"), s("4"), s("6"), QString()}));
    EXPECT_EQ(target.RowKey(1), s("K1"));
    EXPECT_EQ(target.RowData(1), 77);
    EXPECT_TRUE(target.RowChecked(1));
    EXPECT_EQ(target.CellKey(1, 3), s("L6B"));
    EXPECT_EQ(target.RowKey(6), s("K6"));
    EXPECT_FALSE(target.RowVisible(6));
    EXPECT_TRUE(target.RowChanged(6));
    EXPECT_EQ(target.CellForeColor(6, 2), 255);
    EXPECT_EQ(target.RowKey(7), s("TONG"));
}

TEST(SheetOption, SortWithoutPrioritiesMovesNothingAndRenumbersTheWholeRangeHiddenRowsToo)
{
    SheetModel target;
    pupils(target, {{"9", "C", "", ""}, {"8", "B", "", ""}, {"7", "A", "", ""}});
    // Sorting counts the hidden row, which gets "2", whereas the search numbers visible rows only.
    target.setRowVisible(2, false);
    SheetModel options;
    FillOptionGrid(options, target);
    ASSERT_TRUE(SortRows(options, target, 1, 3, true).ok());
    EXPECT_EQ(column(target, 2), (QStringList {s("C"), s("B"), s("A")}));
    EXPECT_EQ(column(target, 1), (QStringList {s("1"), s("2"), s("3")}));
    EXPECT_EQ(target.SortKeyCount(), 0);
}

class ColCaptionTest : public ::testing::TestWithParam<core::Engine>
{
};

TEST_P(ColCaptionTest, SavedCaptionsReachTheListAndResetDeletesOnlyThisGrids)
{
    testing_support::TestDatabase t(GetParam());
    ASSERT_TRUE(t.ok());
    core::Config config(t.db(), s("A010001"));
    SheetModel target;
    target.setName(s("Grid"));
    target.AddColumn(s("MAHS"), s("Mã HS"));
    // Pasted into a statement's text, this key would close the quoted string and add a condition
    // true for every row, so the other window's caption would go too.
    target.AddColumn(s("ten' or '1'='1"), s("Tên"));
    SheetModel options;
    FillOptionGrid(options, target);
    options.setCellText(1, ColCaption, s("Mã SV"));
    options.setCellText(2, ColCaption, s("Tên gọi"));
    const QString prefix = SettingsPrefix(s("udeListHosoSV"), target);
    ASSERT_TRUE(SaveColCaption(options, config, prefix).ok());
    // Differs from a saved key in the window name alone, so the reset has to respect the whole
    // prefix and not just grid and column.
    ASSERT_TRUE(config.SaveConfigShared(ColCaptionKey(s("HP_Thang"), s("Grid"), s("MAHS")), s("Khác")).ok());

    // Starts from the default headers, so the changed captions can only have come from the
    // database.
    SheetModel reloaded;
    reloaded.setName(s("Grid"));
    reloaded.AddColumn(s("MAHS"), s("Mã HS"));
    reloaded.AddColumn(s("ten' or '1'='1"), s("Tên"));
    ASSERT_TRUE(LoadColCaption(reloaded, config, s("udeListHosoSV")).ok());
    EXPECT_EQ(reloaded.ColumnHeader(1), s("Mã SV"));
    EXPECT_EQ(reloaded.ColumnHeader(2), s("Tên gọi"));

    // A key with quotes is deleted as a value, not as SQL; another window's row stays.
    ASSERT_TRUE(ResetColCaption(options, config, prefix).ok());
    EXPECT_FALSE(config.Exists(ColCaptionKey(s("udeListHosoSV"), s("Grid"), s("MAHS"))).value());
    EXPECT_FALSE(config.Exists(ColCaptionKey(s("udeListHosoSV"), s("Grid"), s("ten' or '1'='1"))).value());
    EXPECT_TRUE(config.Exists(ColCaptionKey(s("HP_Thang"), s("Grid"), s("MAHS"))).value());
}

INSTANTIATE_TEST_SUITE_P(Engines, ColCaptionTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
