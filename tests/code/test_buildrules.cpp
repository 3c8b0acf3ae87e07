// Rules of the built program, checked on its files.

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The functions a shared library defines itself (nm's "T"), demangled.
QStringList definedFunctions(const QString &library)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-DC"), QStringLiteral("--defined-only"), library});
    if (!nm.waitForFinished(60000) || nm.exitCode() != 0)
        return {QStringLiteral("nm failed on ") + library};
    QStringList out;
    for (const QString &line : QString::fromUtf8(nm.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() >= 3 && parts.at(1) == QStringLiteral("T"))
            out << line.section(QLatin1Char(' '), 2);
    }
    return out;
}

// The report library uses core and grid from their own shared libraries: a second copy inside it would hold
// process-wide state (the message sink, display options, program folder, clock) twice.
TEST(BuildRules, TheReportLibraryHoldsNoCopyOfCoreOrGrid)
{
    const QStringList functions = definedFunctions(QStringLiteral(TAMIVO_REPORT_LIBRARY));
    ASSERT_FALSE(functions.isEmpty());
    QStringList copies;
    for (const QString &f : functions)
        if (f.startsWith(QStringLiteral("core::")) || f.startsWith(QStringLiteral("grid::")))
            copies << f;
    EXPECT_TRUE(copies.isEmpty()) << copies.mid(0, 20).join(QLatin1Char('\n')).toStdString();
}

} // namespace
