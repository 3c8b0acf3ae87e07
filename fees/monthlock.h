#pragma once

#include <QString>

#include "core/result.h"

namespace core {
class Database;
}

namespace fees {

// The month lock of the charge and services sheets: the shared udeConfig key "LOCK<m><y>chkLock" = "1".
QString monthLockKey(int thang, int nam);
core::Result<bool> isMonthLocked(core::Database &db, int thang, int nam);
core::Status setMonthLocked(core::Database &db, int thang, int nam, bool locked);

// "Học phí tháng <m>/<y> đã khóa."
QString monthLockedText(int thang, int nam);

// Ok when the month is open; otherwise the refusal with monthLockedText.
core::Status refuseIfLocked(core::Database &db, int thang, int nam);

} // namespace fees
