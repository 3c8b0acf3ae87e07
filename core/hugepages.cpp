#include "core/hugepages.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace core {

void startWithHugePageHeap(char **argv)
{
#if defined(__linux__) && defined(__GLIBC__)
    static constexpr char kVariable[] = "GLIBC_TUNABLES";
    static constexpr char kTunable[] = "glibc.malloc.hugetlb";
    const char *given = std::getenv(kVariable);
    if (given && std::strstr(given, kTunable))
        return;
    const std::string before = given ? given : "";
    const std::string wanted = (before.empty() ? std::string() : before + ':') + kTunable + "=1";
    // The file's own path, not /proc/self/exe, so that the process keeps its name.
    std::error_code error;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error || self.empty())
        return;
    if (setenv(kVariable, wanted.c_str(), 1) != 0)
        return;
    execv(self.c_str(), argv);
    // Not restarted: the processes this one starts get the environment it was given.
    if (given)
        setenv(kVariable, before.c_str(), 1);
    else
        unsetenv(kVariable);
#else
    (void)argv;
#endif
}

} // namespace core
