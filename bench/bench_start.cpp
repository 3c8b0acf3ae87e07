// The start of the assembled program to its main window (the administrator logged in, the upgrade steps, the
// organisation tree of every unit, major and class, the ribbon and the window shown offscreen) over the demo
// school on its heaviest day on each engine, 20 000 students, and 100 000 as well when TAMIVO_BENCH_LARGE=1 is set. The start's cost
// is the program's own work, so its goal is the process's CPU time: under 500 ms whatever the school's size. The
// first start of each school runs outside the timed runs, as the upgrade's one-time steps belong to it.
#include <benchmark/benchmark.h>

#include <ctime>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include "bench/baseline.h"
#include "bench/demoschools.h"
#include "bench/heaviestday.h"
#include "bench/programwindow.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/hugepages.h"
#include "tests/support/testdb.h"
#include "tools/demoschool.h"

namespace {

constexpr double kGoalMs = 500;

std::vector<int> sizes()
{
    std::vector<int> out {20000};
    if (qEnvironmentVariableIntValue("TAMIVO_BENCH_LARGE") == 1)
        out.push_back(100000);
    return out;
}

// The schools, one per engine and size, each started once before it is measured; main() closes them while the
// application still stands.
std::map<std::pair<core::Engine, int>, std::unique_ptr<benchbase::BenchSchool>> &schools()
{
    static std::map<std::pair<core::Engine, int>, std::unique_ptr<benchbase::BenchSchool>> all;
    return all;
}

core::Database *school(core::Engine engine, int students)
{
    auto [it, fresh] = schools().try_emplace({engine, students});
    if (fresh) {
        auto t = benchbase::BenchSchool::open(engine, benchbase::heaviestOptions(students), benchbase::buildMeasuredSchool);
        if (t) {
            const benchbase::ProgramWindow first(t->db());
            if (first.ok())
                it->second = std::move(t);
        }
    }
    return it->second ? &it->second->db() : nullptr;
}

double processCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The process's CPU time of each timed start, by benchmark.
std::map<std::string, std::vector<double>> &cpuSamples()
{
    static std::map<std::string, std::vector<double>> all;
    return all;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string benchName(core::Engine engine, int students)
{
    return "BM_StartToMainWindow/" + std::to_string(students) + "/" + testing_support::engineName(engine);
}

void BM_StartToMainWindow(benchmark::State &state, core::Engine engine, int students)
{
    core::Database *db = school(engine, students);
    if (!db) {
        state.SkipWithError("the demo school could not be made or started");
        return;
    }
    std::vector<double> &cpu = cpuSamples()[benchName(engine, students)];
    for (auto _ : state) {
        const double before = processCpuMs();
        auto program = std::make_unique<benchbase::ProgramWindow>(*db);
        const double used = processCpuMs() - before;
        state.PauseTiming();
        const bool ok = program->ok();
        program.reset();
        benchbase::settle();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the main window was not built");
            return;
        }
        cpu.push_back(used);
    }
}

} // namespace

int main(int argc, char **argv)
{
    core::startWithHugePageHeap(argv);   // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const core::ClockOverride clock = benchbase::standOnHeaviestDay();
    for (int students : sizes()) {
        for (core::Engine engine : testing_support::testEngines())
            benchmark::RegisterBenchmark(benchName(engine, students).c_str(), BM_StartToMainWindow, engine, students)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    }
    const int status = benchbase::runWithBaselines(argc, argv, {}, [](benchbase::BaselineReporter &reporter) {
        for (const auto &[name, samples] : cpuSamples()) {
            const double cpu = median(samples);
            if (cpu < 0)
                continue;
            reporter.printUnder(name + "/cpu", cpu, kGoalMs, "ms");
            std::printf("growth %s: %.1f ms CPU, %.1f ms wall\n", name.c_str(), cpu, reporter.milliseconds(name));
        }
    });
    schools().clear();
    benchbase::releaseDemoSchools();
    return status;
}
