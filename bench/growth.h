#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QtGlobal>

#include "bench/baseline.h"
#include "bench/demoschools.h"
#include "bench/heaviestday.h"
#include "bench/schoolcache.h"
#include "tests/support/testdb.h"

// The growth steps: a daily screen measured on schools of 2,000 and 20,000 students on their heaviest day, and of
// 100,000 when TAMIVO_BENCH_LARGE=1 is set (that school alone takes minutes to build, so the test script leaves it
// out), each beside its baseline on the same school. A step is named "<benchmark>/<engine>/<students>"; the program
// should grow about as the school does, the step from 20,000 to 100,000 within x5 and under 5 s, and the
// baseline's own growth shows how much of a step is the engine's and the machine's.
namespace benchbase {

inline std::vector<int> growthSteps()
{
    std::vector<int> steps {2000, 20000};
    if (qEnvironmentVariableIntValue("TAMIVO_BENCH_LARGE") == 1)
        steps.push_back(100000);
    return steps;
}

namespace detail {

struct GrowthSchool
{
    std::unique_ptr<BenchSchool> owned;
    MajorsSchool school;
};

inline std::map<std::pair<core::Engine, int>, GrowthSchool> &growthSchools()
{
    static std::map<std::pair<core::Engine, int>, GrowthSchool> all;
    return all;
}

} // namespace detail

// A school of the given size on its heaviest day with its majors, made once per engine and size (the benchmarks'
// own school when that is its size); null when it could not be made.
inline MajorsSchool *growthSchool(core::Engine engine, int students)
{
    auto [it, fresh] = detail::growthSchools().try_emplace({engine, students});
    detail::GrowthSchool &g = it->second;
    if (!fresh)
        return g.school.ok ? &g.school : nullptr;
    MajorsSchool &main = heaviestSchool(engine);
    if (main.ok && main.students == students) {
        g.school = main;
        return &g.school;
    }
    g.owned = BenchSchool::open(engine, heaviestOptions(students), buildTimedSchool);
    if (!g.owned)
        return nullptr;
    if (!readMajors(g.owned->db(), g.school.majors))
        return nullptr;
    g.school.db = &g.owned->db();
    g.school.students = students;
    g.school.ok = true;
    return &g.school;
}

// A benchmark that runs body on the engine's school of the heaviest day (heaviestSchool), and one that runs it on a
// growth step's school of its size; each skips when its school could not be made.
template<void (*body)(benchmark::State &, MajorsSchool &)>
void onHeaviestSchool(benchmark::State &state, core::Engine engine)
{
    if (MajorsSchool &s = heaviestSchool(engine); s.ok)
        body(state, s);
    else
        state.SkipWithError("demo school");
}

template<void (*body)(benchmark::State &, MajorsSchool &)>
void onGrowthSchool(benchmark::State &state, core::Engine engine, int students)
{
    if (MajorsSchool *s = growthSchool(engine, students))
        body(state, *s);
    else
        state.SkipWithError("demo school");
}

// Closes the growth steps' schools; main() calls it while the application still stands.
inline void releaseGrowthSchools()
{
    detail::growthSchools().clear();
}

// A screen's growth step and its baseline's: "<program>" and "<baseline>" without the engine and size.
struct GrowthPair
{
    std::string program;
    std::string baseline;
};

// Registers each pair's steps on the engine; a step runs run(state, engine, students).
template<typename Run>
void registerGrowth(core::Engine engine, const std::string &name, Run run)
{
    for (int students : growthSteps()) {
        benchmark::RegisterBenchmark((name + "/" + testing_support::engineName(engine) + "/" + std::to_string(students)).c_str(),
                                     run, engine, students)
            ->Unit(benchmark::kMillisecond);
    }
}

// "growth <benchmark>/<engine>: 2000 12.3 ms, 20000 130.1 ms (x10.58 for x10.0 students), ..." for each side of
// each pair; then the goals of the step from 20,000 to 100,000 students: the program within x5 ("<program>/<engine>/
// 100000 4.81 times, goal under 5 times") and under 5 s, and beside them the baseline's own step
// ("growth step <program>/<engine>: program x4.81, baseline x4.62").
inline void printGrowth(BaselineReporter &reporter, const std::vector<GrowthPair> &pairs)
{
    for (core::Engine engine : testing_support::testEngines()) {
        const std::string name = testing_support::engineName(engine);
        for (const GrowthPair &pair : pairs) {
            for (const std::string &bench : {pair.program, pair.baseline}) {
                std::string line;
                double previous = -1;
                int previousStudents = 0;
                for (int students : growthSteps()) {
                    const double ms = reporter.milliseconds(bench + "/" + name + "/" + std::to_string(students));
                    if (ms < 0)
                        continue;
                    char step[160];
                    if (previous > 0)
                        std::snprintf(step, sizeof step, ", %d %.1f ms (x%.2f for x%.1f students)", students, ms,
                                      ms / previous, double(students) / previousStudents);
                    else
                        std::snprintf(step, sizeof step, "%d %.1f ms", students, ms);
                    line += step;
                    previous = ms;
                    previousStudents = students;
                }
                if (!line.empty())
                    std::printf("growth %s/%s: %s\n", bench.c_str(), name.c_str(), line.c_str());
            }
        }
    }
    std::fflush(stdout);
    for (core::Engine engine : testing_support::testEngines()) {
        const std::string name = testing_support::engineName(engine);
        for (const GrowthPair &pair : pairs) {
            const auto step = [&](const std::string &bench) {
                const double from = reporter.milliseconds(bench + "/" + name + "/20000");
                const double to = reporter.milliseconds(bench + "/" + name + "/100000");
                return std::pair {from > 0 && to > 0 ? to / from : -1.0, to};
            };
            const auto [program, programMs] = step(pair.program);
            if (program < 0)
                continue;
            const std::string large = pair.program + "/" + name + "/100000";
            reporter.printUnder(large, program, 5, "times");
            reporter.printUnder(large + "/time", programMs, 5000, "ms");
            const double baseline = step(pair.baseline).first;
            if (baseline > 0)
                std::printf("growth step %s/%s: program x%.2f, baseline x%.2f\n", pair.program.c_str(), name.c_str(),
                            program, baseline);
        }
    }
    std::fflush(stdout);
}

} // namespace benchbase
