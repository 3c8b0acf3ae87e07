#pragma once

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The processor a benchmark process runs on. On a shared host the processors differ in speed by up to two times,
// and a process the scheduler moves between them mixes fast and slow repetitions, so that two sides of a pair
// measured seconds apart can differ more than the code does. A benchmark process therefore times a short loop on
// each processor it may use and then stays on the fastest one: its repetitions and its baselines then run on the
// same processor.
namespace benchbase {

// The processors a benchmark may use: those the first benchmark process of a run was allowed, kept in the
// environment for the processes it starts (which inherit its own pin); empty when none can be read.
inline std::vector<int> allowedProcessors()
{
    std::vector<int> out;
    if (const char *kept = std::getenv("TAMIVO_BENCH_PROCESSORS"); kept && *kept) {
        for (const char *at = kept; *at;) {
            char *end = nullptr;
            const long cpu = std::strtol(at, &end, 10);
            if (end == at)
                break;
            if (cpu >= 0 && cpu < CPU_SETSIZE)
                out.push_back(int(cpu));
            at = *end == ',' ? end + 1 : end;
        }
        return out;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return out;
    std::string list;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) {
            out.push_back(cpu);
            list += (list.empty() ? "" : ",") + std::to_string(cpu);
        }
    }
    setenv("TAMIVO_BENCH_PROCESSORS", list.c_str(), 1);
    return out;
}

// Milliseconds of this thread's processor time a fixed loop takes where the thread runs now.
inline double spinMilliseconds()
{
    timespec from {};
    timespec to {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &from);
    volatile unsigned long sum = 0;
    for (unsigned long i = 0; i < 20'000'000UL; ++i)
        sum = sum + i * i;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &to);
    return double(to.tv_sec - from.tv_sec) * 1e3 + double(to.tv_nsec - from.tv_nsec) / 1e6;
}

// Pins the process to the processor that ran the loop fastest (the best of two tries on each) and prints
// "processor <name>: <cpu> of <count>, loop <ms> ms (slowest processor <ms> ms)". TAMIVO_BENCH_PIN=0 leaves the
// process where the scheduler puts it.
inline void pinToFastestProcessor(const char *name)
{
    if (const char *pin = std::getenv("TAMIVO_BENCH_PIN"); pin && std::string(pin) == "0")
        return;
    const std::vector<int> cpus = allowedProcessors();
    if (cpus.size() < 2)
        return;
    int best = -1;
    double bestMs = 0;
    double slowestMs = 0;
    for (int cpu : cpus) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0)
            continue;
        const double ms = std::min(spinMilliseconds(), spinMilliseconds());
        if (best < 0 || ms < bestMs) {
            best = cpu;
            bestMs = ms;
        }
        slowestMs = std::max(slowestMs, ms);
    }
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    if (best >= 0) {
        CPU_SET(best, &chosen);
    } else {
        for (int cpu : cpus)
            CPU_SET(cpu, &chosen);
    }
    sched_setaffinity(0, sizeof chosen, &chosen);
    if (best >= 0)
        std::printf("processor %s: %d of %zu, loop %.1f ms (slowest processor %.1f ms)\n", name, best, cpus.size(),
                    bestMs, slowestMs);
    std::fflush(stdout);
}

} // namespace benchbase
