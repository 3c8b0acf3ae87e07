/*
 * Checks that the look of a SheetModel can be saved as a JSON layout and put back onto a grid
 * whose columns have already been built. Columns are matched by key, so a layout can change
 * widths, captions and display positions but not the column numbers that callers use. Besides the
 * full round trip, the tests feed in layouts with unknown columns, repeated entries, unreadable
 * content and huge numbers, and expect the model to keep its positions and header spans
 * consistent.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "grid/sheetmodel.h"
#include "tests/grid/sheetfixture.h"

using namespace grid;
using namespace grid_testing;

namespace {

// The columns as a window builds them, before any layout.
void build(SheetModel &m)
{
    // The calls number the columns 1 "~tt", 2 "mahs", 3 "HoTen", 4 "sotien" and 5 "GhiChu"; the
    // checks below rely on these numbers.
    m.AddColumn(s("~tt"), s("TT"), HeaderCentre, AlignCentre, -1, 30);
    m.AddColumn(s("mahs"), s("Mã HS"), HeaderCentre, AlignLeft, -1, 60);
    m.AddColumn(s("HoTen"), s("Họ tên"), HeaderCentre, AlignLeft, -1, 120);
    m.AddColumn(
        s("sotien"), s("Số tiền"), HeaderCentre, AlignRight, -1, 80, true, s("### ### ###"), SortNumeric, EditNumber);
    m.AddColumn(s("GhiChu"), s("Ghi chú"));
}

} // namespace

TEST(SheetLayout, SaveAndLoadRoundTripEveryLook)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(s("udeHPThang.bml"));

    SheetModel saved;
    build(saved);
    // The setters change what build gave, so a property lost on the way to the file shows up as a
    // difference. "hoten" reaches the column "HoTen", as keys ignore case.
    saved.setColumnWidth(s("hoten"), 177);
    saved.setColumnVisible(s("mahs"), false);
    saved.setColumnHeader(s("sotien"), s("Tổng tiền"));
    saved.setColumnFormat(s("sotien"), s("### ### ### ###"));
    saved.setColumnValueAlign(s("GhiChu"), AlignCentre);
    saved.setColumnAlign(s("GhiChu"), HeaderVertical);
    saved.setColumnBackColor(s("sotien"), 14737632);
    saved.setColumnForeColor(s("~tt"), 255);
    saved.setColumnSortType(s("GhiChu"), SortDate);
    QFont columnFont(s("Arial"), 11);
    columnFont.setBold(true);
    saved.setColumnFont(s("HoTen"), columnFont);
    // The display order becomes ~tt, GhiChu, mahs, HoTen, sotien, while GhiChu is still column 5.
    saved.setColumnPosition(s("GhiChu"), 2);
    saved.setSortKeys(1, s("HoTen"), Descending);
    saved.setSortKeys(2, s("sotien"), Ascending, SortNumeric);
    saved.setHeaderRows(2);
    saved.setHeaderText(1, s("sotien"), s("Học phí"));
    // The span runs over column numbers 4 and 5, not over neighbours on the screen: GhiChu is
    // shown second by now.
    saved.MergeHeader(1, s("sotien"), 1, 2);
    saved.setCaption(s("Lớp: 10A1"));
    saved.setCaptionHeight(30);
    saved.setReportTitle(s("DANH SÁCH HỌC PHÍ"));
    saved.setHeaderHeight(65);
    saved.setHeaderBackColor(14737632);
    saved.setDefaultRowHeight(24);
    saved.setVertMode(1);
    saved.setFrozenColumns(1);
    saved.setFont(QFont(s("Times New Roman"), 12));
    ASSERT_TRUE(saved.SaveLayout(file).ok());

    SheetModel loaded;
    // The columns must exist before the layout is loaded, since it is applied to columns found by
    // key.
    build(loaded);
    const core::Status status = loaded.LoadLayout(file);
    ASSERT_TRUE(status.ok()) << status.error().message.toStdString();
    loaded.RefreshLayout();
    for (int c = 1; c <= saved.Columns(); ++c) {
        SCOPED_TRACE(saved.ColumnKey(c).toStdString());
        EXPECT_EQ(loaded.ColumnWidth(c), saved.ColumnWidth(c));
        EXPECT_EQ(loaded.ColumnVisible(c), saved.ColumnVisible(c));
        EXPECT_EQ(loaded.ColumnHeader(c), saved.ColumnHeader(c));
        EXPECT_EQ(loaded.ColumnFormat(c), saved.ColumnFormat(c));
        EXPECT_EQ(loaded.ColumnValueAlign(c), saved.ColumnValueAlign(c));
        EXPECT_EQ(loaded.ColumnAlign(c), saved.ColumnAlign(c));
        EXPECT_EQ(loaded.ColumnBackColor(c), saved.ColumnBackColor(c));
        EXPECT_EQ(loaded.ColumnForeColor(c), saved.ColumnForeColor(c));
        EXPECT_EQ(loaded.ColumnSortType(c), saved.ColumnSortType(c));
        EXPECT_EQ(loaded.ColumnPosition(c), saved.ColumnPosition(c));
        EXPECT_EQ(loaded.ColumnFont(c).family(), saved.ColumnFont(c).family());
        EXPECT_EQ(loaded.ColumnFont(c).bold(), saved.ColumnFont(c).bold());
        EXPECT_DOUBLE_EQ(loaded.ColumnFont(c).pointSizeF(), saved.ColumnFont(c).pointSizeF());
    }
    EXPECT_EQ(loaded.ColumnAtPosition(2), 5);
    EXPECT_EQ(loaded.SortKeyCount(), 2);
    // The sort key was given by column key and comes back as the column's number, 3 for HoTen.
    EXPECT_EQ(loaded.SortKeys(1).column, 3);
    EXPECT_EQ(loaded.SortKeys(1).order, Descending);
    EXPECT_EQ(loaded.SortKeys(2).sortType, SortNumeric);
    EXPECT_EQ(loaded.HeaderRows(), 2);
    EXPECT_EQ(loaded.HeaderText(1, 4), s("Học phí"));
    // Asking for a cell inside a span returns the whole span, which starts at column 4.
    EXPECT_EQ(loaded.HeaderSpanAt(1, 5).column, 4);
    EXPECT_EQ(loaded.Caption(), s("Lớp: 10A1"));
    EXPECT_EQ(loaded.CaptionHeight(), 30);
    EXPECT_EQ(loaded.ReportTitle(), s("DANH SÁCH HỌC PHÍ"));
    EXPECT_EQ(loaded.HeaderHeight(), 65);
    EXPECT_EQ(loaded.HeaderBackColor(), 14737632);
    EXPECT_EQ(loaded.DefaultRowHeight(), 24);
    EXPECT_EQ(loaded.VertMode(), 1);
    EXPECT_EQ(loaded.FrozenColumns(), 1);
    EXPECT_EQ(loaded.Font().family(), s("Times New Roman"));
    EXPECT_DOUBLE_EQ(loaded.Font().pointSizeF(), 12);
    // Column numbers never move: windows keep addressing the same columns.
    EXPECT_EQ(loaded.ColumnKey(5), s("GhiChu"));
    // Loading again gives the same again.
    EXPECT_EQ(loaded.layoutJson(), saved.layoutJson());
}

TEST(SheetLayout, ColumnsAreMatchedByKey)
{
    SheetModel saved;
    saved.AddColumn(s("a"), s("A"));
    saved.AddColumn(s("old"), s("Old"));
    saved.AddColumn(s("b"), s("B"));
    // Saved positions are b 1, a 2 and old 3.
    saved.setColumnPosition(s("b"), 1); // b, a, old
    saved.setColumnWidth(s("a"), 99);

    // The grid now has no "old" column and a new one "fee" in the middle that the file does not know.
    SheetModel loaded;
    // The key is written "A" here and "a" in the saved layout, and still matches.
    loaded.AddColumn(s("A"), s("A"));
    loaded.AddColumn(s("fee"), s("Fee"));
    loaded.AddColumn(s("b"), s("B"));
    ASSERT_TRUE(loaded.applyLayoutJson(saved.layoutJson()).ok());
    EXPECT_EQ(loaded.ColumnWidth(1), 99);
    // The known columns take the saved order in the places they hold; the new one keeps its place.
    EXPECT_EQ(loaded.ColumnAtPosition(1), 3);
    // The known columns A and b hold places 1 and 3. In the saved order b comes before a, so b
    // takes place 1 and A place 3, and fee stays at 2.
    EXPECT_EQ(loaded.ColumnAtPosition(2), 2);
    EXPECT_EQ(loaded.ColumnAtPosition(3), 1);
}

TEST(SheetLayout, MissingOrBrokenFilesChangeNothing)
{
    QTemporaryDir dir;
    SheetModel m;
    build(m);
    // One more than the width build gives, so a reset to the built width would be noticed as well
    // as a changed one.
    m.setColumnWidth(2, 61);
    EXPECT_FALSE(m.LoadLayout(dir.filePath(s("none.bml"))).ok());
    QFile broken(dir.filePath(s("broken.bml")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{ not json");
    // Closing writes the buffered bytes out before LoadLayout opens the same file.
    broken.close();
    EXPECT_FALSE(m.LoadLayout(broken.fileName()).ok());
    // This is valid JSON with a matching column, but its format name is a different one, so the
    // whole layout is refused and the width of 5 is not taken.
    EXPECT_FALSE(m.applyLayoutJson(R"({"format":"other","columns":[{"key":"mahs","width":5}]})").ok());
    EXPECT_EQ(m.ColumnWidth(2), 61);
    // Saving does not create missing folders; it reports the failure.
    EXPECT_FALSE(m.SaveLayout(dir.filePath(s("no/such/folder/x.bml"))).ok());
}

TEST(SheetLayout, AColumnListedTwiceKeepsThePositionsAPermutation)
{
    // HoTen listed first and last: the second entry once took the place of "~tt" as well.
    SheetModel m;
    build(m);
    // "HoTen" and "hoten" name the same column, so the list holds two different columns in three
    // entries.
    ASSERT_TRUE(m.applyLayoutJson(R"({"format":"tamivo-grid-layout","columns":[
        {"key":"HoTen","position":1,"width":150},{"key":"~tt","position":2},{"key":"hoten","position":3,"width":5}]})")
                    .ok());
    QList<int> positions;
    for (int c = 1; c <= m.Columns(); ++c)
        positions << m.ColumnPosition(c);
    std::sort(positions.begin(), positions.end());
    // Sorted, the positions must be exactly 1 to 5; a place given twice or left empty would break
    // the sequence.
    EXPECT_EQ(positions, (QList<int> { 1, 2, 3, 4, 5 }));
    // ColumnAtPosition and ColumnPosition must undo each other for the whole range.
    for (int p = 1; p <= m.Columns(); ++p)
        EXPECT_EQ(m.ColumnPosition(m.ColumnAtPosition(p)), p);
    EXPECT_EQ(m.ColumnAtPosition(1), m.ColumnIndex(s("HoTen")));
    EXPECT_EQ(m.ColumnWidth(s("HoTen")), 150); // the first entry counts
    // Copy follows the display order: every column once.
    m.setEnableCopy(true);
    // HoTen and ~tt held places 3 and 1 and swap them, while mahs, which the layout does not list,
    // stays second.
    EXPECT_EQ(m.ClipboardText().section(QLatin1Char('\n'), 0, 0), s("Họ tên\tMã HS\tTT\tSố tiền\tGhi chú"));
}

TEST(SheetLayout, HugeHeaderRowCountsAndSpansAreBounded)
{
    SheetModel m;
    build(m);
    // 2147483647 is the largest 32-bit int, so adding a span to its start row before limiting it
    // would overflow.
    ASSERT_TRUE(m.applyLayoutJson(R"({"format":"tamivo-grid-layout","headerRows":2147483647,"headerCells":[
        {"row":1,"column":"mahs","text":"A","rowSpan":2147483647,"columnSpan":2147483647},
        {"row":2147483600,"column":"HoTen","text":"B","rowSpan":2147483647}]})")
                    .ok());
    ASSERT_EQ(m.HeaderRows(), MaxHeaderRows);
    // The last header row in column 3 must fall inside the span that starts at row 1 in "mahs",
    // column 2.
    const HeaderSpan span = m.HeaderSpanAt(MaxHeaderRows, 3);
    EXPECT_EQ(span.row, 1);
    EXPECT_EQ(span.column, 2);
    EXPECT_EQ(span.row + span.rowSpan - 1, MaxHeaderRows);
    // The span is cut at the last column: from column 2 of 5 it can cover four.
    EXPECT_EQ(span.column + span.columnSpan - 1, m.Columns());
    EXPECT_FALSE(m.layoutJson().contains(R"("text": "B")")); // the cell below the last row is dropped
    // Fitting a column has to cope with the limited header and still give a usable width.
    m.AutoFitColumn(s("GhiChu"));
    EXPECT_GT(m.ColumnWidth(s("GhiChu")), 0);

    // The setter has the same limit as the loaded layout, so neither way can exceed MaxHeaderRows.
    m.setHeaderRows(1 << 30);
    EXPECT_EQ(m.HeaderRows(), MaxHeaderRows);
}
