// The log-in and the ribbon: every window a cashier's day starts from opens from its ribbon item.

#include <QMdiSubWindow>

#include "grid/ui/sheet.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

class Smoke : public JourneyTest
{
};

TEST_P(Smoke, RibbonItemsOpenTheirWindows)
{
    clickNode(QStringLiteral("ro1"));
    for (const char *key : {"ql_hocphi", "ql_phieu", "nb_quy", "luong_thang"}) {
        SCOPED_TRACE(key);
        messages().clear();
        clickRibbon(QString::fromLatin1(key));
        ASSERT_TRUE(waitFor([this] { return activeForm() != nullptr; })) << messageLog();
        EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
        snap(QStringLiteral("smoke_") + QString::fromLatin1(key));
        mainWindow().mdiArea()->closeAllSubWindows();
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Smoke, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
