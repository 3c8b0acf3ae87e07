// A list report at school scale: 5,000 students laid out on pages and written to a PDF. The PDF runs beside its
// baseline: the same cells drawn straight into a QPdfWriter with QPainter, one bordered box per cell, the column
// headers on every page, no layout engine.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "bench/baseline.h"
#include "grid/sheetmodel.h"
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

void BM_RawPdfBaseline(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString pdf = f.dir.filePath(QStringLiteral("raw.pdf"));
    constexpr double twipsPerMm = 56.7;
    constexpr double margin = 10 * twipsPerMm;
    constexpr double rowHeight = 5 * twipsPerMm;
    constexpr double headerHeight = 24 * 15 + 200;
    const double pageHeight = 297 * twipsPerMm;
    const double printWidth = (210 - 20) * twipsPerMm;
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(10 * 20);
    QFont bold = font;
    bold.setBold(true);
    size_t printed = 0;
    for (auto _ : state) {
        // The cells are read from the grid in the run, as the report reads them.
        const RawTable table = rawTable(f.model, printWidth);
        printed = table.rows.size();
        QPdfWriter writer(pdf);
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            state.SkipWithError("the PDF could not be written");
            break;
        }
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
                painter.drawText(cell.adjusted(30, 30, -30, -30), Qt::AlignLeft | Qt::AlignVCenter,
                                 row.at(qsizetype(c)));
                x += table.widths[c];
            }
            y += rowHeight;
        }
        painter.end();
    }
    state.counters["rows"] = double(printed);
    state.counters["kB"] = double(QFileInfo(pdf).size()) / 1024;
}
BENCHMARK(BM_RawPdfBaseline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchbase::runWithBaselines(argc, argv, {{"BM_ReportPdf", "BM_RawPdfBaseline"}});
}
