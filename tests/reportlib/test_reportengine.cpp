#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QFile>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTemporaryDir>

#include <limits>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "reportlib/engine/report.h"
#include "reportlib/engine/reportlayout.h"
#include "reportlib/engine/reportrenderer.h"
#include "reportlib/engine/textmeasurer.h"
#include "tests/reportlib/fixedmeasurer.h"

using namespace report;

namespace {

ReportItem label(const QString &name, QRectF rect, const QString &text = {})
{
    ReportItem item;
    item.name = name;
    item.rect = rect;
    item.text = text.isEmpty() ? name : text;
    return item;
}

Section section(double height, std::vector<ReportItem> items = {})
{
    Section s;
    s.height = height;
    s.items = std::move(items);
    return s;
}

// Paper 10000 x 8000 twips with 500 twips margins: page header 300, page footer 400, so rows go from 800 to 7100.
ReportDefinition smallReport(int rows, double rowHeight = 1000)
{
    ReportDefinition def;
    def.page.paperCode.clear();
    def.page.paperSize = QSizeF(10000, 8000);
    def.page.margins = QMarginsF(500, 500, 500, 500);
    def.pageHeader = section(300, {label(QStringLiteral("PH"), QRectF(0, 0, 2000, 300))});
    ReportItem number = label(QStringLiteral("PN"), QRectF(0, 0, 1000, 300));
    number.token = PageToken::PageNumber;
    ReportItem count = label(QStringLiteral("PC"), QRectF(1000, 0, 1000, 300));
    count.token = PageToken::PageCount;
    def.pageFooter = section(400, {number, count});
    def.reportHeader = section(1000, {label(QStringLiteral("RH"), QRectF(0, 0, 9000, 1000))});
    def.columnHeader = section(500, {label(QStringLiteral("CH"), QRectF(0, 0, 9000, 500))});
    def.columnHeader.repeatOnEveryPage = true;
    for (int r = 0; r < rows; ++r)
        def.detailRows.push_back(section(rowHeight, {label(QStringLiteral("R"), QRectF(100, 0, 3000, rowHeight),
                                                           QStringLiteral("row %1").arg(r))}));
    def.reportFooter = section(800, {label(QStringLiteral("RF"), QRectF(0, 0, 9000, 800))});
    return def;
}

struct Placed
{
    int page;
    double top;
    QString text;
};

std::vector<Placed> placed(const ReportPages &pages, const QString &name)
{
    std::vector<Placed> out;
    for (const LayoutPage &page : pages.pages) {
        for (const PlacedItem &p : page.items) {
            if (p.item.name == name)
                out.push_back({page.number, p.item.rect.top(), p.item.text});
        }
    }
    return out;
}

} // namespace

TEST(ReportLayout, RowsFlowOntoNewPagesUnderRepeatedColumnHeaders)
{
    const FixedMeasurer m;
    const ReportPages pages = layoutReport(smallReport(10), m);
    ASSERT_EQ(pages.pageCount(), 3);

    // Page 1: report header at the top of the content, the column header under it, four rows.
    const auto rh = placed(pages, QStringLiteral("RH"));
    ASSERT_EQ(rh.size(), 1u);
    EXPECT_EQ(rh[0].page, 1);
    EXPECT_DOUBLE_EQ(rh[0].top, 800);
    const auto ch = placed(pages, QStringLiteral("CH"));
    ASSERT_EQ(ch.size(), 3u);
    EXPECT_DOUBLE_EQ(ch[0].top, 1800);
    EXPECT_DOUBLE_EQ(ch[1].top, 800);
    EXPECT_EQ(ch[2].page, 3);

    const auto rows = placed(pages, QStringLiteral("R"));
    ASSERT_EQ(rows.size(), 10u);
    const struct
    {
        int row, page;
        double top;
    } expected[] = {{0, 1, 2300}, {3, 1, 5300}, {4, 2, 1300}, {8, 2, 5300}, {9, 3, 1300}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.row);
        EXPECT_EQ(rows[size_t(e.row)].page, e.page);
        EXPECT_DOUBLE_EQ(rows[size_t(e.row)].top, e.top);
        EXPECT_EQ(rows[size_t(e.row)].text, QStringLiteral("row %1").arg(e.row));
    }

    // The footer follows the last row; page furniture sits on every page, numbered.
    const auto rf = placed(pages, QStringLiteral("RF"));
    ASSERT_EQ(rf.size(), 1u);
    EXPECT_EQ(rf[0].page, 3);
    EXPECT_DOUBLE_EQ(rf[0].top, 2300);
    const auto numbers = placed(pages, QStringLiteral("PN"));
    const auto counts = placed(pages, QStringLiteral("PC"));
    ASSERT_EQ(numbers.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(numbers[size_t(i)].text, QString::number(i + 1));
        EXPECT_DOUBLE_EQ(numbers[size_t(i)].top, 7100);
        EXPECT_EQ(counts[size_t(i)].text, QStringLiteral("3"));
        EXPECT_DOUBLE_EQ(placed(pages, QStringLiteral("PH"))[size_t(i)].top, 500);
    }
    // x counts from the left margin.
    EXPECT_DOUBLE_EQ(pages.pages[0].find(QStringLiteral("R"))->item.rect.left(), 600);
}

TEST(ReportLayout, ColumnHeaderPrintsOnceWhenNotRepeated)
{
    ReportDefinition def = smallReport(10);
    def.columnHeader.repeatOnEveryPage = false;
    const ReportPages pages = layoutReport(def, FixedMeasurer());
    EXPECT_EQ(placed(pages, QStringLiteral("CH")).size(), 1u);
    // Without the header, page 2 starts its rows at the top of the content.
    EXPECT_DOUBLE_EQ(placed(pages, QStringLiteral("R"))[4].top, 800);
}

TEST(ReportLayout, ColumnHeaderMovesWithTheFirstRow)
{
    // A report header of 5500 leaves room for the column header (500) but not for the first row with it.
    ReportDefinition def = smallReport(1);
    def.reportHeader.height = 5500;
    const ReportPages pages = layoutReport(def, FixedMeasurer());
    ASSERT_EQ(pages.pageCount(), 2);
    EXPECT_EQ(placed(pages, QStringLiteral("CH"))[0].page, 2);
    EXPECT_DOUBLE_EQ(placed(pages, QStringLiteral("R"))[0].top, 1300);
}

TEST(ReportLayout, NoRowsPrintsHeadersAndFurniture)
{
    const ReportPages pages = layoutReport(smallReport(0), FixedMeasurer());
    ASSERT_EQ(pages.pageCount(), 1);
    EXPECT_NE(pages.pages[0].find(QStringLiteral("CH")), nullptr);
    EXPECT_DOUBLE_EQ(placed(pages, QStringLiteral("RF"))[0].top, 2300);
}

TEST(ReportLayout, FooterThatDoesNotFitMovesAndTallFooterSplits)
{
    ReportDefinition def = smallReport(10);
    def.reportFooter = section(6000, {label(QStringLiteral("RF"), QRectF(0, 0, 9000, 6000))});
    ReportPages pages = layoutReport(def, FixedMeasurer());
    ASSERT_EQ(pages.pageCount(), 4);
    EXPECT_EQ(placed(pages, QStringLiteral("RF"))[0].page, 4);
    EXPECT_DOUBLE_EQ(placed(pages, QStringLiteral("RF"))[0].top, 800);

    // Taller than a page (6300 of content): the footer breaks between its items.
    def = smallReport(0);
    def.reportFooter = section(9000, {label(QStringLiteral("A"), QRectF(0, 0, 9000, 500)),
                                      label(QStringLiteral("B"), QRectF(0, 4000, 9000, 500)),
                                      label(QStringLiteral("C"), QRectF(0, 8000, 9000, 500))});
    pages = layoutReport(def, FixedMeasurer());
    ASSERT_EQ(pages.pageCount(), 2);
    EXPECT_EQ(placed(pages, QStringLiteral("A"))[0].page, 1);
    EXPECT_DOUBLE_EQ(placed(pages, QStringLiteral("A"))[0].top, 2300);
    EXPECT_EQ(placed(pages, QStringLiteral("B"))[0].page, 1);
    EXPECT_DOUBLE_EQ(placed(pages, QStringLiteral("B"))[0].top, 6300);
    EXPECT_EQ(placed(pages, QStringLiteral("C"))[0].page, 2);
    EXPECT_DOUBLE_EQ(placed(pages, QStringLiteral("C"))[0].top, 800);
}

TEST(ReportLayout, GrowingTextAndEqualHeights)
{
    const FixedMeasurer m;
    Section row = section(300);
    row.equalHeights = true;
    ReportItem wide = label(QStringLiteral("W"), QRectF(0, 0, 1060, 300), QString(30, QLatin1Char('x')));
    wide.canGrow = true;  // 3000 twips of text in 1000 of room: three lines of 250
    row.add(wide);
    row.add(label(QStringLiteral("N"), QRectF(1060, 0, 1000, 300), QStringLiteral("n")));
    ReportItem hidden = label(QStringLiteral("H"), QRectF(0, 0, 100, 5000));
    hidden.visible = false;
    row.add(hidden);
    const Section s = resolveSection(row, m);
    EXPECT_DOUBLE_EQ(s.items[0].rect.height(), 3 * 250 + 2 * kTextPadding);
    EXPECT_DOUBLE_EQ(s.items[1].rect.height(), s.items[0].rect.height());
    EXPECT_DOUBLE_EQ(s.height, s.items[0].rect.height());

    // An upright text grows to its length.
    Section header = section(300);
    ReportItem turned = label(QStringLiteral("T"), QRectF(0, 0, 300, 300), QStringLiteral("abcdef"));
    turned.rotation = 90;
    turned.canGrow = true;
    header.add(turned);
    EXPECT_DOUBLE_EQ(resolveSection(header, m).height, 600 + 2 * kTextPadding);
}

TEST(ReportLayout, HiddenItemsAndSectionsAreLeftOut)
{
    ReportDefinition def = smallReport(2);
    def.detailRows[0].items[0].visible = false;
    def.reportFooter.visible = false;
    const ReportPages pages = layoutReport(def, FixedMeasurer());
    EXPECT_EQ(placed(pages, QStringLiteral("R")).size(), 1u);
    EXPECT_TRUE(placed(pages, QStringLiteral("RF")).empty());
    // The hidden item's row still takes its place.
    EXPECT_DOUBLE_EQ(placed(pages, QStringLiteral("R"))[0].top, 3300);
}

TEST(ReportLayout, LegacyFontsAloneTakeConvertedText)
{
    ReportDefinition def = smallReport(0);
    ReportItem vni = label(QStringLiteral("V"), QRectF(0, 0, 1000, 300), QStringLiteral("Việt"));
    vni.font.family = QStringLiteral("VNI-Times");
    ReportItem abc = vni;
    abc.name = QStringLiteral("A");
    abc.font.family = QStringLiteral(".VnTime");
    ReportItem plain = vni;
    plain.name = QStringLiteral("U");
    plain.font.family = QStringLiteral("Times New Roman");
    def.reportHeader.items = {vni, abc, plain};
    const ReportPages pages = layoutReport(def, FixedMeasurer(), [](LegacyEncoding e, const QString &text) -> QString {
        return (e == LegacyEncoding::Vni ? QStringLiteral("vni:") : QStringLiteral("abc:")) + text;
    });
    EXPECT_EQ(pages.pages[0].find(QStringLiteral("V"))->item.text, QStringLiteral("vni:Việt"));
    EXPECT_EQ(pages.pages[0].find(QStringLiteral("A"))->item.text, QStringLiteral("abc:Việt"));
    EXPECT_EQ(pages.pages[0].find(QStringLiteral("U"))->item.text, QStringLiteral("Việt"));
}

TEST(PaperCodes, SetSizeAndOrientation)
{
    const struct
    {
        const char *code;
        double width, height;
        bool landscape;
    } cases[] = {
        {"90", 11907, 16839.9, false},
        {"91", 16839.9, 11907, true},
        {"80", 16839.9, 23814, false},
        {"81", 23814, 16839.9, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        PageSetup page;
        EXPECT_TRUE(applyPaperCode(page, QLatin1String(c.code)));
        EXPECT_NEAR(page.paperSize.width(), c.width, 0.01);
        EXPECT_NEAR(page.paperSize.height(), c.height, 0.01);
        EXPECT_EQ(page.landscape, c.landscape);
        EXPECT_EQ(pageLayoutOf(page).orientation(), c.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    // "91" with margins of 10 mm: (297 - 20) x 56.7.
    PageSetup page;
    applyPaperCode(page, QStringLiteral("91"));
    EXPECT_NEAR(page.printWidth(), 15705.9, 0.01);
    // Any other code leaves paper and orientation alone.
    PageSetup other;
    applyPaperCode(other, QStringLiteral("91"));
    EXPECT_FALSE(applyPaperCode(other, QStringLiteral("85")));
    EXPECT_TRUE(other.landscape);
    EXPECT_EQ(other.paperCode, QStringLiteral("91"));
}

TEST(ReportRender, PaintsItemsAtTheirTwipPositions)
{
    ReportDefinition def = smallReport(0);
    ReportItem box;
    box.kind = ItemKind::Box;
    box.name = QStringLiteral("B");
    box.rect = QRectF(1000, 0, 2000, 1000);
    box.backColor = QColor(Qt::black);
    def.reportHeader.items = {box};
    const ReportPages pages = layoutReport(def, FixedMeasurer());
    // 144 dpi: one pixel per 10 twips. The box covers x 1500..3500, y 800..1800 twips on the paper.
    const QImage image = renderPageImage(pages, 0, 144);
    ASSERT_EQ(image.size(), QSize(1000, 800));
    EXPECT_EQ(QColor(image.pixel(250, 130)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(140, 130)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(250, 190)), QColor(Qt::white));
    EXPECT_TRUE(renderPageImage(pages, 1, 144).isNull());
}

// Sizes from a stored layout may lie far outside what a page holds; they reach ints only within bounds.
TEST(ReportRender, OutsizedFontsAndPagesStayWithinBounds)
{
    const QtTextMeasurer measurer;
    ReportFont font;
    font.family = QStringLiteral("Liberation Sans");
    font.size = 400;
    const double large = measurer.lineHeight(font);
    for (double size : {1e9, 1e300, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(size);
        font.size = size;
        EXPECT_GE(measurer.lineHeight(font), large);
    }
    font.size = std::numeric_limits<double>::quiet_NaN();
    EXPECT_GT(measurer.lineHeight(font), 0);

    static int warnings = 0;
    warnings = 0;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            ++warnings;
    });
    ReportPages pages = layoutReport(smallReport(0), FixedMeasurer());
    for (const QSizeF &paper : {QSizeF(1e12, 8000), QSizeF(8000, 1e300), QSizeF(-5, 8000)}) {
        pages.page.paperSize = paper;
        EXPECT_TRUE(renderPageImage(pages, 0, 144).isNull());
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, 0);
}

TEST(ReportRender, WritesPdfAndReportsAnUnwritablePath)
{
    QTemporaryDir dir;
    const Report report(smallReport(12));
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    ASSERT_TRUE(report.writePdf(path).ok());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));

    const core::Status failed = report.writePdf(dir.filePath(QStringLiteral("missing/r.pdf")));
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(failed.error().message.isEmpty());
}

namespace {

// FixedMeasurer that counts the texts it measures.
class CountingMeasurer final : public TextMeasurer
{
public:
    double lineHeight(const ReportFont &font) const override { return m_fixed.lineHeight(font); }
    double textWidth(const QString &text, const ReportFont &font) const override
    {
        return m_fixed.textWidth(text, font);
    }
    double textHeight(const QString &text, const ReportFont &font, double width, bool wordWrap) const override
    {
        ++measured;
        return m_fixed.textHeight(text, font, width, wordWrap);
    }
    mutable int measured = 0;

private:
    FixedMeasurer m_fixed;
};

// Rows of equal heights whose growing text takes 1, 2, 3 or 4 lines of 250 twips, beside a fixed cell.
ReportDefinition growingRows(int rows)
{
    ReportDefinition def = smallReport(0);
    for (int r = 0; r < rows; ++r) {
        Section row = section(300);
        row.equalHeights = true;
        ReportItem text = label(QStringLiteral("W"), QRectF(0, 0, 1060, 300), QString(1 + (r % 4) * 10, QLatin1Char('x')));
        text.canGrow = true;
        row.add(text);
        row.add(label(QStringLiteral("N"), QRectF(1060, 0, 1000, 300), QStringLiteral("n%1").arg(r)));
        def.detailRows.push_back(row);
    }
    return def;
}

} // namespace

// The pages come one at a time; each growing row is measured once (while the pages are counted) and printed at
// the height that measure gives, on every page the page count of the whole report.
TEST(ReportLayout, RowsAreMeasuredOnceAndPrintAtTheirMeasuredHeights)
{
    for (const int rows : {0, 1, 7, 40}) {
        SCOPED_TRACE(rows);
        const ReportDefinition def = growingRows(rows);
        const CountingMeasurer counting;
        PageStream stream(def, counting);
        const int count = stream.pageCount();
        EXPECT_EQ(counting.measured, rows);
        std::vector<int> numbers;
        int printedRows = 0;
        const FixedMeasurer fixed;
        EXPECT_TRUE(stream.run([&](LayoutPage &&page) {
            numbers.push_back(page.number);
            for (const PlacedItem &p : page.items) {
                if (p.item.name == QLatin1String("PC"))
                    EXPECT_EQ(p.item.text, QString::number(count));
                if (p.section != SectionKind::Detail)
                    continue;
                const Section alone = resolveSection(def.detailRows[size_t(p.detailRow)], fixed);
                EXPECT_DOUBLE_EQ(p.item.rect.height(), alone.items[0].rect.height()) << "row " << p.detailRow;
                printedRows += p.item.name == QLatin1String("W") ? 1 : 0;
            }
            return true;
        }));
        EXPECT_EQ(counting.measured, rows) << "a row measured again";
        EXPECT_EQ(printedRows, rows);
        std::vector<int> expected(static_cast<size_t>(count), 0);
        for (int i = 0; i < count; ++i)
            expected[size_t(i)] = i + 1;
        EXPECT_EQ(numbers, expected);
    }
}

namespace {

// Rows made as they are laid out, counting how often each one is made.
class CountedRows final : public DetailRows
{
public:
    explicit CountedRows(int rows)
        : made(size_t(rows), 0)
    {
    }
    size_t count() const override { return made.size(); }
    Section row(size_t index) const override
    {
        ++made[index];
        return section(1000, {label(QStringLiteral("R"), QRectF(100, 0, 3000, 1000), QStringLiteral("row %1").arg(index))});
    }
    mutable std::vector<int> made;
};

} // namespace

// A report whose rows are made as they are laid out: counting the pages makes each row once, and a page laid out
// alone makes only its own rows and comes out as it does in the whole report.
TEST(ReportLayout, APageLaidOutAloneMakesOnlyItsOwnRows)
{
    ReportDefinition def = smallReport(0);
    const auto rows = std::make_shared<CountedRows>(40);
    def.rowSource = rows;
    const FixedMeasurer m;
    const ReportPages whole = layoutReport(def, m);
    std::fill(rows->made.begin(), rows->made.end(), 0);
    PageStream stream(def, m);
    const int count = stream.pageCount();
    ASSERT_EQ(count, whole.pageCount());
    ASSERT_GT(count, 4);
    EXPECT_EQ(rows->made, std::vector<int>(40, 1));
    for (const int page : {1, 2, count / 2, count - 1, count}) {
        SCOPED_TRACE(page);
        std::fill(rows->made.begin(), rows->made.end(), 0);
        std::vector<int> handed;
        LayoutPage laid;
        EXPECT_TRUE(stream.run(
            [&](LayoutPage &&p) {
                handed.push_back(p.number);
                laid = std::move(p);
                return true;
            },
            page, page));
        EXPECT_EQ(handed, std::vector<int> {page});
        const LayoutPage &expected = whole.pages[size_t(page - 1)];
        ASSERT_EQ(laid.items.size(), expected.items.size());
        std::set<int> onPage;
        for (size_t i = 0; i < laid.items.size(); ++i) {
            EXPECT_EQ(laid.items[i].item.name, expected.items[i].item.name) << i;
            EXPECT_EQ(laid.items[i].item.text, expected.items[i].item.text) << i;
            EXPECT_EQ(laid.items[i].item.rect, expected.items[i].item.rect) << i;
            if (laid.items[i].section == SectionKind::Detail)
                onPage.insert(laid.items[i].detailRow);
        }
        for (size_t r = 0; r < rows->made.size(); ++r)
            EXPECT_EQ(rows->made[r], onPage.count(int(r)) ? 1 : 0) << "row " << r;
    }
    // Beyond the last page nothing is laid out.
    std::vector<int> handed;
    EXPECT_TRUE(stream.run([&handed](LayoutPage &&p) { handed.push_back(p.number); return true; }, count + 1,
                           count + 3));
    EXPECT_TRUE(handed.empty());
}

TEST(ReportLayout, AStoppedStreamLaysOutNoFurtherPage)
{
    const ReportDefinition def = growingRows(60);
    const FixedMeasurer m;
    PageStream stream(def, m);
    ASSERT_GT(stream.pageCount(), 3);
    int handed = 0;
    EXPECT_FALSE(stream.run([&handed](LayoutPage &&) { return ++handed < 2; }));
    EXPECT_EQ(handed, 2);
}

// A write stopped from its progress: the file that was there keeps its bytes, nothing is left beside it, and a
// path that held no file holds none.
TEST(ReportRender, AStoppedPdfLeavesTheFileThatWasThere)
{
    QTemporaryDir dir;
    const Report report(smallReport(40));
    const int pages = report.pageCount();
    ASSERT_GT(pages, 3);
    const QString kept = dir.filePath(QStringLiteral("kept.pdf"));
    {
        QFile old(kept);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier");
    }
    for (const QString &path : {kept, dir.filePath(QStringLiteral("new.pdf"))}) {
        std::vector<std::pair<int, int>> told;
        const core::Status stopped = report.writePdf(path, [&told](int page, int count) {
            told.emplace_back(page, count);
            return page < 2;
        });
        ASSERT_FALSE(stopped.ok());
        EXPECT_EQ(stopped.error().code, kPrintStopped);
        EXPECT_EQ(told, (std::vector<std::pair<int, int>> {{1, pages}, {2, pages}}));
    }
    QFile old(kept);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("earlier"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("kept.pdf")});

    // Written whole, it takes the old file's place.
    ASSERT_TRUE(report.writePdf(kept).ok());
    QFile written(kept);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5).startsWith("%PDF"));
}

// A print to a PDF printer stopped from its progress leaves no half file; a page range counts its own pages.
TEST(ReportRender, AStoppedPrintLeavesNoHalfFile)
{
    QTemporaryDir dir;
    const Report report(smallReport(40));
    ASSERT_GT(report.pageCount(), 3);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    printer.setPageLayout(pageLayoutOf(report.definition().page));
    const core::Status stopped = report.print(printer, 0, 0, [](int page, int) { return page < 2; });
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error().code, kPrintStopped);
    EXPECT_FALSE(QFileInfo::exists(printer.outputFileName()));

    std::vector<std::pair<int, int>> told;
    ASSERT_TRUE(report.print(printer, 2, 3, [&told](int page, int count) {
        told.emplace_back(page, count);
        return true;
    }).ok());
    EXPECT_EQ(told, (std::vector<std::pair<int, int>> {{1, 2}, {2, 2}}));
    EXPECT_TRUE(QFileInfo::exists(printer.outputFileName()));
}

namespace {

// A device whose engine counts the clips set on it and draws nothing.
class ClipCountingDevice : public QPaintDevice
{
public:
    class Engine : public QPaintEngine
    {
    public:
        Engine()
            : QPaintEngine(QPaintEngine::AllFeatures)
        {
        }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & (QPaintEngine::DirtyClipRegion | QPaintEngine::DirtyClipPath))
                ++clips;
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &, const QTextItem &) override {}
        Type type() const override { return QPaintEngine::User; }
        int clips = 0;
    };

    QPaintEngine *paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 1200;
        case PdmHeight: return 1600;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 144;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return QPaintDevice::metric(m);
        }
    }
    mutable Engine engine;
};

// A cell of a list row: a bordered label of the text, 10-point Times New Roman.
report::PlacedItem listCell(const QRectF &rect, const QString &text, report::HAlign align = report::HAlign::Left,
                            report::VAlign valign = report::VAlign::Middle, double points = 10)
{
    report::PlacedItem placed;
    placed.item.kind = report::ItemKind::Label;
    placed.item.rect = rect;
    placed.item.text = text;
    placed.item.align = align;
    placed.item.valign = valign;
    placed.item.font.size = points;
    return placed;
}

QImage painted(const report::LayoutPage &page)
{
    QImage image(1200, 900, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    report::paintPage(painter, page, 0.1);
    return image;
}

} // namespace

// Texts that fit their cells are drawn without a clip each: the PDF then does not save and restore its graphics
// state for every cell of a long list.
TEST(ReportRenderer, CellsWhoseTextsFitAreDrawnWithoutAClipEach)
{
    report::LayoutPage page;
    for (int row = 0; row < 20; ++row) {
        page.items.push_back(listCell(QRectF(0, 400 * row, 3000, 400), QStringLiteral("Nguyễn Thị Ánh %1").arg(row)));
        page.items.push_back(listCell(QRectF(3000, 400 * row, 1500, 400), QStringLiteral("1 250 000"),
                                      report::HAlign::Right));
    }
    page.items.push_back(listCell(QRectF(0, 8000, 600, 400), QStringLiteral("Một tên dài hơn ô của nó rất nhiều")));
    ClipCountingDevice device;
    {
        QPainter painter(&device);
        report::paintPage(painter, page, 0.1);
    }
    // Only the one text longer than its cell is clipped: a few clip changes (set and restored, by the renderer and by
    // the text drawing itself), not two or more for each of the forty cells.
    EXPECT_GT(device.engine.clips, 0);
    EXPECT_LT(device.engine.clips, 10);
}

// Whether a text is clipped or not, it prints the same pixels as a text held inside its cell by a clip: fitting
// texts of every alignment with marks stacked above capitals, a text too wide and a font too tall for its cell.
TEST(ReportRenderer, ATextPrintsWhatItsCellClipsItTo)
{
    struct Case
    {
        const char *name;
        QRectF rect;
        const char *text;
        report::HAlign align;
        report::VAlign valign;
        double points;
    };
    const Case cases[] = {
        {"left middle", {100, 100, 3000, 300}, "ẪẴỄỖ Nguyễn Thị Ánh", report::HAlign::Left, report::VAlign::Middle, 10},
        {"right middle", {100, 500, 3000, 300}, "1 250 000 ẤỚ", report::HAlign::Right, report::VAlign::Middle, 10},
        {"centre top", {100, 900, 3000, 300}, "ỶẪ gjpqy", report::HAlign::Center, report::VAlign::Top, 10},
        {"left bottom", {100, 1300, 3000, 300}, "ỸẪ gjpqy", report::HAlign::Left, report::VAlign::Bottom, 10},
        {"too wide", {100, 1700, 900, 300}, "Một tên dài hơn ô của nó", report::HAlign::Left, report::VAlign::Middle, 10},
        {"too tall", {100, 2100, 3000, 150}, "ẪẴ gjpqy", report::HAlign::Left, report::VAlign::Middle, 14},
        {"exactly tall", {100, 2500, 3000, 230}, "ẪẴ gjpqy", report::HAlign::Left, report::VAlign::Middle, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        report::LayoutPage page;
        page.items.push_back(listCell(c.rect, QString::fromUtf8(c.text), c.align, c.valign, c.points));
        const QImage drawn = painted(page);
        // The same text drawn by hand inside a clip of its cell.
        QImage clipped(drawn.size(), QImage::Format_RGB32);
        clipped.fill(Qt::white);
        {
            QPainter painter(&clipped);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.scale(0.1, 0.1);
            painter.setClipRect(c.rect.adjusted(-1, -1, 1, 1));
            report::ReportFont font;
            font.size = c.points;
            painter.setFont(report::qtFont(font));
            painter.setPen(Qt::black);
            const int flags = (c.align == report::HAlign::Left ? Qt::AlignLeft
                               : c.align == report::HAlign::Right ? Qt::AlignRight : Qt::AlignHCenter)
                | (c.valign == report::VAlign::Top ? Qt::AlignTop
                   : c.valign == report::VAlign::Bottom ? Qt::AlignBottom : Qt::AlignVCenter)
                | Qt::TextWordWrap;   // as list cells print
            painter.drawText(c.rect.adjusted(report::kTextPadding, report::kTextPadding, -report::kTextPadding,
                                             -report::kTextPadding),
                             flags, QString::fromUtf8(c.text));
        }
        EXPECT_TRUE(drawn == clipped);
    }
}

// Cells printed one after another on a page, and pages one after another by one painter, each print as the cell
// does alone: a font, colour, pen or clip of one cell carries over to none after it.
TEST(ReportRenderer, EachCellOfARunPrintsAsItDoesAlone)
{
    struct Case
    {
        const char *text;
        double points;
        bool bold;
        bool italic;
        QColor color;
        double lineWidth;
        report::Borders borders;
        double height;  // a cell too low for its text is clipped
    };
    const report::Borders all = report::Borders::all();
    const report::Borders leftTop {true, true, false, false};
    const Case cases[] = {
        {"Nguyễn Thị Ánh", 10, false, false, Qt::black, 10, all, 300},
        {"1 250 000", 14, true, false, Qt::red, 30, all, 400},
        {"Trần Văn Bình", 8, false, true, Qt::blue, 10, leftTop, 300},
        {"ẪẴ gjpqy quá thấp", 14, false, false, Qt::darkGreen, 20, all, 150},
        {"Lê Minh Cường", 10, false, false, Qt::black, 10, {}, 300},
        {"Tổng cộng", 10, true, false, Qt::black, 10, all, 300},
        {"Phạm Thu Dung", 12, false, false, Qt::magenta, 10, all, 300},
    };
    const auto cell = [](const Case &c, double top) {
        report::PlacedItem placed = listCell(QRectF(200, top, 3000, c.height), QString::fromUtf8(c.text),
                                             report::HAlign::Left, report::VAlign::Middle, c.points);
        placed.item.font.bold = c.bold;
        placed.item.font.italic = c.italic;
        placed.item.foreColor = c.color;
        placed.item.lineWidth = c.lineWidth;
        placed.item.borders = c.borders;
        return placed;
    };
    // The first page lays the cells out in the order of the table, the second in the reverse order.
    report::LayoutPage pages[2];
    for (size_t i = 0; i < std::size(cases); ++i) {
        pages[0].items.push_back(cell(cases[i], 100 + 600 * double(i)));
        pages[1].items.push_back(cell(cases[std::size(cases) - 1 - i], 100 + 600 * double(i)));
    }
    report::PagePainter pagePainter;
    for (const report::LayoutPage &page : pages) {
        QImage run(1200, 900, QImage::Format_RGB32);
        run.fill(Qt::white);
        {
            QPainter painter(&run);
            pagePainter.paint(painter, page, 0.1);
        }
        for (const report::PlacedItem &placed : page.items) {
            SCOPED_TRACE(placed.item.text.toStdString());
            report::LayoutPage alone;
            alone.items.push_back(placed);
            // The cell with its borders, at 10 twips a pixel.
            const QRect area = QRectF(placed.item.rect.topLeft() / 10, placed.item.rect.size() / 10)
                                   .toAlignedRect()
                                   .adjusted(-3, -3, 3, 3);
            EXPECT_TRUE(run.copy(area) == painted(alone).copy(area));
        }
    }
}
