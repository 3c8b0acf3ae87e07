#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

// Benchmarks that measure their baseline in the same run. The reporter shows the runs as usual and keeps each
// run's real time per iteration; after the runs it prints every measured benchmark beside its baseline, with the
// ratio of the two (how many times the baseline's time the program's own path takes).
namespace benchbase {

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
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                m_milliseconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
        }
        benchmark::ConsoleReporter::ReportRuns(runs);
    }

    // One line per pair whose two benchmarks both ran: "<measured> 12.3 ms, baseline <name> 4.1 ms, ratio 3.00".
    void printRatios(const std::vector<std::pair<std::string, std::string>> &pairs) const
    {
        for (const auto &[measured, baseline] : pairs) {
            const auto m = m_milliseconds.find(measured);
            const auto b = m_milliseconds.find(baseline);
            if (m == m_milliseconds.end() || b == m_milliseconds.end())
                continue;
            std::printf("%s %.3f ms, baseline %s %.3f ms, ratio %.2f\n", measured.c_str(), m->second, baseline.c_str(),
                        b->second, b->second > 0 ? m->second / b->second : 0.0);
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> m_milliseconds;
};

// Runs the benchmarks chosen on the command line and prints the pairs' ratios.
inline int runWithBaselines(int &argc, char **argv, const std::vector<std::pair<std::string, std::string>> &pairs)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BaselineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(pairs);
    benchmark::Shutdown();
    return 0;
}

} // namespace benchbase
