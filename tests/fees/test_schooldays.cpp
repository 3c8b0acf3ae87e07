/*
 * Checks the plain day count of a month and the school-day figure kept for it. The first test
 * needs no database; the others run once per engine against a test database that SetUp builds
 * anew. A figure saved for a month replaces the count of its weekdays, and the table udeSoNgay
 * holds at most one row per year and month.
 */
#include <gtest/gtest.h>

#include "core/database.h"
#include "fees/schooldays.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;

TEST(SchoolDays, DaysOfMonth)
{
    // The century years cover both sides of the leap rule: 1900 divides by 100 but not by 400, so
    // 28 days, while 2000 gives 29. A month outside 1 to 12 gives 0.
    const struct
    {
        int month;
        int year;
        int days;
    } cases[] = {
        {2, 2024, 29}, {2, 1900, 28}, {2, 2000, 29}, {2, 2023, 28}, {1, 2024, 31},
        {4, 2024, 30}, {12, 2024, 31}, {0, 2024, 0}, {13, 2024, 0}, {-1, 2024, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.month << "/" << c.year);
        EXPECT_EQ(fees::SoNgayCuaThang(c.month, c.year), c.days);
    }
}

class SchoolDaysDb : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
    }
    core::Database &db() { return t->db(); }
    std::unique_ptr<TestDatabase> t;
};

TEST_P(SchoolDaysDb, RecordedFigureElseWeekdays)
{
    // No record: the weekdays of the month.
    EXPECT_EQ(fees::GetSoNgayHoc(db(), 9, 2024).value(), 21);
    EXPECT_EQ(fees::GetSoNgayHoc(db(), 2, 2024).value(), 21);
    EXPECT_EQ(fees::GetSoNgayHoc(db(), 13, 2024).value(), 0);

    ASSERT_TRUE(fees::SaveSoNgayHoc(db(), 9, 2024, 18).ok());
    EXPECT_EQ(fees::GetSoNgayHoc(db(), 9, 2024).value(), 18);
    // Saving again writes over the one row of the month.
    ASSERT_TRUE(fees::SaveSoNgayHoc(db(), 9, 2024, 19).ok());
    // The weekdays of September 2024 are four full weeks plus Monday the 30th, 21 in all, so 19
    // can come from the record alone.
    EXPECT_EQ(fees::GetSoNgayHoc(db(), 9, 2024).value(), 19);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeSoNgay")).value().toInt(), 1);
    // Another year's September is another month.
    EXPECT_EQ(fees::GetSoNgayHoc(db(), 9, 2025).value(), 22);

    // A recorded 0 falls back to the weekdays.
    ASSERT_TRUE(fees::SaveSoNgayHoc(db(), 9, 2024, 0).ok());
    EXPECT_EQ(fees::GetSoNgayHoc(db(), 9, 2024).value(), 21);
}

TEST_P(SchoolDaysDb, OneRowPerMonthInTheSchema)
{
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO udeSoNgay (nam, thang, songay) VALUES (2024, 10, 20)")).ok());
    // The second insert differs in songay alone, so the refusal rests on the year and month.
    EXPECT_FALSE(db().exec(QStringLiteral("INSERT INTO udeSoNgay (nam, thang, songay) VALUES (2024, 10, 21)")).ok());
}

INSTANTIATE_TEST_SUITE_P(Engines, SchoolDaysDb, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
