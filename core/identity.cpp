/*
 * Derives the unbroken school name on a copy: "A|B" gives "AB".
 */
#include "core/identity.h"

namespace core {

QString OrgIdentity::schoolName() const
{
    QString s = schoolNameMarked;
    return s.remove(QLatin1Char('|'));
}

} // namespace core
