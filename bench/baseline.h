#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/memory.h"
#include "bench/processor.h"

// Benchmarks that measure their baseline in the same run. Every benchmark runs in repetitions interleaved at
// random with the other benchmarks' (runWithBaselines switches that on), so a machine that slows for a while slows
// both sides of a pair alike; the reporter keeps the real time per iteration of each repetition and takes their
// median. After the runs it prints every measured benchmark beside its baseline, with the ratio of the two medians
// (how many times the baseline's time the program's own path takes) and the ratio it must stay within, each side's
// time followed by the median of what its repetitions added to the memory at their peak (registered withMemory),
// then one line naming every goal missed. scripts/test.sh collects these lines into build/artifacts/benchmarks.md.
namespace benchbase {

// Repetitions of each benchmark unless the command line asks for another number.
constexpr int kRepetitions = 5;
// Repetitions at most when the run is brief (TAMIVO_BENCH_BRIEF=1: scripts/bench.sh --brief, what the test
// command runs): each pair still runs interleaved, in fewer repetitions.
constexpr int kBriefRepetitions = 3;

inline bool brief()
{
    const char *value = std::getenv("TAMIVO_BENCH_BRIEF");
    return value && std::strcmp(value, "1") == 0;
}

// The repetitions a benchmark that asks for `full` runs.
inline int repetitions(int full)
{
    return brief() ? std::min(full, kBriefRepetitions) : full;
}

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

inline double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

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
                const double ms = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
                m_samples[plainName(run.benchmark_name())].push_back(ms);
                m_iterations[plainName(run.benchmark_name())].push_back(double(run.iterations));
                const auto peak = run.counters.find(kPeakCounter);
                if (peak != run.counters.end())
                    m_memory[plainName(run.benchmark_name())].push_back(peak->second.value);
            }
        }
        benchmark::ConsoleReporter::ReportRuns(runs);
    }

    // One line per pair whose two benchmarks both ran:
    // "<measured> 12.3 ms (peak +45.1 MB), baseline <name> 4.1 ms (peak +10.2 MB), ratio 3.00, goal 1.50, met no",
    // the memory where the benchmark measured it. A pair of which one side ran
    // and the other did not (it failed or was skipped) misses its goal: "<measured> 12.3 ms, baseline <name> not
    // measured, goal 1.50, met no". A pair of which neither ran (an engine not set up) prints nothing.
    // A pair whose measured side ran one iteration a repetition against the baseline's hundreds (one slow moment
    // made the library stop at one) is not compared: "<measured> 12.3 ms (one iteration against 312), baseline
    // <name> 0.1 ms, goal 1.50, met no".
    void printRatios(const std::vector<Pair> &pairs)
    {
        for (const Pair &p : pairs) {
            const double m = milliseconds(p.measured);
            const double b = milliseconds(p.baseline);
            if (lopsided(p)) {
                std::printf("%s %.3f ms (one iteration against %.0f), baseline %s %.3f ms, goal %.2f, met no\n",
                            p.measured.c_str(), m, iterations(p.baseline), p.baseline.c_str(), b, p.goal);
                m_missed.push_back(p.measured);
                std::fflush(stdout);
                continue;
            }
            printPair(p, m, peakMegabytes(p.measured), b, peakMegabytes(p.baseline), b > 0 ? m / b : 0.0);
        }
    }

    // The median iterations of a benchmark's repetitions; negative when it did not run.
    double iterations(const std::string &name) const
    {
        const auto it = m_iterations.find(name);
        return it == m_iterations.end() ? -1.0 : median(it->second);
    }

    // Whether the pair's measured side ran one iteration a repetition and its baseline a hundred or more.
    bool lopsided(const Pair &p) const
    {
        const double m = iterations(p.measured);
        return m >= 0 && m <= 1 && iterations(p.baseline) >= kManyIterations;
    }

    // Drops what was measured of a benchmark, before it runs again.
    void forget(const std::string &name)
    {
        m_samples.erase(name);
        m_memory.erase(name);
        m_iterations.erase(name);
    }

    // The line of one pair from figures measured elsewhere: each side's time in milliseconds and what it added to
    // the memory at its peak in megabytes (negative: not measured), and the ratio judged against the goal, as the
    // caller works it out (the ratio of the medians, or the median of paired ratios).
    void printPair(const Pair &p, double m, double mPeak, double b, double bPeak, double ratio)
    {
        if (m < 0 && b < 0)
            return;
        if (m < 0 || b < 0) {
            const auto shown = [](double ms) {
                char text[32];
                std::snprintf(text, sizeof text, "%.3f ms", ms);
                return ms < 0 ? std::string("not measured") : std::string(text);
            };
            std::printf("%s %s%s, baseline %s %s%s, goal %.2f, met no\n", p.measured.c_str(), shown(m).c_str(),
                        memoryText(mPeak).c_str(), p.baseline.c_str(), shown(b).c_str(), memoryText(bPeak).c_str(),
                        p.goal);
            m_missed.push_back(p.measured);
            std::fflush(stdout);
            return;
        }
        std::printf("%s %.3f ms%s, baseline %s %.3f ms%s, ratio %.2f", p.measured.c_str(), m,
                    memoryText(mPeak).c_str(), p.baseline.c_str(), b, memoryText(bPeak).c_str(), ratio);
        if (p.goal > 0) {
            const bool met = ratio <= p.goal;
            std::printf(", goal %.2f, met %s", p.goal, met ? "yes" : "no");
            if (!met)
                m_missed.push_back(p.measured);
        }
        std::printf("\n");
        std::fflush(stdout);
    }

    // A goal whose measure failed misses it: "<name> not measured (why), goal under 60 MB, met no".
    void printUnmeasured(const std::string &name, const std::string &why, double limit, const char *unit)
    {
        std::printf("%s not measured (%s), goal under %.0f %s, met no\n", name.c_str(), why.c_str(), limit, unit);
        m_missed.push_back(name);
        std::fflush(stdout);
    }

    // A goal of an amount that must stay under a limit: "<name> 812.000 ms, goal under 1000 ms, met yes".
    void printUnder(const std::string &name, double value, double limit, const char *unit)
    {
        if (value < 0)
            return;
        const bool met = value < limit;
        std::printf("%s %.3f %s, goal under %.0f %s, met %s\n", name.c_str(), value, unit, limit, unit,
                    met ? "yes" : "no");
        if (!met) {
            char goal[64];
            std::snprintf(goal, sizeof goal, " (under %.0f %s)", limit, unit);
            m_missed.push_back(name + goal);
        }
        std::fflush(stdout);
    }

    // The last line: "goals missed: none" or "goals missed: <name>, <name>".
    void printMissed() const
    {
        std::string names;
        for (const std::string &name : m_missed)
            names += (names.empty() ? "" : ", ") + name;
        std::printf("goals missed: %s\n", names.empty() ? "none" : names.c_str());
        std::fflush(stdout);
    }

    // The median real time of a benchmark's repetitions, in milliseconds; negative when it did not run.
    double milliseconds(const std::string &name) const
    {
        const auto it = m_samples.find(name);
        return it == m_samples.end() ? -1.0 : median(it->second);
    }

    // The median of what a benchmark's repetitions added to the memory at their peak, in megabytes; negative when
    // it was not measured.
    double peakMegabytes(const std::string &name) const
    {
        const auto it = m_memory.find(name);
        return it == m_memory.end() ? -1.0 : median(it->second);
    }

    // The counter a benchmark registered withMemory reports its peak growth in.
    static constexpr const char *kPeakCounter = "peak_MB";

private:
    // " (peak +45.1 MB)" after a time, or nothing when the memory was not measured.
    static std::string memoryText(double mb)
    {
        if (mb < 0)
            return {};
        char text[48];
        std::snprintf(text, sizeof text, " (peak +%.1f MB)", mb);
        return text;
    }

    // The name without the run options the library appends ("/iterations:2", "/min_time:2.000", "/repeats:5",
    // "/manual_time"), so a pair names its benchmarks as they were registered.
    static std::string plainName(const std::string &name)
    {
        std::string out;
        size_t start = 0;
        while (start <= name.size()) {
            const size_t end = std::min(name.find('/', start), name.size());
            const std::string part = name.substr(start, end - start);
            if (part.rfind("iterations:", 0) != 0 && part.rfind("min_time:", 0) != 0 && part.rfind("repeats:", 0) != 0
                && part != "manual_time")
                out += (out.empty() ? "" : "/") + part;
            start = end + 1;
        }
        return out;
    }

    static constexpr double kManyIterations = 100;

    std::map<std::string, std::vector<double>> m_samples;
    std::map<std::string, std::vector<double>> m_memory;
    std::map<std::string, std::vector<double>> m_iterations;
    std::vector<std::string> m_missed;
};

// The pairs whose measured side ran one iteration against the baseline's hundreds, run again, both sides
// interleaved, at most twice; the expression names their benchmarks whole.
inline void rerunLopsided(BaselineReporter &reporter, const std::vector<Pair> &pairs)
{
    for (int again = 0; again < 2; ++again) {
        std::string spec;
        for (const Pair &p : pairs) {
            if (!reporter.lopsided(p))
                continue;
            for (const std::string *name : {&p.measured, &p.baseline}) {
                std::string quoted;
                for (char ch : *name)
                    quoted += std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '/' ? std::string(1, ch)
                                                                                                   : std::string("\\") + ch;
                spec += (spec.empty() ? "" : "|") + quoted;
                reporter.forget(*name);
            }
        }
        if (spec.empty())
            return;
        std::printf("run again, one iteration against hundreds: %s\n", spec.c_str());
        benchmark::RunSpecifiedBenchmarks(&reporter, "^(" + spec + ")(/|$)");
    }
}

// A benchmark function that also reports, per repetition, what the repetition added to the process's memory at its
// peak (bench/memory.h), for the pairs to print beside the times: register it as
// RegisterBenchmark(name, withMemory(BM_Something), args...). The first repetition may include a school built on
// first use; the median of the repetitions leaves it out.
template<typename Fn>
auto withMemory(Fn fn)
{
    return [fn](benchmark::State &state, auto &&...args) {
        const double grown = peakGrowthMegabytes([&] { fn(state, args...); });
        if (grown >= 0 && !state.error_occurred())
            state.counters[BaselineReporter::kPeakCounter] = grown;
    };
}

// The command line with the library's random interleaving switched on and, unless it names a number, each
// benchmark in kRepetitions repetitions. The repetitions of every benchmark of the program then alternate at
// random, so a machine that slows for a while slows each side of a pair alike.
class InterleavedArgs
{
public:
    InterleavedArgs(int argc, char **argv)
    {
        bool repetitions = false;
        for (int i = 1; i < argc; ++i)
            repetitions = repetitions || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
        m_added.push_back("--benchmark_enable_random_interleaving=true");
        if (!repetitions)
            m_added.push_back("--benchmark_repetitions=" + std::to_string(benchbase::repetitions(kRepetitions)));
        if (argc > 0)
            m_args.push_back(argv[0]);
        for (std::string &flag : m_added)
            m_args.push_back(flag.data());
        for (int i = 1; i < argc; ++i)
            m_args.push_back(argv[i]);
        m_count = int(m_args.size());
        m_args.push_back(nullptr);
    }
    InterleavedArgs(const InterleavedArgs &) = delete;
    InterleavedArgs &operator=(const InterleavedArgs &) = delete;

    int &argc() { return m_count; }
    char **argv() { return m_args.data(); }

private:
    std::vector<std::string> m_added;
    std::vector<char *> m_args;
    int m_count = 0;
};

// Runs the benchmarks chosen on the command line in interleaved repetitions, on the fastest processor, and prints the
// pairs' ratios of medians; then, when given, after() prints what else the benchmark reports (further goals through
// printUnder); last the line of goals missed. A missed goal does not fail the run: the machines are shared and noisy,
// and the summary shows every miss.
inline int runWithBaselines(int argc, char **argv, const std::vector<Pair> &pairs,
                            const std::function<void(BaselineReporter &)> &after = {})
{
    InterleavedArgs args(argc, argv);
    if (argc > 0) {
        const char *slash = std::strrchr(argv[0], '/');
        pinToFastestProcessor(slash ? slash + 1 : argv[0]);
    }
    benchmark::Initialize(&args.argc(), args.argv());
    if (benchmark::ReportUnrecognizedArguments(args.argc(), args.argv()))
        return 1;
    BaselineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rerunLopsided(reporter, pairs);
    reporter.printRatios(pairs);
    if (after)
        after(reporter);
    reporter.printMissed();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchbase
