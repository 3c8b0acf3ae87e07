/*
 * Sorts the text codes of field kinds into groups by number parsing or fixed lists, and reads the
 * text of a date cell.
 */
#include "core/fieldkind.h"

#include <QSet>

namespace core::fieldkind {

bool isNumber(const QString &kind)
{
    bool ok = false;
    kind.toInt(&ok);
    return ok;
}

bool isNumberOrDate(const QString &kind)
{
    static const QSet<QString> kinds {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                      QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("14"), QStringLiteral("17"),
                                      QStringLiteral("131"), QStringLiteral("133"), QStringLiteral("135")};
    return kinds.contains(kind);
}

bool isLookup(const QString &kind)
{
    // The empty text is tested apart because it fails isNumber too and would otherwise pass as a
    // look-up.
    return !kind.isEmpty() && !isNumber(kind);
}

bool isText(const QString &kind)
{
    return kind == Text || kind == LongText;
}

QDate cellDate(const QString &text)
{
    const QString t = text.trimmed();
    // The first format that yields a real date wins; "31/2/2024" fits none and gives the invalid
    // date.
    for (const char *format : { "d/M/yyyy", "dd/MM/yyyy", "yyyy-MM-dd" }) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace core::fieldkind
