/*
 * Checks how the texts of SheetModel columns are tallied and turned into result blocks and chart
 * data. A CountRange picks the rows, CollectValues counts the texts of the visible ones, and
 * Classify, Sentence and ShareText turn counts into categories and wording. The result tests write
 * such tables into a second SheetModel through PrepareResult, FindBlock and WriteBlock, then read
 * them back with UsedRows and ChartOf. The database test runs once per engine and reads the
 * archived keys and category names from tables. Rows and columns count from 1, blocks from 0.
 */
#include <gtest/gtest.h>

#include <QHash>

#include "core/database.h"
#include "grid/sheetmodel.h"
#include "grid/sheetstats.h"
#include "grid/sheetstatsresult.h"
#include "tests/grid/sheetfixture.h"
#include "tests/support/testdb.h"

using namespace grid;
using namespace grid::sheetstats;
using namespace grid_testing;

namespace {

// One column of values; row keys "S1".."Sn".
void valuesColumn(SheetModel &m, const QStringList &values)
{
    addColumns(m, {"v"});
    int n = 0;
    for (const QString &value : values) {
        const int r = m.AddRow(-1, QStringLiteral("S%1").arg(++n));
        m.setCellText(r, 1, value);
    }
}

// Covers all rows and keeps archived ones: the bool switches the skipping of archived rows on, and
// the set holds their row keys.
CountRange wholeRange(const SheetModel &m)
{
    return CountRange {1, m.Rows(), false, {}};
}

} // namespace

TEST(SheetStats, ValuesInOrderOfFirstAppearanceExactCaseEmptyIncluded)
{
    SheetModel m;
    valuesColumn(m, {s("Nam"), s("Nữ"), s("nam"), QString(), s("Nam"), s("Nữ"), s("Nam")});
    // Row 7 is the third "Nam"; hidden, it leaves that count at 2.
    m.setRowVisible(7, false);
    EXPECT_EQ(CollectValues(m, 1, wholeRange(m)),
              (ValueTable {{s("Nam"), 2}, {s("Nữ"), 2}, {s("nam"), 1}, {QString(), 1}}));
}

TEST(SheetStats, RangeArchivedAndHiddenRowsDecideWhatIsCounted)
{
    SheetModel m;
    valuesColumn(m, {s("A"), s("B"), s("A"), s("A"), s("B")});
    // With row 4 hidden, rows 1, 2, 3 and 5 remain: A, B, A, B.
    m.setRowVisible(4, false);
    struct Case
    {
        const char *name;
        CountRange range;
        ValueTable values;
        RangeTotals totals;
    };
    // Archived rows leave the value table but stay in the listed total. With S1 and S4 archived,
    // S4 is already out as a hidden row, so listed is 4 and archived 1. A then first appears in
    // row 3, after B, which swaps the order of the table. A start after the end gives empty
    // results, and an end past the last row is cut to the grid.
    const Case cases[] = {
        {"whole list", {1, 5, false, {}}, {{s("A"), 2}, {s("B"), 2}}, {4, 0}},
        {"part of the list", {2, 3, false, {}}, {{s("B"), 1}, {s("A"), 1}}, {2, 0}},
        {"start after the end", {4, 2, false, {}}, {}, {0, 0}},
        {"end past the grid", {3, 99, false, {}}, {{s("A"), 1}, {s("B"), 1}}, {2, 0}},
        {"archived left out", {1, 5, true, {s("S1"), s("S4")}}, {{s("B"), 2}, {s("A"), 1}}, {4, 1}},
        {"archived counted when not asked", {1, 5, false, {s("S1")}}, {{s("A"), 2}, {s("B"), 2}}, {4, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CollectValues(m, 1, c.range), c.values);
        const RangeTotals totals = CountRows(m, c.range);
        EXPECT_EQ(totals.listed, c.totals.listed);
        EXPECT_EQ(totals.archived, c.totals.archived);
    }
}

TEST(SheetStats, MoreThanAHundredDistinctValuesAreCountedInFull)
{
    SheetModel m;
    QStringList values;
    for (int i = 0; i < 150; ++i)
        values << QStringLiteral("v%1").arg(i) << QStringLiteral("v%1").arg(i);
    valuesColumn(m, values);
    const ValueTable table = CollectValues(m, 1, wholeRange(m));
    ASSERT_EQ(table.size(), 150u);
    // Each text was added twice in succession, so v149 is the last one to appear for the first
    // time and has a count of 2.
    EXPECT_EQ(table.back(), (ValueCount {s("v149"), 2}));
}

// Columns counted together in one pass count as each counted alone, and as a plain tally of the texts: texts
// that differ only in their last unit, inside a step of four units, in case or in length, empty and null texts,
// and a column of thousands of values that outgrows the tally's first table.
TEST(SheetStats, ColumnsCountedTogetherCountAsEachAlone)
{
    const QStringList near = {s("abcd"), s("abce"), s("abcdabcd"), s("abcdabce"), s("abcdXbcd"), s("ABCD"),
        s("abc"), s("abcde"), QString(), s(""), s("Nguyễn Văn A"), s("Nguyễn Văn Á")};
    SheetModel m;
    addColumns(m, {"gan", "nhieu", "deu"});
    constexpr int kRows = 6000;
    for (int r = 1; r <= kRows; ++r) {
        m.AddRow(-1, QStringLiteral("S%1").arg(r));
        // The step 7 shares no factor with the 12 texts, so twelve successive rows go through all
        // of them in mixed order.
        m.setCellText(r, 1, near[(r * 7) % near.size()]);
        // 31 and 2500 share no factor, so 2500 successive rows hold 2500 different texts, and a
        // text returns 2500 rows later. A text whose row is hidden or archived is therefore still
        // met elsewhere in the range.
        m.setCellText(r, 2, QStringLiteral("v%1").arg((r * 31) % 2500));
        m.setCellText(r, 3, s("Nam"));
        if (r % 13 == 0)
            m.setRowVisible(r, false);
    }
    // Starts after the first row and ends before the last, so both bounds matter along with the
    // hidden rows and the two archived keys.
    const CountRange range {2, kRows - 3, true, {s("S5"), s("S77")}};
    const std::vector<ValueTable> together = CollectValues(m, std::vector<int> {3, 1, 2}, range);
    ASSERT_EQ(together.size(), 3u);
    // Tables come back in the order in which the columns were asked for: together[1] belongs to
    // column 1 and together[2] to column 2.
    const int order[] = {3, 1, 2};
    for (size_t i = 0; i < 3; ++i) {
        const int column = order[i];
        SCOPED_TRACE(column);
        // The reference tally: plain keeps the texts in order of first appearance, and place maps
        // a text to its position there.
        ValueTable plain;
        QHash<QString, size_t> place;
        for (int r = range.from; r <= range.to; ++r) {
            if (!m.RowVisible(r) || range.archived.contains(m.RowKey(r)))
                continue;
            const QString text = m.CellText(r, column);
            if (!place.contains(text)) {
                // The size before push_back is the index the new entry is about to get; swapping
                // the two lines would store a position one too high.
                place.insert(text, plain.size());
                plain.push_back({text, 0});
            }
            plain[place.value(text)].count += 1;
        }
        EXPECT_EQ(together[i], plain);
        EXPECT_EQ(together[i], CollectValues(m, column, range));
    }
    EXPECT_EQ(together[1].size(), 11u);   // the null and the empty text are one value
    EXPECT_EQ(together[2].size(), 2500u);
}

TEST(SheetStats, SentencesAndShares)
{
    struct Case
    {
        int listed, archived;
        bool skip;
        const char *sentence;
    };
    // With the flag set, the second figure is listed minus archived, 6301 - 1200 = 5101, and the
    // archived part is left out when it is 0. Without the flag the text stops after the first
    // figure and keeps its "; ". Thousands are grouped with a blank.
    const Case cases[] = {
        {40, 2, true, "  Tổng số danh sách: 40; Tổng số xét: 38; Chuyển hồ sơ lưu: 2"},
        {40, 0, true, "  Tổng số danh sách: 40; Tổng số xét: 40"},
        {40, 0, false, "  Tổng số danh sách: 40; "},
        {0, 0, false, "  Tổng số danh sách: 0; "},
        {6301, 1200, true, "  Tổng số danh sách: 6 301; Tổng số xét: 5 101; Chuyển hồ sơ lưu: 1 200"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Sentence({c.listed, c.archived}, c.skip), s(c.sentence));

    struct Share
    {
        double count;
        int base;
        const char *text;
    };
    // Shares are rounded to two decimals, with a decimal comma and a trailing blank: 2 of 3 gives
    // "66,67% ". A zero count and a zero base both give an empty text.
    for (const Share &c : {Share {19, 38, "50,00% "}, Share {1, 3, "33,33% "}, Share {2, 3, "66,67% "},
                           Share {38, 38, "100,00% "}, Share {0, 38, ""}, Share {3, 0, ""}})
        EXPECT_EQ(ShareText(c.count, c.base), s(c.text)) << c.count << "/" << c.base;
}

TEST(SheetStats, ClassifyIntoCategories)
{
    const QStringList categories {s("Xuất sắc"), s("Giỏi"), s("Khá"), s("Trung bình"), s("Yếu")};
    struct Case
    {
        const char *name;
        ValueTable values;
        ValueTable expected;
    };
    // Results follow the order of the category list, not that of the counted values. Matching
    // ignores case, so KHÁ 3 and khá 1 add up to 4, while Kém matches no category. In the second
    // case some texts carry a word before the category, as in "SV Giỏi"; the result then holds
    // only the first three categories, and the 5 of Yếu drops out.
    const Case cases[] = {
        {"every category, zero counts kept, unknown dropped",
         {{s("KHÁ"), 3}, {s("Giỏi"), 2}, {s("Kém"), 4}, {s("khá"), 1}},
         {{s("Xuất sắc"), 0}, {s("Giỏi"), 2}, {s("Khá"), 4}, {s("Trung bình"), 0}, {s("Yếu"), 0}}},
        {"a prefix keeps the three heaviest",
         {{s("SV Giỏi"), 2}, {s("hs Khá"), 1}, {s("Yếu"), 5}},
         {{s("Xuất sắc"), 0}, {s("Giỏi"), 2}, {s("Khá"), 1}}},
        {"nothing counted", {}, {{s("Xuất sắc"), 0}, {s("Giỏi"), 0}, {s("Khá"), 0}, {s("Trung bình"), 0}, {s("Yếu"), 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Classify(c.values, categories), c.expected);
    }

    // Only the first eleven categories take values.
    QStringList many;
    for (int i = 1; i <= 12; ++i)
        many << QStringLiteral("L%1").arg(i);
    const ValueTable twelve = Classify({{s("L11"), 1}, {s("L12"), 1}}, many);
    // Indexes are one below the labels: L11 sits at 10, while L12 at 11 is listed but keeps its
    // zero.
    EXPECT_EQ(twelve[10].count, 1);
    EXPECT_EQ(twelve[11].count, 0);
}

TEST(SheetStats, SavedKeyListsMatchWholeKeys)
{
    // The last key gets a comma too, and empty pieces are dropped on reading. Comparing whole
    // pieces keeps MA from being found inside MAHS.
    EXPECT_EQ(JoinKeys({s("MA"), s("MAHS")}), s("MA,MAHS,"));
    EXPECT_EQ(SplitKeys(s("MAHS,,LOP,")), (QStringList {s("MAHS"), s("LOP")}));
    EXPECT_FALSE(SplitKeys(s("MAHS,")).contains(s("MA")));
    EXPECT_TRUE(SplitKeys(QString()).isEmpty());
}

TEST(SheetStatsResult, BlocksAreFilledFreedAndReusedInPlace)
{
    SheetModel result;
    // The twenty columns form five blocks of four, hidden as long as no block is written.
    PrepareResult(result, 6);
    const QFont font;
    ASSERT_EQ(result.Columns(), 20);
    EXPECT_EQ(result.ColumnKey(BlockColumn(1, 3)), s("pt1"));
    for (int c = 1; c <= 20; ++c)
        EXPECT_FALSE(result.ColumnVisible(c));

    // FindBlock gives the block that already holds the key, else the first free one, else block 0.
    // A, B and C therefore land in 0, 1 and 2.
    for (const char *key : {"A", "B", "C"})
        WriteBlock(result, FindBlock(result, s(key)), s(key), s(key), {{s("x"), 1}}, 1, font);
    EXPECT_EQ(BlockKey(result, 1), s("B"));
    EXPECT_EQ(FindBlock(result, s("B")), 1);

    RemoveBlock(result, s("B"));
    EXPECT_TRUE(BlockKey(result, 1).isEmpty());
    EXPECT_FALSE(result.ColumnVisible(BlockColumn(1, 1)));
    EXPECT_TRUE(result.CellText(1, BlockColumn(1, 1)).isEmpty());
    EXPECT_EQ(BlockKey(result, 2), s("C")); // blocks are not moved together
    EXPECT_EQ(FindBlock(result, s("D")), 1); // the free block between used ones

    // All five taken: a sixth key lands on the first block.
    for (const char *key : {"D", "E", "F"})
        WriteBlock(result, FindBlock(result, s(key)), s(key), s(key), {}, 0, font);
    EXPECT_EQ(FindBlock(result, s("G")), 0);
}

TEST(SheetStatsResult, BlockRowsHeadingSharesAndChart)
{
    SheetModel result;
    PrepareResult(result, 3);
    const QFont font;
    // The base for the shares is passed in separately, here 4: 3 of 4 gives 75,00%, and the zero
    // count has an empty share cell.
    WriteBlock(result, 0, s("GIOITINH"), s("Giới tính"), {{s("Nam"), 3}, {s("Nữ"), 1}, {s("?"), 0}}, 4, font);
    EXPECT_EQ(result.Rows(), 4); // grown to hold the heading and three values
    EXPECT_EQ(column(result, 2), (QStringList {s("Giới tính   "), s("Nam   "), s("Nữ   "), s("?   ")}));
    EXPECT_EQ(column(result, 3), (QStringList {s("SL"), s("3"), s("1"), s("0")}));
    EXPECT_EQ(column(result, 4), (QStringList {s("Tỷ lệ"), s("75,00% "), s("25,00% "), QString()}));
    EXPECT_EQ(UsedRows(result), 4);

    // A recount with fewer values empties the rows it no longer uses.
    WriteBlock(result, 0, s("GIOITINH"), s("Giới tính"), {{s("Nam"), 2}}, 2, font);
    EXPECT_EQ(UsedRows(result), 2);

    WriteBlock(result, 2, s("LOP"), s("Lớp"), {{s("6A"), 1}, {s("6B"), 1}}, 2, font);
    // Block 1 is unused and gives no series. A category joins the labels found in the same row of
    // both blocks, "Nam / 6A", and the shorter series is filled up with 0, hence {2, 0}. The
    // series name comes without the three blanks that end the heading cell.
    const ChartData chart = ChartOf(result);
    ASSERT_EQ(chart.series.size(), 2u);
    EXPECT_EQ(chart.series[0].name, s("Giới tính"));
    EXPECT_EQ(chart.series[0].counts, (QList<double> {2, 0}));
    EXPECT_EQ(chart.series[1].counts, (QList<double> {1, 1}));
    EXPECT_EQ(chart.categories, (QStringList {s("Nam / 6A"), s("6B")}));

    // Empties the blocks and sets a new row count in one call.
    ResetResult(result, 5);
    EXPECT_EQ(UsedRows(result), 0);
    EXPECT_EQ(result.Rows(), 5);
    EXPECT_TRUE(ChartOf(result).series.empty());
}

// The count axis: whole steps of 1, 2 or 5 times a power of ten, the top a step above the largest count.
TEST(SheetStatsResult, CountAxisHasWholeSteps)
{
    struct Case
    {
        double top, step, max;
    };
    // In these cases the step is the smallest that reaches top in at most five steps: for 12,
    // steps of 2 would take six, so 5 is used. The maximum is the first multiple of the step
    // strictly above top: 40 gives 50, 99 gives 100. A top of 0 still gets a step and a maximum of
    // 1.
    const Case cases[] = {{0, 1, 1},  {1, 1, 2},    {3, 1, 4},     {5, 1, 6},         {6, 2, 8},
                          {12, 5, 15}, {40, 10, 50}, {99, 20, 100}, {2000, 500, 2500}, {2001, 500, 2500}};
    for (const Case &c : cases) {
        const CountAxis axis = CountAxisOf(c.top);
        EXPECT_EQ(axis.step, c.step) << c.top;
        EXPECT_EQ(axis.max, c.max) << c.top;
    }
}

// Holds no state of its own; the test opens its database from the engine returned by GetParam.
class SheetStatsDbTest : public ::testing::TestWithParam<core::Engine>
{
};

TEST_P(SheetStatsDbTest, ArchivedStudentsAndCategories)
{
    testing_support::TestDatabase t(GetParam());
    ASSERT_TRUE(t.ok());
    core::Database &db = t.db();
    struct Student
    {
        const char *code;
        QVariant luu;
    };
    // A luu of 1 marks a student as archived; 0 and null do not. The apostrophe in the fourth code
    // has to pass through insert and query unchanged.
    for (const Student &st : {Student {"010010100001", 1}, Student {"010010100002", 0},
                              Student {"010010100003", QVariant()}, Student {"01001010'04", 1}}) {
        ASSERT_TRUE(db.insert(s("udeHosoSV"), {{s("MaHS"), s(st.code)}, {s("HoTen"), s("X")}, {s("luu"), st.luu}}).ok());
    }
    const auto archived = ArchivedStudents(db);
    ASSERT_TRUE(archived.ok()) << archived.error().message.toStdString();
    EXPECT_EQ(archived.value(), (QSet<QString> {s("010010100001"), s("01001010'04")}));

    struct Item
    {
        const char *ma, *ten;
        double weight;
    };
    // HA and RL are group heads, and the longer codes starting with them are their entries. Heads
    // are left out of the lists, and entries come heaviest first: 9, 7, 3 for HA although "Khá" is
    // inserted before "Giỏi". Both groups have a "Khá", which must not mix.
    for (const Item &it : {Item {"HA", "Học lực", 0}, Item {"HAK", "Khá", 7}, Item {"HAG", "Giỏi", 9},
                           Item {"HAY", "Yếu", 3}, Item {"RL", "Rèn luyện", 0}, Item {"RLT", "Tốt", 9},
                           Item {"RLK", "Khá", 6}}) {
        ASSERT_TRUE(db.insert(s("udeTieuthuc"), {{s("ma"), s(it.ma)}, {s("ten"), s(it.ten)}, {s("trongso"), it.weight}})
                        .ok());
    }
    EXPECT_EQ(Categories(db, s("XepLoaiRL")).value(), (QStringList {s("Tốt"), s("Khá")}));
    EXPECT_EQ(Categories(db, s("XEPLOAI")).value(), (QStringList {s("Giỏi"), s("Khá"), s("Yếu")}));
}

// gtest accepts only letters, digits and underscores in these name suffixes and needs each to be
// unique, so engineName has to keep to that.
INSTANTIATE_TEST_SUITE_P(Engines, SheetStatsDbTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
