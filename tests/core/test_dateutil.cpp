/*
 * Checks how loosely typed date text becomes normalized text or a QDate, and how dates turn into
 * second counts and back. Tables of literals go through functions in core and the exact result is
 * compared, so a change in padding, spacing or year expansion fails a case. Only the strict
 * reader's test fixes the clock, because its answers depend on today. The second counts are tested
 * first forwards, then through a round trip back to text.
 */
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/dateutil.h"

TEST(DateUtil, ChuanHoaNgay)
{
    struct Case
    {
        QString in;
        QString out;
    };
    // Days below 10 get a leading zero, but among months only 1 and 2 do: 15-03-2024 becomes
    // 15/3/2024 while 15/02/2024 keeps its zero. Two parts are read as month and year. Text
    // without a separator comes back as it is, and four parts give an empty string.
    const Case cases[] = {
        {QStringLiteral("5.1.24"), QStringLiteral("05/01/2024")},
        {QStringLiteral("15-03-2024"), QStringLiteral("15/3/2024")},
        {QStringLiteral("3_99"), QStringLiteral("3/1999")},
        {QStringLiteral("15/03/2024"), QStringLiteral("15/3/2024")},
        {QStringLiteral("15/01/2024"), QStringLiteral("15/01/2024")},
        {QStringLiteral("15/02/2024"), QStringLiteral("15/02/2024")},
        {QStringLiteral("12/2024"), QStringLiteral("12/2024")},
        {QStringLiteral("1/2024"), QStringLiteral("01/2024")},
        {QStringLiteral("1/2/3/4"), QString()},
        {QStringLiteral("20240315"), QStringLiteral("20240315")},
        {QStringLiteral("abc"), QStringLiteral("abc")},
        // Blanks and no-break spaces around and blanks inside go.
        {QStringLiteral(" \u00A05 . 1 . 24\u00A0 "), QStringLiteral("05/01/2024")},
        {QStringLiteral(" \u00A0 "), QString()},
        {QString(), QString()},
        // A year of at most three characters keeps its last two, read through the 1930-2029 window.
        {QStringLiteral("1/1/29"), QStringLiteral("01/01/2029")},
        {QStringLiteral("1/1/30"), QStringLiteral("01/01/1930")},
        {QStringLiteral("1/1/024"), QStringLiteral("01/01/2024")},
        {QStringLiteral("1/1/5"), QStringLiteral("01/01/2005")},
        // No range check on day and month.
        {QStringLiteral("32/13/2024"), QStringLiteral("32/13/2024")},
        // A year that is not a number gives nothing.
        {QStringLiteral("1/1/ab"), QString()},
        {QStringLiteral("1/"), QString()},
        // The year always has four digits; long parts keep their digits.
        {QStringLiteral("1/1/0101"), QStringLiteral("01/01/0101")},
        {QStringLiteral("1/0101"), QStringLiteral("01/0101")},
        {QStringLiteral("12345678901234567890/1/2024"), QStringLiteral("12345678901234567890/01/2024")},
        {QStringLiteral("00000000000000000000007/1/2024"), QStringLiteral("07/01/2024")},
        {QStringLiteral("1/12345678901234567890/2024"), QStringLiteral("01/12345678901234567890/2024")},
        {QStringLiteral("1/00000000000000000002/2024"), QStringLiteral("01/02/2024")},
        {QStringLiteral("00000000000000000003/2024"), QStringLiteral("3/2024")},
        {QStringLiteral("1/1/20245"), QString()},
    };
    for (const Case &c : cases) {
        // The quotes make leading, trailing and lone blanks visible in a failure message.
        SCOPED_TRACE("\"" + c.in.toStdString() + "\"");
        EXPECT_EQ(core::ChuanHoaNgay(c.in), c.out);
    }
}

TEST(DateUtil, TwoDigitYearWindow)
{
    // 0 to 29 gain 2000 and 30 to 99 gain 1900, so 29 and 30 mark the two sides of the switch. A
    // full year such as 2024 passes through unchanged.
    EXPECT_EQ(core::ExpandTwoDigitYear(0), 2000);
    EXPECT_EQ(core::ExpandTwoDigitYear(24), 2024);
    EXPECT_EQ(core::ExpandTwoDigitYear(29), 2029);
    EXPECT_EQ(core::ExpandTwoDigitYear(30), 1930);
    EXPECT_EQ(core::ExpandTwoDigitYear(99), 1999);
    EXPECT_EQ(core::ExpandTwoDigitYear(2024), 2024);
}

TEST(DateUtil, ATypedDateIsReadOneWayWithItsTwoDigitYearRuleAndBounds)
{
    // The expected values in the past column hold only while today is 15/12/2026, so the clock is
    // fixed before the first read.
    const core::ClockOverride clock(QDateTime(QDate(2026, 12, 15), QTime(9, 0)), core::ClockMode::Stands);
    using core::TypedYear;
    struct Case
    {
        const char *typed;
        // Near accepts days after today: 06/09/39 is read as 2039.
        QDate near;   // null: refused
        // Past refuses days after today. A two-digit year that would land there drops a century,
        // so 16-12-26 becomes 1926 while 15-12-26, today itself, stays 2026. A four-digit year is
        // taken as written, so 1/1/2030 is refused.
        QDate past;
    };
    // Unlike ChuanHoaNgay, this reader checks the calendar, refuses mixed separators and
    // three-digit years, and accepts nothing before 1/1/1900. ISO order and a trailing time of day
    // are accepted, but other trailing text is not.
    const Case cases[] = {
        {"060939", QDate(2039, 9, 6), QDate(1939, 9, 6)},
        {"06/09/39", QDate(2039, 9, 6), QDate(1939, 9, 6)},
        {"5.9.99", QDate(1999, 9, 5), QDate(1999, 9, 5)},
        {"5-9-24", QDate(2024, 9, 5), QDate(2024, 9, 5)},
        {"15-12-26", QDate(2026, 12, 15), QDate(2026, 12, 15)},
        {"16-12-26", QDate(2026, 12, 16), QDate(1926, 12, 16)},
        {"29_02_24", QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {"05092024", QDate(2024, 9, 5), QDate(2024, 9, 5)},
        {" 15/3/2006 ", QDate(2006, 3, 15), QDate(2006, 3, 15)},
        {"2024-09-05", QDate(2024, 9, 5), QDate(2024, 9, 5)},
        {"2024-09-05T00:00:00", QDate(2024, 9, 5), QDate(2024, 9, 5)},
        {"05/09/2024 08:00:00", QDate(2024, 9, 5), QDate(2024, 9, 5)},
        {"1/1/2030", QDate(2030, 1, 1), {}},
        {"1/1/1900", QDate(1900, 1, 1), QDate(1900, 1, 1)},
        {"31/12/1899", {}, {}},
        {"04.1.0007", {}, {}},
        {"6-6-67 6", {}, {}},
        {"6/6/676", {}, {}},
        {"5/9-24", {}, {}},
        {"1/1/202", {}, {}},
        {"5.9.99 x", {}, {}},
        {"29/02/2023", {}, {}},
        {"31/4/2024", {}, {}},
        {"0/1/2024", {}, {}},
        {"12/2024", {}, {}},
        {"abc", {}, {}},
        {"", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // A refused date is an invalid QDate, and two null QDates compare equal, so refusals need
        // no separate branch.
        EXPECT_EQ(core::readTypedDate(QString::fromLatin1(c.typed), TypedYear::Near), c.near);
        EXPECT_EQ(core::readTypedDate(QString::fromLatin1(c.typed), TypedYear::Past), c.past);
    }
    // A month and year alone by the same rules.
    EXPECT_EQ(core::readTypedMonth(QStringLiteral("3/99"), TypedYear::Past), QDate(1999, 3, 1));
    // March 2027 lies after the fixed today, so the year drops to 1927. The result stands on the
    // first of the month.
    EXPECT_EQ(core::readTypedMonth(QStringLiteral("3/27"), TypedYear::Past), QDate(1927, 3, 1));
    // The current month still counts as past, since 1/12/2026 is before 15/12/2026.
    EXPECT_EQ(core::readTypedMonth(QStringLiteral("12.2026"), TypedYear::Past), QDate(2026, 12, 1));
    EXPECT_FALSE(core::readTypedMonth(QStringLiteral("13/2006"), TypedYear::Past).isValid());
    EXPECT_FALSE(core::readTypedMonth(QStringLiteral("3/1899"), TypedYear::Near).isValid());
}

TEST(DateUtil, DateToSecondsCountsWholeDaysWithoutOverflow)
{
    EXPECT_EQ(core::DateToSeconds(QDate(1970, 1, 1)), 0);
    EXPECT_EQ(core::DateToSeconds(QDate(1970, 1, 2)), 86400);
    // The time of day does not count.
    EXPECT_EQ(core::DateToSeconds(QDateTime(QDate(2024, 3, 15), QTime(23, 59))),
              core::DateToSeconds(QDate(2024, 3, 15)));
    // After 19/01/2038 a 32-bit count would overflow.
    const QDate late(2040, 6, 1);
    const qint64 s = core::DateToSeconds(late);
    EXPECT_GT(s, qint64(2147483647));
    // The expected count is built in 64 bits from whole days, independently of the function under
    // test.
    EXPECT_EQ(s, qint64(QDate(1970, 1, 1).daysTo(late)) * 86400);
    // Differences between dates, as the update reminder uses them.
    EXPECT_EQ(core::DateToSeconds(QDate(2039, 1, 9)) - core::DateToSeconds(QDate(2039, 1, 1)), 8 * 86400);
}

TEST(DateUtil, SecondsToDateIsTheInverse)
{
    const QDate d(2041, 2, 28);
    // Without the second argument only the date is written; with true the time follows, its hour
    // unpadded as in 6:59:00.
    EXPECT_EQ(core::SecondsToDate(core::DateToSeconds(d)), QStringLiteral("28/02/2041"));
    const QDateTime dt(QDate(2039, 12, 31), QTime(22, 5, 9));
    EXPECT_EQ(core::SecondsToDate(core::DateTimeToSeconds(dt), true), QStringLiteral("31/12/2039 22:05:09"));
    EXPECT_EQ(core::SecondsToDate(core::DateTimeToSeconds(QDateTime(d, QTime(6, 59, 0))), true),
              QStringLiteral("28/02/2041 6:59:00"));
    // Fewer than 100 days give no date.
    EXPECT_EQ(core::SecondsToDate(99 * 86400), QString());
    EXPECT_EQ(core::SecondsToDate(-5), QString());
    // Day 100 is the first one accepted: January to March 1970 have 90 days, so day 90 is 1 April
    // and day 100 is 11 April.
    EXPECT_EQ(core::SecondsToDate(100 * 86400), QStringLiteral("11/04/1970"));
}

TEST(DateUtil, WeekdayLabelAndMonday)
{
    // 15/03/2024 was a Friday, 17/03/2024 a Sunday.
    EXPECT_EQ(core::ThuTrongTuan(QDate(2024, 3, 15), QStringLiteral("x")), QStringLiteral("Thứ 6 x"));
    // Sunday has fixed text with two blanks on each side instead of a number. The other days count
    // from Monday as 2, and the blank after the number stays even without a suffix.
    EXPECT_EQ(core::ThuTrongTuan(QDate(2024, 3, 17)), QStringLiteral("  CN  "));
    EXPECT_EQ(core::ThuTrongTuan(QDate(2024, 3, 11)), QStringLiteral("Thứ 2 "));
    EXPECT_EQ(core::NgayDauTuan(QDate(2024, 3, 15)), QStringLiteral("11/03/2024"));
    EXPECT_EQ(core::NgayDauTuan(QDate(2024, 3, 11)), QStringLiteral("11/03/2024"));
    // Sunday closes the week, so its Monday lies six days back and not one day ahead.
    EXPECT_EQ(core::NgayDauTuan(QDate(2024, 3, 17)), QStringLiteral("11/03/2024"));
    EXPECT_EQ(core::NgayDauTuan(QDate(2024, 1, 3)), QStringLiteral("01/01/2024"));
}
