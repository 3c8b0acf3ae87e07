#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <QVariant>
#include <QVariantMap>

#include "core/databasefwd.h"

namespace stock_cash {

// The period of the stock and cash lists: a month, a quarter, a half or a whole year of the year combo, or a
// range of two dates. Dates are compared half-open: first <= date < end.
constexpr int kFirstYear = 2005;
constexpr int kYearCount = 50;
constexpr int kWholeYearItem = 18;

// The 19 items of the period combo: "Tháng 1" … "Tháng 12", "Quí 1" … "Quí 4", the two halves, "Cả năm".
const QStringList &periodItems();

struct Period
{
    int month = 0;          // 1 to 12 for a month, -1 for a quarter, a half or a year
    QString text;           // the chosen item's text
    bool dateMode = false;  // a range of two dates
    QDate first;            // the first day
    QDate end;              // the first day after the period
    bool isValid() const { return first.isValid() && end.isValid(); }
};

// The period of a combo item (0 to 18) in the year; an item out of range gives an invalid period.
Period periodOfItem(int item, int year);
// The range from..to, both days included.
Period periodOfRange(const QDate &from, const QDate &to);

// A condition on a date column with its bound values, ready to join into a WHERE clause.
struct DateCondition
{
    QString sql;
    core::Params params;
};

// Dates inside the period: "(<column> >= :<tag>1 AND <column> < :<tag>2)".
DateCondition insideCondition(const Period &period, const QString &column, const QString &tag = QStringLiteral("ky"));
// Dates before the period: "(<column> < :<tag>1)".
DateCondition beforeCondition(const Period &period, const QString &column, const QString &tag = QStringLiteral("ky"));

// A date column's value as a date, also when the engine hands it over as text.
QDate dateOf(const QVariant &value);

// The period the last list read, whichever window read it; every read overwrites it.
Period &lastPeriod();

// "Tháng 3 năm 2025", "Quí 1 năm 2025", "Từ ngày 01/03/2025 đến ngày 31/03/2025": the period in a list title.
QString periodTitle(const Period &period);

} // namespace stock_cash
