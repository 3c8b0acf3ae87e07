#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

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

// The resident memory as one read of /proc/self/status gives it, in kilobytes (-1 where a line is absent): the total
// (VmRSS) and its parts, the process's own pages (RssAnon) and the pages of mapped files (RssFile: an SQLite
// database read through its memory map counts here, as do the libraries' code pages) and of shared memory
// (RssShmem), with the kernel's peak mark of the total (VmHWM). Reads with no heap, so a sampling thread leaves the
// allocator as it is.
struct ResidentKilobytes
{
    long total = -1;
    long anon = -1;
    long file = -1;
    long shmem = -1;
    long peak = -1;

    // The pages not the process's own: file-backed and shared.
    long mapped() const { return file < 0 ? -1 : file + std::max(0L, shmem); }
};

inline ResidentKilobytes residentKilobytes()
{
    ResidentKilobytes out;
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return out;
    char text[8192];
    size_t used = 0;
    ssize_t n = 0;
    while (used < sizeof text - 1 && (n = ::read(fd, text + used, sizeof text - 1 - used)) > 0)
        used += size_t(n);
    ::close(fd);
    text[used] = 0;
    const auto field = [&text](const char *name) {
        const size_t len = std::strlen(name);
        for (const char *line = text; *line; ) {
            if (std::strncmp(line, name, len) == 0 && line[len] == ':')
                return std::strtol(line + len + 1, nullptr, 10);
            const char *next = std::strchr(line, '\n');
            if (!next)
                break;
            line = next + 1;
        }
        return -1L;
    };
    out.total = field("VmRSS");
    out.anon = field("RssAnon");
    out.file = field("RssFile");
    out.shmem = field("RssShmem");
    out.peak = field("VmHWM");
    return out;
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
