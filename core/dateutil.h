#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace core {

// How a year typed with two digits is read. Near: below 50 in the 2000s, from 50 on in the 1900s. Past: the latest
// year ending in those digits that puts the date on or before today (a birth date).
enum class TypedYear
{
    Near,
    Past
};

// The first year a typed date may have.
constexpr int kFirstTypedYear = 1900;

// A date the user typed (or pasted): day, month and year separated by "/", ".", "-" or "_" (day and month of one
// or two digits, the year of two or four), the digits alone as ddMMyy or ddMMyyyy, or yyyy-MM-dd; a four-digit
// year may be followed by a time ("2024-09-05T00:00:00", "05/09/2024 08:00:00"); blanks at either end. Null for
// any other text, for a day or month that does not exist, for a year before kFirstTypedYear and, with Past, for a
// date after today.
QDate readTypedDate(const QString &text, TypedYear years = TypedYear::Near);
// A month and year typed as "3/99", "03.1999" (separators as above): the first of that month by the same rules.
QDate readTypedMonth(const QString &text, TypedYear years = TypedYear::Near);

// A two-digit year (0-99) in the window 1930-2029: "24" is 2024, "30" is 1930, "99" is 1999. Other years
// are returned as they are.
int ExpandTwoDigitYear(int year);

// A date typed into a grid cell, normalised: ".", "-", "_" become "/", blanks go; day/month/year gives the
// day with two digits, the month with two digits below 3 and without a leading zero from 3 on, and a
// four-digit year ("5.1.24" gives "05/01/2024", "15-03-2024" gives "15/3/2024"); month/year likewise
// ("3_99" gives "3/1999"). A text without a separator comes back as it stands; other part counts and years
// that are not numbers give "". Day and month ranges are not checked.
QString ChuanHoaNgay(const QString &text);

// Calendar days from 01/01/1970 to the date, times 86400 (the time of day does not count). 64-bit, so
// dates after 2038 do not overflow.
qint64 DateToSeconds(const QDate &date);
qint64 DateToSeconds(const QDateTime &dateTime);
// Seconds from 01/01/1970 07:00:00 to the date and time (local wall-clock time, no time zone).
qint64 DateTimeToSeconds(const QDateTime &dateTime);
// The inverse of DateTimeToSeconds: "dd/MM/yyyy", or with withTime "dd/MM/yyyy H:mm:ss". Fewer than 100
// days give "". Without the time the days are rounded to the nearest whole day.
QString SecondsToDate(qint64 seconds, bool withTime = false);

// The weekday label ("  CN  " for Sunday, "Thứ 2 " to "Thứ 7 " for Monday to Saturday) followed by text.
QString ThuTrongTuan(const QDate &date, const QString &text = {});
// The Monday of the date's week (weeks run Monday to Sunday) as dd/MM/yyyy.
QString NgayDauTuan(const QDate &date);

} // namespace core
