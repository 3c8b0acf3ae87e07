/*
 * Checks how a period picked from the list, or typed as two dates, becomes a half-open date range,
 * and how that range turns into SQL conditions and a title. No database is needed, as the
 * functions are called directly and their results compared.
 */
#include <gtest/gtest.h>

#include "stock_cash/period.h"

using stock_cash::Period;

namespace {

// One list item with the values expected of it; end is the first day after the period, and month
// is -1 when the period is longer than a month.
struct ItemCase
{
    int item;
    int year;
    const char *text;
    int month;
    QDate first;
    QDate end;
};

} // namespace

TEST(Period, EveryItemGivesItsHalfOpenRange)
{
    // Items 0 to 11 are the months, 12 to 15 the quarters, 16 and 17 the half years, 18 the whole
    // year. February 2024 ends on 1 March, so 29 February is inside; December, the last quarter,
    // the second half and the whole year end on 1 January of the next year.
    const ItemCase cases[] = {
        {0, 2025, "Tháng 1", 1, QDate(2025, 1, 1), QDate(2025, 2, 1)},
        {1, 2024, "Tháng 2", 2, QDate(2024, 2, 1), QDate(2024, 3, 1)},
        {11, 2005, "Tháng 12", 12, QDate(2005, 12, 1), QDate(2006, 1, 1)},
        {12, 2025, "Quí 1", -1, QDate(2025, 1, 1), QDate(2025, 4, 1)},
        {13, 2025, "Quí 2", -1, QDate(2025, 4, 1), QDate(2025, 7, 1)},
        {14, 2025, "Quí 3", -1, QDate(2025, 7, 1), QDate(2025, 10, 1)},
        {15, 2025, "Quí 4", -1, QDate(2025, 10, 1), QDate(2026, 1, 1)},
        {16, 2050, "6 tháng đầu năm", -1, QDate(2050, 1, 1), QDate(2050, 7, 1)},
        {17, 2050, "6 tháng cuối năm", -1, QDate(2050, 7, 1), QDate(2051, 1, 1)},
        {18, 2054, "Cả năm", -1, QDate(2054, 1, 1), QDate(2055, 1, 1)},
    };
    for (const ItemCase &c : cases) {
        SCOPED_TRACE(c.item);
        const Period p = stock_cash::periodOfItem(c.item, c.year);
        EXPECT_EQ(p.text, QString::fromUtf8(c.text));
        EXPECT_EQ(p.month, c.month);
        EXPECT_EQ(p.first, c.first);
        EXPECT_EQ(p.end, c.end);
        EXPECT_FALSE(p.dateMode);
    }
    // With 19 items the valid indexes are 0 to 18; the neighbours on both sides, -1 and 19, must
    // give an invalid period.
    EXPECT_EQ(stock_cash::periodItems().size(), 19);
    EXPECT_FALSE(stock_cash::periodOfItem(19, 2025).isValid());
    EXPECT_FALSE(stock_cash::periodOfItem(-1, 2025).isValid());
}

TEST(Period, EveryItemOfEveryYearIsARealRange)
{
    for (int year = stock_cash::kFirstYear; year < stock_cash::kFirstYear + stock_cash::kYearCount; ++year) {
        for (int item = 0; item < 19; ++item) {
            const Period p = stock_cash::periodOfItem(item, year);
            ASSERT_TRUE(p.isValid()) << year << " " << item;
            EXPECT_LT(p.first, p.end);
            EXPECT_EQ(p.first.day(), 1);
            EXPECT_EQ(p.end.day(), 1);
        }
    }
}

TEST(Period, ARangeKeepsItsLastDayAndConditionsAreBound)
{
    // The last day typed is included, so 31 March becomes the exclusive end 1 April.
    const Period march = stock_cash::periodOfRange(QDate(2025, 3, 1), QDate(2025, 3, 31));
    EXPECT_TRUE(march.dateMode);
    EXPECT_EQ(march.end, QDate(2025, 4, 1));

    const stock_cash::DateCondition inside = stock_cash::insideCondition(march, QStringLiteral("p.ngayct"));
    EXPECT_EQ(inside.sql, QStringLiteral("(p.ngayct >= :ky1 AND p.ngayct < :ky2)"));
    EXPECT_EQ(inside.params.value(QStringLiteral(":ky1")).toDate(), QDate(2025, 3, 1));
    EXPECT_EQ(inside.params.value(QStringLiteral(":ky2")).toDate(), QDate(2025, 4, 1));

    // The third argument replaces the default ky in the placeholder names, which lets two
    // conditions stand in one query without their bound values colliding.
    const stock_cash::DateCondition before = stock_cash::beforeCondition(march, QStringLiteral("ngayct"), QStringLiteral("t"));
    EXPECT_EQ(before.sql, QStringLiteral("(ngayct < :t1)"));
    EXPECT_EQ(before.params.value(QStringLiteral(":t1")).toDate(), QDate(2025, 3, 1));

    // The title shows the last day included, 31/03, and not the stored end of 1 April.
    EXPECT_EQ(stock_cash::periodTitle(march), QString::fromUtf8("Từ ngày 01/03/2025 đến ngày 31/03/2025"));
    EXPECT_EQ(stock_cash::periodTitle(stock_cash::periodOfItem(12, 2025)), QString::fromUtf8("Quí 1 năm 2025"));
}
