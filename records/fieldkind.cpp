/*
 * Sorts field kinds into numeric, lookup and text, and reads dates typed in cells.
 */
#include "records/fieldkind.h"

namespace records::fieldkind {

bool isNumber(const QString &kind)
{
    bool ok = false;
    kind.toInt(&ok);
    return ok;
}

bool isLookup(const QString &kind)
{
    return !kind.isEmpty() && !isNumber(kind);
}

bool isText(const QString &kind)
{
    return kind == Text || kind == LongText;
}

QDate cellDate(const QString &text)
{
    const QString t = text.trimmed();
    // Day comes before month, so "5/3/2024" is 5 March; text matching no format gives a null date.
    for (const char *format : { "d/M/yyyy", "dd/MM/yyyy", "yyyy-MM-dd" }) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace records::fieldkind
