// A list report reads its grid's cells in place while it is built and keeps only what prints: it prints, page by
// page and in its PDF, exactly what the report built from a whole copy of the same grid prints.
#include <QProcess>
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

constexpr int kGreen = 12648384;
constexpr int kGrey = 14737632;

// A receipt list across a few pages: a group row spanning the columns before every 25 receipts, names split into
// family part and given name, a check-box column, amounts, coloured and bold cells, hidden rows, a total row.
void receipts(grid::SheetModel &m)
{
    m.AddColumn(QStringLiteral("STT"), QStringLiteral("STT"), grid::HeaderCentre, grid::AlignCentre, -1, 40);
    m.AddColumn(QStringLiteral("SOPHIEU"), QStringLiteral("Số phiếu"), grid::HeaderCentre, grid::AlignLeft, -1, 70);
    m.AddColumn(QStringLiteral("HOTEN"), QStringLiteral("Họ và tên"), grid::HeaderCentre, grid::AlignLeft, -1, 170);
    m.AddColumn(QStringLiteral("GIOITINH"), QStringLiteral("Giới tính"), grid::HeaderCentre, grid::AlignCentre, -1, 60,
                true, {}, grid::SortText, grid::EditCheck);
    m.AddColumn(QStringLiteral("MAHS"), QStringLiteral("Mã HS"), grid::HeaderCentre, grid::AlignLeft, -1, 70, false);
    m.AddColumn(QStringLiteral("HOCPHI"), QStringLiteral("Học phí"), grid::HeaderCentre, grid::AlignRight, -1, 90);
    m.AddColumn(QStringLiteral("GHICHU"), QStringLiteral("Ghi chú"), grid::HeaderCentre, grid::AlignLeft, -1, 120);
    const QStringList names = {QStringLiteral("Nguyễn Văn An"), QStringLiteral("Trần Thị Bình"),
                               QStringLiteral("Lê Minh Cường"), QStringLiteral("Phạm Thu Hà")};
    for (int i = 1; i <= 240; ++i) {
        if (i % 25 == 1) {
            const int group = m.AddRow();
            m.setCellText(group, 2, QStringLiteral("Lớp %1A").arg(1 + i / 25));
            m.setCellExtraIcon(group, 2, 1000 + 105);  // across the columns, without inner borders
            m.setCellBackColor(group, 2, kGrey);
        }
        const int r = m.AddRow();
        m.setCellText(r, 1, QString::number(i));
        m.setCellText(r, 2, QStringLiteral("PT%1").arg(i, 5, 10, QLatin1Char('0')));
        m.setCellText(r, 3, names.at(i % names.size()));
        m.setCellText(r, 4, i % 2 ? QStringLiteral("1") : QStringLiteral("0"));
        m.setCellText(r, 5, QStringLiteral("HS%1").arg(i));
        m.setCellText(r, 6, i % 9 == 0 ? QStringLiteral("0") : QStringLiteral("1 500 000"));
        if (i % 7 == 0)
            m.setCellText(r, 7, QStringLiteral("Nộp thay cho anh chị em cùng trường, lớp %1").arg(i));
        if (i % 11 == 0)
            m.setCellBackColor(r, 6, kGreen);
        if (i % 13 == 0) {
            QFont bold = m.CellFont(r, 3);
            bold.setBold(true);
            m.setCellFont(r, 3, bold);
        }
        if (i % 37 == 0)
            m.setRowVisible(r, false);
    }
    const int total = m.AddRow();
    m.setCellText(total, 3, QStringLiteral("Tổng cộng"));
    m.setCellText(total, 6, QStringLiteral("330 000 000"));
    m.setSummary(true);
}

// Second lines under the texts (INSUB), an auto-numbered first column with hidden rows counted by the statistics.
void secondLines(grid::SheetModel &m)
{
    m.AddColumn(QStringLiteral("STT"), QStringLiteral("TT"), grid::HeaderCentre, grid::AlignCentre, -1, 40);
    m.AddColumn(QStringLiteral("TEN"), QStringLiteral("Tên"), grid::HeaderCentre, grid::AlignLeft, -1, 200);
    m.AddColumn(QStringLiteral("SOTIEN"), QStringLiteral("Số tiền"), grid::HeaderCentre, grid::AlignRight, -1, 90);
    m.setTag(QStringLiteral("INSUB"));
    m.setAutoNumber(true);
    for (int i = 1; i <= 150; ++i) {
        const int r = m.AddRow();
        m.setCellText(r, 2, QStringLiteral("Khoản thu %1").arg(i));
        if (i % 3 == 0)
            m.setCellSubText(r, 2, QStringLiteral("kỳ %1").arg(i % 4 + 1));
        m.setCellText(r, 3, QStringLiteral("%1 000").arg(i * 5));
        if (i % 10 == 0)
            m.setRowVisible(r, false);
    }
}

// The big list's options with a note column on a paper as wide as the table.
void noteColumnOnItsOwnPaper(grid::ReportLayoutOptions &o)
{
    bigListOptions(o);
    o.Rep_GhiChu = true;
    o.layRep_VuaTrang = false;
}

struct Case
{
    const char *name;
    void (*fill)(grid::SheetModel &);
    void (*options)(grid::ReportLayoutOptions &);
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class GridInPlace : public ::testing::TestWithParam<Case>
{
protected:
    // The report built from the grid as the program builds it, and the one built from a whole copy of the grid.
    void build()
    {
        GetParam().fill(model);
        layout = writeOptions(dir, GetParam().options);
        cls.set_DonVi(QStringLiteral("Trường Tiểu học Kim Đồng"));
        cls.set_CuoiBC(QStringLiteral("Hà Nội, ngày 5 tháng 9 năm 2024"));
        bool coSum = false;
        inPlace = cls.GetTemplateReport(layout, &model, QStringLiteral("Tháng 3 năm 2026"), {}, {}, {}, {}, false, {},
                                        {}, {}, {}, {}, {}, &coSum);
        const GridSnapshot copy = snapshotOf(model);
        TemplateReportTexts texts;
        texts.rptHeaderCenter = QStringLiteral("Tháng 3 năm 2026");
        bool copySum = false;
        copied = cls.GetTemplateReport(layout, &copy, texts, copySum);
        EXPECT_EQ(coSum, copySum);
    }

    grid::SheetModel model;
    QTemporaryDir dir;
    QString layout;
    clsReport cls;
    std::unique_ptr<Report> inPlace;
    std::unique_ptr<Report> copied;
};

void expectSameItem(const PlacedItem &a, const PlacedItem &b)
{
    EXPECT_EQ(a.section, b.section);
    EXPECT_EQ(a.detailRow, b.detailRow);
    EXPECT_EQ(a.item.name, b.item.name);
    EXPECT_EQ(a.item.text, b.item.text);
    EXPECT_EQ(a.item.rect, b.item.rect);
    EXPECT_EQ(a.item.font, b.item.font);
    EXPECT_EQ(a.item.backColor, b.item.backColor);
    EXPECT_EQ(a.item.borders, b.item.borders);
    EXPECT_EQ(a.item.align, b.item.align);
    EXPECT_EQ(a.item.insetRight, b.item.insetRight);
    EXPECT_EQ(a.item.visible, b.item.visible);
}

QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Every page laid out alone, as the PDF and the preview take them, holds the items of that page of the copy's
// report laid out whole: the same group rows, totals, page numbers and signatures in the same places.
TEST_P(GridInPlace, PagesLaidOutOneAtATimeAreThoseOfTheWholeCopy)
{
    build();
    ASSERT_TRUE(inPlace && copied);
    ASSERT_EQ(inPlace->definition().detailRowCount(), copied->definition().detailRowCount());
    const ReportPages &whole = copied->pages();
    const int count = inPlace->pageCount();
    ASSERT_EQ(count, whole.pageCount());
    ASSERT_GE(count, 2);
    for (int page = 1; page <= count; ++page) {
        SCOPED_TRACE(page);
        const LayoutPage laid = inPlace->layoutPage(page);
        const LayoutPage &expected = whole.pages[size_t(page - 1)];
        ASSERT_EQ(laid.items.size(), expected.items.size());
        for (size_t i = 0; i < laid.items.size(); ++i) {
            SCOPED_TRACE(i);
            expectSameItem(laid.items[i], expected.items[i]);
        }
    }
}

// Written to a PDF, the two reports read back as the same pages of text.
TEST_P(GridInPlace, ThePdfReadsPageForPageAsTheCopys)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    build();
    ASSERT_TRUE(inPlace && copied);
    const QString a = dir.filePath(QStringLiteral("inplace.pdf"));
    const QString b = dir.filePath(QStringLiteral("copied.pdf"));
    int written = 0;
    ASSERT_TRUE(inPlace->writePdf(a, [&written](int page, int) {
                           written = page;
                           return true;
                       }).ok());
    ASSERT_TRUE(copied->writePdf(b).ok());
    const QStringList args = {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    const QStringList pagesA = runTool(pdftotext, args + QStringList {a, QStringLiteral("-")}).split(QLatin1Char('\f'));
    const QStringList pagesB = runTool(pdftotext, args + QStringList {b, QStringLiteral("-")}).split(QLatin1Char('\f'));
    ASSERT_GT(pagesA.size(), 2);
    EXPECT_EQ(pagesA.size() - 1, written);  // pdftotext ends every page with a form feed
    ASSERT_EQ(pagesA.size(), pagesB.size());
    for (qsizetype i = 0; i < pagesA.size(); ++i)
        EXPECT_EQ(pagesA.at(i), pagesB.at(i)) << "page " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Lists, GridInPlace,
                         ::testing::Values(Case {"Receipts", receipts, nullptr},
                                           Case {"ReceiptsWithStatistics", receipts, bigListOptions},
                                           Case {"ReceiptsWithNoteColumn", receipts, noteColumnOnItsOwnPaper},
                                           Case {"SecondLinesAutoNumbered", secondLines, bigListOptions}),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });
