/*
 * Builds a sort key for a Vietnamese full name with its last word in front.
 */
#include "records/tenviet.h"

#include "core/strutil.h"
#include "core/vntext.h"

namespace records {

QString GivenNameFirst(const QString &fullName)
{
    const int blank = fullName.lastIndexOf(QLatin1Char(' '));
    if (blank < 0)
        return fullName;
    // "A B C" becomes "C A B".
    return core::TrimBlanks(fullName.mid(blank + 1)) + QLatin1Char(' ') + core::TrimBlanks(fullName.left(blank));
}

QString TenVietKey(const QString &hoTen)
{
    // Trimmed first, because a trailing space would otherwise be taken for the blank before the
    // last word.
    return core::GetSortKeyVN(GivenNameFirst(core::TrimSpaces(hoTen)));
}

} // namespace records
