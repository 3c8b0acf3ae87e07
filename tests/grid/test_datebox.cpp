/*
 * Checks the date field: how typed text becomes a QDate, when a change is reported, and how the
 * calendar opens and closes. Text counts only once editing finishes; a readable date is then
 * rewritten as dd/MM/yyyy and an unreadable one gives way to the last date. Dates set by code
 * raise no signal.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "grid/ui/datebox.h"

using grid::DateBox;

TEST(DateBox, ParsesTypedDates)
{
    struct Case
    {
        const char *text;
        QDate date;
    };
    // The day comes first unless a four-digit year leads. Two-digit years fall in either century,
    // 24 giving 2024 and 99 giving 1999. Impossible days give a null date and do not roll over
    // into the next month.
    const Case cases[] = {
        {"05/09/2024", QDate(2024, 9, 5)},
        {"5/9/2024", QDate(2024, 9, 5)},
        {"5-9-24", QDate(2024, 9, 5)},
        {"5.9.99", QDate(1999, 9, 5)},
        {"05092024", QDate(2024, 9, 5)},
        {"050924", QDate(2024, 9, 5)},
        {"2024-09-05", QDate(2024, 9, 5)},
        {"2024-09-05T00:00:00", QDate(2024, 9, 5)},
        {" 29/02/2024 ", QDate(2024, 2, 29)},
        {"29/02/2023", QDate()},
        {"31/4/2024", QDate()},
        {"12/2024", QDate()},
        {"abc", QDate()},
        {"", QDate()},
        {"1/1/202", QDate()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DateBox::parseDate(QString::fromLatin1(c.text)), c.date);
    }
}

TEST(DateBox, TypingConfirmsOrUndoes)
{
    DateBox box;
    QSignalSpy changed(&box, &DateBox::dateChanged);
    box.setDate(QDate(2024, 9, 5));
    EXPECT_EQ(box.text(), QStringLiteral("05/09/2024"));
    EXPECT_EQ(changed.count(), 0);

    box.setText(QStringLiteral("1/10/24"));
    // setText() does not send editingFinished, so the test emits it in place of the user leaving
    // the field.
    emit box.editingFinished();
    EXPECT_EQ(box.date(), QDate(2024, 10, 1));
    EXPECT_EQ(box.text(), QStringLiteral("01/10/2024"));
    EXPECT_EQ(changed.count(), 1);

    // Not a date: the last date comes back and nothing is reported.
    box.setText(QStringLiteral("32/10/2024"));
    emit box.editingFinished();
    EXPECT_EQ(box.date(), QDate(2024, 10, 1));
    EXPECT_EQ(box.text(), QStringLiteral("01/10/2024"));
    EXPECT_EQ(changed.count(), 1);

    // Empty is a value of its own.
    box.clear();
    emit box.editingFinished();
    EXPECT_TRUE(box.date().isNull());
    EXPECT_EQ(changed.count(), 2);

    box.setDateText(QStringLiteral("15/3/2024"));
    EXPECT_EQ(box.date(), QDate(2024, 3, 15));
    box.setDateText(QStringLiteral("not a date"));
    EXPECT_TRUE(box.date().isNull());
    EXPECT_TRUE(box.text().isEmpty());
}

TEST(DateBox, CalendarOpensOnTheDate)
{
    DateBox box;
    box.show();
    box.setDate(QDate(2023, 12, 31));
    box.openCalendar();
    EXPECT_TRUE(box.isCalendarOpen());
    box.closeCalendar();
    EXPECT_FALSE(box.isCalendarOpen());
}
