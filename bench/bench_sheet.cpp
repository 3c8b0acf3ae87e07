// Filling and sorting a grid at school scale: 20 000 rows of 20 columns. The fill runs beside its baseline, the
// same texts filled into a bare table model. Beside them, the heap a list of 100 000 rows x 16 cells holds.
#include <malloc.h>

#include <optional>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>

#include "bench/baseline.h"
#include "bench/plainmodel.h"
#include "core/hugepages.h"
#include "grid/sheetmodel.h"

namespace {

constexpr int RowCount = 20000;
constexpr int ColumnCount = 20;

const QStringList &names()
{
    static const QStringList list = [] {
        const QStringList family = { QStringLiteral("Nguyễn"), QStringLiteral("Trần"), QStringLiteral("Lê"),
            QStringLiteral("Phạm"), QStringLiteral("Đặng"), QStringLiteral("Vũ") };
        const QStringList given
            = { QStringLiteral("An"), QStringLiteral("Ánh"), QStringLiteral("Bình"), QStringLiteral("Đức"),
                  QStringLiteral("Hà"), QStringLiteral("Ân"), QStringLiteral("Yến"), QStringLiteral("Dũng") };
        QStringList out;
        for (const QString &f : family)
            for (const QString &g : given)
                out << f + QStringLiteral(" Văn ") + g;
        return out;
    }();
    return list;
}

void buildColumns(grid::SheetModel &m)
{
    m.AddColumn(QStringLiteral("~tt"), QStringLiteral("TT"), grid::HeaderCentre, grid::AlignCentre, -1, 30, true,
        QString(), grid::SortNumeric);
    m.AddColumn(QStringLiteral("mahs"), QStringLiteral("Mã HS"), grid::HeaderCentre, grid::AlignLeft, -1, 80, true,
        QString(), grid::SortText, grid::EditText, 12, true);
    m.AddColumn(QStringLiteral("hoten"), QStringLiteral("Họ tên"));
    m.AddColumn(QStringLiteral("ngaysinh"), QStringLiteral("Ngày sinh"), grid::HeaderCentre, grid::AlignCentre, -1, 70,
        true, QString(), grid::SortDate);
    for (int c = 5; c <= ColumnCount; ++c)
        m.AddColumn(QStringLiteral("TO%1").arg(c), QStringLiteral("Khoản %1").arg(c), grid::HeaderCentre,
            grid::AlignRight, -1, 70, true, QStringLiteral("### ### ###"), grid::SortNumeric, grid::EditNumber);
}

void fill(grid::SheetModel &m)
{
    const QStringList &list = names();
    grid::FillScope scope(m);
    for (int r = 1; r <= RowCount; ++r) {
        const QString code = QStringLiteral("A0123%1").arg(r, 7, 10, QLatin1Char('0'));
        const int row = m.AddRow(-1, code, r);
        m.setCellText(row, 1, QString::number(row));
        m.setCellText(row, 2, code);
        m.setCellText(row, 3, list.at((r * 7) % list.size()));
        m.setCellText(row, 4, QStringLiteral("%1/%2/20%3").arg(1 + r % 28).arg(1 + r % 12).arg(10 + r % 9));
        for (int c = 5; c <= ColumnCount; ++c)
            m.setCellText(row, c, QString::number(((r * 37 + c * 101) % 5000) * 1000));
    }
}

// The same texts, made the same way, into a bare model in one reset.
void fillPlain(benchbase::PlainModel &m)
{
    const QStringList &list = names();
    m.beginFill(RowCount);
    for (int r = 1; r <= RowCount; ++r) {
        m.append(QString::number(r));
        m.append(QStringLiteral("A0123%1").arg(r, 7, 10, QLatin1Char('0')));
        m.append(list.at((r * 7) % list.size()));
        m.append(QStringLiteral("%1/%2/20%3").arg(1 + r % 28).arg(1 + r % 12).arg(10 + r % 9));
        for (int c = 5; c <= ColumnCount; ++c)
            m.append(QString::number(((r * 37 + c * 101) % 5000) * 1000));
    }
    m.endFill();
}

// Both fills first run once untimed: the first fill of a process pays for fresh heap pages, which would
// otherwise fall on whichever of the two runs first.
void BM_PlainModelFill(benchmark::State &state)
{
    {
        benchbase::PlainModel warm(ColumnCount);
        fillPlain(warm);
    }
    for (auto _ : state) {
        benchbase::PlainModel m(ColumnCount);
        fillPlain(m);
        benchmark::DoNotOptimize(m.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * RowCount * ColumnCount);
}
BENCHMARK(BM_PlainModelFill)->Unit(benchmark::kMillisecond);

void BM_SheetFill(benchmark::State &state)
{
    {
        grid::SheetModel warm;
        buildColumns(warm);
        fill(warm);
    }
    for (auto _ : state) {
        grid::SheetModel m;
        buildColumns(m);
        fill(m);
        benchmark::DoNotOptimize(m.Rows());
    }
    state.SetItemsProcessed(state.iterations() * RowCount * ColumnCount);
}
BENCHMARK(BM_SheetFill)->Unit(benchmark::kMillisecond);

void BM_SheetSort(benchmark::State &state, int column, int sortType)
{
    grid::SheetModel m;
    buildColumns(m);
    fill(m);
    int order = grid::Ascending;
    for (auto _ : state) {
        m.ClearSortKeys();
        m.setSortKeys(1, column, order, sortType);
        m.Sort();
        order = order == grid::Ascending ? grid::Descending : grid::Ascending;
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}
BENCHMARK_CAPTURE(BM_SheetSort, VietnameseText, 3, grid::SortText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SheetSort, Number, 7, grid::SortNumeric)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SheetSort, Date, 4, grid::SortDate)->Unit(benchmark::kMillisecond);

// The heap a list of 100 000 rows x 16 cells holds, in MB: its texts given while the grid loads (each row's
// texts in one block of its own) beside the same texts given outside a fill (each text its own string).
void BM_SheetMemory(benchmark::State &state, bool loading)
{
    constexpr int MemoryRows = 100000;
    constexpr int MemoryColumns = 16;
    const QStringList &list = names();
    double held = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        {
            grid::SheetModel m;
            for (int c = 1; c <= MemoryColumns; ++c)
                m.AddColumn(QStringLiteral("c%1").arg(c), QString());
            std::optional<grid::FillScope> scope;
            if (loading)
                scope.emplace(m);
            else
                m.setRedraw(false);
            m.reserveRows(MemoryRows);
            for (int r = 1; r <= MemoryRows; ++r) {
                const int row = m.AddRow(-1, QString(), r);
                m.setCellText(row, 1, QString::number(r));
                m.setCellText(row, 2, QStringLiteral("A0123%1").arg(r, 7, 10, QLatin1Char('0')));
                m.setCellText(row, 3, list.at((r * 7) % list.size()));
                m.setCellText(row, 4, QStringLiteral("%1/%2/2026").arg(1 + r % 28).arg(1 + r % 12));
                for (int c = 5; c <= MemoryColumns; ++c)
                    m.setCellText(row, c, QString::number(((r * 37 + c * 101) % 5000) * 1000));
            }
            scope.reset();
            held = double(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
            benchmark::DoNotOptimize(m.Rows());
        }
    }
    state.counters["MB"] = held;
}
BENCHMARK_CAPTURE(BM_SheetMemory, EachTextItsOwn, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SheetMemory, RowBlocks, true)->Unit(benchmark::kMillisecond)->Iterations(1);

// What a list window does on a reload: fill, sort by name, total every amount column.
void BM_SheetFillSortTotal(benchmark::State &state)
{
    for (auto _ : state) {
        grid::SheetModel m;
        buildColumns(m);
        fill(m);
        m.setSortKeys(1, 3, grid::Ascending);
        m.Sort();
        double total = 0;
        for (int r = 1; r <= m.Rows(); ++r)
            total += m.CellValue(r, 7);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_SheetFillSortTotal)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    core::startWithHugePageHeap(argv);   // as the program starts
    QCoreApplication app(argc, argv);
    return benchbase::runWithBaselines(argc, argv, {{"BM_SheetFill", "BM_PlainModelFill"}});
}
