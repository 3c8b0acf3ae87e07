// A list report at school scale: 5,000 students laid out on pages and written to a PDF.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
