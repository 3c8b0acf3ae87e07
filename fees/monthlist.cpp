#include "fees/monthlist.h"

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

} // namespace fees
