// Counting the values of five columns of a 20,000-row list against one pass reading the same cells.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bench/baseline.h"
#include "grid/sheetmodel.h"
#include "grid/sheetstats.h"

namespace {

constexpr int kRows = 20000;
constexpr int kCounted = 5;
// A count takes a few milliseconds: both sides run in short repetitions, interleaved at random, and count their
// fastest, so a moment of load on the machine does not decide the ratio.
constexpr double kMinTime = 0.1;
constexpr int kRepetitions = 5;

// Columns with few (sex), some (class, grade, place) and many (amount) distinct values.
grid::SheetModel &list()
{
    static grid::SheetModel m;
    if (m.Rows() == 0) {
        grid::FillScope fill(m);
        for (const char *key : {"GIOITINH", "LOP", "XEPLOAI", "NOISINH", "SOTIEN"})
            m.AddColumn(QString::fromLatin1(key), QString::fromLatin1(key));
        for (int r = 1; r <= kRows; ++r) {
            m.AddRow(-1, QStringLiteral("0100101%1").arg(r, 5, 10, QLatin1Char('0')));
            m.setCellText(r, 1, r % 2 ? QStringLiteral("Nam") : QStringLiteral("Nữ"));
            m.setCellText(r, 2, QStringLiteral("Lớp %1").arg(r % 40));
            m.setCellText(r, 3, QStringLiteral("Loại %1").arg(r % 5));
            m.setCellText(r, 4, QStringLiteral("Nơi %1").arg(r % 63));
            m.setCellText(r, 5, QString::number((r % 997) * 1000));
        }
    }
    return m;
}

void BM_CountFiveColumns(benchmark::State &state)
{
    const grid::SheetModel &m = list();
    const grid::sheetstats::CountRange range {1, kRows, false, {}};
    for (auto _ : state) {
        for (int c = 1; c <= kCounted; ++c)
            benchmark::DoNotOptimize(grid::sheetstats::CollectValues(m, c, range));
    }
}
BENCHMARK(BM_CountFiveColumns)->Unit(benchmark::kMillisecond)->MinTime(kMinTime)->Repetitions(kRepetitions);

void BM_ReadFiveColumns(benchmark::State &state)
{
    const grid::SheetModel &m = list();
    for (auto _ : state) {
        qsizetype total = 0;
        for (int c = 1; c <= kCounted; ++c)
            for (int r = 1; r <= kRows; ++r)
                if (m.RowVisible(r))
                    total += m.CellText(r, c).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadFiveColumns)->Unit(benchmark::kMillisecond)->MinTime(kMinTime)->Repetitions(kRepetitions);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchbase::InterleavedArgs args(argc, argv);
    return benchbase::runWithBaselines(args.argc(), args.argv(), {{"BM_CountFiveColumns", "BM_ReadFiveColumns", 2.0}});
}
