/*
 * Starts a separate probe program under different GLIBC_TUNABLES values and checks, from the lines
 * it prints, which tunables it ended up running with and that its name and arguments came through
 * unchanged. Each HeapCase pairs a starting value with the value expected afterwards; the
 * parameterised test turns it into a child environment.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

struct HeapCase
{
    const char *given;   // GLIBC_TUNABLES as the program is started with it; null: not set
    const char *runsWith;
};

class HugePageHeap : public testing::TestWithParam<HeapCase>
{
};

TEST_P(HugePageHeap, TheProgramRunsOnceMoreWithItsNameItsArgumentsAndTheUsersTunables)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The test process may carry the variable itself, and the null case would then inherit it.
    env.remove(QStringLiteral("GLIBC_TUNABLES"));
    if (GetParam().given)
        env.insert(QStringLiteral("GLIBC_TUNABLES"), QString::fromLatin1(GetParam().given));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(TAMIVO_HUGEPAGES_PROBE), {QStringLiteral("--chọn"), QStringLiteral("a b")});
    ASSERT_TRUE(probe.waitForFinished(60000));
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(probe.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.at(0), QString::fromLatin1(GetParam().runsWith));
    // Linux keeps at most 15 bytes of a process name, so the file name is cut to match.
    EXPECT_EQ(lines.at(1), QFileInfo(QStringLiteral(TAMIVO_HUGEPAGES_PROBE)).fileName().left(15));
    EXPECT_EQ(lines.at(2), QStringLiteral("--chọn"));
    EXPECT_EQ(lines.at(3), QStringLiteral("a b"));
}

// Unset and empty both give the huge page setting alone; another tunable stays in front, joined by
// a colon; a user's own hugetlb=0 is left as it is.
INSTANTIATE_TEST_SUITE_P(
    Tunables, HugePageHeap,
    testing::Values(HeapCase {nullptr, "glibc.malloc.hugetlb=1"},
                    HeapCase {"", "glibc.malloc.hugetlb=1"},
                    HeapCase {"glibc.malloc.tcache_count=4", "glibc.malloc.tcache_count=4:glibc.malloc.hugetlb=1"},
                    HeapCase {"glibc.malloc.hugetlb=0", "glibc.malloc.hugetlb=0"}));

} // namespace
