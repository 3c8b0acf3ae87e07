/*
 * Checks the lock on a month's fees by taking one month from unlocked to locked and back on a
 * database set up for each test, once per engine. The steps build on each other, so their order
 * matters.
 */
#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "fees/monthlock.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;

class MonthLock : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so db() is not used after
        // a failed setup.
        ASSERT_TRUE(t->ok());
    }
    core::Database &db() { return t->db(); }
    std::unique_ptr<TestDatabase> t;
};

TEST_P(MonthLock, LockIsPerMonthAndYearAndRefusesWithTheMonthNamed)
{
    EXPECT_FALSE(fees::isMonthLocked(db(), 9, 2024).value());
    EXPECT_TRUE(fees::refuseIfLocked(db(), 9, 2024).ok());

    ASSERT_TRUE(fees::setMonthLocked(db(), 9, 2024, true).ok());
    EXPECT_TRUE(fees::isMonthLocked(db(), 9, 2024).value());
    // Same year with another month, then same month with another year: a lock keyed on only one of
    // the two would show here.
    EXPECT_FALSE(fees::isMonthLocked(db(), 10, 2024).value());
    EXPECT_FALSE(fees::isMonthLocked(db(), 9, 2025).value());

    const core::Status refused = fees::refuseIfLocked(db(), 9, 2024);
    // Fatal, because the next line reads the error, which needs a refused status.
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, QString::fromUtf8("Học phí tháng 9/2024 đã khóa."));

    // The key is the shared udeConfig row the charge sheet's lock box writes.
    core::Config config(db(), QStringLiteral("1010001"));
    // Month 9 and year 2024 are joined in the key without padding or separator.
    EXPECT_EQ(config.GetConfig(QStringLiteral("LOCK92024chkLock"), QStringLiteral("0")).value(), QStringLiteral("1"));

    ASSERT_TRUE(fees::setMonthLocked(db(), 9, 2024, false).ok());
    EXPECT_TRUE(fees::refuseIfLocked(db(), 9, 2024).ok());
}

// The generator ends each test name with its engine instead of an index.
INSTANTIATE_TEST_SUITE_P(Engines, MonthLock, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
