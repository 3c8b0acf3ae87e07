/*
 * Reads and writes the comma-separated month list and turns it into the months, and the text, that
 * count as old debt before a chosen month. Text is parsed item by item, the first bad item ending
 * the parse with its error; the parsed months are then filtered, sorted and joined into runs.
 * Comparisons go through ListedMonth::index(), which puts December and the next January one apart.
 */
#include "fees/monthlist.h"

#include <algorithm>

#include <QStringList>

namespace fees {

namespace {

// The leading whole number of a text (blanks first skipped); 0 when there is none.
int leadingInt(const QString &text, bool *numeric = nullptr)
{
    const QString t = text.trimmed();
    int i = 0;
    while (i < t.size() && t.at(i).isDigit())
        ++i;
    if (numeric)
        *numeric = i == t.size();
    // Nine digits at most are converted, so the number stays within an int however long the text
    // is.
    return i == 0 ? 0 : t.left(qMin(i, 9)).toInt();
}

} // namespace

QString monthListKey()
{
    return QStringLiteral("danhsachThang");
}

core::Result<ListedMonth> parseListedMonth(const QString &item)
{
    ListedMonth m;
    m.year = leadingInt(item.right(4));
    // For "92024" the year is 2024 and "9" is left. An empty item gives year 0 and an empty rest,
    // which still counts as numeric, so the blank after a trailing comma parses as month 0.
    const QString rest = QString(item).remove(QString::number(m.year));
    bool numeric = true;
    m.month = leadingInt(rest, &numeric);
    if (!numeric || m.month > 255)
        return core::Error {6, QStringLiteral("Overflow: ") + item};
    return m;
}

core::Result<QList<ListedMonth>> parseMonthList(const QString &list)
{
    QList<ListedMonth> out;
    for (const QString &item : list.split(QLatin1Char(','))) {
        auto m = parseListedMonth(item);
        if (!m.ok())
            return m.error();
        out << m.value();
    }
    return out;
}

QString monthListText(const QList<ListedMonth> &months)
{
    QString out;
    for (const ListedMonth &m : months)
        out += QString::number(m.month) + QString::number(m.year) + QLatin1Char(',');
    return out;
}

QList<ListedMonth> debtMonthsBefore(const QList<ListedMonth> &months, int month, int year)
{
    const int chosen = month + 12 * year;
    QList<ListedMonth> out;
    for (const ListedMonth &m : months) {
        // Month 13 of 2026 would share index 24325 with 1/2027, so numbers outside 1 to 12 are
        // dropped before indexes are compared.
        if (m.month < 1 || m.month > 12 || m.index() >= chosen)
            continue;
        if (std::none_of(out.cbegin(), out.cend(), [&m](const ListedMonth &o) { return o.index() == m.index(); }))
            out << m;
    }
    std::sort(out.begin(), out.end(), [](const ListedMonth &a, const ListedMonth &b) { return a.index() < b.index(); });
    return out;
}

namespace {

const QString kNoMonths = QString::fromUtf8("Chưa chọn tháng tính công nợ");

QString monthText(const ListedMonth &m)
{
    return QStringLiteral("%1/%2").arg(m.month).arg(m.year);
}

} // namespace

core::Result<QString> debtMonthsText(const QString &list, int month, int year)
{
    auto months = parseMonthList(list);
    if (!months.ok())
        return months.error();
    // Looks at the whole list, later months included, to tell a list without real months from one
    // whose months all fall too late.
    const bool named = std::any_of(months.value().cbegin(), months.value().cend(),
                                   [](const ListedMonth &m) { return m.month >= 1 && m.month <= 12; });
    if (!named)
        return kNoMonths;
    const QList<ListedMonth> counted = debtMonthsBefore(months.value(), month, year);
    if (counted.isEmpty())
        return QString(kNoMonths + QString::fromUtf8(" trước ") + monthText(ListedMonth {month, year}));
    QStringList runs;
    // Each pass takes one run: 9, 10 and 11/2026 have indexes 24321 to 24323 and join, while
    // 1/2027 at 24325 starts the next.
    for (qsizetype first = 0; first < counted.size();) {
        qsizetype last = first;
        while (last + 1 < counted.size() && counted.at(last + 1).index() == counted.at(last).index() + 1)
            ++last;
        QString run = monthText(counted.at(first));
        if (last > first)
            run += QString::fromUtf8(" – ") + monthText(counted.at(last));
        runs << run;
        first = last + 1;
    }
    const bool one = counted.size() == 1;
    return QString(QString::fromUtf8(one ? "Nợ cũ tháng " : "Nợ cũ các tháng ") + runs.join(QStringLiteral(", ")));
}

bool noDebtMonths(const QString &text)
{
    // Both "no month" answers of debtMonthsText begin with kNoMonths, so that prefix must stay
    // common to them.
    return text.startsWith(kNoMonths);
}

} // namespace fees
