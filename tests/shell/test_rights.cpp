/*
 * Checks how a stored rights number decides what a user may do. RightsTest opens a new
 * TestDatabase for each test and engine, writes udeRights rows through grant(), and questions a
 * Rights object built from that database and one user. GetRight also changes the CurrentRights
 * state, so the order of calls in those tests matters. The remaining tests need no database: they
 * cover the bit arithmetic, the reading of a stored number and the unit code taken from a scope.
 */
#include <gtest/gtest.h>

#include "core/identity.h"
#include "shell/rights.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;
using namespace shell;

namespace {

// One text fills both accountRight and rightScope, so staffUser(QString()) gives a user whose
// scope is empty in both places.
core::CurrentUser staffUser(const QString &accountRight = QStringLiteral("9999"))
{
    core::CurrentUser u;
    u.account = QStringLiteral("THUNGAN");
    u.staffCode = QStringLiteral("A010001");
    u.accountRight = accountRight;
    u.rightScope = accountRight;
    return u;
}

core::CurrentUser admin()
{
    core::CurrentUser u;
    u.account = QStringLiteral("ADMIN");
    u.isAdmin = true;
    u.staffCode = QStringLiteral("A010000");
    u.accountRight = QStringLiteral("9999");
    return u;
}

} // namespace

class RightsTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use t
        // without checking it.
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
    }
    void grant(const QString &staff, const QString &key, int quyen)
    {
        // A failed ASSERT in a helper returns from the helper only; the calling test is marked as
        // failed but goes on.
        ASSERT_TRUE(t->db()
                        .insert(QStringLiteral("udeRights"), {{QStringLiteral("mahs"), staff},
                                                              {QStringLiteral("menukey"), key},
                                                              {QStringLiteral("quyen"), quyen}})
                        .ok());
    }
    std::unique_ptr<TestDatabase> t;
};

TEST_P(RightsTest, GetRightReadsTheUsersRowExactly)
{
    grant(QStringLiteral("A010001"), QStringLiteral("ql_hocphi"), 14);
    grant(QStringLiteral("A010002"), QStringLiteral("nb_quy"), 8);
    const core::CurrentUser user = staffUser();
    Rights rights(t->db(), user);

    EXPECT_EQ(rights.GetRight(QStringLiteral("ql_hocphi")).value(), 14);
    EXPECT_EQ(rights.CurrentRights(), 14);
    // Another user's row, another case of the key, or no row at all: nothing.
    EXPECT_EQ(rights.GetRight(QStringLiteral("nb_quy")).value(), 0);
    // The key is compared with its case. This read finds no row and so puts CurrentRights back
    // from 14 to 0.
    EXPECT_EQ(rights.GetRight(QStringLiteral("QL_HOCPHI")).value(), 0);
    EXPECT_EQ(rights.CurrentRights(), 0);
    // CheckFormRight's read leaves CurrentRights alone.
    EXPECT_EQ(rights.rightsFor(QStringLiteral("ql_hocphi")).value(), 14);
    // Has to come after a read that left 0: the row holds 14, so a rightsFor that stored its
    // result would show up as 14 here.
    EXPECT_EQ(rights.CurrentRights(), 0);
    EXPECT_EQ(Rights::rightsOf(t->db(), QStringLiteral("A010002"), QStringLiteral("nb_quy")).value(), 8);
}

TEST_P(RightsTest, AdministratorHoldsEverythingWithoutRows)
{
    const core::CurrentUser boss = admin();
    Rights rights(t->db(), boss);
    // The key has no row, and the full value 15 comes back all the same: 8 + 4 + 2 + 1.
    EXPECT_EQ(rights.GetRight(QStringLiteral("no_such_key")).value(), kAdminRights);
    EXPECT_EQ(rights.CurrentRights(), 15);
}

TEST_P(RightsTest, MainDispatchCheck)
{
    grant(QStringLiteral("A010001"), QStringLiteral("ql_hocphi"), 14);
    grant(QStringLiteral("A010001"), QStringLiteral("sys_user"), 15);
    grant(QStringLiteral("A010001"), QStringLiteral("ql_so"), 0);

    // The two results are separate: sys_pass is allowed with rights 0, while ql_so has a row of 0
    // and is refused. The stored 15 for sys_user is not handed to a staff user, who gets 0.
    const struct
    {
        const char *name;
        core::CurrentUser user;
        const char *key;
        bool allowed;
        int rights;
    } cases[] = {
        {"granted", staffUser(), "ql_hocphi", true, 14},
        {"no row", staffUser(), "nb_quy", false, 0},
        {"row of zero", staffUser(), "ql_so", false, 0},
        {"always allowed without a row", staffUser(), "sys_pass", true, 0},
        {"basket keys always allowed", staffUser(), "clip_delall", true, 0},
        {"user administration is the administrator's", staffUser(), "sys_user", false, 0},
        {"administrator", admin(), "sys_user", true, 15},
        {"empty scope refuses granted keys", staffUser(QString()), "ql_hocphi", false, 0},
        {"empty scope keeps the always-allowed", staffUser(QString()), "help_about", true, 0},
        {"scope 0 still asks udeRights", staffUser(QStringLiteral("0")), "ql_hocphi", true, 14},
        {"closing a window needs no right", staffUser(QString()), "closeform", true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so no CurrentRights value is carried over from the case
        // before.
        Rights rights(t->db(), c.user);
        auto access = rights.checkCommand(QString::fromLatin1(c.key));
        ASSERT_TRUE(access.ok());
        EXPECT_EQ(access.value().allowed, c.allowed);
        EXPECT_EQ(access.value().rights, c.rights);
    }
}

TEST_P(RightsTest, DatabaseFailureIsNotAGrant)
{
    // With the table gone the read fails. The result has to be an error, not a normal answer with
    // rights 0, so that callers can tell a failure from a refusal.
    ASSERT_TRUE(t->db().exec(QStringLiteral("DROP TABLE udeRights")).ok());
    const core::CurrentUser user = staffUser();
    Rights rights(t->db(), user);
    EXPECT_FALSE(rights.checkCommand(QStringLiteral("ql_hocphi")).ok());
}

INSTANTIATE_TEST_SUITE_P(Engines, RightsTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

TEST(RightsWord, Bits)
{
    EXPECT_TRUE(hasRights(6, 6));
    // All the needed bits must be held: 6 is 4 + 2, and 2 covers only half of it. A need of 0 is
    // met by any number.
    EXPECT_FALSE(hasRights(2, 6));
    EXPECT_TRUE(hasRights(0, 0));
    EXPECT_TRUE(buttonEnabled(0, 0));
    EXPECT_FALSE(buttonEnabled(8, 2));
    EXPECT_TRUE(gridEditable(2));
    // 12 is 8 + 4 and lacks the 2 that editing needs; in the same way 6 lacks the 8 for copying.
    EXPECT_FALSE(gridEditable(12));
    EXPECT_TRUE(gridCopyable(8));
    EXPECT_FALSE(gridCopyable(6));
    EXPECT_EQ(gridCommandNeeds(QStringLiteral("g_print")), 8);
    EXPECT_EQ(gridCommandNeeds(QStringLiteral("g_clipboard")), 8);
    EXPECT_EQ(gridCommandNeeds(QStringLiteral("g_excel")), 8);
    EXPECT_EQ(gridCommandNeeds(QStringLiteral("g_az")), 0);
}

TEST(RightsWord, StoredTextReadsItsLeadingNumber)
{
    // Leading spaces are skipped, a sign is kept and reading stops at the first character that is
    // no digit, so "8.0" gives 8. A text without a leading number gives 0, which grants nothing.
    const struct
    {
        const char *text;
        int value;
    } cases[] = {{"14", 14}, {" 6abc", 6}, {"", 0}, {"abc", 0}, {"8.0", 8}, {"-2", -2}};
    for (const auto &c : cases)
        EXPECT_EQ(rightsNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(RightsScope, TreeLimitedOnlyByAUnitCode)
{
    // 9999, 0 and an empty scope name no unit, and neither does "12"; they give an empty code,
    // which leaves the tree unlimited.
    const struct
    {
        const char *scope;
        const char *unit;
    } cases[] = {{"9999", ""}, {"0", ""}, {"", ""}, {"101", "101"}, {"12", ""}};
    for (const auto &c : cases) {
        core::CurrentUser u;
        u.rightScope = QString::fromLatin1(c.scope);
        EXPECT_EQ(scopeUnitCode(u), QString::fromLatin1(c.unit)) << c.scope;
    }
    core::CurrentUser u;
    EXPECT_FALSE(usesGrantedRights(u));
    // An empty accountRight is what switches granted rights off. The text "0" is not empty, which
    // is why scope 0 still reads udeRights in the dispatch cases above.
    u.accountRight = QStringLiteral("0");
    EXPECT_TRUE(usesGrantedRights(u));
}
