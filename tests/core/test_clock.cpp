/*
 * Checks that a ClockOverride replaces the program's time for its scope, standing still or running
 * on, and that overrides nest: the end of an inner one brings back the outer, and the end of the
 * last brings back real time.
 */
#include <gtest/gtest.h>

#include <QThread>

#include "core/clock.h"

namespace {

// 100 ms before midnight, so the 150 ms sleeps below would cross into 2027 on a running clock.
const QDateTime kEve(QDate(2026, 12, 31), QTime(23, 59, 59, 900));

TEST(Clock, StandsOrRunsFromTheMomentSetAndGivesTheOneBeforeBack)
{
    const QDateTime before = core::now();
    {
        const core::ClockOverride standing(kEve, core::ClockMode::Stands);
        QThread::msleep(150);
        EXPECT_EQ(core::now(), kEve);
        EXPECT_EQ(core::today(), QDate(2026, 12, 31));
        {
            // A running clock passes midnight into the new year.
            const core::ClockOverride running(kEve);
            QThread::msleep(150);
            EXPECT_GE(core::now(), kEve.addMSecs(150));
            EXPECT_EQ(core::today(), QDate(2027, 1, 1));
        }
        EXPECT_EQ(core::now(), kEve);
    }
    EXPECT_LT(std::abs(core::now().secsTo(before)), 60);
}

TEST(Clock, ADayAloneIsItsMorning)
{
    const core::ClockOverride day(QDate(2028, 2, 29), core::ClockMode::Stands);
    EXPECT_EQ(core::now(), QDateTime(QDate(2028, 2, 29), QTime(9, 30)));
    EXPECT_TRUE(core::clockIsSet());
}

} // namespace
