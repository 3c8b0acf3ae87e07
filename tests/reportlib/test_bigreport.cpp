// Paper and margins of list reports, and a list at school scale printed to a PDF and read back as text.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "grid/sheetmodel.h"
#include "reportlib/engine/reportlayout.h"
#include "tests/reportlib/biglist.h"
#include "tests/reportlib/gridbuilder.h"

using namespace report;
using namespace reporttest;

namespace {

// Margins of 15 mm left, 25 right, 12 top and 18 bottom.
void oddMargins(grid::ReportLayoutOptions &o)
{
    o.Giay_Trai = 15;
    o.Giay_Phai = 25;
    o.Giay_Tren = 12;
    o.Giay_Duoi = 18;
}

GridSnapshot threeColumns()
{
    return makeGrid({{QStringLiteral("A"), QStringLiteral("a"), 100},
                     {QStringLiteral("B"), QStringLiteral("b"), 150},
                     {QStringLiteral("C"), QStringLiteral("c"), 200}},
                    {{QStringLiteral("x")}});
}

} // namespace

TEST(ListReportPaper, PrintWidthFollowsPaperCodeAndMargins)
{
    QTemporaryDir dir;
    clsReport cls;
    const GridSnapshot grid = threeColumns();
    const struct
    {
        const char *code;
        double paperWidth, paperHeight;
        bool landscape;
    } cases[] = {
        {"90", 11907, 16839.9, false},  // (210 - 40) x 56.7 = 9639
        {"91", 16839.9, 11907, true},   // (297 - 40) x 56.7 = 14571.9
        {"80", 16839.9, 23814, false},  // (297 - 40) x 56.7
        {"81", 23814, 16839.9, true},   // (420 - 40) x 56.7 = 21546
        {"85", 11907, 16839.9, false},  // unknown: the design's A4 portrait stays
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const Built b = build(cls, writeOptions(dir, [&c](grid::ReportLayoutOptions &o) {
                                  oddMargins(o);
                                  o.Giay_loai = QLatin1String(c.code);
                              }),
                              &grid);
        const PageSetup &page = b.def().page;
        EXPECT_NEAR(page.paperSize.width(), c.paperWidth, 0.01);
        EXPECT_NEAR(page.paperSize.height(), c.paperHeight, 0.01);
        EXPECT_EQ(page.landscape, c.landscape);
        EXPECT_NEAR(page.margins.left(), 15 * 56.7, 0.01);
        EXPECT_NEAR(page.margins.right(), 25 * 56.7, 0.01);
        EXPECT_NEAR(page.margins.top(), 12 * 56.7, 0.01);
        EXPECT_NEAR(page.margins.bottom(), 18 * 56.7, 0.01);
        const double pw = c.paperWidth - 40 * 56.7;
        EXPECT_NEAR(page.printWidth(), pw, 0.01);
        // The stretched table ends at the print width.
        EXPECT_NEAR(item(b.def().columnHeader, QStringLiteral("H3"))->rect.right(), pw, 0.01);
        EXPECT_NEAR(item(b.def().detailRow(0), QStringLiteral("D3"))->rect.right(), pw, 0.01);
    }
}

TEST(ListReportPaper, CustomPaperAddsTheMarginsToTheTable)
{
    QTemporaryDir dir;
    clsReport cls;
    const GridSnapshot grid = threeColumns();
    const struct
    {
        double left, right;
        double paperWidth;
    } cases[] = {
        {10, 10, 7884},    // 6750 + 20 x 56.7
        {20, 5, 8167.5},   // 6750 + 25 x 56.7
        {0, 0, 6750},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.left);
        const Built b = build(cls, writeOptions(dir, [&c](grid::ReportLayoutOptions &o) {
                                  o.layRep_VuaTrang = false;
                                  o.Giay_Trai = c.left;
                                  o.Giay_Phai = c.right;
                              }),
                              &grid);
        const PageSetup &page = b.def().page;
        EXPECT_NEAR(page.paperSize.width(), c.paperWidth, 0.01);
        EXPECT_NEAR(page.margins.left(), c.left * 56.7, 0.01);
        EXPECT_NEAR(page.printWidth(), 6750, 0.01);
        // Columns keep their pixel widths (15 twips each).
        EXPECT_NEAR(item(b.def().detailRow(0), QStringLiteral("D2"))->rect.left(), 1500, 0.01);
        EXPECT_NEAR(item(b.def().detailRow(0), QStringLiteral("D3"))->rect.right(), 6750, 0.01);
    }
}

namespace {

QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Page text with its line breaks and spaces folded, composed form, so that wrapped lines and combining marks
// compare as typed.
QString flat(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C).simplified();
}

QStringList nonEmptyLines(const QString &text)
{
    QStringList out;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            out << line.trimmed();
    }
    return out;
}

} // namespace

// 5,000 students on A4: the letterhead on the first page, the column headers on every page, page numbers, the
// signers and the statistics line after the last row. Read back from the PDF with pdftotext.
TEST(BigListPdf, FiveThousandRowsPrintOnNumberedPages)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";

    grid::SheetModel model;
    fillBigList(model, 5000);
    QTemporaryDir dir;
    const QString layout = writeOptions(dir, bigListOptions);
    clsReport cls;
    cls.set_DonViCapTren(QStringLiteral("Phòng GD&ĐT Quận Ba Đình"));
    cls.set_DonVi(QStringLiteral("Trường Tiểu học Kim Đồng"));
    cls.set_DiaChi(QStringLiteral("Số 1 phố Kim Mã"));
    cls.set_CuoiBC(QStringLiteral("Hà Nội, ngày 5 tháng 9 năm 2024"));
    bool coSum = false;
    const auto report = cls.GetTemplateReport(layout, &model, QStringLiteral("Năm học 2024 - 2025"), {}, {},
                                              QStringLiteral("Người lập biểu kiểm tra lại số liệu."), {}, false, {}, {},
                                              {}, {}, {}, {}, &coSum);
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(coSum);
    ASSERT_EQ(report->definition().detailRowCount(), 4991u);  // 4,990 shown students and the total row
    const int pageCount = report->pages().pageCount();
    ASSERT_GE(pageCount, 50);

    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    const QString pdf = (folder.isEmpty() ? dir.path() : folder) + QStringLiteral("/reportlib_biglist.pdf");
    ASSERT_TRUE(report->writePdf(pdf).ok());

    const QString text = runTool(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    ASSERT_EQ(pages.size(), pageCount);

    const QString first = flat(pages.first());
    for (const char *expected : {"PHÒNG GD&ĐT QUẬN BA ĐÌNH", "TRƯỜNG TIỂU HỌC KIM ĐỒNG", "CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM",
                                 "Độc lập - Tự do - Hạnh phúc", "Hà Nội, ngày 5 tháng 9 năm 2024",
                                 "DANH SÁCH HỌC SINH NỘP HỌC PHÍ", "Năm học 2024 - 2025", "HS00001"})
        EXPECT_TRUE(first.contains(flat(QString::fromUtf8(expected)))) << expected;

    for (int i = 0; i < pageCount; ++i) {
        SCOPED_TRACE(i + 1);
        const QString page = flat(pages.at(i));
        for (const char *header : {"STT", "Mã HS", "Họ và tên", "Giới tính", "Lớp", "Học phí", "Đã nộp"})
            EXPECT_TRUE(page.contains(flat(QString::fromUtf8(header)))) << header;
        // The page number, digits only, is the page footer's one text, alone on the page's last line.
        const QStringList lines = nonEmptyLines(pages.at(i));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last(), QString::number(i + 1));
        if (i > 0) {
            EXPECT_FALSE(page.contains(QStringLiteral("CỘNG HÒA"))) << "letterhead repeated";
        }
        if (i < pageCount - 1) {
            EXPECT_FALSE(page.contains(QStringLiteral("Người lập"))) << "signers before the end";
        }
    }

    const QString last = flat(pages.last());
    for (const char *expected : {"Tổng cộng", "Tổng số: 5000 học sinh, in 4990, ẩn 10.",
                                 "Người lập biểu kiểm tra lại số liệu.", "Người lập", "HIỆU TRƯỞNG", "Trần Văn Lập",
                                 "Phạm Thị Hạnh"})
        EXPECT_TRUE(last.contains(flat(QString::fromUtf8(expected)))) << expected;
    // Every shown student prints once, in order, across the page breaks; hidden ones do not print.
    QStringList expectedCodes;
    for (int i = 1; i <= 5000; ++i) {
        if (i % 500 != 0)
            expectedCodes << QStringLiteral("HS%1").arg(i, 5, 10, QLatin1Char('0'));
    }
    QStringList printedCodes;
    static const QRegularExpression code(QStringLiteral("\\bHS\\d{5}\\b"));
    for (auto it = code.globalMatch(text); it.hasNext();)
        printedCodes << it.next().captured();
    EXPECT_EQ(printedCodes, expectedCodes);

    if (!folder.isEmpty()) {
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (!pdftoppm.isEmpty()) {
            const QString prefix = folder + QStringLiteral("/reportlib_biglist_page2");
            QProcess p;
            p.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), QStringLiteral("-f"),
                               QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"), QStringLiteral("-singlefile"),
                               pdf, prefix});
            EXPECT_TRUE(p.waitForFinished(120000));
            EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral(".png")));
        }
    }
}

// The same list laid out a page at a time, as the preview and the PDF take it, without keeping its pages: as many
// pages as the whole layout, each page as it is there, the last student and the total row on the last pages.
TEST(BigListPdf, ALongListLaidOutPageByPageEndsWithItsLastRowsOnItsLastPages)
{
    grid::SheetModel model;
    fillBigList(model, 5000);
    QTemporaryDir dir;
    const QString layout = writeOptions(dir, bigListOptions);
    clsReport cls;
    const auto build = [&] {
        bool coSum = false;
        return cls.GetTemplateReport(layout, &model, {}, {}, {}, {}, {}, false, {}, {}, {}, {}, {}, {}, &coSum);
    };
    const auto streamed = build();
    const auto kept = build();
    const int count = streamed->pageCount();
    ASSERT_EQ(count, kept->pages().pageCount());
    ASSERT_GE(count, 50);
    const size_t rows = streamed->definition().detailRowCount();
    ASSERT_EQ(rows, 4991u);

    for (const int page : {1, count / 2, count - 1, count}) {
        SCOPED_TRACE(page);
        const LayoutPage laid = streamed->layoutPage(page);
        const LayoutPage &whole = kept->pages().pages[size_t(page - 1)];
        EXPECT_EQ(laid.number, page);
        ASSERT_EQ(laid.items.size(), whole.items.size());
        for (size_t i = 0; i < laid.items.size(); ++i) {
            EXPECT_EQ(laid.items[i].item.name, whole.items[i].item.name) << i;
            EXPECT_EQ(laid.items[i].item.text, whole.items[i].item.text) << i;
            EXPECT_EQ(laid.items[i].item.rect, whole.items[i].item.rect) << i;
        }
    }
    // The last student and the total row print on the last pages; the signatures may take the last one alone.
    const auto rowText = [&](size_t row, const QString &name) {
        for (const int page : {count - 1, count}) {
            for (const PlacedItem &placed : streamed->layoutPage(page).items) {
                if (placed.section == SectionKind::Detail && size_t(placed.detailRow) == row && placed.item.name == name)
                    return placed.item.text;
            }
        }
        return QString();
    };
    EXPECT_EQ(rowText(rows - 1, QStringLiteral("D3")), QStringLiteral("Tổng cộng"));
    EXPECT_EQ(rowText(rows - 2, QStringLiteral("D2")), QStringLiteral("HS04999"));
    EXPECT_TRUE(streamed->layoutPage(count + 1).items.empty());
}
