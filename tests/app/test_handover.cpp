/*
 * Checks which value of a login hand-over lands in which field of the report state, for each test
 * engine. One hand-over struct is used twice: first with all names filled, then with the parent
 * name cleared and inlogo saved as 1. The order matters, because the first half relies on inlogo
 * not yet reading 1 in the test database.
 */
#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "core/login.h"
#include "reportlib/clsReport.h"
#include "reportlib/loginhandover.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;

class HandOverTest : public ::testing::TestWithParam<Engine>
{
};

TEST_P(HandOverTest, LibraryGetsTheConnectionAndTheLetterhead)
{
    TestDatabase t(GetParam());
    ASSERT_TRUE(t.ok());
    core::ReportHandOver v;
    v.db = &t.db();
    v.parentName = QStringLiteral("Sở Giáo dục");
    v.orgName = QStringLiteral("Trường Mẫu");
    v.address = QStringLiteral("12 Lê Lợi");
    v.schoolName = QStringLiteral("Trường Cao đẳng Mẫu");
    v.schoolNameMarked = QStringLiteral("Trường Cao đẳng|Mẫu");
    v.appKey = QStringLiteral("Tamivo");
    v.staffCode = QStringLiteral("2010002");
    v.logoPath = QStringLiteral("/pictures/logo.png");
    v.adminMode = true;

    {
        report::clsReport rpt;
        report::handOverLogin(rpt, v);
        const report::clsReport::State &s = rpt.state();
        // The state holds the caller's own pointer and not a second connection, so the database
        // has to outlive the report's use of it.
        EXPECT_EQ(s.db, &t.db());
        EXPECT_EQ(s.parentName, QStringLiteral("Sở Giáo dục"));
        EXPECT_EQ(s.unitName, QStringLiteral("Trường Mẫu"));
        EXPECT_EQ(s.addressLine, QStringLiteral("12 Lê Lợi"));
        // Upper-casing covers the Vietnamese letters too, and the bar in the short form passes
        // through unchanged.
        EXPECT_EQ(s.schoolFullUpper, QStringLiteral("TRƯỜNG CAO ĐẲNG MẪU"));
        EXPECT_EQ(s.schoolShortUpper, QStringLiteral("TRƯỜNG CAO ĐẲNG|MẪU"));
        EXPECT_EQ(s.appKey, QStringLiteral("Tamivo"));
        EXPECT_EQ(s.staffCode, QStringLiteral("2010002"));
        EXPECT_TRUE(s.logoPath.isEmpty());   // inlogo is not "1"
        EXPECT_TRUE(s.adminMode);
    }

    // Without a parent body the names move up; the logo is kept once inlogo reads "1".
    ASSERT_TRUE(core::Config(t.db(), QString()).SaveConfig(QStringLiteral("inlogo"), QStringLiteral("1")).ok());
    v.parentName.clear();
    report::clsReport rpt;
    report::handOverLogin(rpt, v);
    // With the parent empty, orgName fills parentName and address fills unitName. The logo path in
    // v is the same as before, so the saved setting explains why it now arrives.
    EXPECT_EQ(rpt.state().parentName, QStringLiteral("Trường Mẫu"));
    EXPECT_EQ(rpt.state().unitName, QStringLiteral("12 Lê Lợi"));
    EXPECT_EQ(rpt.state().logoPath, QStringLiteral("/pictures/logo.png"));
}

INSTANTIATE_TEST_SUITE_P(Engines, HandOverTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
