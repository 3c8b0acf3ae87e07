/*
 * Turns a combo item or two dates into a half-open Period, and a Period into SQL conditions and a
 * title. The order of periodItems is a contract with periodOfItem, which works out months from the
 * index alone. The lists share one remembered period through lastPeriod.
 */
#include "stock_cash/period.h"

namespace stock_cash {

const QStringList &periodItems()
{
    static const QStringList items = [] {
        QStringList list;
        for (int m = 1; m <= 12; ++m)
            list << QStringLiteral("Tháng %1").arg(m);
        for (int q = 1; q <= 4; ++q)
            list << QStringLiteral("Quí %1").arg(q);
        list << QStringLiteral("6 tháng đầu năm") << QStringLiteral("6 tháng cuối năm") << QStringLiteral("Cả năm");
        return list;
    }();
    return items;
}

Period periodOfItem(int item, int year)
{
    Period p;
    if (item < 0 || item > kWholeYearItem)
        return p;
    p.text = periodItems().at(item);
    // Item 18, the whole year, matches neither branch below and keeps these two values.
    int firstMonth = 1;
    int months = 12;
    if (item < 12) {
        p.month = item + 1;
        firstMonth = item + 1;
        months = 1;
    } else {
        p.month = -1;
        if (item < 16) {
            // Item 13, the second quarter, gives (13 - 12) * 3 + 1 = 4: April, ending before 1
            // July.
            firstMonth = (item - 12) * 3 + 1;
            months = 3;
        } else if (item < 18) {
            firstMonth = item == 16 ? 1 : 7;
            months = 6;
        }
    }
    p.first = QDate(year, firstMonth, 1);
    // addMonths crosses the year by itself: December 2024 ends at 1 January 2025.
    p.end = p.first.addMonths(months);
    return p;
}

Period periodOfRange(const QDate &from, const QDate &to)
{
    Period p;
    p.month = -1;
    p.dateMode = true;
    p.first = from;
    // An invalid last day leaves end invalid, so isValid is false for the range.
    p.end = to.isValid() ? to.addDays(1) : QDate();
    return p;
}

DateCondition insideCondition(const Period &period, const QString &column, const QString &tag)
{
    // The tag keeps bound names apart when several conditions join one statement; "ky" gives :ky1
    // and :ky2.
    const QString from = QLatin1Char(':') + tag + QLatin1Char('1');
    const QString end = QLatin1Char(':') + tag + QLatin1Char('2');
    return {QStringLiteral("(%1 >= %2 AND %1 < %3)").arg(column, from, end), {{from, period.first}, {end, period.end}}};
}

DateCondition beforeCondition(const Period &period, const QString &column, const QString &tag)
{
    const QString from = QLatin1Char(':') + tag + QLatin1Char('1');
    return {QStringLiteral("(%1 < %2)").arg(column, from), {{from, period.first}}};
}

Period &lastPeriod()
{
    static Period state;
    return state;
}

QString periodTitle(const Period &period)
{
    // A range has no item text, so its dates are printed. The day taken off end turns 1 April back
    // into 31/03.
    if (period.dateMode || !period.isValid()) {
        const QString format = QStringLiteral("dd/MM/yyyy");
        return QStringLiteral("Từ ngày %1 đến ngày %2")
            .arg(period.first.toString(format), period.end.addDays(-1).toString(format));
    }
    return QStringLiteral("%1 năm %2").arg(period.text).arg(period.first.year());
}

QDate dateOf(const QVariant &value)
{
    const QDate date = value.toDate();
    // A text with a time, such as "2025-03-01 08:30:00", is cut to its first 10 characters and
    // read as a date.
    return date.isValid() ? date : QDate::fromString(value.toString().left(10), Qt::ISODate);
}

} // namespace stock_cash
