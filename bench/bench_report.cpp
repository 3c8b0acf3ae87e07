// A list report at school scale: 5,000 students laid out on pages and written to a PDF, and the year's receipt
// list of the school on its heaviest day as its window loaded it, cut to its first PrintedRows rows (the whole
// year, some 144,000 rows at 20,000 students, takes minutes a print on either side). Each PDF runs beside its
// baseline: the same cells drawn straight into a QPdfWriter with QPainter, one bordered box per cell, the column
// headers on every page, no layout engine. The receipt list's print also reports what it adds to the memory at
// its peak (pages are laid out and written one at a time), and so does a wide synthetic list of WideRows rows and
// 16 columns (the receipt list's shape, group rows and a total row), printed once: what it adds must not grow with
// the pages. The print reads no database, so it runs on SQLite.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "bench/baseline.h"
#include "bench/heaviestday.h"
#include "bench/memory.h"
#include "bench/programwindow.h"
#include "core/apppaths.h"
#include "core/hugepages.h"
#include "fees/ui/HP_udeThuHocPhi_TK.h"
#include "grid/sheetmodel.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "reportlib/clsReport.h"
#include "tests/reportlib/biglist.h"

namespace {

constexpr int RowCount = 5000;

struct Fixture
{
    grid::SheetModel model;
    QTemporaryDir dir;
    QString layout;
    report::clsReport cls;

    Fixture()
    {
        reporttest::fillBigList(model, RowCount);
        grid::ReportLayoutOptions o;
        reporttest::bigListOptions(o);
        layout = dir.filePath(QStringLiteral("list.brt"));
        (void)grid::SaveLayoutFile(layout, o, grid::LayoutWriter::Dialog);
        cls.set_DonViCapTren(QStringLiteral("Phòng GD&ĐT Quận Ba Đình"));
        cls.set_DonVi(QStringLiteral("Trường Tiểu học Kim Đồng"));
        cls.set_CuoiBC(QStringLiteral("Hà Nội, ngày 5 tháng 9 năm 2024"));
    }

    std::unique_ptr<report::Report> build() const
    {
        bool coSum = false;
        return cls.GetTemplateReport(layout, &model, {}, {}, {}, {}, {}, false, {}, {}, {}, {}, {}, {}, &coSum);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Building the report from the grid and laying it out on pages.
void BM_ReportLayout(benchmark::State &state)
{
    Fixture &f = fixture();
    int pages = 0;
    for (auto _ : state) {
        const auto report = f.build();
        pages = report->pages().pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["rows"] = RowCount;
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ReportLayout)->Unit(benchmark::kMillisecond);

// The same, then painted into a PDF file.
void BM_ReportPdf(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString pdf = f.dir.filePath(QStringLiteral("list.pdf"));
    for (auto _ : state) {
        const auto report = f.build();
        if (!report->writePdf(pdf).ok()) {
            state.SkipWithError("the PDF could not be written");
            break;
        }
    }
    state.counters["rows"] = RowCount;
    state.counters["kB"] = double(QFileInfo(pdf).size()) / 1024;
}
BENCHMARK(BM_ReportPdf)->Unit(benchmark::kMillisecond);

// The printed cells of the list: visible columns and rows, check boxes as the report prints them.
struct RawTable
{
    QStringList headers;
    std::vector<double> widths;  // twips, stretched to the print width
    std::vector<QStringList> rows;
};

RawTable rawTable(const grid::SheetModel &model, double printWidth)
{
    RawTable t;
    std::vector<int> columns;
    double total = 0;
    for (int c = 1; c <= model.Columns(); ++c) {
        if (!model.ColumnVisible(c))
            continue;
        columns.push_back(c);
        t.headers << model.ColumnHeader(c);
        t.widths.push_back(model.ColumnWidth(c));
        total += model.ColumnWidth(c);
    }
    for (double &w : t.widths)
        w = w / total * printWidth;
    for (int r = 1; r <= model.Rows(); ++r) {
        if (!model.RowVisible(r))
            continue;
        QStringList row;
        for (const int c : columns) {
            const QString text = model.CellText(r, c);
            row << (model.ColumnKey(c) == QLatin1String("GIOITINH")
                        ? (text == QLatin1String("1") ? QStringLiteral("Nam") : QStringLiteral("Nữ"))
                        : model.CellFormattedText(r, c));
        }
        t.rows.push_back(row);
    }
    return t;
}

// Draws the table into a PDF file: A4 portrait, 10 mm margins, rows of 5 mm, the headers on top of each page.
// The number of rows drawn; -1 when the file could not be written.
qint64 drawRawPdf(const RawTable &table, const QString &pdf)
{
    constexpr double twipsPerMm = 56.7;
    constexpr double margin = 10 * twipsPerMm;
    constexpr double rowHeight = 5 * twipsPerMm;
    constexpr double headerHeight = 24 * 15 + 200;
    const double pageHeight = 297 * twipsPerMm;
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(10 * 20);
    QFont bold = font;
    bold.setBold(true);
    QPdfWriter writer(pdf);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer))
        return -1;
    painter.scale(writer.resolution() / 1440.0, writer.resolution() / 1440.0);
    double y = pageHeight;  // start with a new page
    bool first = true;
    for (const QStringList &row : table.rows) {
        if (y + rowHeight > pageHeight - margin) {
            if (!first)
                writer.newPage();
            first = false;
            y = margin;
            painter.setFont(bold);
            double x = margin;
            for (size_t c = 0; c < table.widths.size(); ++c) {
                const QRectF cell(x, y, table.widths[c], headerHeight);
                painter.drawRect(cell);
                painter.drawText(cell, Qt::AlignCenter | Qt::TextWordWrap, table.headers.at(qsizetype(c)));
                x += table.widths[c];
            }
            y += headerHeight;
            painter.setFont(font);
        }
        double x = margin;
        for (size_t c = 0; c < table.widths.size(); ++c) {
            const QRectF cell(x, y, table.widths[c], rowHeight);
            painter.drawRect(cell);
            painter.drawText(cell.adjusted(30, 30, -30, -30), Qt::AlignLeft | Qt::AlignVCenter, row.at(qsizetype(c)));
            x += table.widths[c];
        }
        y += rowHeight;
    }
    return painter.end() ? qint64(table.rows.size()) : -1;
}

constexpr double kPrintWidth = (210 - 20) * 56.7;

void BM_RawPdfBaseline(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString pdf = f.dir.filePath(QStringLiteral("raw.pdf"));
    qint64 printed = 0;
    for (auto _ : state) {
        // The cells are read from the grid in the run, as the report reads them.
        printed = drawRawPdf(rawTable(f.model, kPrintWidth), pdf);
        if (printed < 0) {
            state.SkipWithError("the PDF could not be written");
            break;
        }
    }
    state.counters["rows"] = double(printed);
    state.counters["kB"] = double(QFileInfo(pdf).size()) / 1024;
}
BENCHMARK(BM_RawPdfBaseline)->Unit(benchmark::kMillisecond);

constexpr int PrintedRows = 20000;

// The receipt statistics window of the assembled program on the school's heaviest day: the whole school (the
// tree's root) and the calendar year of that day, without month, dates or details, loaded once by its tool; the
// list then keeps its first PrintedRows receipts and its total row.
struct ReceiptList
{
    explicit ReceiptList(core::Database &db)
        : program(db)
    {
        if (!program.ok() || !program.selectNode(QStringLiteral("ro1")))
            return;
        auto *opened = dynamic_cast<fees::HP_udeThuHocPhi_TK *>(program.open(QStringLiteral("ql_phieu")));
        if (!opened)
            return;
        for (QCheckBox *box : {&opened->yearBox(), &opened->monthBox(), &opened->dateBox(), &opened->detailBox()}) {
            if (box->isChecked() != (box == &opened->yearBox()))
                QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
        }
        const int year = benchbase::heaviestDay().year();
        opened->yearCombo().SelectByKey(QString::number(year));
        benchbase::settle();
        if (opened->filter().year != year || !program.clickTool(*opened, QStringLiteral("Doc1")))
            return;
        grid::SheetModel &model = opened->grid().model();
        yearRows = model.Rows() - 1;
        if (yearRows < PrintedRows)
            return;
        model.setRedraw(false);
        for (int r = model.Rows() - 1; r > PrintedRows; --r)
            model.RemoveRow(r);
        model.setRedraw(true);
        window = opened;
    }

    const grid::SheetModel &model() const { return window->grid().model(); }

    // The report the window's print builds from its list, written to the PDF file; the pages written, -1 when
    // the file could not be written.
    int print(const QString &pdf) const
    {
        report::TemplateReportTexts texts;
        texts.rptHeaderCenter = model().Caption();
        bool coSum = true;
        const auto built = library.GetTemplateReport(core::programFolder() + model().LayoutName()
                                                         + QStringLiteral(".brt"),
                                                     &model(), texts.rptHeaderCenter, {}, {}, {}, {}, false, {}, {},
                                                     {}, {}, {}, {}, &coSum);
        if (!built)
            return -1;
        int pages = 0;
        const core::Status written = built->writePdf(pdf, [&pages](int page, int) {
            pages = page;
            return true;
        });
        return written.ok() ? pages : -1;
    }

    benchbase::ProgramWindow program;
    fees::HP_udeThuHocPhi_TK *window = nullptr;
    report::clsReport library;
    int yearRows = 0;
};

// Made on first use, let go before the application ends.
std::unique_ptr<ReceiptList> &receiptListHeld()
{
    static std::unique_ptr<ReceiptList> list;
    return list;
}

ReceiptList *receiptList()
{
    static const core::ClockOverride clock = benchbase::standOnHeaviestDay();
    std::unique_ptr<ReceiptList> &list = receiptListHeld();
    static bool tried = false;
    if (!tried) {
        tried = true;
        benchbase::MajorsSchool &school = benchbase::heaviestSchool(core::Engine::Sqlite);
        if (school.ok)
            list = std::make_unique<ReceiptList>(*school.db);
    }
    return list && list->window ? list.get() : nullptr;
}

void BM_ReceiptListPdf(benchmark::State &state)
{
    ReceiptList *list = receiptList();
    if (!list) {
        state.SkipWithError("no receipt list of the year");
        return;
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("receipts.pdf"));
    int pages = 0;
    for (auto _ : state) {
        pages = list->print(pdf);
        if (pages <= 0) {
            state.SkipWithError("the PDF could not be written");
            return;
        }
    }
    state.counters["rows"] = PrintedRows;
    state.counters["pages"] = pages;
    state.counters["yearRows"] = list->yearRows;
}

void BM_ReceiptListRawPdf(benchmark::State &state)
{
    ReceiptList *list = receiptList();
    if (!list) {
        state.SkipWithError("no receipt list of the year");
        return;
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("raw.pdf"));
    qint64 printed = 0;
    for (auto _ : state) {
        printed = drawRawPdf(rawTable(list->model(), kPrintWidth), pdf);
        if (printed < 0) {
            state.SkipWithError("the PDF could not be written");
            return;
        }
    }
    state.counters["rows"] = double(printed);
}

constexpr int WideRows = 90000;

// A receipt list's shape filled through the model: number, receipt, date, student code and name, class, eight
// amounts in the money format, the collector and a note; a group row spanning the columns before every 40
// receipts, every 300th receipt hidden, coloured rows here and there, a total row at the end.
void fillWideList(grid::SheetModel &model, int rows)
{
    const struct
    {
        const char *key;
        const char *header;
        int align;
        int width;
    } columns[] = {{"STT", "STT", grid::AlignCentre, 40},       {"SOPHIEU", "Số phiếu", grid::AlignLeft, 70},
                   {"NGAY", "Ngày thu", grid::AlignCentre, 70}, {"MAHS", "Mã HS", grid::AlignLeft, 70},
                   {"HOTEN", "Họ và tên", grid::AlignLeft, 170}, {"LOP", "Lớp", grid::AlignCentre, 50},
                   {"HOCPHI", "Học phí", grid::AlignRight, 80}, {"BANTRU", "Bán trú", grid::AlignRight, 80},
                   {"TIENAN", "Tiền ăn", grid::AlignRight, 80}, {"XEBUS", "Xe buýt", grid::AlignRight, 80},
                   {"DONGPHUC", "Đồng phục", grid::AlignRight, 80}, {"BHYT", "Bảo hiểm", grid::AlignRight, 80},
                   {"MIENGIAM", "Miễn giảm", grid::AlignRight, 80}, {"TONG", "Tổng thu", grid::AlignRight, 90},
                   {"NGUOITHU", "Người thu", grid::AlignLeft, 100}, {"GHICHU", "Ghi chú", grid::AlignLeft, 120}};
    for (const auto &c : columns)
        model.AddColumn(QLatin1String(c.key), QString::fromUtf8(c.header), grid::HeaderCentre, c.align, -1, c.width);
    const QStringList family = {QStringLiteral("Nguyễn Văn"), QStringLiteral("Trần Thị"), QStringLiteral("Lê Minh"),
                                QStringLiteral("Phạm Thu"), QStringLiteral("Đặng Quốc"), QStringLiteral("Vũ Hoàng")};
    const QStringList given = {QStringLiteral("An"), QStringLiteral("Bình"), QStringLiteral("Cường"),
                               QStringLiteral("Dung"), QStringLiteral("Hà"), QStringLiteral("Yến"), QStringLiteral("Đức")};
    const QStringList amounts = {QStringLiteral("1 500 000"), QStringLiteral("650 000"), QStringLiteral("0"),
                                 QStringLiteral("320 000"), QStringLiteral("1 913 000")};
    grid::FillScope fill(model);
    model.reserveRows(rows + rows / 40 + 2);
    for (int i = 1; i <= rows; ++i) {
        if (i % 40 == 1) {
            const int group = model.AddRow();
            model.setCellText(group, 2, QStringLiteral("Lớp %1A%2").arg(1 + i / 40 % 5).arg(1 + i / 200 % 4));
            model.setCellExtraIcon(group, 2, 1000 + 15);
            model.setCellBackColor(group, 2, 14737632);
        }
        const int r = model.AddRow();
        model.setCellText(r, 1, QString::number(i));
        model.setCellText(r, 2, QStringLiteral("PT%1").arg(i, 6, 10, QLatin1Char('0')));
        model.setCellText(r, 3, QStringLiteral("%1/%2/2026").arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(1 + i % 8, 2, 10, QLatin1Char('0')));
        model.setCellText(r, 4, QStringLiteral("HS%1").arg(i, 6, 10, QLatin1Char('0')));
        model.setCellText(r, 5, family.at(i % family.size()) + QLatin1Char(' ') + given.at(i % given.size()));
        model.setCellText(r, 6, QStringLiteral("%1A%2").arg(1 + i % 5).arg(1 + i % 4));
        for (int c = 7; c <= 13; ++c)
            model.setCellText(r, c, amounts.at((i + c) % amounts.size()));
        model.setCellText(r, 14, QStringLiteral("%1 000").arg(1000 + i % 9000));
        model.setCellText(r, 15, QStringLiteral("Lê Thị Thu"));
        if (i % 7 == 0)
            model.setCellText(r, 16, QStringLiteral("Nộp thay %1").arg(i));
        if (i % 11 == 0)
            model.setCellBackColor(r, 14, 12648447);
        if (i % 300 == 0)
            model.setRowVisible(r, false);
    }
    const int total = model.AddRow();
    model.setCellText(total, 5, QStringLiteral("Tổng cộng"));
    model.setCellText(total, 14, QStringLiteral("1 234 567 000"));
    model.setSummary(true);
}

// What the wide list's print added to the memory at its peak, in megabytes; -1 until measured.
double &wideListGrowth()
{
    static double grown = -1;
    return grown;
}

// The wide list built from its grid and written to a PDF, once: what it adds to the memory at its peak.
void BM_WideListPdf(benchmark::State &state)
{
    grid::SheetModel model;
    fillWideList(model, WideRows);
    Fixture &f = fixture();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("wide.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const double grown = benchbase::peakGrowthMegabytes([&] {
            bool coSum = true;
            const auto report = f.cls.GetTemplateReport(f.layout, &model, {}, {}, {}, {}, {}, false, {}, {}, {}, {},
                                                        {}, {}, &coSum);
            const core::Status written = report->writePdf(pdf, [&pages](int page, int) {
                pages = page;
                return true;
            });
            if (!written.ok())
                pages = -1;
        });
        if (pages <= 0) {
            state.SkipWithError("the PDF could not be written");
            return;
        }
        wideListGrowth() = grown;
    }
    state.counters["rows"] = WideRows;
    state.counters["pages"] = pages;
    state.counters["MB"] = wideListGrowth();
}

} // namespace

int main(int argc, char **argv)
{
    core::startWithHugePageHeap(argv);   // as the program starts
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("BM_ReceiptListPdf", BM_ReceiptListPdf)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReceiptListRawPdf", BM_ReceiptListRawPdf)->Unit(benchmark::kMillisecond);
    // Measured once: its figure is the memory, not the time.
    benchmark::RegisterBenchmark("BM_WideListPdf", BM_WideListPdf)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(1);
    const int exitCode = benchbase::runWithBaselines(
        argc, argv, {{"BM_ReportPdf", "BM_RawPdfBaseline"}, {"BM_ReceiptListPdf", "BM_ReceiptListRawPdf", 1.3}},
        [](benchbase::BaselineReporter &reporter) {
            if (wideListGrowth() >= 0)
                reporter.printUnder("BM_WideListPdf memory growth", wideListGrowth(), 200, "MB");
            // What one print adds to the memory at its peak, measured after the timed runs.
            const std::string name = "BM_ReceiptListPdf memory growth";
            ReceiptList *list = receiptList();
            if (!list) {
                reporter.printUnmeasured(name, "no receipt list of the year", 200, "MB");
                return;
            }
            QTemporaryDir dir;
            int pages = 0;
            const double grown = benchbase::peakGrowthMegabytes(
                [&] { pages = list->print(dir.filePath(QStringLiteral("receipts.pdf"))); });
            if (pages <= 0 || grown < 0)
                reporter.printUnmeasured(name, "the PDF could not be written", 200, "MB");
            else
                reporter.printUnder(name, grown, 200, "MB");
        });
    receiptListHeld().reset();
    benchbase::releaseDemoSchools();
    return exitCode;
}
