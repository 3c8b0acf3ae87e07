// The report library's class: the values log-in hands over, the statistics and footer parts, the signature block,
// settings read from the database, and reports made from a live grid model.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "grid/sheetmodel.h"
#include "reportlib/engine/reportlayout.h"
#include "reportlib/engine/reportrenderer.h"
#include "reportlib/engine/textmeasurer.h"
#include "tests/reportlib/gridbuilder.h"
#include "tests/support/testdb.h"

using namespace report;
using namespace reporttest;

namespace {

// Two rows with an ordinal and a full name. The names have three words, which lets the tests see
// whether the given name is split off.
GridSnapshot smallList()
{
    return makeGrid({{QStringLiteral("STT"), QStringLiteral("TT"), 40}, {QStringLiteral("HOTEN"), QStringLiteral("Họ và tên"), 200}},
                    {{QStringLiteral("1"), QStringLiteral("Nguyễn Văn An")}, {QStringLiteral("2"), QStringLiteral("Lê Thị Hoa")}});
}

// Keeps the order of the items, so a comparison checks the printing order as well as the wording.
QStringList texts(const std::vector<const ReportItem *> &items)
{
    QStringList out;
    for (const ReportItem *i : items)
        out << i->text;
    return out;
}

} // namespace

// The order of the setters decides the outcome. With a parent body, the two names print in
// capitals and the address is left out; without one, the unit moves up and the address takes the
// second line. A unit set after the address stays as typed, with an empty line below it.
TEST(clsReport, AddressRuleSetsTheLetterheadLines)
{
    QTemporaryDir dir;
    const QString layout = writeOptions(dir, nullptr);
    const GridSnapshot grid = smallList();
    const struct
    {
        const char *name;
        std::function<void(clsReport &)> setUp;
        QString line1, line2;
    } cases[] = {
        {"parent body held",
         [](clsReport &c) {
             c.set_DonViCapTren(QStringLiteral("Sở GD&ĐT HN"));
             c.set_DonVi(QStringLiteral("Trường A"));
             c.set_DiaChi(QStringLiteral("Số 1 phố Huế"));
         },
         QStringLiteral("SỞ GD&ĐT HN"), QStringLiteral("TRƯỜNG A")},
        {"no parent body",
         [](clsReport &c) {
             c.set_DonVi(QStringLiteral("Trường A"));
             c.set_DiaChi(QStringLiteral("Số 1 phố Huế"));
         },
         QStringLiteral("TRƯỜNG A"), QStringLiteral("SỐ 1 PHỐ HUẾ")},
        {"address before unit",
         [](clsReport &c) {
             c.set_DiaChi(QStringLiteral("Số 1 phố Huế"));
             c.set_DonVi(QStringLiteral("Trường A"));
         },
         QStringLiteral("Trường A"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case, because the setters leave state behind that would change
        // the next case's result.
        clsReport cls;
        c.setUp(cls);
        const Built b = build(cls, layout, &grid);
        const auto lines = itemsNamed(b.def().reportHeader, QStringLiteral("Tieude"));
        // Stops the test before the two lines are read by index.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0]->text, c.line1);
        EXPECT_EQ(lines[1]->text, c.line2);
        EXPECT_EQ(lines[0]->align, HAlign::Center);
    }

    // Spacing 150 per character of the longer name, starting 200 twips left of the band.
    clsReport cls;
    // The parent body's name has 11 characters and the unit's has 8, so both lines take the longer
    // one's width: 150 * 11 = 1650 twips. Equal boxes keep the two centred texts on one axis.
    cls.set_DonViCapTren(QStringLiteral("Sở GD&ĐT HN"));
    cls.set_DonVi(QStringLiteral("Trường A"));
    const Built b = build(cls, layout, &grid);
    const auto lines = itemsNamed(b.def().reportHeader, QStringLiteral("Tieude"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(lines[size_t(i)]->rect.width(), 150 * 11);
        EXPECT_DOUBLE_EQ(lines[size_t(i)]->rect.left(), -200);
    }
    EXPECT_DOUBLE_EQ(lines[0]->rect.top(), 0);
    EXPECT_DOUBLE_EQ(lines[1]->rect.top(), lines[0]->rect.bottom());
    EXPECT_TRUE(lines[1]->font.bold);
    EXPECT_FALSE(lines[0]->font.bold);
    // The third Tieude item is the report heading, which shares its name with the letterhead lines
    // and starts 120 twips below them.
    EXPECT_DOUBLE_EQ(lines[2]->rect.top(), lines[1]->rect.bottom() + 120);
}

TEST(clsReport, StatisticsLineCountsShownAndHiddenRows)
{
    // A sum of the two tags, in either order, becomes one total, 10 + 2 = 12. It has to be
    // recognised before the single tags, or "[H]+[A]" would print as "10+2". Tags are
    // case-sensitive: "[h]" stays as it is.
    const struct
    {
        const char *statTemplate;
        const char *expected;
    } lines[] = {
        {"Tổng: [H]+[A], ẩn [A]", "Tổng: 12, ẩn 2"},
        {"[A]+[H] dòng; [H] hiện", "12 dòng; 10 hiện"},
        {"Hiện [H], ẩn [A]", "Hiện 10, ẩn 2"},
        {"không có thẻ [h]", "không có thẻ [h]"},
    };
    for (const auto &l : lines)
        EXPECT_EQ(statisticsLine(QString::fromUtf8(l.statTemplate), 10, 2), QString::fromUtf8(l.expected));

    // Ten shown and two hidden rows with a first-column text; a row without one is not counted.
    std::vector<QStringList> rows;
    for (int i = 1; i <= 12; ++i)
        rows.push_back({QString::number(i), QStringLiteral("x")});
    // This thirteenth row is visible but has an empty first column, so the shown count stays at 10
    // rather than 11.
    rows.push_back({QString(), QStringLiteral("không số")});
    GridSnapshot grid = makeGrid({{QStringLiteral("STT"), QStringLiteral("TT")}, {QStringLiteral("A"), QStringLiteral("a")}}, rows);
    // The snapshot's rows count from 0, so the fourth and eighth rows are hidden, leaving 12 - 2 =
    // 10 shown.
    grid.rows[3].visible = false;
    grid.rows[7].visible = false;
    QTemporaryDir dir;
    clsReport cls;
    TemplateReportTexts texts;
    // A bar separates footer lines. They follow the statistics line, and each becomes its own Cuoi
    // item.
    texts.rptFieldFoot = QStringLiteral("Dòng cuối 1|Dòng cuối 2");
    Built b = build(cls, writeOptions(dir, [](grid::ReportLayoutOptions &o) { o.layRep_ThongKe = QStringLiteral("Tổng số: [H]+[A] (ẩn [A], hiện [H])"); }),
                    &grid, texts);
    const auto footer = itemsNamed(b.def().reportFooter, QStringLiteral("Cuoi"));
    // The leading :: reaches the helper function, which the local variable texts hides in this
    // scope.
    EXPECT_EQ(::texts(footer), (QStringList {QStringLiteral("Tổng số: 12 (ẩn 2, hiện 10)"), QStringLiteral("Dòng cuối 1"),
                                             QStringLiteral("Dòng cuối 2")}));
    EXPECT_DOUBLE_EQ(footer[0]->rect.top(), 0);
    EXPECT_DOUBLE_EQ(footer[1]->rect.top(), footer[0]->rect.bottom());
    EXPECT_EQ(footer[0]->align, HAlign::Left);
    EXPECT_TRUE(footer[0]->font.italic);  // the closing-text font

    // Without a template the caller's lines print alone.
    b = build(cls, writeOptions(dir, nullptr), &grid, texts);
    EXPECT_EQ(::texts(itemsNamed(b.def().reportFooter, QStringLiteral("Cuoi"))),
              (QStringList {QStringLiteral("Dòng cuối 1"), QStringLiteral("Dòng cuối 2")}));
}

// The tag on the grid switches the mode on. Letterhead, signers, a footer table and a closing line
// are all supplied, so that their absence comes from the tag and not from missing input.
TEST(clsReport, NoHeaderDropsLetterheadNationalTitleAndSigners)
{
    QTemporaryDir dir;
    clsReport cls;
    cls.set_DonViCapTren(QStringLiteral("Sở GD&ĐT"));
    cls.set_DonVi(QStringLiteral("Trường A"));
    GridSnapshot grid = smallList();
    grid.tag = QStringLiteral("NOHEADER");
    TemplateReportTexts texts;
    texts.rptFieldFoot = QStringLiteral("Ghi chú");
    texts.s_arrF = QStringLiteral("a|b|");
    texts.s_arrWidthF = QStringLiteral("30|50");
    const Built b = build(cls, writeOptions(dir, nullptr), &grid, texts);
    const Section &header = b.def().reportHeader;
    const auto lines = itemsNamed(header, QStringLiteral("Tieude"));
    ASSERT_EQ(lines.size(), 1u);  // only the empty heading line
    EXPECT_EQ(lines[0]->text, QString());
    // These items stay in the header with their visible flag off, so a lookup by name still finds
    // them.
    for (const char *name : {"Label8", "Label9", "Gach2", "gach", "Image1"})
        EXPECT_FALSE(item(header, QLatin1String(name))->visible) << name;
    // Hidden parts stay in the footer too. The loop covers the signers and the table cells made
    // from s_arrF, and lets through the caller's closing line alone.
    for (const ReportItem &i : b.def().reportFooter.items) {
        if (i.name == QLatin1String("Cuoi"))
            EXPECT_TRUE(i.visible);
        else
            EXPECT_FALSE(i.visible) << i.name.toStdString();
    }
    // Columns and rows still print.
    EXPECT_EQ(b.def().detailRowCount(), 2u);
}

// Builds the footer four times with different signers chosen. Positions are in twips: 56.7 to the
// millimetre, measured from the top of the footer section.
TEST(clsReport, SignatureBlock)
{
    QTemporaryDir dir;
    clsReport cls;
    const GridSnapshot grid = smallList();
    // The printable width, 190 mm * 56.7 = 10773 twips, which the chosen signers share.
    const double pw = 10773;

    // Signers 1 and 4: left and right halves; names 30 mm below their titles.
    Built b = build(cls, writeOptions(dir, [](grid::ReportLayoutOptions &o) {
                        o.Rep_Giamdoc = true;
                        o.Rep_NguoiLap2 = QStringLiteral("Trần Văn Lập");
                        o.Rep_Giamdoc2 = QStringLiteral("Phạm Thị Hạnh");
                    }),
                    &grid);
    const Section &footer = b.def().reportFooter;
    // Titles are Label1 to Label4 by signer, and the names below them start at Label12, so signer
    // 4's name is Label15.
    const ReportItem *t1 = item(footer, QStringLiteral("Label1"));
    const ReportItem *t4 = item(footer, QStringLiteral("Label4"));
    ASSERT_TRUE(t1 && t4);
    // A signer who is not chosen gets no item at all, unlike the NOHEADER case, where the items
    // exist but are hidden.
    EXPECT_EQ(item(footer, QStringLiteral("Label2")), nullptr);
    EXPECT_EQ(t1->text, QStringLiteral("Người lập"));
    EXPECT_EQ(t4->text, QStringLiteral("Hiệu trưởng"));
    EXPECT_NEAR(t1->rect.left(), 0, 0.01);
    EXPECT_NEAR(t1->rect.width(), pw / 2, 0.01);
    EXPECT_NEAR(t4->rect.left(), pw / 2, 0.01);
    EXPECT_DOUBLE_EQ(t1->rect.top(), 270);
    const ReportItem *n1 = item(footer, QStringLiteral("Label12"));
    const ReportItem *n4 = item(footer, QStringLiteral("Label15"));
    EXPECT_EQ(n1->text, QStringLiteral("Trần Văn Lập"));
    EXPECT_EQ(n4->text, QStringLiteral("Phạm Thị Hạnh"));
    // The gap for the signature runs from title top to name top: 270 + 1701 = 1971. The footer
    // then ends 300 below that, at 2271.
    EXPECT_NEAR(n1->rect.top(), 270 + 30 * 56.7, 0.01);
    EXPECT_DOUBLE_EQ(n4->rect.left(), t4->rect.left());
    // No delegation text was set, so this is the default one. It sits 270 below the title's top
    // and is one line of 260 high.
    const ReportItem *deleg = item(footer, QStringLiteral("Label5"));
    EXPECT_EQ(deleg->text, QStringLiteral("Ký thay HT"));
    EXPECT_DOUBLE_EQ(deleg->rect.top(), t4->rect.top() + 270);
    EXPECT_DOUBLE_EQ(deleg->rect.height(), 260);
    EXPECT_NEAR(footer.height, 270 + 30 * 56.7 + 300, 0.01);

    // Signer 4 alone, title raised 5 mm, two delegation lines.
    b = build(cls, writeOptions(dir, [](grid::ReportLayoutOptions &o) {
                  o.Rep_NguoiLap = false;
                  o.Rep_Giamdoc = true;
                  o.Rep_GiamdocCaoT = 5;
                  o.Rep_Kythay = QStringLiteral("KT. HIỆU TRƯỞNG|PHÓ HIỆU TRƯỞNG");
              }),
              &grid);
    const Section &alone = b.def().reportFooter;
    // Looked up again because b now holds another report, and the earlier pointers led into the
    // former one.
    t4 = item(alone, QStringLiteral("Label4"));
    // A lone signer 4 keeps the right half instead of taking the full width.
    EXPECT_NEAR(t4->rect.left(), pw / 2, 0.01);
    // 5 mm are 283.5 twips, so the title starts at -13.5, above the section's top edge. Raising
    // the title does not move the name, which is still expected at 1971 below.
    EXPECT_NEAR(t4->rect.top(), 270 - 283.5, 0.01);
    deleg = item(alone, QStringLiteral("Label5"));
    // The bar in the option becomes a line break, and the height grows with the lines: 2 * 260 =
    // 520.
    EXPECT_EQ(deleg->text, QStringLiteral("KT. HIỆU TRƯỞNG\nPHÓ HIỆU TRƯỞNG"));
    EXPECT_DOUBLE_EQ(deleg->rect.top(), t4->rect.bottom());
    EXPECT_DOUBLE_EQ(deleg->rect.height(), 520);
    EXPECT_NEAR(item(alone, QStringLiteral("Label15"))->rect.top(), 270 + 30 * 56.7, 0.01);

    // Three signers share the width in thirds; none chosen prints no block.
    b = build(cls, writeOptions(dir, [](grid::ReportLayoutOptions &o) {
                  o.Rep_TruongPhong = true;
                  o.Rep_TruongKhoa = true;
                  o.Rep_TruongKhoaCao = 40;
              }),
              &grid);
    // Signer 1 is on by default and makes the third. Each gets 10773 / 3 = 3591 twips, so signer 3
    // starts at 7182.
    EXPECT_NEAR(item(b.def().reportFooter, QStringLiteral("Label3"))->rect.left(), 2 * pw / 3, 0.01);
    // One signer's gap of 40 mm exceeds the usual 30 and sets the height for the whole block: 270
    // + 2268 + 300 = 2838.
    EXPECT_NEAR(b.def().reportFooter.height, 270 + 40 * 56.7 + 300, 0.01);
    b = build(cls, writeOptions(dir, [](grid::ReportLayoutOptions &o) { o.Rep_NguoiLap = false; }), &grid);
    EXPECT_EQ(item(b.def().reportFooter, QStringLiteral("Label1")), nullptr);
}

// Checks the stacking order of the footer, where each part starts at the bottom of the one before:
// closing line, preformatted block, table, signers.
TEST(clsReport, FooterTableAndPreformattedBlock)
{
    QTemporaryDir dir;
    clsReport cls;
    const GridSnapshot grid = smallList();
    TemplateReportTexts texts;
    texts.rptFieldFoot = QStringLiteral("Cuối");
    // The columns are lined up with spaces, which holds only in a fixed-width font; hence the
    // check for Courier New below.
    texts.Ntext = QStringLiteral("Mã    Tên\n01    An\n02    Bình");
    // Cells run row by row. Two widths make two columns, so four cells fill two rows, and the bar
    // at the end adds no fifth cell.
    texts.s_arrF = QStringLiteral("Tổng thu:|100|Tổng chi:|80|");
    texts.s_arrWidthF = QStringLiteral("30|50");
    const Built b = build(cls, writeOptions(dir, nullptr), &grid, texts);
    const Section &footer = b.def().reportFooter;
    const ReportItem *line = item(footer, QStringLiteral("Cuoi"));
    const ReportItem *block = item(footer, QStringLiteral("NTEXT"));
    ASSERT_TRUE(line && block);
    EXPECT_DOUBLE_EQ(block->rect.top(), line->rect.bottom());
    EXPECT_EQ(block->font.family, QStringLiteral("Courier New"));
    EXPECT_TRUE(block->font.italic);
    const auto cells = itemsNamed(footer, QStringLiteral("InfoF"));
    ASSERT_EQ(cells.size(), 4u);
    // The widths are given in millimetres: 30 * 56.7 = 1701 and 50 * 56.7 = 2835.
    EXPECT_NEAR(cells[0]->rect.width(), 1701, 0.01);
    EXPECT_NEAR(cells[1]->rect.width(), 2835, 0.01);
    EXPECT_NEAR(cells[1]->rect.left(), 1701, 0.01);
    EXPECT_DOUBLE_EQ(cells[0]->rect.top(), block->rect.bottom());
    // Rows are 300 twips apart. The third cell wraps to the second row, which is the bold one.
    EXPECT_DOUBLE_EQ(cells[2]->rect.top(), cells[0]->rect.top() + 300);
    EXPECT_FALSE(cells[0]->font.bold);
    EXPECT_TRUE(cells[2]->font.bold);
    EXPECT_EQ(cells[3]->text, QStringLiteral("80"));
    // The signers come after the table.
    EXPECT_DOUBLE_EQ(item(footer, QStringLiteral("Label1"))->rect.top(), cells[2]->rect.top() + 300 + 270);
}

TEST(clsReport, PageNumbersAndDateLineFollowTheirSwitches)
{
    QTemporaryDir dir;
    clsReport cls;
    cls.set_CuoiBC(QStringLiteral("Hà Nội, ngày 5 tháng 9 năm 2024"));
    std::vector<QStringList> rows;
    // Eighty rows are enough to spill over one page, which the page number and repeated header
    // checks need.
    for (int i = 1; i <= 80; ++i)
        rows.push_back({QString::number(i), QStringLiteral("Học sinh %1").arg(i)});
    const GridSnapshot grid = makeGrid({{QStringLiteral("STT"), QStringLiteral("TT"), 40}, {QStringLiteral("TEN"), QStringLiteral("Tên"), 200}}, rows);

    Built b = build(cls, writeOptions(dir, nullptr), &grid);
    const ReportPages &pages = b.report->pages(&measurer());
    ASSERT_GE(pages.pageCount(), 2);
    const auto numbers = pages.findAll(QStringLiteral("lPage"));
    // The number is placed once per page, while the date line below appears once in the whole
    // report.
    ASSERT_EQ(int(numbers.size()), pages.pageCount());
    EXPECT_EQ(numbers[1]->item.text, QStringLiteral("2"));
    // The number's box is centred in the printable width and shifted by the left margin: 567 +
    // 1441.5 = 2008.5.
    EXPECT_NEAR(numbers[0]->item.rect.left(), 567 + (10773 - 7890) / 2.0, 0.01);
    const auto dates = pages.findAll(QStringLiteral("Label6"));
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_EQ(dates[0]->item.text, QStringLiteral("Hà Nội, ngày 5 tháng 9 năm 2024"));
    EXPECT_TRUE(dates[0]->item.font.italic);
    // The column headers repeat on the second page.
    EXPECT_NE(pages.pages[1].find(QStringLiteral("H1")), nullptr);

    b = build(cls, writeOptions(dir, [](grid::ReportLayoutOptions &o) {
                  o.Rep_InSoTrang = false;
                  o.Rep_InngayThang = false;
              }),
              &grid);
    const ReportPages &quiet = b.report->pages(&measurer());
    EXPECT_TRUE(quiet.findAll(QStringLiteral("lPage")).empty());
    EXPECT_TRUE(quiet.findAll(QStringLiteral("Label6")).empty());
}

// The picture is a one-time input: the first build takes the file into the report and deletes it,
// so the second build finds none.
TEST(clsReport, StatisticsPicturePrintsOnceAndIsRemoved)
{
    QTemporaryDir home;
    // Set before the first build, so that the picture is looked for in this temporary folder.
    qputenv("TAMIVO_HOME", home.path().toUtf8());
    const QString picture = home.filePath(QStringLiteral("hinhthongke.jpg"));
    QImage chart(200, 100, QImage::Format_RGB32);
    chart.fill(Qt::blue);
    // 3780 dots per metre is about 96 dpi. The resolution is fixed because the printed height is
    // worked out from it.
    chart.setDotsPerMeterX(3780);
    chart.setDotsPerMeterY(3780);
    ASSERT_TRUE(chart.save(picture, "JPG"));

    QTemporaryDir dir;
    clsReport cls;
    const GridSnapshot grid = smallList();
    Built b = build(cls, writeOptions(dir, nullptr), &grid);
    const ReportItem *shown = item(b.def().groupFooter, QStringLiteral("imgTK"));
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->image.isNull());
    EXPECT_DOUBLE_EQ(shown->rect.top(), 100);
    // 100 pixels at 3780 per metre are about 2645.5 hundredths of a millimetre. Half of that plus
    // 300 gives about 1622.8, and the tolerance of 1 leaves room for rounding.
    EXPECT_NEAR(shown->rect.height(), 100.0 / 3780 * 100000 / 2 + 300, 1);
    // The picture was loaded into the item above, so the report no longer depends on the file.
    EXPECT_FALSE(QFile::exists(picture));

    b = build(cls, writeOptions(dir, nullptr), &grid);
    EXPECT_EQ(item(b.def().groupFooter, QStringLiteral("imgTK")), nullptr);
    // Without a picture the group footer has a height of 1000.
    EXPECT_DOUBLE_EQ(b.def().groupFooter.height, 1000);
    // The temporary folder goes away with this test, so later tests must not be pointed at it.
    qunsetenv("TAMIVO_HOME");
}

TEST(clsReport, ReportIsACopyOfTheGridModel)
{
    grid::SheetModel model;
    model.AddColumn(QStringLiteral("STT"), QStringLiteral("TT"), grid::HeaderCentre, grid::AlignCentre, -1, 40);
    model.AddColumn(QStringLiteral("HOTEN"), QStringLiteral("Họ và tên"), grid::HeaderCentre, grid::AlignLeft, -1, 200);
    // The last argument hides the column, so no H3 header is expected in the report.
    model.AddColumn(QStringLiteral("LOP"), QStringLiteral("Lớp"), grid::HeaderCentre, grid::AlignLeft, -1, 60, false);
    for (const char *name : {"Nguyễn Văn An", "Lê Thị Hoa", "Phạm Minh"}) {
        const int r = model.AddRow();
        model.setCellText(r, 1, QString::number(r));
        model.setCellText(r, 2, QString::fromUtf8(name));
        model.setCellText(r, 3, QStringLiteral("1A"));
    }
    // Rows count from 1 in the model, so this hides the second name and leaves two rows to print.
    model.setRowVisible(2, false);
    model.setCellExtraIcon(3, 1, 1002);
    // Marks the last row as a total row; coSum reports this back to the caller.
    model.setSummary(true);

    QTemporaryDir dir;
    clsReport cls;
    cls.setTextMeasurer(&measurer());
    bool coSum = false;
    const auto report = cls.GetTemplateReport(writeOptions(dir, nullptr), &model, QStringLiteral("Danh sách lớp"), {}, {},
                                              {}, {}, false, {}, {}, {}, {}, {}, {}, &coSum);
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(coSum);
    const ReportDefinition &def = report->definition();
    ASSERT_EQ(def.detailRowCount(), 2u);
    EXPECT_EQ(item(def.columnHeader, QStringLiteral("H2"))->text, QStringLiteral("Họ và tên"));
    EXPECT_EQ(item(def.columnHeader, QStringLiteral("H3")), nullptr);
    // By default a name is split, and its last word, "An", is not part of this cell's text.
    EXPECT_EQ(item(def.detailRow(0), QStringLiteral("D2"))->text, QStringLiteral("Nguyễn Văn"));
    // The last printed row is the total row: its name is not split; its merge spans two columns.
    EXPECT_EQ(item(def.detailRow(1), QStringLiteral("D2"))->text, QStringLiteral("Phạm Minh"));
    EXPECT_FALSE(item(def.detailRow(1), QStringLiteral("D2"))->visible);

    // Reloading the grid behind the report changes nothing in it.
    model.setCellText(1, 2, QStringLiteral("Đã đổi"));
    model.Clear(true);
    const ReportPages &pages = report->pages(&measurer());
    EXPECT_EQ(pages.findAll(QStringLiteral("D2")).size(), 1u);
    EXPECT_EQ(pages.findAll(QStringLiteral("D2"))[0]->item.text, QStringLiteral("Nguyễn Văn"));
}

// Runs the tests that read settings once per database engine; each test opens its own database
// from the parameter.
class clsReportDb : public ::testing::TestWithParam<core::Engine>
{
};

// Covers the inlogo setting when it is missing, "1" and "0". The logo path is decided when
// set_GetLoGo is called, so the setter is called again after each change of the setting.
TEST_P(clsReportDb, LogoPathNeedsInlogo)
{
    testing_support::TestDatabase tdb(GetParam());
    ASSERT_TRUE(tdb.ok());
    clsReport cls;
    cls.setDatabase(&tdb.db());
    // The same staff id as the one the settings are saved under below.
    cls.set_magv(QStringLiteral("GV01"));
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(logo));
    const QString layout = writeOptions(dir, nullptr);
    const GridSnapshot grid = smallList();

    cls.set_GetLoGo(logo);  // inlogo missing: "0"
    // A missing setting counts as "0": the path is dropped although the file exists, and the logo
    // item is hidden.
    EXPECT_EQ(cls.state().logoPath, QString());
    EXPECT_FALSE(item(build(cls, layout, &grid).def().reportHeader, QStringLiteral("Image1"))->visible);

    core::Config config(tdb.db(), QStringLiteral("GV01"));
    ASSERT_TRUE(config.SaveConfig(QStringLiteral("inlogo"), QStringLiteral("1")).ok());
    cls.set_GetLoGo(logo);
    EXPECT_EQ(cls.state().logoPath, logo);
    Built b = build(cls, layout, &grid);
    const ReportItem *image = item(b.def().reportHeader, QStringLiteral("Image1"));
    EXPECT_TRUE(image->visible);
    EXPECT_FALSE(image->image.isNull());

    // inlogo "1" with an empty path: the logo area prints empty.
    cls.set_GetLoGo(QString());
    image = item(build(cls, layout, &grid).def().reportHeader, QStringLiteral("Image1"));
    EXPECT_TRUE(image->visible);
    EXPECT_TRUE(image->image.isNull());

    ASSERT_TRUE(config.SaveConfig(QStringLiteral("inlogo"), QStringLiteral("0")).ok());
    cls.set_GetLoGo(logo);
    EXPECT_EQ(cls.state().logoPath, QString());
}

TEST_P(clsReportDb, LetterSpacingAndNameSplittingComeFromSettings)
{
    testing_support::TestDatabase tdb(GetParam());
    ASSERT_TRUE(tdb.ok());
    core::Config config(tdb.db(), QStringLiteral("GV01"));
    // Both settings are stored before the report is built. The first replaces the spacing of 150
    // per character, the second turns name splitting off.
    ASSERT_TRUE(config.SaveConfig(QStringLiteral("KhoanCachTenTruong"), QStringLiteral("200")).ok());
    ASSERT_TRUE(config.SaveConfig(QStringLiteral("intachhoten"), QStringLiteral("0")).ok());
    clsReport cls;
    cls.setDatabase(&tdb.db());
    cls.set_DonViCapTren(QStringLiteral("Sở GD"));
    cls.set_DonVi(QStringLiteral("Trường Tiểu học A"));
    QTemporaryDir dir;
    const GridSnapshot grid = smallList();
    const Built b = build(cls, writeOptions(dir, nullptr), &grid);
    // The unit's name is the longer one with 17 characters, so the lines are 200 * 17 = 3400 wide.
    // The logo area follows the same width less 400, which gives 3000.
    EXPECT_DOUBLE_EQ(itemsNamed(b.def().reportHeader, QStringLiteral("Tieude"))[0]->rect.width(), 200 * 17);
    EXPECT_DOUBLE_EQ(item(b.def().reportHeader, QStringLiteral("Image1"))->rect.width(), 200 * 17 - 400);
    // With splitting off the full name stays in D2, and the separate Ften item is not made.
    EXPECT_EQ(item(b.def().detailRow(0), QStringLiteral("D2"))->text, QStringLiteral("Nguyễn Văn An"));
    EXPECT_EQ(item(b.def().detailRow(0), QStringLiteral("Ften")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, clsReportDb, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

// A list of a small school class, printed to a PDF with the real font metrics, for a person to look at.
TEST(clsReportPdf, WritesASampleList)
{
    grid::SheetModel model;
    model.AddColumn(QStringLiteral("STT"), QStringLiteral("STT"), grid::HeaderCentre, grid::AlignCentre, -1, 40);
    model.AddColumn(QStringLiteral("MAHS"), QStringLiteral("Mã HS"), grid::HeaderCentre, grid::AlignLeft, -1, 70);
    model.AddColumn(QStringLiteral("HOTEN"), QStringLiteral("Họ và tên"), grid::HeaderCentre, grid::AlignLeft, -1, 190);
    model.AddColumn(QStringLiteral("GIOITINH"), QStringLiteral("Nữ"), grid::HeaderVertical, grid::AlignCentre, -1, 30,
                    true, {}, grid::SortText, grid::EditCheck);
    model.AddColumn(QStringLiteral("HK1"), QStringLiteral("Học phí"), grid::HeaderCentre, grid::AlignRight, -1, 90);
    model.setColumnField(5, QStringLiteral("CELL2"));
    model.AddColumn(QStringLiteral("HK2"), QStringLiteral("Đã nộp"), grid::HeaderCentre, grid::AlignRight, -1, 90);
    model.AddColumn(QStringLiteral("GHICHU"), QStringLiteral("Ghi chú"), grid::HeaderCentre, grid::AlignLeft, -1, 120);
    const char *names[] = {"Nguyễn Văn An", "Trần Thị Bình", "Lê Hoàng Cường", "Phạm Thu Dung", "Hoàng Đức Em",
                           "Vũ Thị Giang", "Đặng Quốc Huy", "Bùi Ngọc Lan", "Đỗ Minh Khôi", "Ngô Thị Mai",
                           "Dương Văn Nam", "Lý Thị Oanh"};
    int r = 0;
    for (const char *name : names) {
        r = model.AddRow();
        model.setCellText(r, 1, QString::number(r));
        // The number is padded with zeros to three digits, so row 1 gives HS001 and row 12 gives
        // HS012.
        model.setCellText(r, 2, QStringLiteral("HS%1").arg(r, 3, 10, QLatin1Char('0')));
        model.setCellText(r, 3, QString::fromUtf8(name));
        model.setCellText(r, 4, r % 2 == 0 ? QStringLiteral("1") : QStringLiteral("0"));
        model.setCellText(r, 5, QStringLiteral("1 500 000"));
        model.setCellText(r, 6, r % 3 == 0 ? QStringLiteral("0") : QStringLiteral("1 500 000"));
    }
    // Two of the twelve pupils are hidden, so the statistics line has 10 shown and 2 hidden to
    // report.
    model.setRowVisible(4, false);
    model.setRowVisible(9, false);
    // The total row leaves the first column empty, which keeps it out of the statistics count. Its
    // sum covers hidden pupils too: 12 * 1 500 000 = 18 000 000.
    const int total = model.AddRow();
    model.setCellText(total, 3, QStringLiteral("Tổng cộng"));
    model.setCellText(total, 5, QStringLiteral("18 000 000"));
    model.setCellBackColor(total, 3, 14737632);
    model.setSummary(true);

    QTemporaryDir dir;
    const QString layout = writeOptions(dir, [](grid::ReportLayoutOptions &o) {
        o.Rep_tenBC = QStringLiteral("DANH SÁCH HỌC SINH NỘP HỌC PHÍ|[12,EI]Năm học 2024 - 2025");
        o.layRep_ThongKe = QStringLiteral("Tổng số: [H]+[A] học sinh, in [H], ẩn [A].");
        o.Rep_Giamdoc = true;
        o.Rep_Giamdoc1 = QStringLiteral("HIỆU TRƯỞNG");
        o.Rep_Kythay = QString();
        o.Rep_NguoiLap2 = QStringLiteral("Trần Văn Lập");
        o.Rep_Giamdoc2 = QStringLiteral("Phạm Thị Hạnh");
    });
    clsReport cls;
    cls.set_DonViCapTren(QStringLiteral("Phòng GD&ĐT Quận Ba Đình"));
    cls.set_DonVi(QStringLiteral("Trường Tiểu học Kim Đồng"));
    cls.set_DiaChi(QStringLiteral("Số 1 phố Kim Mã"));
    cls.set_CuoiBC(QStringLiteral("Hà Nội, ngày 5 tháng 9 năm 2024"));
    bool coSum = false;
    const auto report = cls.GetTemplateReport(layout, &model, QStringLiteral("Lớp 1A"), {}, QStringLiteral("Kỳ thu tháng 9"),
                                              QStringLiteral("Người lập biểu kiểm tra lại số liệu."), {}, false, {}, {},
                                              {}, {}, {}, {}, &coSum);
    ASSERT_NE(report, nullptr);
    // Called without a measurer, unlike the tests above, so the page count rests on the real
    // fonts.
    EXPECT_EQ(report->pages().pageCount(), 1);

    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    // Without the variable the PDF goes to the temporary folder and is removed with it, so writing
    // is tested either way.
    const QString path = (folder.isEmpty() ? dir.path() : folder) + QStringLiteral("/reportlib_list.pdf");
    ASSERT_TRUE(report->writePdf(path).ok());
    EXPECT_GT(QFileInfo(path).size(), 1000);
}

// A longer list on landscape paper as wide as its table, with a note column: headers repeat, pages are numbered.
TEST(clsReportPdf, WritesASampleListOverSeveralPages)
{
    std::vector<QStringList> rows;
    // The long names are meant to wrap in a column of 160, which makes the rows taller and helps
    // to fill at least three pages.
    for (int i = 1; i <= 70; ++i)
        rows.push_back({QString::number(i), QStringLiteral("Học sinh số %1 có tên khá dài để xuống dòng").arg(i),
                        QStringLiteral("%1 000").arg(i * 150)});
    GridSnapshot grid = makeGrid({{QStringLiteral("STT"), QStringLiteral("STT"), 40, true, {}, 0, 264229},
                                  {QStringLiteral("HOTEN"), QStringLiteral("Họ và tên"), 160},
                                  {QStringLiteral("SOTIEN"), QStringLiteral("Số tiền"), 90, true, {}, 0, 264230}},
                                 rows);
    grid.rows[4].cells[1].extraIcon = 1002;
    QTemporaryDir dir;
    const QString layout = writeOptions(dir, [](grid::ReportLayoutOptions &o) {
        o.layRep_VuaTrang = false;
        o.Giay_loai = QStringLiteral("91");
        o.Rep_GhiChu = true;
        o.Rep_tenBC = QStringLiteral("DANH SÁCH DÀI");
    });
    clsReport cls;
    cls.set_DonVi(QStringLiteral("Trường Tiểu học Kim Đồng"));
    cls.set_DiaChi(QStringLiteral("Số 1 phố Kim Mã"));
    bool coSum = false;
    // This overload takes a snapshot instead of a live model, and coSum by reference instead of by
    // pointer.
    const auto report = cls.GetTemplateReport(layout, &grid, {}, coSum);
    const ReportPages &pages = report->pages();
    ASSERT_GE(pages.pageCount(), 3);
    for (const LayoutPage &page : pages.pages) {
        // The header is required just on pages that carry detail rows, since a last page may hold
        // nothing but the footer.
        if (page.find(QStringLiteral("D1"))) {
            EXPECT_NE(page.find(QStringLiteral("H2")), nullptr) << page.number;
        }
    }
    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    const QString path = (folder.isEmpty() ? dir.path() : folder) + QStringLiteral("/reportlib_list_pages.pdf");
    ASSERT_TRUE(report->writePdf(path).ok());
}
