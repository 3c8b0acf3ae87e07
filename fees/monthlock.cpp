/*
 * Keeps a per-month lock flag in the shared configuration and turns a set flag into a refusal that
 * callers can return as it is.
 */
#include "fees/monthlock.h"

#include "core/config.h"
#include "core/database.h"

namespace fees {

QString monthLockKey(int thang, int nam)
{
    // September 2026 gives "LOCK92026chkLock"; the month has no leading zero.
    return QStringLiteral("LOCK%1%2chkLock").arg(thang).arg(nam);
}

core::Result<bool> isMonthLocked(core::Database &db, int thang, int nam)
{
    core::Config config(db, QString());
    // A month whose key was never saved reads as "0", hence open.
    auto value = config.GetConfigShared(monthLockKey(thang, nam), QStringLiteral("0"));
    if (!value.ok())
        return value.error();
    return value.value().trimmed() == QLatin1String("1");
}

core::Status setMonthLocked(core::Database &db, int thang, int nam, bool locked)
{
    core::Config config(db, QString());
    return config.SaveConfigShared(monthLockKey(thang, nam), locked ? QStringLiteral("1") : QStringLiteral("0"));
}

QString monthLockedText(int thang, int nam)
{
    return QStringLiteral("Học phí tháng %1/%2 đã khóa.").arg(thang).arg(nam);
}

core::Status refuseIfLocked(core::Database &db, int thang, int nam)
{
    auto locked = isMonthLocked(db, thang, nam);
    // A failed read is passed on as an error, so it is not mistaken for an open month.
    if (!locked.ok())
        return locked.error();
    if (locked.value())
        return core::Error {0, monthLockedText(thang, nam)};
    return {};
}

} // namespace fees
