// Starts as the program does, then prints what its heap was told, its process name and its arguments, a line each.
#include <cstdio>
#include <cstdlib>

#include "core/hugepages.h"

int main(int argc, char **argv)
{
    core::startWithHugePageHeap(argv);
    const char *tunables = std::getenv("GLIBC_TUNABLES");
    std::printf("%s\n", tunables ? tunables : "");
    char name[64] = {};
    if (std::FILE *comm = std::fopen("/proc/self/comm", "r")) {
        if (!std::fgets(name, sizeof name, comm))
            name[0] = '\0';
        std::fclose(comm);
    }
    std::printf("%s", name);
    for (int i = 1; i < argc; ++i)
        std::printf("%s\n", argv[i]);
    return 0;
}
