/*
 * Splits a combo's header format into captions with alignments, joins an item's columns into one
 * tabbed text and finds an item by its key.
 */
#include "grid/comboitem.h"

namespace grid {

QString ComboItem::text() const
{
    return texts.join(QLatin1Char('\t'));
}

QList<ComboColumn> parseComboHeader(const QString &format)
{
    QList<ComboColumn> columns;
    // Splitting an empty text would give one empty column, so an empty format returns none here.
    if (format.isEmpty())
        return columns;
    const QStringList parts = format.split(QLatin1Char('|'));
    for (const QString &part : parts) {
        ComboColumn c;
        c.caption = part;
        if (!part.isEmpty()) {
            const QChar mark = part.front();
            if (mark == QLatin1Char('<'))
                c.align = ComboAlign::Left;
            else if (mark == QLatin1Char('^'))
                c.align = ComboAlign::Centre;
            else if (mark == QLatin1Char('>'))
                c.align = ComboAlign::Right;
            // Only a recognised mark is cut off: "<Name" gives "Name", while "Name" stays whole.
            if (c.align != ComboAlign::General)
                c.caption = part.mid(1);
        }
        columns << c;
    }
    return columns;
}

int ComboList::indexOfKey(const QString &key) const
{
    // With duplicate keys the first item wins.
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).key == key)
            return i;
    }
    return -1;
}

} // namespace grid
