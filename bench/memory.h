#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include <malloc.h>

// How much memory a step adds at its peak: the freed heap is handed back first, the kernel's peak mark is set to
// what the process holds now, and after the step the peak less the start is what the step needed at most.
namespace benchbase {

// A line of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); -1 when absent.
inline long statusKilobytes(const char *field)
{
    std::FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            kb = std::strtol(line + n + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kb;
}

// The peak growth of the resident memory while step runs, in megabytes; negative when it cannot be read.
inline double peakGrowthMegabytes(const std::function<void()> &step)
{
    malloc_trim(0);
    if (std::FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);   // the peak mark starts again from the resident size
        std::fclose(f);
    }
    const long before = statusKilobytes("VmRSS");
    step();
    const long peak = statusKilobytes("VmHWM");
    // A step that frees more than it takes leaves the peak at the mark's start, a page or two under the resident
    // size read just after: it grew by nothing.
    return before < 0 || peak < 0 ? -1.0 : double(std::max(0L, peak - before)) / 1024.0;
}

} // namespace benchbase
