/*
 * Checks the sample school that buildSchool writes, on each engine under test, so that other tests
 * can rely on its contents. SetUp creates a database and fills it, and the tests then compare row
 * counts, accounts, class states and text with the constants in the school namespace. A change to
 * the sample data usually means changing the numbers here as well.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "core/database.h"
#include "core/passwords.h"
#include "tests/fixtures/school.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;
namespace school = testing_support::school;

class SchoolFixtureTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
        auto built = testing_support::buildSchool(db());
        ASSERT_TRUE(built.ok()) << built.error().message.toStdString();
    }
    core::Database &db() { return t->db(); }
    // Returns -1 when the query fails, a value no COUNT can give, so the caller's comparison fails
    // too. The check is an EXPECT because GoogleTest's ASSERT macros return without a value and
    // cannot be used in a function returning int.
    int count(const QString &sql, const core::Params &params = {})
    {
        auto n = db().scalar(sql, params);
        EXPECT_TRUE(n.ok()) << n.error().message.toStdString();
        return n.ok() ? n.value().toInt() : -1;
    }
    std::unique_ptr<TestDatabase> t;
};

TEST_P(SchoolFixtureTest, HoldsTheDescribedSchool)
{
    struct Expected
    {
        const char *table;
        int rows;
    };
    for (const Expected &e : {Expected {"udeDonvi", 3}, Expected {"udeNganh", 3}, Expected {"udeLop", 4},
                              Expected {"udeHosoSV", school::studentCount}, Expected {"udeHosoGV", school::staffCount},
                              Expected {"udeDiaPhuong", 7}}) {
        SCOPED_TRACE(e.table);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(e.table)), e.rows);
    }
    // Place codes of every length of the code rule, and the catalogue kinds the fee side reads.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT length(madp)) FROM udeDiaPhuong")), 4);
    // Each kind needs one row whose code is the two letters alone, and at least one longer code
    // under it. For "TO", a code such as TO01 has the right prefix and length 4; the length test
    // keeps the row "TO" itself out of the second count.
    for (const char *kind : {"TO", "TH", "CH", "VU", "DO", "LD"}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeTieuthuc WHERE ma = :k"),
                        {{QStringLiteral(":k"), QString::fromLatin1(kind)}}),
                  1);
        EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM udeTieuthuc WHERE substr(ma, 1, 2) = :k "
                                       "AND length(ma) > 2"),
                        {{QStringLiteral(":k"), QString::fromLatin1(kind)}}),
                  1);
    }
}

TEST_P(SchoolFixtureTest, AccountsLogInAsDescribed)
{
    auto admin = db().query(QStringLiteral("SELECT mahs, matkhau, accountRight FROM udeHosoGV "
                                           "WHERE lower(account) = lower(:a)"),
                            {{QStringLiteral(":a"), QStringLiteral("admin")}});
    ASSERT_TRUE(admin.ok());
    // Must stop the test on failure, because the lines below read row 0.
    ASSERT_EQ(admin.value().size(), 1);
    EXPECT_EQ(admin.value().text(0, QStringLiteral("mahs")), school::staffAdmin);
    EXPECT_TRUE(admin.value().text(0, QStringLiteral("matkhau")).isEmpty());
    EXPECT_EQ(admin.value().value(0, QStringLiteral("accountRight")).toInt(), 9999);

    auto stored = db().scalar(QStringLiteral("SELECT matkhau FROM udeHosoGV WHERE mahs = :m"),
                              {{QStringLiteral(":m"), school::staffCashier}});
    ASSERT_TRUE(stored.ok());
    // The stored text has to be a hash, not the password itself. The wrong password then shows
    // that verifyPassword does not accept just anything.
    EXPECT_TRUE(core::isPasswordHash(stored.value().toString()));
    EXPECT_TRUE(core::verifyPassword(stored.value().toString(), school::cashierPassword));
    EXPECT_FALSE(core::verifyPassword(stored.value().toString(), QStringLiteral("654321")));
}

// The two rules treat a NULL ketthuc differently. NOT (NULL = 1) is NULL, which WHERE does not
// accept, so the register leaves that class out; the second query names NULL and takes it in.
// Swapping one condition for the other would change which classes appear.
TEST_P(SchoolFixtureTest, RunningClassesLeaveOutFinishedAndUnsetOnes)
{
    // The register's rule: students of classes whose ketthuc is not 1; NULL does not meet it either.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeLop INNER JOIN udeHosoSV "
                                   "ON udeLop.malop = substr(udeHosoSV.MaHS, 1, 10) WHERE NOT (udeLop.ketthuc = 1)")),
              7);
    // The tree and fee sheets take ketthuc 0 or NULL.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeLop WHERE ketthuc = 0 OR ketthuc IS NULL")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE luu = 1 AND lydoluu = :r"),
                    {{QStringLiteral(":r"), QStringLiteral("LD01")}}),
              1);
}

// Guards the round trip through the driver: accented letters must survive, and the date must come
// back as 14 March 2006 on each engine.
TEST_P(SchoolFixtureTest, NamesAndDatesComeBackAsWritten)
{
    auto r = db().query(QStringLiteral("SELECT HoTen, NgaySinh FROM udeHosoSV WHERE MaHS = :m"),
                        {{QStringLiteral(":m"), school::studentAnh}});
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.value().size(), 1);
    EXPECT_EQ(r.value().text(0, QStringLiteral("HoTen")), QString::fromUtf8("Nguyễn Thị Ánh"));
    EXPECT_EQ(r.value().value(0, QStringLiteral("NgaySinh")).toDate(), QDate(2006, 3, 14));
}

// SetUp has already built the school, so this is the second build. Unchanged counts show that the
// failed attempt left no extra units or students behind.
TEST_P(SchoolFixtureTest, SecondBuildFailsAndLeavesTheFirst)
{
    auto again = testing_support::buildSchool(db());
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeDonvi")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV")), school::studentCount);
}

INSTANTIATE_TEST_SUITE_P(Engines, SchoolFixtureTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
