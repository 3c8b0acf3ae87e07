/*
 * Drives the period picker with fixed dates and checks both its fields and the period GetKy works
 * out from them. That period is half open: end is the day after the last one covered. GetKy also
 * leaves its result in lastPeriod(), shared state that is read only after the call.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>

#include "stock_cash/ui/periodselector.h"

using stock_cash::PeriodSelector;

TEST(PeriodSelector, InitKyChoosesThisMonthOfThisYearAndTheRangeOfTheMonthSoFar)
{
    PeriodSelector selector;
    selector.InitKy(QDate(2026, 3, 17));
    EXPECT_TRUE(selector.monthOption().isChecked());
    EXPECT_EQ(selector.itemCombo().count(), 19);
    EXPECT_EQ(selector.itemCombo().currentText(), QStringLiteral("Tháng 3"));
    EXPECT_EQ(selector.yearCombo().count(), 50);
    EXPECT_EQ(selector.yearCombo().itemText(49), QStringLiteral("2054"));
    EXPECT_EQ(selector.yearCombo().currentText(), QStringLiteral("2026"));
    EXPECT_EQ(selector.fromDate().date(), QDate(2026, 3, 1));
    EXPECT_EQ(selector.toDate().date(), QDate(2026, 3, 17));

    const stock_cash::Period p = selector.GetKy();
    EXPECT_EQ(p.first, QDate(2026, 3, 1));
    // The end is that of the whole month, although the to-date field shows 17 March.
    EXPECT_EQ(p.end, QDate(2026, 4, 1));
    EXPECT_EQ(stock_cash::lastPeriod().first, p.first);
}

TEST(PeriodSelector, YearsOutsideTheListAndTheDateMode)
{
    PeriodSelector selector;
    selector.InitKy(QDate(2003, 6, 1));
    EXPECT_EQ(selector.yearCombo().currentText(), QStringLiteral("2005"));
    // A year before the list falls back to its first entry, but one past 2054 leaves nothing
    // selected.
    selector.InitKy(QDate(2060, 6, 1));
    EXPECT_EQ(selector.yearCombo().currentIndex(), -1);

    selector.setRange(QDate(2025, 3, 1), QDate(2025, 3, 31));
    const stock_cash::Period range = selector.GetKy();
    EXPECT_TRUE(range.dateMode);
    EXPECT_EQ(range.end, QDate(2025, 4, 1));
    EXPECT_TRUE(stock_cash::lastPeriod().dateMode);

    selector.setPeriod(15, 2030);
    // Item 15 is the fourth quarter, so the exclusive end falls in the next year.
    const stock_cash::Period q4 = selector.GetKy();
    EXPECT_FALSE(q4.dateMode);
    EXPECT_EQ(q4.first, QDate(2030, 10, 1));
    EXPECT_EQ(q4.end, QDate(2031, 1, 1));
}
