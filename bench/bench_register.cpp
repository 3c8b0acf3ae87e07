// The whole school's student register in its window ("ql_sv" on the tree's root, opened in the assembled program over
// the demo school on its heaviest day, bench/heaviestday.h; 20 000 students by default, TAMIVO_BENCH_STUDENTS to
// change) read by its tool: the column set-up, the one query of the students, the grid fill and the columns fitted
// to what they show. It runs beside its baseline: the same query of the same students at the engine's limit
// (bench/enginerows.h). SQLite always, PostgreSQL when the test server's settings are in the environment.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "bench/baseline.h"
#include "bench/demoschools.h"
#include "bench/enginerows.h"
#include "bench/heaviestday.h"
#include "bench/programwindow.h"
#include "core/database.h"
#include "core/hugepages.h"
#include "core/recordfilter.h"
#include "grid/ui/sheet.h"
#include "records/hososv.h"
#include "records/ui/udeListHosoSV.h"
#include "shell/ui/childwindow.h"
#include "tests/support/testdb.h"

namespace {

// The register window on the whole school, opened as a hand opens it with the tree's root chosen.
struct RegisterWindow
{
    explicit RegisterWindow(core::Database &db)
        : program(db)
    {
        if (!program.ok() || !program.selectNode(QStringLiteral("ro1")))
            return;
        window = dynamic_cast<records::udeListHosoSV *>(program.open(QStringLiteral("ql_sv")));
        benchbase::settle();
    }
    // Reads again as a click on the tool "Đọc lại" does and returns the seconds from the button's release to the
    // filled, laid-out window (timeToolClick), -1 when the window or its tool is not there; the paints follow untimed,
    // as the baseline paints nothing.
    double load()
    {
        const double seconds = window ? program.timeToolClick(*window, QStringLiteral("refresh")) : -1;
        benchbase::settle();
        return seconds;
    }
    int students() const { return window->grid().Rows() - 1; }

    benchbase::ProgramWindow program;
    records::udeListHosoSV *window = nullptr;
};

std::map<core::Engine, std::unique_ptr<RegisterWindow>> &registerWindows()
{
    static std::map<core::Engine, std::unique_ptr<RegisterWindow>> all;
    return all;
}

// The engine's window; the other engine's program is closed first (outside the timed runs).
RegisterWindow *registerWindow(core::Engine engine)
{
    benchbase::MajorsSchool &s = benchbase::heaviestSchool(engine);
    if (!s.ok)
        return nullptr;
    for (auto &[other, window] : registerWindows()) {
        if (other != engine)
            window.reset();
    }
    std::unique_ptr<RegisterWindow> &window = registerWindows()[engine];
    if (!window)
        window = std::make_unique<RegisterWindow>(*s.db);
    return window->window ? window.get() : nullptr;
}

void BM_RegisterOpen(benchmark::State &state, core::Engine engine)
{
    RegisterWindow *w = registerWindow(engine);
    if (!w) {
        state.SkipWithError("window");
        return;
    }
    int rows = 0;
    for (auto _ : state) {
        const double seconds = w->load();
        rows = w->students();
        if (seconds < 0 || rows <= 0) {
            state.SkipWithError("load");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["students"] = rows;
}

// The register's own statement for the whole school (every code, the shown columns) at the engine's limit
// (bench/enginerows.h): every value kept as the engine gives it, no text made.
void BM_RegisterEngineLimit(benchmark::State &state, core::Engine engine)
{
    benchbase::MajorsSchool &s = benchbase::heaviestSchool(engine);
    if (!s.ok) {
        state.SkipWithError("demo school");
        return;
    }
    core::Database &db = *s.db;
    // The columns the window reads: those its layout shows.
    const auto layout = records::hososv::registerLayout(db, {});
    const auto columns = layout.ok() ? records::hososv::registerColumns(db, layout.value().fields)
                                     : core::Result<QStringList>(layout.error());
    if (!columns.ok()) {
        state.SkipWithError("columns");
        return;
    }
    const core::RecordCondition sql = records::hososv::registerQuery(db.dialect(), {}, QString(), columns.value());
    benchbase::EngineRows kept;
    int rows = 0;
    for (auto _ : state) {
        if (!benchbase::engineReadNamed(db, sql.sql, sql.params, kept)) {
            state.SkipWithError("query");
            return;
        }
        rows = kept.rows();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["students"] = rows;
}

} // namespace

int main(int argc, char **argv)
{
    core::startWithHugePageHeap(argv);   // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const core::ClockOverride clock = benchbase::standOnHeaviestDay();
    std::vector<benchbase::Pair> pairs;
    for (core::Engine engine : testing_support::testEngines()) {
        const std::string suffix = "/" + testing_support::engineName(engine);
        benchmark::RegisterBenchmark(("BM_RegisterOpen" + suffix).c_str(), benchbase::withMemory(BM_RegisterOpen), engine)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_RegisterEngineLimit" + suffix).c_str(), benchbase::withMemory(BM_RegisterEngineLimit), engine)
            ->Unit(benchmark::kMillisecond);
        pairs.emplace_back("BM_RegisterOpen" + suffix, "BM_RegisterEngineLimit" + suffix, 1.5);
    }
    const int status = benchbase::runWithBaselines(argc, argv, pairs);
    registerWindows().clear();
    benchbase::releaseDemoSchools();
    return status;
}
