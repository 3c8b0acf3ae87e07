#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

// Benchmarks that measure their baseline in the same run. The reporter shows the runs as usual and keeps each
// run's real time per iteration; after the runs it prints every measured benchmark beside its baseline, with the
// ratio of the two (how many times the baseline's time the program's own path takes) and the ratio it must stay
// within. scripts/test.sh collects these lines into build/artifacts/benchmarks.md.
namespace benchbase {

// A measured benchmark, its baseline and the largest ratio the program may take (0: none set).
struct Pair
{
    Pair(std::string measuredName, std::string baselineName, double goalRatio = 0)
        : measured(std::move(measuredName)), baseline(std::move(baselineName)), goal(goalRatio)
    {
    }
    Pair(const std::pair<std::string, std::string> &p) : Pair(p.first, p.second) { }

    std::string measured;
    std::string baseline;
    double goal = 0;
};

class BaselineReporter final : public benchmark::ConsoleReporter
{
public:
    BaselineReporter()
        : benchmark::ConsoleReporter(benchmark::ConsoleReporter::OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                // A benchmark run in repetitions counts its fastest.
                const double ms = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
                for (const std::string &name : {run.benchmark_name(), plainName(run.benchmark_name())}) {
                    const auto known = m_milliseconds.find(name);
                    m_milliseconds[name] = known == m_milliseconds.end() ? ms : std::min(known->second, ms);
                }
            }
        }
        benchmark::ConsoleReporter::ReportRuns(runs);
    }

    // One line per pair whose two benchmarks both ran:
    // "<measured> 12.3 ms, baseline <name> 4.1 ms, ratio 3.00, goal 1.50, met no".
    void printRatios(const std::vector<Pair> &pairs) const
    {
        for (const Pair &p : pairs) {
            const auto m = m_milliseconds.find(p.measured);
            const auto b = m_milliseconds.find(p.baseline);
            if (m == m_milliseconds.end() || b == m_milliseconds.end())
                continue;
            const double ratio = b->second > 0 ? m->second / b->second : 0.0;
            std::printf("%s %.3f ms, baseline %s %.3f ms, ratio %.2f", p.measured.c_str(), m->second,
                        p.baseline.c_str(), b->second, ratio);
            if (p.goal > 0)
                std::printf(", goal %.2f, met %s", p.goal, ratio <= p.goal ? "yes" : "no");
            std::printf("\n");
        }
        std::fflush(stdout);
    }

    // The real time of a benchmark that ran, in milliseconds; negative when it did not run.
    double milliseconds(const std::string &name) const
    {
        const auto it = m_milliseconds.find(name);
        return it == m_milliseconds.end() ? -1.0 : it->second;
    }

private:
    // The name without the run options the library appends ("/iterations:2", "/min_time:2.000"), so a pair
    // names its benchmarks as they were registered.
    static std::string plainName(const std::string &name)
    {
        std::string out;
        size_t start = 0;
        while (start <= name.size()) {
            const size_t end = std::min(name.find('/', start), name.size());
            const std::string part = name.substr(start, end - start);
            if (part.rfind("iterations:", 0) != 0 && part.rfind("min_time:", 0) != 0 && part.rfind("repeats:", 0) != 0)
                out += (out.empty() ? "" : "/") + part;
            start = end + 1;
        }
        return out;
    }

    std::map<std::string, double> m_milliseconds;
};

// The command line with the library's random interleaving switched on. A pair whose sides run in repetitions
// then alternates them at random, so a machine that slows for a while slows both sides alike; the reporter
// counts each side's fastest repetition.
class InterleavedArgs
{
public:
    InterleavedArgs(int argc, char **argv) : m_args(argv, argv + argc)
    {
        m_args.insert(m_args.begin() + (argc > 0 ? 1 : 0), m_flag);
        m_count = int(m_args.size());
    }
    InterleavedArgs(const InterleavedArgs &) = delete;
    InterleavedArgs &operator=(const InterleavedArgs &) = delete;

    int &argc() { return m_count; }
    char **argv() { return m_args.data(); }

private:
    char m_flag[44] = "--benchmark_enable_random_interleaving=true";
    std::vector<char *> m_args;
    int m_count = 0;
};

// Runs the benchmarks chosen on the command line and prints the pairs' ratios; then, when given, after() prints
// what else the benchmark reports from the measured times.
inline int runWithBaselines(int &argc, char **argv, const std::vector<Pair> &pairs,
                            const std::function<void(const BaselineReporter &)> &after = {})
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BaselineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(pairs);
    if (after)
        after(reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace benchbase
