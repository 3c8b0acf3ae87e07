/*
 * Checks the sample list window on each test engine: which tools the toolbar offers for a rights
 * value, which columns the grid has, and which codes the basket tools pass on. The window reports
 * codes through a callback given at construction, and the test collects them in a list. The main
 * window is built over the environment's services, so it is destroyed first.
 */
#include <QAction>
#include <QCoreApplication>
#include <QToolBar>

#include <gtest/gtest.h>

#include "grid/ui/sheet.h"
#include "shell/ui/a_mau.h"
#include "shell/ui/udeMain.h"
#include "tests/shell/ui/shelltestenv.h"

using namespace shell_ui_test;

namespace {

class SampleListTest : public ::testing::TestWithParam<core::Engine>
{
};

// Separators are left out and the order of the bar is kept, so that a case can compare the tools
// as one text.
QStringList toolsOf(const shell::a_mau &w)
{
    QStringList tools;
    for (QAction *a : w.toolBar()->actions())
        if (!a->isSeparator())
            tools << a->objectName();
    return tools;
}

TEST_P(SampleListTest, ColumnsToolsByRightsAndTheBasketTools)
{
    ShellEnv env(GetParam());
    ASSERT_TRUE(env.ok());
    env.asCashier(); // rights come from the opening command, not from being the administrator
    auto main = std::make_unique<shell::udeMain>(env.context());
    QList<QPair<QString, bool>> added;
    // Every bit set, 15, shows all five tools. With 8 alone del is missing, and with 0 just open
    // remains.
    const struct
    {
        int rights;
        const char *tools;
    } cases[] = {
        {15, "open clipsel clipselall del in"},
        {8, "open clipsel clipselall in"},
        {0, "open"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rights);
        // A new window for each case, because the rights arrive with the context given to open().
        auto *w = new shell::a_mau(*main, [&](const QString &code, bool refresh) { added.append({code, refresh}); });
        shell::CommandContext context;
        context.rights = c.rights;
        w->open(context);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Thống kê hồ sơ theo tỉnh"));
        EXPECT_EQ(toolsOf(*w).join(QLatin1Char(' ')), QString::fromLatin1(c.tools));
        w->close();
    }

    auto *w = new shell::a_mau(*main, [&](const QString &code, bool refresh) { added.append({code, refresh}); });
    shell::CommandContext context;
    context.rights = 15;
    w->open(context);
    grid::Sheet &g = w->grid();
    ASSERT_EQ(g.Columns(), 5);
    // Columns count from 1, so key 1 is the first column and key 5 the last.
    EXPECT_EQ(g.model().ColumnKey(1), QStringLiteral("~tt"));
    EXPECT_EQ(g.model().ColumnKey(5), QStringLiteral("soHS"));
    EXPECT_EQ(g.model().ColumnHeader(4), QStringLiteral("Gói hồ sơ"));
    EXPECT_EQ(g.Rows(), 0); // no data query

    for (const char *code : {"0100124A1101", "0100124A1102", "0100124A1103"})
        g.model().AddRow(-1, QString::fromLatin1(code));
    // Rows 2 and 3 are ticked and row 3 is then hidden. clipsel passes on the one ticked row still
    // visible, code 0100124A1102, while clipselall passes on two codes, the hidden row's included.
    g.model().setRowChecked(2, true);
    g.model().setRowChecked(3, true);
    g.model().setRowVisible(3, false);
    ASSERT_TRUE(w->DoToolBar(QStringLiteral("clipsel"), false, {}).ok());
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.at(0).first, QStringLiteral("0100124A1102"));
    EXPECT_TRUE(added.at(0).second);
    // Emptied so that the next count covers clipselall alone.
    added.clear();
    ASSERT_TRUE(w->DoToolBar(QStringLiteral("clipselall"), false, {}).ok());
    EXPECT_EQ(added.size(), 2);
    EXPECT_TRUE(w->DoToolBar(QStringLiteral("open"), false, {}).ok());
    w->close();
    main.reset();
    // Closed windows may still wait for their deferred deletion; it runs here, while the
    // environment they use is alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(Engines, SampleListTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
