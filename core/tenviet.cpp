/*
 * Builds the key that sorts people by given name; TenVietKey collapses blanks first, so the split
 * always falls right before the last word.
 */
#include "core/tenviet.h"

#include "core/strutil.h"
#include "core/vntext.h"

namespace core {

QString GivenNameFirst(const QString &fullName)
{
    const int blank = fullName.lastIndexOf(QLatin1Char(' '));
    if (blank < 0)
        return fullName;
    return TrimBlanks(fullName.mid(blank + 1)) + QLatin1Char(' ') + TrimBlanks(fullName.left(blank));
}

QString TenVietKey(const QString &hoTen)
{
    return GetSortKeyVN(GivenNameFirst(TrimSpaces(hoTen)));
}

} // namespace core
