// A printed list as it comes off the page: the heading items never print over one another whatever the paper,
// logo and identity; the statistics line of an auto-numbered grid; the total row in bold.
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "grid/sheetmodel.h"
#include "reportlib/engine/reportlayout.h"
#include "reportlib/engine/textmeasurer.h"
#include "tests/reportlib/gridbuilder.h"
#include "tests/reportlib/headingcheck.h"
#include "tests/support/testdb.h"

using namespace report;
using namespace reporttest;

namespace {

// Key and header go through fromUtf8 because the headers hold Vietnamese letters outside ASCII,
// such as "Họ và tên". The width is in grid pixels: the narrow table below adds up 30 + 90 + 90 =
// 210 of them.
Col col(const char *key, const char *header, double width)
{
    return Col {QString::fromUtf8(key), QString::fromUtf8(header), width};
}

// Collects the text of the placed items with this name over the whole report, skipping those
// marked invisible. The tests compare the size of the result, so a heading that is placed but
// hidden counts as absent.
QStringList shownTexts(const ReportPages &pages, const QString &name)
{
    QStringList out;
    for (const PlacedItem *placed : pages.findAll(name)) {
        if (placed->item.visible)
            out << placed->item.text;
    }
    return out;
}

} // namespace

// The parameter is the database engine: the logo switch is stored through core::Config in a
// database, so the whole heading check is repeated for each engine under test.
class PrintedListHeading : public ::testing::TestWithParam<core::Engine>
{
};

// Paper by paper, with the logo on and off, with the school's names and without: no heading item prints over
// another or off the paper, with counted and with real font metrics.
TEST_P(PrintedListHeading, ItemsNeverOverlap)
{
    testing_support::TestDatabase tdb(GetParam());
    ASSERT_TRUE(tdb.ok());
    // Holds both the logo picture and the layout options, and removes them when it goes out of
    // scope, so it has to outlive the reports built from those paths.
    QTemporaryDir dir;
    const QString logoPath = dir.filePath(QStringLiteral("logo.png"));
    // A real picture, taller than wide, is written to disk because the report is given a path.
    // Stopping here if the save fails keeps a missing file from looking like a heading fault
    // later.
    QImage picture(60, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(logoPath));

    const struct
    {
        const char *name;
        const char *paper;
        // True stretches the table to the paper. False keeps the column widths as given, which is
        // how the narrow case stays at 210 pixels, or 210 * 15 = 3150 twips.
        bool stretch;
        std::vector<Col> columns;
    } papers[] = {
        {"A4 portrait", "90", true, {col("STT", "TT", 30), col("HOTEN", "Họ và tên", 200), col("LOP", "Lớp", 90)}},
        {"A4 landscape", "91", true, {col("STT", "TT", 30), col("HOTEN", "Họ và tên", 200), col("LOP", "Lớp", 90)}},
        // A table of 210 pixels: custom paper 3150 twips of print width, narrower than the national title block.
        {"narrow custom", "90", false, {col("STT", "TT", 30), col("MALOP", "Mã lớp", 90), col("TENLOP", "Tên lớp", 90)}},
    };
    // The empty identity takes the letterhead names and the address away, so the heading is also
    // laid out with those texts blank.
    const struct
    {
        const char *name;
        QString parent, unit, address;
    } identities[] = {
        {"full identity", QStringLiteral("Sở Lao động - Thương binh và Xã hội"),
         QStringLiteral("Trường Cao đẳng Kỹ thuật Công nghệ Mẫu"), QStringLiteral("12 Lê Lợi, TP Huế")},
        {"empty identity", {}, {}, {}},
    };
    const QtTextMeasurer qtMeasurer;
    const TextMeasurer *measurers[] = {&measurer(), &qtMeasurer};

    // The user code has to be the one given to set_magv below, and the database the one given to
    // setDatabase, so that the report reads the switch saved here.
    core::Config config(tdb.db(), QStringLiteral("GV01"));
    // Two logo states, three papers, two identities and two measurers make 24 reports for each
    // engine.
    for (const bool logo : {false, true}) {
        ASSERT_TRUE(config.SaveConfig(QStringLiteral("inlogo"), logo ? QStringLiteral("1") : QStringLiteral("0")).ok());
        for (const auto &paper : papers) {
            for (const auto &identity : identities) {
                for (const TextMeasurer *m : measurers) {
                    // The checks below are the same for each combination, so the trace is what
                    // tells which one failed.
                    SCOPED_TRACE(std::string(paper.name) + ", " + identity.name + (logo ? ", logo" : ", no logo")
                                 + (m == &qtMeasurer ? ", real fonts" : ", counted fonts"));
                    // A fresh report object for each combination, so no name, logo or measurer
                    // carries over from the one before.
                    clsReport cls;
                    cls.setDatabase(&tdb.db());
                    cls.set_magv(QStringLiteral("GV01"));
                    cls.set_DonViCapTren(identity.parent);
                    cls.set_DonVi(identity.unit);
                    cls.set_DiaChi(identity.address);
                    cls.set_CuoiBC(QStringLiteral("Huế, ngày 5 tháng 9 năm 2024"));
                    // The path is set even when the logo is switched off. The saved "inlogo" value
                    // alone then decides whether Image1 appears.
                    cls.set_GetLoGo(logoPath);
                    cls.setTextMeasurer(m);
                    const QString layout = writeOptions(dir, [&paper](grid::ReportLayoutOptions &o) {
                        o.Giay_loai = QLatin1String(paper.paper);
                        o.layRep_VuaTrang = paper.stretch;
                        // The bar separates title lines, so this one option gives the two TenBC
                        // items counted below.
                        o.Rep_tenBC = QStringLiteral("DANH SÁCH LỚP|[12,EI]Năm học 2024 - 2025");
                    });
                    const GridSnapshot grid =
                        makeGrid(paper.columns, {{QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("B")}});
                    TemplateReportTexts texts;
                    texts.rptHeaderCenter = QStringLiteral("Ngành Công nghệ thông tin");
                    texts.rptFieldHead = QStringLiteral("Danh sách các lớp đang học");
                    bool coSum = false;
                    const auto report = cls.GetTemplateReport(layout, &grid, texts, coSum);
                    // Pages are laid out with the same measurer the report was built with, so text
                    // widths agree between the two steps.
                    const ReportPages &pages = report->pages(m);
                    // Joining the faults and comparing with an empty string makes a failure print
                    // the list of faults, not just their number.
                    EXPECT_EQ(headingFaults(pages).join(u'\n').toStdString(), "");

                    // Everything asked for is there: the titles, the national title, the logo when it is on.
                    EXPECT_EQ(shownTexts(pages, QStringLiteral("TenBC")).size(), 2);
                    EXPECT_EQ(shownTexts(pages, QStringLiteral("Label8")).size(), 1);
                    const PlacedItem *image = pages.pages.front().find(QStringLiteral("Image1"));
                    EXPECT_EQ(image != nullptr, logo);
                    // EXPECT_EQ above does not stop the test, so a missing image still has to be
                    // kept from being dereferenced here.
                    if (image) {
                        EXPECT_FALSE(image->item.image.isNull());
                    }
                    // Without names to underline there is no underline: no stray dash under nothing.
                    EXPECT_EQ(pages.pages.front().find(QStringLiteral("gach")) != nullptr, !identity.unit.isEmpty());
                }
            }
        }
    }
}

// The generator names each instance after its engine instead of an index. GoogleTest needs these
// names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Engines, PrintedListHeading, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

// On a narrow paper the national title block takes the print width below the letterhead, and the flowing lines
// keep their own spacing below it.
TEST(PrintedList, NarrowPaperStacksTheNationalTitleUnderTheLetterhead)
{
    QTemporaryDir dir;
    clsReport cls;
    cls.set_DonViCapTren(QStringLiteral("Sở GD&ĐT"));
    cls.set_DonVi(QStringLiteral("Trường Tiểu học A"));
    // No data rows are needed, as the checks look at the report header alone.
    const GridSnapshot grid = makeGrid({col("STT", "TT", 30), col("MALOP", "Mã lớp", 90), col("TENLOP", "Tên lớp", 90)}, {});
    const Built b = build(cls, writeOptions(dir, [](grid::ReportLayoutOptions &o) {
                              o.layRep_VuaTrang = false;
                              o.Rep_tenBC = QStringLiteral("DANH SÁCH|LỚP");
                          }),
                          &grid);
    const Section &header = b.def().reportHeader;
    const auto lines = itemsNamed(header, QStringLiteral("Tieude"));
    const ReportItem *national = item(header, QStringLiteral("Label8"));
    ASSERT_TRUE(national && lines.size() >= 2);
    EXPECT_DOUBLE_EQ(national->rect.left(), 0);
    // The block is as wide as the table: 30 + 90 + 90 = 210 pixels at 15 twips each, so 3150.
    EXPECT_DOUBLE_EQ(national->rect.width(), 210 * 15);
    EXPECT_GE(national->rect.top(), lines[1]->rect.bottom());
    const auto titles = itemsNamed(header, QStringLiteral("TenBC"));
    // Stops before the two titles are indexed below.
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_GE(titles[0]->rect.top(), item(header, QStringLiteral("Label9"))->rect.bottom());
    // The spacing is exact: the second title starts 100 twips under the bottom of the first.
    EXPECT_DOUBLE_EQ(titles[1]->rect.top(), titles[0]->rect.bottom() + 100);
    EXPECT_DOUBLE_EQ(titles[0]->rect.top(), lines[2]->rect.bottom() + 300);
}

// An auto-numbered grid gives its hidden rows no number; they are still rows of the list.
TEST(PrintedList, StatisticsOfAnAutoNumberedGridCountHiddenRows)
{
    // Six rows are added and two hidden. With a total row the last one is left out, giving 5 = 3
    // shown + 2 hidden; without one it counts as a class, giving 6 = 4 + 2. Either flag alone is
    // enough to mark the total row.
    const struct
    {
        const char *name;
        bool summary;
        bool coSum;
        const char *expected;
    } cases[] = {
        {"total row by Summary", true, false, "5 lớp: 3 đang học, 2 đã kết thúc"},
        {"total row by the caller", false, true, "5 lớp: 3 đang học, 2 đã kết thúc"},
        {"no total row", false, false, "6 lớp: 4 đang học, 2 đã kết thúc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        grid::SheetModel model;
        model.AddColumn(QStringLiteral("~tt"), QStringLiteral("TT"), grid::HeaderCentre, grid::AlignCentre, -1, 30);
        model.AddColumn(QStringLiteral("tenlop"), QStringLiteral("Tên lớp"), grid::HeaderCentre, grid::AlignLeft, -1, 90);
        model.setAutoNumber(true);
        // Text goes into column 2, the class name, as columns count from 1. The numbering column
        // is left to the model.
        for (const char *name : {"K24A", "K24B", "K24C", "K24D", "K24E", "Tổng"})
            model.setCellText(model.AddRow(), 2, QString::fromUtf8(name));
        // Neither hidden row is the last, so the total row stays visible and the hidden count is 2
        // in all three cases.
        model.setRowVisible(2, false);
        model.setRowVisible(4, false);
        model.setSummary(c.summary);

        QTemporaryDir dir;
        clsReport cls;
        cls.setTextMeasurer(&measurer());
        // A local copy, because the flag is passed by address and the case table is const.
        bool coSum = c.coSum;
        const auto report = cls.GetTemplateReport(
            writeOptions(dir, [](grid::ReportLayoutOptions &o) {
                // [H] stands for the shown rows and [A] for the hidden ones. The sum is worked out
                // in the text: "[H]+[A]" with 3 and 2 prints as 5.
                o.layRep_ThongKe = QStringLiteral("[H]+[A] lớp: [H] đang học, [A] đã kết thúc");
            }),
            &model, {}, {}, {}, {}, {}, false, {}, {}, {}, {}, {}, {}, &coSum);
        const ReportItem *line = item(report->definition().reportFooter, QStringLiteral("Cuoi"));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text, QString::fromUtf8(c.expected));
    }
}

// The total row prints bold as the grid shows it, whether the grid or the caller says it is there.
TEST(PrintedList, TotalRowPrintsBold)
{
    // Exactly one source announces the total row in each pass: grid.summary in the first, the last
    // argument of build in the second.
    for (const bool bySummary : {true, false}) {
        SCOPED_TRACE(bySummary ? "Summary" : "caller");
        GridSnapshot grid = makeGrid({col("STT", "TT", 30), col("TEN", "Tên", 120), col("TIEN", "Số tiền", 90)},
                                     {{QStringLiteral("1"), QStringLiteral("An"), QStringLiteral("100")},
                                      {QStringLiteral("2"), QStringLiteral("Bình"), QStringLiteral("200")},
                                      {QString(), QStringLiteral("Tổng cộng"), QStringLiteral("300")}});
        grid.summary = bySummary;
        QTemporaryDir dir;
        clsReport cls;
        const Built b = build(cls, writeOptions(dir, nullptr), &grid, {}, !bySummary);
        // Rows are indexed from 0, so with three of them detailRow(2) is the total row.
        ASSERT_EQ(b.def().detailRowCount(), 3u);
        // D1 to D3 are the cells of the three columns. The first row is checked as well, so a
        // report printed bold throughout would fail.
        for (const char *name : {"D1", "D2", "D3"}) {
            EXPECT_FALSE(item(b.def().detailRow(0), QLatin1String(name))->font.bold) << name;
            EXPECT_TRUE(item(b.def().detailRow(2), QLatin1String(name))->font.bold) << name;
        }
    }
}
