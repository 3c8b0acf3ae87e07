#include <gtest/gtest.h>

#include "fees/monthlist.h"
#include "fees/udeHocPhi.h"

using fees::ListedMonth;

TEST(MonthList, ItemsParseToMonthAndYear)
{
    const struct
    {
        const char *item;
        int month;
        int year;
    } cases[] = {
        {"92024", 9, 2024},
        {"122024", 12, 2024},
        {"12025", 1, 2025},
        {"", 0, 0},         // the empty item after the last ","
        {"102010", 10, 2010}, // the year's digits are taken out, not the last four characters
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        auto m = fees::parseListedMonth(QString::fromLatin1(c.item));
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.value().month, c.month);
        EXPECT_EQ(m.value().year, c.year);
    }
}

TEST(MonthList, AMonthThatIsNotAByteIsAnError)
{
    EXPECT_FALSE(fees::parseListedMonth(QStringLiteral("3002024")).ok());
    EXPECT_FALSE(fees::parseListedMonth(QStringLiteral("x2024")).ok());
    EXPECT_FALSE(fees::parseMonthList(QStringLiteral("92024,x2024,")).ok());
}

TEST(MonthList, ListKeepsOrderAndTheTrailingEmptyItem)
{
    auto list = fees::parseMonthList(QStringLiteral("102024,92024,"));
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list.value().size(), 3);
    EXPECT_EQ(list.value()[0].index(), 10 + 12 * 2024);
    EXPECT_EQ(list.value()[1].index(), 9 + 12 * 2024);
    EXPECT_EQ(list.value()[2].index(), 0);
    EXPECT_EQ(fees::monthListText({{10, 2024}, {9, 2024}}), QStringLiteral("102024,92024,"));
}

TEST(MonthList, WhatTheOldDebtCountsIsSaidForTheChosenMonth)
{
    const struct
    {
        const char *list;
        int month;
        int year;
        const char *said;
    } cases[] = {
        {"", 11, 2026, "Chưa chọn tháng tính công nợ"},
        {",", 11, 2026, "Chưa chọn tháng tính công nợ"},
        {"92026,102026,", 11, 2026, "Nợ cũ các tháng 9/2026 – 10/2026"},
        {"92026,102026,", 10, 2026, "Nợ cũ tháng 9/2026"},
        {"92026,102026,", 9, 2026, "Chưa chọn tháng tính công nợ trước 9/2026"},
        // Out of order, repeated and with a gap: calendar order, each month once, runs across the new year.
        {"12027,112026,92026,122026,112026,", 3, 2027, "Nợ cũ các tháng 9/2026, 11/2026 – 1/2027"},
        {"92026,102026,112026,", 9, 2027, "Nợ cũ các tháng 9/2026 – 11/2026"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.month));
        auto said = fees::debtMonthsText(QString::fromLatin1(c.list), c.month, c.year);
        ASSERT_TRUE(said.ok());
        EXPECT_EQ(said.value(), QString::fromUtf8(c.said));
        EXPECT_EQ(fees::noDebtMonths(said.value()), QString::fromUtf8(c.said).startsWith(QString::fromUtf8("Chưa")));
    }
    EXPECT_FALSE(fees::debtMonthsText(QStringLiteral("92026,x2026,"), 11, 2026).ok());
}

TEST(BookNumbers, MissingNumbersLeadThenGaps)
{
    const struct
    {
        QList<qint64> used;
        qint64 start;
        const char *missing;
    } cases[] = {
        {{3, 4, 7, 8}, 1, "1,2,5,6"},
        {{1, 2, 3, 4, 5}, 1, ""},     // numbers after the last used one are not missing
        {{4, 5}, 1, "1,2,3"},
        {{4, 5}, 0, ""},              // a book without a start number has no lead
        {{4, 5}, 5, ""},              // a start past the first number found adds nothing
        {{0, 2, 4}, 1, "1,3"},        // a receipt without a number does not start the walk
        {{}, 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.missing);
        EXPECT_EQ(fees::missingNumbers(c.used, c.start), QString::fromLatin1(c.missing));
    }
}

TEST(BookNumbers, NumbersBeyondSixteenBitsAndTenThousandAreWalkedWhole)
{
    const struct
    {
        QList<qint64> used;
        qint64 start;
        const char *missing;
    } cases[] = {
        {{9998, 10005}, 0, "9999,10000,10001,10002,10003,10004"},
        {{40003, 40005}, 40001, "40001,40002,40004"},
        {{70000, 70002}, 0, "70001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.missing);
        EXPECT_EQ(fees::missingNumbers(c.used, c.start), QString::fromLatin1(c.missing));
    }
    // A number typed far from the others lists at most kMissingLimit numbers.
    const QString far = fees::missingNumbers({1, 3000000000LL}, 0);
    EXPECT_EQ(far.count(QLatin1Char(',')) + 1, fees::kMissingLimit);
    EXPECT_TRUE(far.startsWith(QStringLiteral("2,3,4,")));
}
