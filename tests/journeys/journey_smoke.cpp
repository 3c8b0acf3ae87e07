// The log-in and the ribbon: every window a cashier's day starts from opens from its ribbon item.

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QMdiSubWindow>

#include <gtest/gtest-spi.h>

#include "core/clock.h"
#include "grid/ui/sheet.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

// On the real today: the demo school and the windows agree on whatever day the program starts.
class Smoke : public JourneyTest
{
protected:
    QDateTime schoolMoment() const override { return {}; }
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
        closeAllWindows();
    }
}

// A first receipt on a new database: the month and year boxes start on today's, so "Lọc HS" lists students.
TEST_P(Smoke, ReceiptWindowOpensOnTodaysMonth)
{
    clickRibbon(QStringLiteral("ql_hocphi"));
    ASSERT_TRUE(waitFor([this] { return activeForm() != nullptr; })) << messageLog();
    auto *month = activeForm()->findChild<QComboBox *>(QStringLiteral("CboThang"));
    auto *year = activeForm()->findChild<QComboBox *>(QStringLiteral("cboNam"));
    ASSERT_TRUE(month && year);
    EXPECT_EQ(month->currentText(), QString::number(core::today().month()));
    EXPECT_EQ(year->currentText(), QString::number(core::today().year()));
    clickFormTool(QStringLiteral("loc"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
}

// The harness: a box the journey expected is seen and clicked; one it did not expect fails the journey with its
// text and is closed, so the journey goes on instead of waiting on it.
TEST_P(Smoke, MessageBoxesAreAnsweredOnScreenAndAnUnexpectedOneFails)
{
    const QString none = QStringLiteral("Chưa chọn hồ sơ nào.");
    clickNode(QStringLiteral("gv201"));
    clickRibbon(QStringLiteral("ql_canbo"));
    ASSERT_TRUE(waitFor([this] { return activeForm() != nullptr; })) << messageLog();
    const auto seen = answerBox(none, QStringLiteral("Đồng ý"));
    clickFormTool(QStringLiteral("del"));
    EXPECT_TRUE(boxAnswered(seen));
    EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);

    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        clickFormTool(QStringLiteral("del"));
    }
    ASSERT_EQ(failures.size(), 1);
    const std::string said = failures.GetTestPartResult(0).message();
    EXPECT_NE(said.find(none.toStdString()), std::string::npos) << said;
    EXPECT_TRUE(waited("the unexpected box to close", [] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(messages().count(core::MessageStyle::Info) + messages().count(core::MessageStyle::Error), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, Smoke, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
