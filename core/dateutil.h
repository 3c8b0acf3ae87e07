#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace core {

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
