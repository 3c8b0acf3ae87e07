#pragma once

#include <QList>
#include <QString>

#include "core/result.h"

namespace fees {

// One item of the month list danhsachThang: the month number without a leading zero followed by the
// four-digit year ("92024" is September 2024). An empty item reads as month 0 of year 0.
struct ListedMonth
{
    int month = 0;
    int year = 0;

    int index() const { return month + 12 * year; }
};

// The udeConfig key of the month list (per user).
QString monthListKey();

// Parses one item: year = the number in its last four characters; month = what is left once every occurrence
// of the year's digits is taken out. A month that is not a number from 0 to 255 is an error.
core::Result<ListedMonth> parseListedMonth(const QString &item);

// Every item of the list split at ",", the empty one after the last "," included, in list order.
core::Result<QList<ListedMonth>> parseMonthList(const QString &list);

// The list text of months, each item followed by ",".
QString monthListText(const QList<ListedMonth> &months);

// The months of the list whose balance counts as old debt before month/year: real months (1 to 12) before it,
// each once, in calendar order.
QList<ListedMonth> debtMonthsBefore(const QList<ListedMonth> &months, int month, int year);

// What the old debt before month/year counts under the list, as the debt windows and the notices say it:
// "Chưa chọn tháng tính công nợ" when the list names no month, "Chưa chọn tháng tính công nợ trước 9/2026" when
// it names none before the month, else "Nợ cũ các tháng 9/2026 – 11/2026, 1/2027" (consecutive months as one
// run; "Nợ cũ tháng 9/2026" for one month). A list that does not parse is the parse's error.
core::Result<QString> debtMonthsText(const QString &list, int month, int year);

// Whether a text of debtMonthsText says that no month counts.
bool noDebtMonths(const QString &text);

} // namespace fees
