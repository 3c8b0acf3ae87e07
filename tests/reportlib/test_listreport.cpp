// The list report built from a grid: header cells, detail rows, merges, paper, heading and footer parts.
#include <functional>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "reportlib/engine/reportlayout.h"
#include "tests/reportlib/gridbuilder.h"

using namespace report;
using namespace reporttest;

namespace {

// Turns off the stretching to the page, so columns that hold their content print at their grid
// width times 15 twips (60 pixels give 900) and the paper follows the table.
const auto fixedWidths = [](grid::ReportLayoutOptions &o) { o.layRep_VuaTrang = false; };

// No widths are given, so the columns take the default of 100 pixels, which the tests below meet
// as 1500 twips. Indexes into this vector start at 0 while printed names start at 1: cols[1]
// prints as H2 and D2.
std::vector<Col> fiveColumns()
{
    return {{QStringLiteral("STT"), QStringLiteral("TT")}, {QStringLiteral("A"), QStringLiteral("a")},
            {QStringLiteral("B"), QStringLiteral("b")},    {QStringLiteral("C"), QStringLiteral("c")},
            {QStringLiteral("D"), QStringLiteral("d")}};
}

// Columns of class names (several words) and of student codes (one word), with one row of texts for them.
void addTextsAndCodes(std::vector<Col> &cols, QStringList &texts, int names, int codes)
{
    // Columns and texts grow in step, so the text at an index belongs to the column at that index.
    // The 60 and 20 pixels are too narrow for these texts, which leaves the widths to the content.
    for (int i = 0; i < names; ++i) {
        cols.push_back({QStringLiteral("T%1").arg(i), QStringLiteral("t"), 60});
        texts << QStringLiteral("Công nghệ thông tin K26A");
    }
    for (int i = 0; i < codes; ++i) {
        cols.push_back({QStringLiteral("C%1").arg(i), QStringLiteral("c"), 20});
        texts << QStringLiteral("0100124A1101");
    }
}

} // namespace

// CELL3 in a column's field merges its header with those of the next two columns. The first column
// takes 40 × 15 = 600 twips, so the merged cell starts there and is 3 × 60 × 15 = 2700 wide.
TEST(ListReport, MergedHeaderCellSpansItsVisibleColumns)
{
    QTemporaryDir dir;
    const QString layout = writeOptions(dir, fixedWidths);
    clsReport cls;
    std::vector<Col> cols = {{QStringLiteral("STT"), QStringLiteral("TT"), 40},
                             {QStringLiteral("A"), QStringLiteral("Điểm"), 60, true, QStringLiteral("CELL3")},
                             {QStringLiteral("B"), QStringLiteral("HK1"), 60},
                             {QStringLiteral("C"), QStringLiteral("HK2"), 60},
                             {QStringLiteral("D"), QStringLiteral("Cả năm"), 60}};
    GridSnapshot grid = makeGrid(cols, {{QStringLiteral("1"), QStringLiteral("8"), QStringLiteral("7")}});
    Built b = build(cls, layout, &grid);
    const Section &header = b.def().columnHeader;
    ASSERT_NE(item(header, QStringLiteral("H2")), nullptr);
    // The covered headers are joined below the first one, one per line, in column order.
    EXPECT_EQ(item(header, QStringLiteral("H2"))->text, QStringLiteral("Điểm\nHK1\nHK2"));
    EXPECT_DOUBLE_EQ(item(header, QStringLiteral("H2"))->rect.left(), 600);
    EXPECT_DOUBLE_EQ(item(header, QStringLiteral("H2"))->rect.width(), 180 * 15);
    // A covered header cell is left out of the section altogether, unlike a covered detail cell,
    // which stays as an invisible item.
    EXPECT_EQ(item(header, QStringLiteral("H3")), nullptr);
    EXPECT_EQ(item(header, QStringLiteral("H4")), nullptr);
    // The column after the group starts where the merged cell ends, at 600 + 2700 = 3300.
    EXPECT_DOUBLE_EQ(item(header, QStringLiteral("H5"))->rect.left(), 600 + 2700);
    // The detail keeps one field per visible column.
    EXPECT_NE(item(b.def().detailRow(0), QStringLiteral("D3")), nullptr);

    // A hidden column inside the group adds neither width nor a line.
    grid.columns[2].visible = false;
    // The hidden column still counts as one of the three that CELL3 names: the group ends at HK2
    // and does not reach on to the next column. What is left is 2 × 60 × 15 = 1800 twips.
    b = build(cls, layout, &grid);
    EXPECT_EQ(item(b.def().columnHeader, QStringLiteral("H2"))->text, QStringLiteral("Điểm\nHK2"));
    EXPECT_DOUBLE_EQ(item(b.def().columnHeader, QStringLiteral("H2"))->rect.width(), 120 * 15);
}

TEST(ListReport, CellCountBelowOneOrNotANumberCoversOneColumn)
{
    QTemporaryDir dir;
    const QString layout = writeOptions(dir, fixedWidths);
    clsReport cls;
    // A count of zero, a negative one, no number at all and one far beyond the last column are
    // expected to merge nothing, so the five header cells are all present.
    for (const char *field : {"CELL0", "CELLx", "CELL", "CELL-2", "CELL999"}) {
        SCOPED_TRACE(field);
        std::vector<Col> cols = fiveColumns();
        cols[1].field = QLatin1String(field);
        // No rows are needed, as the header is built even for an empty list.
        const GridSnapshot grid = makeGrid(cols, {});
        const Built b = build(cls, layout, &grid);
        for (int c = 1; c <= 5; ++c)
            EXPECT_NE(item(b.def().columnHeader, QStringLiteral("H%1").arg(c)), nullptr) << c;
    }
}

// A cell's extraIcon carries the merge: 1000 plus the number of columns, or 1100 plus that number
// to drop the inner borders. The four rows try a plain span, one running past the last column, one
// without borders, and the same one on the last row.
TEST(ListReport, RowMergeSpansCellsAndEndsWithItsRow)
{
    QTemporaryDir dir;
    const QString layout = writeOptions(dir, fixedWidths);
    clsReport cls;
    GridSnapshot grid = makeGrid(fiveColumns(), {{QStringLiteral("1")}, {QStringLiteral("2")}, {QStringLiteral("3")},
                                                 {QStringLiteral("4")}});
    // Cell indexes start at 0, so cells[1] is the field printed as D2.
    grid.rows[0].cells[1].extraIcon = 1003;  // columns 2 to 4
    grid.rows[1].cells[2].extraIcon = 1004;  // columns 3 to 6, cut at the last column
    grid.rows[2].cells[1].extraIcon = 1102;  // columns 2 and 3 without inner borders
    grid.rows[3].cells[1].extraIcon = 1102;  // the same on the last printed row keeps its borders
    const Built b = build(cls, layout, &grid);
    ASSERT_EQ(b.def().detailRowCount(), 4u);
    // The rows are gathered first and kept for the whole test, because the pointers handed out by
    // field() must still point at living sections when they are read.
    std::vector<Section> rows;
    for (size_t r = 0; r < b.def().detailRowCount(); ++r)
        rows.push_back(b.def().detailRow(r));
    // The row counts from 0 as in the grid, the column from 1 as in the item names.
    const auto field = [&rows](int row, int col) { return item(rows[size_t(row)], QStringLiteral("D%1").arg(col)); };

    // Three columns of 1500 twips. The fields they cover are still in the row but invisible, so
    // the checks read visible and do not look for a null pointer.
    EXPECT_DOUBLE_EQ(field(0, 2)->rect.width(), 4500);
    EXPECT_FALSE(field(0, 3)->visible);
    EXPECT_FALSE(field(0, 4)->visible);
    EXPECT_TRUE(field(0, 5)->visible);
    // This span stops at column 4, and the right border belongs to the field that ends the table,
    // here D5.
    EXPECT_FALSE(field(0, 2)->borders.right);
    EXPECT_TRUE(field(0, 5)->borders.right);

    EXPECT_DOUBLE_EQ(field(1, 2)->rect.width(), 1500);  // not widened by the row above
    // Columns 3 to 6 are asked for and 3 to 5 exist, so the width is 3 × 1500 = 4500. Having
    // reached the last column, the merged field now carries the closing right border.
    EXPECT_DOUBLE_EQ(field(1, 3)->rect.width(), 4500);
    EXPECT_TRUE(field(1, 3)->borders.right);
    EXPECT_FALSE(field(1, 4)->visible);
    EXPECT_FALSE(field(1, 5)->visible);

    // Nothing of the cut span carries into the next row.
    for (int c = 1; c <= 2; ++c)
        EXPECT_TRUE(field(2, c)->visible) << c;
    // Two columns of 1500 twips, and D4 is visible again directly after them.
    EXPECT_DOUBLE_EQ(field(2, 2)->rect.width(), 3000);
    EXPECT_FALSE(field(2, 3)->visible);
    EXPECT_TRUE(field(2, 4)->visible);
    EXPECT_FALSE(field(2, 2)->borders.top);
    EXPECT_FALSE(field(2, 2)->borders.bottom);
    // The code is the same as on the row before, but this is the last printed row, whose bottom
    // border closes the table.
    EXPECT_TRUE(field(3, 2)->borders.bottom);
    EXPECT_DOUBLE_EQ(field(3, 2)->rect.width(), 3000);
}

// With stretching off, the code of the paper decides the height and the orientation flag while the
// table decides the width: (100 + 150 + 200) × 15 = 6750 twips, plus 1134 for the two margins, is
// 7884.
TEST(ListReport, CustomPaperIsAsWideAsTheTable)
{
    QTemporaryDir dir;
    clsReport cls;
    const GridSnapshot grid = makeGrid({{QStringLiteral("A"), QStringLiteral("a"), 100},
                                        {QStringLiteral("B"), QStringLiteral("b"), 150},
                                        {QStringLiteral("C"), QStringLiteral("c"), 200}},
                                       {{QStringLiteral("x")}});
    const struct
    {
        const char *code;
        double height;
        // The flag goes with the code and not with the resulting shape: for "91" the sheet is 7884
        // wide and 11907 high, and landscape is still expected to be true.
        bool landscape;
    } cases[] = {{"90", 16839.9, false}, {"91", 11907, true}, {"80", 23814, false}, {"81", 16839.9, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const QString layout = writeOptions(dir, [&c](grid::ReportLayoutOptions &o) {
            o.layRep_VuaTrang = false;
            o.Giay_loai = QLatin1String(c.code);
        });
        const Built b = build(cls, layout, &grid);
        const PageSetup &page = b.def().page;
        EXPECT_NEAR(page.paperSize.width(), 7884, 0.01);
        EXPECT_NEAR(page.paperSize.height(), c.height, 0.01);
        EXPECT_EQ(page.landscape, c.landscape);
        // Everything sized by the print width stays on the paper.
        EXPECT_NEAR(page.printWidth(), 6750, 0.01);
        // Footer parts are placed by the print width, so one placed for a full A4 sheet would hang
        // over the edge of this narrower paper.
        for (const ReportItem &i : b.def().reportFooter.items)
            EXPECT_LE(i.rect.right(), 6750.01) << i.name.toStdString();
    }
}

// Widths of 1500, 2250 and 3000 twips sum to 6750 and are scaled by one factor to A4's 10773
// printable twips. The hidden column of 500 pixels must not enter that sum, or the visible ones
// would come out too narrow.
TEST(ListReport, StretchedColumnsFillThePrintWidth)
{
    QTemporaryDir dir;
    // No option is changed, so the layout's default applies, which stretches the table to the
    // page.
    const QString layout = writeOptions(dir, nullptr);
    clsReport cls;
    const GridSnapshot grid = makeGrid({{QStringLiteral("A"), QStringLiteral("a"), 100},
                                        {QStringLiteral("B"), QStringLiteral("b"), 150},
                                        {QStringLiteral("C"), QStringLiteral("c"), 200, true},
                                        {QStringLiteral("Z"), QStringLiteral("z"), 500, false}},
                                       {{QStringLiteral("x")}});
    const Built b = build(cls, layout, &grid);
    EXPECT_NEAR(b.def().page.printWidth(), 10773, 0.01);
    const double ratio = (10773.0 - 6750) / 6750;  // about 0.596
    const Section row = b.def().detailRow(0);
    // 1500 × 10773 / 6750 is 2394 twips.
    EXPECT_NEAR(item(row, QStringLiteral("D1"))->rect.width(), 1500 * (1 + ratio), 0.01);
    // The last visible column must end exactly at the print width, in the detail and in the header
    // alike; otherwise the borders of the two would not meet.
    EXPECT_NEAR(item(row, QStringLiteral("D3"))->rect.right(), 10773, 0.01);
    EXPECT_NEAR(item(b.def().columnHeader, QStringLiteral("H3"))->rect.right(), 10773, 0.01);
    // A hidden column yields no item at all, whereas a merged-over cell yields an invisible one.
    EXPECT_EQ(item(row, QStringLiteral("D4")), nullptr);
}

// What prints depends on the column's kind, the sixth value of its description, and not on the raw
// text alone: a 1 becomes Nam in the first column and x in the second, a 0 becomes Nữ and an empty
// text.
TEST(ListReport, CellTextsByColumnKind)
{
    QTemporaryDir dir;
    const QString layout = writeOptions(dir, fixedWidths);
    clsReport cls;
    GridSnapshot grid = makeGrid({{QStringLiteral("gioitinh"), QStringLiteral("Giới tính"), 60, true, {}, 6},
                                  {QStringLiteral("DOANVIEN"), QStringLiteral("ĐV"), 60, true, {}, 11},
                                  {QStringLiteral("SO"), QStringLiteral("Số"), 60, true, {}, 1},
                                  {QStringLiteral("TEN"), QStringLiteral("Tên"), 60}},
                                 {{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("Lan")},
                                  {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("5"), QString()}});
    // Without a formatted text the raw one prints, here "0"; the next row has both, and the
    // formatted "5,0" wins over the raw "5".
    grid.rows[0].cells[2].formattedText.clear();
    grid.rows[1].cells[2].formattedText = QStringLiteral("5,0");
    // Set before the first build, where it must not show: the sub-text prints only once the grid's
    // tag asks for it.
    grid.rows[0].cells[3].subText = QStringLiteral("lớp 1A");
    // Reads the four fields of a detail row; rows count from 0, fields from 1.
    const auto texts = [](const Built &b, int row) {
        QStringList out;
        for (int c = 1; c <= 4; ++c)
            out << item(b.def().detailRow(size_t(row)), QStringLiteral("D%1").arg(c))->text;
        return out;
    };
    Built b = build(cls, layout, &grid);
    EXPECT_EQ(texts(b, 0), (QStringList {QStringLiteral("Nam"), QStringLiteral("x"), QStringLiteral("0"), QStringLiteral("Lan")}));
    EXPECT_EQ(texts(b, 1), (QStringList {QStringLiteral("Nữ"), QString(), QStringLiteral("5,0"), QString()}));

    // Grid tag INSUB: the sub-text prints under the cell text.
    grid.tag = QStringLiteral("INSUB");
    // The tag is read while the report is built, so a new report is needed to see its effect.
    b = build(cls, layout, &grid);
    // The two texts share one item, parted by a line break, and no extra field is added for the
    // second line.
    EXPECT_EQ(texts(b, 0).at(3), QStringLiteral("Lan\nlớp 1A"));
}

// The last value of a column's description is its alignment flag: 264230 gives right, 264229
// centre, and 264228 and -1 both give left.
TEST(ListReport, AlignmentFromValueFlagsAndNumberColumnsCentred)
{
    QTemporaryDir dir;
    const QString layout = writeOptions(dir, fixedWidths);
    clsReport cls;
    const GridSnapshot grid = makeGrid({{QStringLiteral("STT"), QStringLiteral("STT"), 40, true, {}, 0, 264230},
                                        {QStringLiteral("SOTIEN"), QStringLiteral("Số tiền"), 80, true, {}, 0, 264230},
                                        {QStringLiteral("LOP"), QStringLiteral("Lớp"), 60, true, {}, 0, 264229},
                                        {QStringLiteral("GHI"), QStringLiteral("Ghi"), 60, true, {}, 0, 264228},
                                        {QStringLiteral("X"), QStringLiteral("X"), 60, true, {}, 0, -1}},
                                       {{QStringLiteral("1"), QStringLiteral("5")}});
    const Built b = build(cls, layout, &grid);
    const Section row = b.def().detailRow(0);
    // STT and SOTIEN carry the same flag, 264230. The number column is centred because of its key,
    // which goes before the flag.
    EXPECT_EQ(item(row, QStringLiteral("D1"))->align, HAlign::Center);
    EXPECT_EQ(item(row, QStringLiteral("D2"))->align, HAlign::Right);
    EXPECT_EQ(item(row, QStringLiteral("D3"))->align, HAlign::Center);
    EXPECT_EQ(item(row, QStringLiteral("D4"))->align, HAlign::Left);
    EXPECT_EQ(item(row, QStringLiteral("D5"))->align, HAlign::Left);
}

// A full name is split at its last space: the family part stays in the column's field and the
// given name goes to an extra item, Ften, at the right end of the same column. One-word names and
// the total row stay in one piece.
TEST(ListReport, FullNamesSplitExceptOnTheTotalRow)
{
    QTemporaryDir dir;
    const QString layout = writeOptions(dir, fixedWidths);
    clsReport cls;
    GridSnapshot grid = makeGrid({{QStringLiteral("STT"), QStringLiteral("TT"), 40}, {QStringLiteral("HoTen"), QStringLiteral("Họ và tên"), 200}},
                                 {{QStringLiteral("1"), QStringLiteral("Trần Thị Bình")},
                                  {QStringLiteral("2"), QStringLiteral("Lan")},
                                  {QStringLiteral("Cộng"), QStringLiteral("Tổng cộng hai")}});
    // Marks the last row as the total row; without it, "Tổng cộng hai" would be split like a name.
    grid.summary = true;
    const Built b = build(cls, layout, &grid);
    EXPECT_TRUE(b.coSum);  // false on entry: taken from the grid's Summary
    const Section first = b.def().detailRow(0);
    EXPECT_EQ(item(first, QStringLiteral("D2"))->text, QStringLiteral("Trần Thị"));
    ASSERT_NE(item(first, QStringLiteral("Ften")), nullptr);
    EXPECT_EQ(item(first, QStringLiteral("Ften"))->text, QStringLiteral("Bình"));
    // The column starts at 600 and is 3000 wide; the given name takes its last 800 twips, so it
    // starts at 2800.
    EXPECT_DOUBLE_EQ(item(first, QStringLiteral("Ften"))->rect.left(), 600 + 3000 - 800);
    EXPECT_DOUBLE_EQ(item(first, QStringLiteral("Ften"))->rect.width(), 800);
    EXPECT_EQ(item(b.def().detailRow(1), QStringLiteral("D2"))->text, QStringLiteral("Lan"));
    // "Lan" has no space to split at, so no second item is made and the field keeps the whole
    // name.
    EXPECT_EQ(item(b.def().detailRow(1), QStringLiteral("Ften")), nullptr);
    EXPECT_EQ(item(b.def().detailRow(2), QStringLiteral("D2"))->text, QStringLiteral("Tổng cộng hai"));
    EXPECT_EQ(item(b.def().detailRow(2), QStringLiteral("Ften")), nullptr);

    // coSum given as true stays true whatever the grid says.
    grid.summary = false;
    EXPECT_TRUE(build(cls, layout, &grid, {}, true).coSum);
    // Passed as false, the value is taken from the grid, which now has no total row either, so it
    // stays false.
    EXPECT_FALSE(build(cls, layout, &grid, {}, false).coSum);
}

// Visible rows close up: with the second of three rows hidden, detail row 1 is the third row of
// the grid. Detail indexes therefore cannot be used to look up grid rows.
TEST(ListReport, HiddenRowsDoNotPrintAndEmptyListsKeepTheirHeaders)
{
    QTemporaryDir dir;
    const QString layout = writeOptions(dir, fixedWidths);
    clsReport cls;
    GridSnapshot grid = makeGrid(fiveColumns(), {{QStringLiteral("1")}, {QStringLiteral("2")}, {QStringLiteral("3")}});
    grid.rows[1].visible = false;
    Built b = build(cls, layout, &grid);
    ASSERT_EQ(b.def().detailRowCount(), 2u);
    EXPECT_EQ(item(b.def().detailRow(1), QStringLiteral("D1"))->text, QStringLiteral("3"));

    // With no row left to print, the list is still expected to give one page holding its column
    // header, and not an empty report.
    for (auto &row : grid.rows)
        row.visible = false;
    b = build(cls, layout, &grid);
    EXPECT_EQ(b.def().detailRowCount(), 0u);
    const ReportPages &pages = b.report->pages(&measurer());
    EXPECT_EQ(pages.pageCount(), 1);
    EXPECT_NE(pages.pages[0].find(QStringLiteral("H1")), nullptr);
}

// Builds the same grid twice, first with the default heights and then with options set. Heights in
// the options are millimetres, at 56.7 twips each, rounded to whole twips.
TEST(ListReport, HeaderHeightRepeatAndNoteColumn)
{
    QTemporaryDir dir;
    clsReport cls;
    const GridSnapshot grid = makeGrid(fiveColumns(), {{QStringLiteral("1")}});
    Built b = build(cls, writeOptions(dir, fixedWidths), &grid);
    // Without a height in the options the header takes 24 pixels × 15 plus 200, which is 560
    // twips.
    EXPECT_DOUBLE_EQ(b.def().columnHeader.height, 24 * 15 + 200);
    EXPECT_TRUE(b.def().columnHeader.repeatOnEveryPage);
    EXPECT_DOUBLE_EQ(item(b.def().detailRow(0), QStringLiteral("D1"))->rect.height(), std::round(5 * 56.7));
    // D5 is the last column here and closes the table; in the second build the note column takes
    // over that border.
    EXPECT_TRUE(item(b.def().detailRow(0), QStringLiteral("D5"))->borders.right);

    b = build(cls, writeOptions(dir, [](grid::ReportLayoutOptions &o) {
                  o.layRep_VuaTrang = false;
                  o.Rep_TDeHight = QStringLiteral("8");
                  o.Rep_RowHight = QStringLiteral("7");
                  o.layRep_InlapTieuDe = true;
                  o.Rep_GhiChu = true;
                  o.Rep_GhiChuText = QStringLiteral("Ký nhận");
                  o.Rep_GhiChuRong = 80;
                  o.layRep_mauTieuDe = true;
              }),
              &grid);
    // 8 × 56.7 = 453.6, rounded to 454 twips.
    EXPECT_DOUBLE_EQ(b.def().columnHeader.height, std::round(8 * 56.7));
    // Setting layRep_InlapTieuDe is expected to stop the repetition; the first build, which leaves
    // the option at its default, repeats the header.
    EXPECT_FALSE(b.def().columnHeader.repeatOnEveryPage);
    // The note column is not part of the grid and takes the number 9999, so its items do not
    // collide with those of the numbered columns.
    const ReportItem *note = item(b.def().columnHeader, QStringLiteral("H9999"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text, QStringLiteral("Ký nhận"));
    // It follows the five columns of 1500 twips, so it starts at 7500, and its 80 pixels make 1200
    // twips.
    EXPECT_DOUBLE_EQ(note->rect.left(), 5 * 1500);
    EXPECT_DOUBLE_EQ(note->rect.width(), 80 * 15);
    EXPECT_EQ(note->backColor, QColor(Qt::white));
    EXPECT_EQ(item(b.def().columnHeader, QStringLiteral("H1"))->backColor, QColor(Qt::white));
    const Section row = b.def().detailRow(0);
    // The right border moves with the table's edge: kept on D5, it would draw a second closing
    // line before the note column.
    EXPECT_FALSE(item(row, QStringLiteral("D5"))->borders.right);
    EXPECT_TRUE(item(row, QStringLiteral("D9999"))->borders.right);
    EXPECT_DOUBLE_EQ(item(row, QStringLiteral("D1"))->rect.height(), std::round(7 * 56.7));
    // The paper takes the note column too.
    EXPECT_NEAR(b.def().page.printWidth(), 5 * 1500 + 1200, 0.01);
}

// A headerAlign of 6 turns the header text by 90 degrees. The VNI option then changes the font and
// the text of that upright header, while the level ones keep theirs.
TEST(ListReport, UprightHeadersAndTheVniHeaderFont)
{
    QTemporaryDir dir;
    clsReport cls;
    std::vector<Col> cols = fiveColumns();
    cols[1].headerAlign = 6;
    cols[1].header = QStringLiteral("Lý lịch");
    const GridSnapshot grid = makeGrid(cols, {});
    Built b = build(cls, writeOptions(dir, fixedWidths), &grid);
    // The option is off in this build, so the turned header keeps its text and its font.
    const ReportItem *upright = item(b.def().columnHeader, QStringLiteral("H2"));
    EXPECT_EQ(upright->rotation, 90);
    EXPECT_EQ(upright->text, QStringLiteral("Lý lịch"));
    EXPECT_EQ(upright->font.family, QStringLiteral("Times New Roman"));
    EXPECT_EQ(item(b.def().columnHeader, QStringLiteral("H1"))->rotation, 0);

    b = build(cls, writeOptions(dir, [](grid::ReportLayoutOptions &o) {
                  o.layRep_VuaTrang = false;
                  o.Rep_TieuDeVNI = true;
              }),
              &grid);
    // Looked up again because b now holds another report; the earlier pointer belonged to the one
    // that was replaced.
    upright = item(b.def().columnHeader, QStringLiteral("H2"));
    // The definition carries an intermediate text: the ý is already written as y followed by an
    // apostrophe, but the ị is still Unicode. The rest is converted when the pages are made.
    EXPECT_EQ(upright->text, QStringLiteral("Ly' lịch"));
    EXPECT_EQ(upright->font.family, QStringLiteral("VNI-times"));
    EXPECT_EQ(item(b.def().columnHeader, QStringLiteral("H1"))->font.family, QStringLiteral("Times New Roman"));
    // Printed in the VNI encoding.
    const ReportPages &pages = b.report->pages(&measurer());
    // At layout the remaining ị becomes ò, the character under which the VNI font draws it. The
    // two stages must not be merged carelessly, as the definition is expected to differ from the
    // page.
    EXPECT_EQ(pages.pages[0].find(QStringLiteral("H2"))->item.text, QStringLiteral("Ly' lòch"));
}

// Follows the report header from top to bottom: the letterhead, an empty heading line, the title
// lines, the information table and the heading lines. Positions are checked relative to the part
// above, so moving one part shifts those below it.
TEST(ListReport, TitleHeadingLinesAndInformationTable)
{
    QTemporaryDir dir;
    const QString layout = writeOptions(dir, [](grid::ReportLayoutOptions &o) {
        // A bar starts a new title line. The bracket before a line sets its style and does not
        // print: here size 12, italic and not bold, as the checks on titles[1] show.
        o.Rep_tenBC = QStringLiteral("DANH SÁCH|[12,EI]lớp 1A");
    });
    clsReport cls;
    GridSnapshot grid = makeGrid(fiveColumns(), {{QStringLiteral("1")}, {QStringLiteral("2")}, {QStringLiteral("3")}});
    // The only cell given a font in this test; the information table further down is expected to
    // print in its size, 9.
    grid.rows[2].cells[1].font = ReportFont {QStringLiteral("Arial"), 9, false, false, false};
    TemplateReportTexts texts;
    texts.rptHeaderCenter = QStringLiteral("Năm học 2024|Học kỳ 1");
    // The entries fill the table from left to right and then downwards, two to a row as there are
    // two widths. The closing bar adds no fifth entry.
    texts.s_arrH = QStringLiteral("Lớp:|1A|GV:|Cô Lan|");
    // The list starts with an empty entry, so 2000 is the width of the first column and 3000 that
    // of the second.
    texts.s_arrWidthH = QStringLiteral("|2000|3000");
    const Built b = build(cls, layout, &grid, texts);
    const Section &header = b.def().reportHeader;

    const auto titles = itemsNamed(header, QStringLiteral("TenBC"));
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0]->text, QStringLiteral("DANH SÁCH"));
    EXPECT_EQ(titles[0]->align, HAlign::Center);
    EXPECT_NEAR(titles[0]->rect.width(), 10773, 0.01);
    // Title lines are stacked with 100 twips between them, measured from the bottom of the line
    // before.
    EXPECT_DOUBLE_EQ(titles[1]->rect.top(), titles[0]->rect.bottom() + 100);
    EXPECT_EQ(titles[1]->text, QStringLiteral("lớp 1A"));
    EXPECT_EQ(titles[1]->font.size, 12);
    EXPECT_FALSE(titles[1]->font.bold);
    EXPECT_TRUE(titles[1]->font.italic);

    // Letterhead lines, the empty heading line, then the heading lines under the information table.
    const auto lines = itemsNamed(header, QStringLiteral("Tieude"));
    // Two letterhead lines, one empty line and the two parts of rptHeaderCenter share the name
    // Tieude, so they are told apart by their order alone.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2]->text, QString());
    // The empty line still takes up its height: the title is placed 300 twips below its bottom
    // edge.
    EXPECT_DOUBLE_EQ(titles[0]->rect.top(), lines[2]->rect.bottom() + 300);
    EXPECT_EQ(lines[3]->text, QStringLiteral("Năm học 2024"));
    EXPECT_EQ(lines[3]->align, HAlign::Center);
    EXPECT_DOUBLE_EQ(lines[3]->rect.left(), 0);
    EXPECT_DOUBLE_EQ(lines[4]->rect.top(), lines[3]->rect.bottom());

    const auto info = itemsNamed(header, QStringLiteral("InfoH"));
    ASSERT_EQ(info.size(), 4u);
    EXPECT_EQ(info[0]->text, QStringLiteral("Lớp:"));
    EXPECT_EQ(info[3]->text, QStringLiteral("Cô Lan"));
    // The second column starts where the first ends, at 2000.
    EXPECT_DOUBLE_EQ(info[1]->rect.left(), 2000);
    EXPECT_DOUBLE_EQ(info[1]->rect.width(), 3000);
    // The third entry opens the second row, 250 twips below the first.
    EXPECT_DOUBLE_EQ(info[2]->rect.top(), info[0]->rect.top() + 250);
    // From the bottom of the last title line: 100 for the gap after a title, then 250 and 270
    // before the first row of the table, 620 twips together.
    EXPECT_DOUBLE_EQ(info[0]->rect.top(), titles[1]->rect.bottom() + 100 + 250 + 270);
    EXPECT_EQ(info[0]->font.size, 9);  // the body font of the list
    // Table cells sit 270 twips below the running position, so that offset comes off again before
    // the 250 of the last row is added.
    EXPECT_DOUBLE_EQ(lines[3]->rect.top(), info[2]->rect.top() - 270 + 250);
}

// The national title is placed from the right edge of the printable width, by an amount that
// depends on the paper: 5000 twips for "90", 6000 for "91" and "80", 6500 for "81". Stretching
// stays on here, so the paper keeps its full size and is not cut to the table.
TEST(ListReport, NationalTitleFollowsThePaper)
{
    QTemporaryDir dir;
    clsReport cls;
    const GridSnapshot grid = makeGrid(fiveColumns(), {});
    const struct
    {
        const char *code;
        // Left edge in twips. The printable width is the paper less 1134 for the margins, as in
        // 16839.9 - 1134 = 15705.9; for "85" the position is a fixed 2477.
        double left;
    } cases[] = {{"90", 10773 - 5000}, {"91", 15705.9 - 6000}, {"80", 15705.9 - 6000}, {"81", 22680 - 6500},
                 {"85", 2477}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const Built b = build(cls, writeOptions(dir, [&c](grid::ReportLayoutOptions &o) { o.Giay_loai = QLatin1String(c.code); }),
                              &grid);
        const ReportItem *title = item(b.def().reportHeader, QStringLiteral("Label8"));
        EXPECT_EQ(title->text, QStringLiteral("CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM"));
        EXPECT_NEAR(title->rect.left(), c.left, 0.01);
        // Label8, Label9 and Label6 must move as one block, so they are compared with each other
        // and not with the table of cases again.
        EXPECT_DOUBLE_EQ(item(b.def().reportHeader, QStringLiteral("Label9"))->rect.left(), title->rect.left());
        EXPECT_EQ(item(b.def().reportHeader, QStringLiteral("Label9"))->text, QStringLiteral("Độc lập - Tự do - Hạnh phúc"));
        EXPECT_DOUBLE_EQ(item(b.def().reportHeader, QStringLiteral("Label6"))->rect.left(), title->rect.left());
    }
    // "85" leaves the paper as it was (A4 portrait).
    const Built b = build(cls, writeOptions(dir, [](grid::ReportLayoutOptions &o) { o.Giay_loai = QStringLiteral("85"); }),
                          &grid);
    EXPECT_NEAR(b.def().page.paperSize.width(), 11907, 0.01);
}

namespace {

// A student list as a window shows it: columns narrower than their codes, dates and names.
GridSnapshot narrowStudentList()
{
    GridSnapshot grid = makeGrid({{QStringLiteral("STT"), QStringLiteral("TT"), 25},
                                  {QStringLiteral("MAHS"), QStringLiteral("Mã học sinh"), 45},
                                  {QStringLiteral("HOTEN"), QStringLiteral("Họ và tên"), 90},
                                  {QStringLiteral("NGAYSINH"), QStringLiteral("Ngày sinh"), 40},
                                  {QStringLiteral("GHICHU"), QStringLiteral("Ghi chú"), 60}},
                                 {{QStringLiteral("1"), QStringLiteral("0100124A1101"), QStringLiteral("Đỗ Hữu Khang"),
                                   QStringLiteral("05/09/2006"), QString()},
                                  {QStringLiteral("2"), QStringLiteral("0100124A1102"),
                                   QStringLiteral("Nguyễn Thị Minh Khai"), QStringLiteral("31/12/2006"),
                                   QStringLiteral("x")}});
    // The caption serves as the title when nothing better is given, which the title test below
    // relies on.
    grid.caption = QStringLiteral("Lớp: CNTT K24A");
    return grid;
}

} // namespace

// Every cell prints whole on its line: no code, date or name is cut, whatever the screen widths and the paper.
TEST(ListReport, ColumnsAreWideEnoughForTheirContent)
{
    // The three cases end at different edges: the full A4 print width, the table's own width, and
    // A4 shared with a note column that takes its part of the room.
    const struct
    {
        const char *name;
        std::function<void(grid::ReportLayoutOptions &)> options;
        double tableWidth; // expected width of the whole table; 0: not checked
    } cases[] = {
        {"stretched to A4", nullptr, 10773},
        {"paper as wide as the table", fixedWidths, 0},
        {"A4 with a note column", [](grid::ReportLayoutOptions &o) { o.Rep_GhiChu = true; }, 10773},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString layout = writeOptions(dir, c.options);
        clsReport cls;
        const GridSnapshot grid = narrowStudentList();
        const Built b = build(cls, layout, &grid);
        const FixedMeasurer &m = measurer();
        for (size_t r = 0; r < b.def().detailRowCount(); ++r) {
            const Section row = b.def().detailRow(r);
            double right = 0;
            // The columns start at the left margin, so the rightmost edge found among the fields
            // is the width of the whole table.
            for (const ReportItem &field : row.items) {
                right = std::max(right, field.rect.right());
                // The given name has a box of its own with no inset, so it is measured against
                // that box alone; the continue keeps it out of the check meant for column fields.
                if (field.name == QLatin1String("Ften")) {
                    EXPECT_GE(field.rect.width(), m.textWidth(field.text, field.font) + 2 * kTextPadding) << field.text.toStdString();
                    continue;
                }
                // insetRight is the part of a name's field kept free for the given name. Without
                // taking it off, a family part running under the given name would pass as fitting.
                const double room = field.rect.width() - field.insetRight - 2 * kTextPadding;
                EXPECT_GE(room, m.textWidth(field.text, field.font)) << field.text.toStdString();
            }
            if (c.tableWidth > 0)
                EXPECT_NEAR(right, c.tableWidth, 0.5);
            else
                EXPECT_NEAR(right, b.def().page.printWidth(), 0.5);
        }
        // The header cells stand over their columns.
        const Section first = b.def().detailRow(0);
        // The first column is left out; the others are compared by number, which works because
        // nothing is merged or hidden in this list.
        for (const char *n : {"2", "3", "4", "5"}) {
            const ReportItem *h = item(b.def().columnHeader, QStringLiteral("H") + QLatin1String(n));
            const ReportItem *d = item(first, QStringLiteral("D") + QLatin1String(n));
            ASSERT_NE(h, nullptr);
            ASSERT_NE(d, nullptr);
            EXPECT_DOUBLE_EQ(h->rect.left(), d->rect.left()) << n;
            EXPECT_DOUBLE_EQ(h->rect.width(), d->rect.width()) << n;
        }
    }

    // Columns that already hold their content keep the screen's proportions.
    QTemporaryDir dir;
    const QString layout = writeOptions(dir, fixedWidths);
    clsReport cls;
    // A single "x" fits easily into 100 pixels, so the width stays at 100 × 15 = 1500 and is not
    // shrunk to the content.
    const GridSnapshot wide = makeGrid({{QStringLiteral("A"), QStringLiteral("a"), 100}}, {{QStringLiteral("x")}});
    EXPECT_DOUBLE_EQ(item(build(cls, layout, &wide).def().detailRow(0), QStringLiteral("D1"))->rect.width(), 1500);
}

// More columns than the paper holds: the room beyond the content goes first, then every column gives way alike.
TEST(ListReport, ColumnsTooWideForThePaperGiveUpTheirSpareRoomFirst)
{
    QTemporaryDir dir;
    const QString layout = writeOptions(dir, nullptr);
    clsReport cls;
    // 11 columns of 12-character codes need 11 × 1261 twips, more than A4's 10773; the wide one has room to spare.
    std::vector<Col> cols {{QStringLiteral("ROOMY"), QStringLiteral("r"), 300}};
    QStringList texts {QStringLiteral("x")};
    // Eight codes at 1261 twips take 10088 of the 10773, so about 685 remain for the first column.
    // That is ample for its "x", and no code has to shrink.
    for (int i = 0; i < 8; ++i) {
        cols.push_back({QStringLiteral("C%1").arg(i), QStringLiteral("c"), 20});
        texts << QStringLiteral("0100124A1101");
    }
    const GridSnapshot grid = makeGrid(cols, {texts});
    const Built b = build(cls, layout, &grid);
    const Section row = b.def().detailRow(0);
    // The least width at which a code prints whole: its text plus the padding on both sides.
    const double code = measurer().textWidth(QStringLiteral("0100124A1101"), ReportFont {}) + 2 * kTextPadding;
    double right = 0;
    for (const ReportItem &field : row.items)
        right = std::max(right, field.rect.right());
    EXPECT_NEAR(right, 10773, 0.5);
    for (int i = 2; i <= 9; ++i)
        EXPECT_GE(item(row, QStringLiteral("D%1").arg(i))->rect.width(), code) << i;
    // Shows that the missing room came out of the wide column; the codes above were checked to
    // have kept theirs.
    EXPECT_LT(item(row, QStringLiteral("D1"))->rect.width(), 300 * kTwipsPerPixel);
}

// A list prints a title line: the one given, else the layout's, else the grid's report title, else its caption,
// which then is not printed a second time as a heading line.
TEST(ListReport, ListsAlwaysPrintATitleLine)
{
    // The cases go through the sources of a title in turn. Once something else provides the title,
    // the caption moves down to the heading lines, so it is found in exactly one of the two lists.
    const struct
    {
        const char *name;
        const char *layoutTitle;
        const char *givenTitle;
        const char *reportTitle;
        const char *tag;
        QStringList titles;
        QStringList headings; // heading lines after the letterhead's empty line
    } cases[] = {
        {"caption only", "", "", "", "", {QStringLiteral("Lớp: CNTT K24A")}, {}},
        {"report title", "", "", "DANH SÁCH HỌC SINH", "", {QStringLiteral("DANH SÁCH HỌC SINH")},
         {QStringLiteral("Lớp: CNTT K24A")}},
        {"layout title", "DANH SÁCH LỚP", "", "DANH SÁCH HỌC SINH", "", {QStringLiteral("DANH SÁCH LỚP")},
         {QStringLiteral("Lớp: CNTT K24A")}},
        {"given title", "DANH SÁCH LỚP", "THỜI KHÓA BIỂU", "", "", {QStringLiteral("THỜI KHÓA BIỂU")},
         {QStringLiteral("Lớp: CNTT K24A")}},
        {"no heading", "", "", "", "NOHEADER", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString layoutTitle = QString::fromUtf8(c.layoutTitle);
        // An empty layout title is written as such, so that the next source in the order is tried.
        const QString layout = writeOptions(dir, [&](grid::ReportLayoutOptions &o) { o.Rep_tenBC = layoutTitle; });
        clsReport cls;
        GridSnapshot grid = narrowStudentList();
        grid.reportTitle = QString::fromUtf8(c.reportTitle);
        grid.tag = QString::fromUtf8(c.tag);
        TemplateReportTexts texts;
        texts.TenBaoCao = QString::fromUtf8(c.givenTitle);
        // Under the NOHEADER tag no heading text is passed in, and both lists are then expected to
        // be empty, even though the grid still has its caption.
        if (grid.tag.isEmpty())
            texts.rptHeaderCenter = grid.caption; // as the grid menu's print hands it over
        const Built b = build(cls, layout, &grid, texts);
        QStringList titles;
        for (const ReportItem *t : itemsNamed(b.def().reportHeader, QStringLiteral("TenBC")))
            titles << t->text;
        EXPECT_EQ(titles, c.titles);
        QStringList headings;
        // The letterhead shares the name Tieude with the heading lines. Lines at the very top,
        // empty ones and those with the words of the national title are filtered out, which leaves
        // the headings under the title.
        for (const ReportItem *t : itemsNamed(b.def().reportHeader, QStringLiteral("Tieude")))
            if (t->rect.top() > 0 && !t->text.isEmpty() && !t->text.contains(QStringLiteral("CỘNG HÒA"))
                && !t->text.contains(QStringLiteral("Độc lập")))
                headings << t->text;
        EXPECT_EQ(headings, c.headings);
    }
}

// The list above, printed with real fonts, as a PDF and page pictures under $TAMIVO_ARTIFACTS.
TEST(ListReport, NarrowListPrintedToPdf)
{
    // Without a folder to write to the test is skipped, so an ordinary run leaves no files behind.
    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TAMIVO_ARTIFACTS not set";
    QTemporaryDir dir;
    const QString layout = writeOptions(dir, nullptr);
    clsReport cls;
    cls.set_DonViCapTren(QStringLiteral("Sở Giáo dục và Đào tạo"));
    cls.set_DonVi(QStringLiteral("Trường Trung học Tamivo"));
    cls.set_DiaChi(QStringLiteral("12 Nguyễn Huệ, Quận 1"));
    const GridSnapshot grid = narrowStudentList();
    TemplateReportTexts texts;
    texts.rptHeaderCenter = grid.caption;
    bool coSum = false;
    // Built directly from the grid and laid out by writePdf without the counting measurer, so the
    // real fonts decide the widths here.
    const auto report = cls.GetTemplateReport(layout, &grid, texts, coSum);
    ASSERT_NE(report, nullptr);
    // The folder may not exist yet. The result is not checked here, because a folder that could
    // not be made shows up as a failed writePdf.
    QDir().mkpath(folder);
    const QString pdf = folder + QStringLiteral("/list-print-narrow.pdf");
    ASSERT_TRUE(report->writePdf(pdf).ok());
}

// Far more than the paper holds: texts of several words wrap, while codes and dates (one word) stay whole.
TEST(ListReport, OnAFullPageOneWordTextsStayWholeAndLongerTextsWrap)
{
    QTemporaryDir dir;
    const QString layout = writeOptions(dir, nullptr);
    clsReport cls;
    std::vector<Col> cols;
    QStringList texts;
    // Four class names and five codes. The codes need 5 × 1261 = 6305 twips, which leaves 4468 for
    // the names, about 1117 for each, so they have to wrap.
    addTextsAndCodes(cols, texts, 4, 5);
    const GridSnapshot grid = makeGrid(cols, {texts});
    const Built b = build(cls, layout, &grid);
    const Section row = b.def().detailRow(0);
    const ReportFont font;
    const double code = measurer().textWidth(QStringLiteral("0100124A1101"), font) + 2 * kTextPadding;
    // "thông" is the longest word of the class name, so a column that holds it can break the text
    // between words without cutting one.
    const double word = measurer().textWidth(QStringLiteral("thông"), font) + 2 * kTextPadding;
    double right = 0;
    for (const ReportItem &field : row.items)
        right = std::max(right, field.rect.right());
    EXPECT_NEAR(right, 10773, 0.5);
    for (int i = 5; i <= 9; ++i)
        EXPECT_GE(item(row, QStringLiteral("D%1").arg(i))->rect.width(), code) << i;
    for (int i = 1; i <= 4; ++i) {
        const double w = item(row, QStringLiteral("D%1").arg(i))->rect.width();
        // The width is held between two bounds: wide enough for the longest word, yet narrower
        // than the whole text, which proves that the text wraps.
        EXPECT_GE(w, word) << i;
        EXPECT_LT(w, measurer().textWidth(texts.at(0), font)) << i; // it wraps
    }
}

namespace {

// Lines a text takes in a box of that width, broken between its words as a paragraph breaks, with the counting
// measurer's widths; a name's given part sits in its own box beside the family part.
int linesIn(const QString &text, double width, const ReportFont &font, bool name = false)
{
    QString family = text;
    double room = width - 2 * kTextPadding;
    if (name) {
        const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
        const QString given = text.mid(space + 1);
        family = text.left(space);
        // The given name's box is at least 800 twips wide and grows with a longer name; its width
        // and the padding of both boxes come off the room for the family part.
        room -= 2 * kTextPadding + std::max(800.0, measurer().textWidth(given, font) + 2 * kTextPadding);
    }
    int lines = 0;
    QString line;
    for (const QString &word : family.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The first word is accepted whatever its width, or a word that is too long would open one
        // new line after another; the check further down deals with it.
        if (line.isEmpty() || measurer().textWidth(longer, font) <= room) {
            line = longer;
            if (lines == 0)
                lines = 1;
        } else {
            ++lines;
            line = word;
        }
        // A word wider than the room cannot be helped by wrapping. 99 is above the line limits in
        // the cases below, so the comparison there fails.
        if (measurer().textWidth(word, font) > room)
            return 99; // cut, not wrapped
    }
    return lines;
}

} // namespace

// Too wide for the paper, a list's rows take the fewest lines the page allows: each text column wraps its texts in
// as few lines as the others, codes, dates and amounts stay whole on one line (printed smaller, down to 8 points,
// before texts take more lines), the room left shows whole the texts that take least to show whole, and the
// table fills the page.
TEST(ListReport, OnAFullPageRowsTakeTheFewestLinesThePageAllows)
{
    const QString className = QStringLiteral("Công nghệ thông tin K26A");
    const QString city = QStringLiteral("Thành phố Hồ Chí Minh");
    const QString place = QStringLiteral("Xã Hương Long, thành phố Huế, tỉnh Thừa Thiên Huế, Việt Nam");
    const QString note = QStringLiteral("Miễn giảm một nửa học phí theo quyết định của hiệu trưởng nhà trường");
    const QString total = QStringLiteral("Tổng cộng 320 phiếu thu");
    struct Column
    {
        // Also decides how the lines are counted: the key HOTEN marks a column whose texts are
        // split into two boxes.
        const char *key;
        const char *header;
        QString text;
        int lines; // the most lines its text may take at its printed width
    };
    const struct Case
    {
        const char *what;
        std::vector<Column> columns;
        QString totalCaption; // printed in the second column of a bold total row when set
    } cases[] = {
        {"the receipt list: a class name, a city and a name beside codes, dates and amounts",
         {{"TT", "TT", QStringLiteral("11"), 1},
          {"MASV", "Mã SV", QStringLiteral("2600023"), 1},
          {"HOTEN", "Họ và tên", QStringLiteral("Trần Thùy Hạnh"), 2},
          {"LOP", "Lớp", className, 3},
          {"NGAYSINH", "Ngày sinh", QStringLiteral("04/08/2008"), 1},
          {"NOISINH", "Nơi sinh", city, 3},
          {"SOCT", "Số CT", QStringLiteral("HP26-0001/10"), 1},
          {"NGAYCT", "Ngày CT", QStringLiteral("05/09/2026"), 1},
          {"THANG", "Tháng", QStringLiteral("9/2026"), 1},
          {"SOTIEN", "Số tiền", QStringLiteral("2 234 520"), 1},
          {"NHANVIEN", "Nhân viên", QStringLiteral("THUNGAN1"), 1}},
         total},
        {"a class name beside a long note: the class name whole, the note in two lines",
         {{"MASV", "Mã SV", QStringLiteral("0100124A1101"), 1},
          {"LOP", "Lớp", className, 1},
          {"GHICHU", "Ghi chú", note, 2},
          {"SOTIEN", "Số tiền", QStringLiteral("12 345 678"), 1},
          {"MIENGIAM", "Miễn giảm", QStringLiteral("1 234 567"), 1},
          {"CONLAI", "Còn lại", QStringLiteral("11 111 111"), 1}},
         {}},
        {"a class name beside two long places: rows of two lines, not a whole class name beside places of three",
         {{"LOP", "Lớp", className, 2},
          {"C0", "c", QStringLiteral("0100124A1101"), 1},
          {"C1", "c", QStringLiteral("0100124A1101"), 1},
          {"NOISINH", "n", place, 2},
          {"KHOAN", "n", place, 2}},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString layout = writeOptions(dir, nullptr);
        clsReport cls;
        std::vector<Col> cols;
        QStringList texts;
        QStringList totals;
        for (const Column &column : c.columns) {
            // The columns all get the same 40 pixels, so the screen widths favour none of them and
            // the content decides how the page is shared.
            cols.push_back({QString::fromLatin1(column.key), QString::fromUtf8(column.header), 40});
            texts << column.text;
            // One empty entry per column, so that the caption can be put at its index later and
            // the row stays as long as the others.
            totals << QString();
        }
        std::vector<QStringList> rows {texts, texts};
        if (!c.totalCaption.isEmpty()) {
            // The caption lands in the column of the short student codes. It is far longer than
            // they are, so a layout that kept it whole on one line would take the room from the
            // text columns.
            totals[1] = c.totalCaption;
            rows.push_back(totals);
        }
        GridSnapshot grid = makeGrid(cols, rows);
        // Set only together with a caption; otherwise the last plain row would be taken for the
        // total row.
        grid.summary = !c.totalCaption.isEmpty();
        const Built b = build(cls, layout, &grid);
        const Section row = b.def().detailRow(0);
        double right = 0;
        for (int i = 0; i < int(c.columns.size()); ++i) {
            const Column &column = c.columns[size_t(i)];
            const ReportItem *field = item(row, QStringLiteral("D%1").arg(i + 1));
            ASSERT_NE(field, nullptr);
            right = std::max(right, field->rect.right());
            // Measured in the font the field really prints in, which may be smaller than the
            // default one. Using the default font would count lines that do not occur on the page.
            EXPECT_LE(linesIn(column.text, field->rect.width(), field->font,
                              QLatin1String(column.key) == QLatin1String("HOTEN")),
                      column.lines)
                << column.key << " at " << field->rect.width();
            // A code, date or amount may print smaller to give texts room, down to 8 points.
            EXPECT_GE(field->font.size, 8) << column.key;
        }
        // Wrapping must not leave a strip unused: the last column still ends at the print width,
        // give or take half a twip.
        EXPECT_NEAR(right, 10773, 0.5);
    }
}

// Far more than the paper holds, an amount keeps its digit groups on one line ("1 050 000" is not "1 / 050 /
// 000"): the space between two digits parts no words, as the total row's bold figures show too.
TEST(ListReport, OnAFullPageAmountsStayWhole)
{
    QTemporaryDir dir;
    const QString layout = writeOptions(dir, nullptr);
    clsReport cls;
    std::vector<Col> cols;
    QStringList texts;
    QStringList totals;
    // Four class names and one code make up columns 1 to 5, so the three amounts added below
    // become columns 6 to 8.
    addTextsAndCodes(cols, texts, 4, 1);
    // Fills the total row for the columns so far. This has to come before the amounts are added,
    // as their sums are appended to the same list.
    for (int i = 0; i < int(cols.size()); ++i)
        totals << QString();
    const QStringList amounts {QStringLiteral("1 050 000"), QStringLiteral("-12 345 678"), QStringLiteral("950 000 000")};
    // Twice the amounts above, for the two equal rows. The sums are as long or longer and print
    // bold, so they set the width a column needs.
    const QStringList sums {QStringLiteral("2 100 000"), QStringLiteral("-24 691 356"), QStringLiteral("1 900 000 000")};
    for (int i = 0; i < int(amounts.size()); ++i) {
        cols.push_back({QStringLiteral("M%1").arg(i), QStringLiteral("Số tiền"), 20});
        texts << amounts.at(i);
        totals << sums.at(i);
    }
    GridSnapshot grid = makeGrid(cols, {texts, texts, totals});
    grid.summary = true; // the last row is the total row, printed bold
    const Built b = build(cls, layout, &grid);
    const Section row = b.def().detailRow(0);
    // The default font made bold, matching the total row, to measure the sums without looking at
    // that row's fields.
    ReportFont bold;
    bold.bold = true;
    for (int i = 0; i < int(amounts.size()); ++i) {
        SCOPED_TRACE(amounts.at(i).toStdString());
        // Counts from the end of the table: with 8 columns and 3 amounts, i = 0 gives 8 - 3 + 0 +
        // 1 = 6, the field D6.
        const ReportItem *field = item(row, QStringLiteral("D%1").arg(int(cols.size()) - int(amounts.size()) + i + 1));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text, amounts.at(i));
        EXPECT_GE(field->rect.width(), measurer().textWidth(amounts.at(i), field->font) + 2 * kTextPadding);
        // The same column must hold the bold sum too: a width taken from the plain rows alone
        // would break the figure in the total row.
        EXPECT_GE(field->rect.width(), measurer().textWidth(sums.at(i), bold) + 2 * kTextPadding);
    }
    // The class names still wrap between their words.
    EXPECT_LT(item(row, QStringLiteral("D1"))->rect.width(), measurer().textWidth(texts.at(0), ReportFont()));
}

// Far more than the paper holds, narrow tick columns ("x" in their cells) keep the longest word of their header
// whole (a header is not cut to "Nộ trú"), and a full name's family part neither runs under its given name nor
// loses its longest word.
TEST(ListReport, OnAFullPageHeadersAndNamesKeepTheirLongestWordWhole)
{
    QTemporaryDir dir;
    const QString layout = writeOptions(dir, nullptr);
    clsReport cls;
    std::vector<Col> cols;
    QStringList texts;
    // Three class names and four codes fill columns 1 to 7. The full name added next is therefore
    // D8, and the three tick columns are 9 to 11.
    addTextsAndCodes(cols, texts, 3, 4);
    cols.push_back({QStringLiteral("HoTen"), QStringLiteral("Họ và tên"), 60});
    texts << QStringLiteral("Nguyễn Quốc Cường");
    const QStringList headers {QStringLiteral("Nội trú"), QStringLiteral("Thuê xe"), QStringLiteral("Địa chỉ")};
    for (const QString &header : headers) {
        // The key is made from the number of columns so far, giving K8, K9 and K10, so no two
        // columns share a key.
        cols.push_back({QStringLiteral("K%1").arg(cols.size()), header, 30});
        texts << QStringLiteral("x");
    }
    const GridSnapshot grid = makeGrid(cols, {texts});
    const Built b = build(cls, layout, &grid);
    const Section row = b.def().detailRow(0);
    const ReportItem *family = item(row, QStringLiteral("D8"));
    const ReportItem *given = item(row, QStringLiteral("Ften"));
    ASSERT_NE(family, nullptr);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->text, QStringLiteral("Cường"));
    // The family text ends at the field's right edge less its inset, which must not lie beyond the
    // start of the given name's box; half a twip is allowed for rounding.
    EXPECT_LE(family->rect.right() - family->insetRight, given->rect.left() + 0.5);
    // "Nguyễn" is the longer of the two family words, so if it fits, "Nguyễn Quốc" can wrap
    // without being cut.
    EXPECT_GE(family->rect.width() - family->insetRight - 2 * kTextPadding,
              measurer().textWidth(QStringLiteral("Nguyễn"), family->font));
    // The cells here hold just an "x", so it is the header that must set the least width of these
    // columns.
    for (int i = 9; i <= 11; ++i) {
        const ReportItem *h = item(b.def().columnHeader, QStringLiteral("H%1").arg(i));
        ASSERT_NE(h, nullptr) << i;
        double word = 0;
        // Measured in the header's own font, since the cells below may print in another one.
        for (const QString &w : h->text.split(QLatin1Char(' ')))
            word = std::max(word, measurer().textWidth(w, h->font));
        EXPECT_GE(h->rect.width(), word + 2 * kTextPadding) << h->text.toStdString();
    }
}
