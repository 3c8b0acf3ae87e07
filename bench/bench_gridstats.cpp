// The grid statistics window ("Thống kê lưới dữ liệu") over a 20,000-row list with five columns chosen before
// (the saved list of the list's layout): opening it on the list counts the five columns and writes, fits and
// shows their blocks in the result grid, as the window does for the user. Against its baseline: the same five
// columns counted in one plain pass each over the rows shown, and the counts and shares written into a plain
// model of the result's twenty columns. Goal: within 2 x the baseline.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <QApplication>
#include <QHash>

#include "bench/baseline.h"
#include "bench/plainmodel.h"
#include "core/config.h"
#include "core/database.h"
#include "core/hugepages.h"
#include "core/numberformat.h"
#include "grid/sheetmodel.h"
#include "grid/sheetstats.h"
#include "grid/sheetstatsresult.h"
#include "grid/ui/Sheet_TK.h"
#include "grid/ui/sheet.h"
#include "tests/support/testdb.h"

namespace {

constexpr int kRows = 20000;
const char *const kCounted[] = {"GIOITINH", "LOP", "XEPLOAI", "NOISINH", "SOTIEN"};
const QString kLayout = QStringLiteral("dsbench");

// A list of the shape the statistics count: columns with few (sex), some (class, grade, place) and many (amount)
// distinct values, a total row, and a database whose saved list names the five columns.
struct Fixture
{
    Fixture()
    {
        grid::SheetModel &m = list.model();
        grid::FillScope fill(m);
        for (const char *key : kCounted)
            m.AddColumn(QString::fromLatin1(key), QString::fromLatin1(key));
        m.setLayoutName(kLayout);
        m.setSummary(true);
        for (int r = 1; r <= kRows; ++r) {
            m.AddRow(-1, QStringLiteral("0100101%1").arg(r, 5, 10, QLatin1Char('0')));
            m.setCellText(r, 1, r % 2 ? QStringLiteral("Nam") : QStringLiteral("Nữ"));
            m.setCellText(r, 2, QStringLiteral("Lớp %1").arg(r % 40));
            m.setCellText(r, 3, QStringLiteral("Loại %1").arg(r % 5));
            m.setCellText(r, 4, QStringLiteral("Nơi %1").arg(r % 63));
            m.setCellText(r, 5, QString::number((r % 97) * 1000));
        }
        m.AddRow(-1, QString());
        m.setCellText(kRows + 1, 2, QStringLiteral("Tổng cộng"));
        QString chosen;
        for (const char *key : kCounted)
            chosen += QString::fromLatin1(key) + QLatin1Char(',');
        ok = db.ok()
            && core::Config(db.db(), QString()).SaveConfigShared(kLayout + QStringLiteral("inthongke"), chosen).ok();
    }

    grid::Sheet list;
    testing_support::TestDatabase db {core::Engine::Sqlite};
    bool ok = false;
};

// Made on first use; main() removes it while the application still stands.
std::unique_ptr<Fixture> &fixtureHolder()
{
    static std::unique_ptr<Fixture> f;
    return f;
}

Fixture &fixture()
{
    if (!fixtureHolder())
        fixtureHolder() = std::make_unique<Fixture>();
    return *fixtureHolder();
}

void BM_GridStatsWindow(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok) {
        state.SkipWithError("fixture");
        return;
    }
    grid::Sheet_TK window;
    window.setServices(&f.db.db(), QString(), nullptr);
    window.set_vFName(QStringLiteral("bench"));
    window.show();
    int blocks = 0;
    for (auto _ : state) {
        window.set_Customgrid(&f.list);
        QCoreApplication::processEvents();
        blocks = 0;
        for (int b = 0; b < grid::sheetstats::BlockCount; ++b)
            blocks += grid::sheetstats::BlockKey(window.result().model(), b).isEmpty() ? 0 : 1;
    }
    if (blocks != grid::sheetstats::BlockCount)
        state.SkipWithError("blocks");
}

// Each chosen column counted in one pass over the rows shown (a hash of the texts), then its block written into a
// plain model of the result's twenty columns: the heading, then per value its text, count and share. Nothing is
// done that the counts and the texts shown do not need.
void BM_GridStatsPlain(benchmark::State &state)
{
    Fixture &f = fixture();
    const grid::SheetModel &m = f.list.model();
    const int last = m.Rows() - 1;   // the total row is not counted
    for (auto _ : state) {
        std::vector<std::vector<std::pair<QString, int>>> blocks;
        for (int c = 1; c <= int(std::size(kCounted)); ++c) {
            QHash<QString, int> slot;
            std::vector<std::pair<QString, int>> values;
            for (int r = 1; r <= last; ++r) {
                if (!m.RowVisible(r))
                    continue;
                const QString text = m.CellText(r, c);
                const auto it = slot.constFind(text);
                if (it == slot.constEnd()) {
                    slot.insert(text, int(values.size()));
                    values.push_back({text, 1});
                } else {
                    ++values[size_t(*it)].second;
                }
            }
            blocks.push_back(std::move(values));
        }
        size_t rows = 0;
        for (const auto &b : blocks)
            rows = std::max(rows, b.size());
        benchbase::PlainModel result(grid::sheetstats::BlockCount * grid::sheetstats::BlockWidth);
        result.beginFill(int(rows) + 1);
        for (size_t row = 0; row <= rows; ++row) {
            for (size_t b = 0; b < size_t(grid::sheetstats::BlockCount); ++b) {
                result.append(QString());
                if (row == 0) {
                    result.append(QString::fromLatin1(kCounted[b]));
                    result.append(QStringLiteral("SL"));
                    result.append(QStringLiteral("Tỷ lệ"));
                } else if (row - 1 < blocks[b].size()) {
                    const auto &[text, count] = blocks[b][row - 1];
                    result.append(text);
                    result.append(QString::number(count));
                    result.append(core::formatNumber(count * 100.0 / last, QStringLiteral("#0.00")) + QStringLiteral("% "));
                } else {
                    for (int k = 0; k < 3; ++k)
                        result.append(QString());
                }
            }
        }
        result.endFill();
        benchmark::DoNotOptimize(result.rowCount());
    }
}

BENCHMARK(BM_GridStatsWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridStatsPlain)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    core::startWithHugePageHeap(argv);   // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rc = benchbase::runWithBaselines(argc, argv, {{"BM_GridStatsWindow", "BM_GridStatsPlain", 2.0}});
    fixtureHolder().reset();
    return rc;
}
