#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "core/result.h"

namespace core {
class Database;
}

namespace records {

// The reason key that brings students back to the active state ("Đang theo học").
QString activeReasonKey();

// ChuyenNhomHoSo: archives the students of `codes` under the reason (luu 1, lydoluu, ngayluu, the note
// appended to GhiChuluu after "; ") or, for the reason DTH, makes them active again (luu 0, no reason, no
// date, the notes kept). Codes that are not 12 characters long are passed over; a code without a student
// shows "Không có mã học sinh: <code>" and the others are still moved. Each moved record counts the write and
// is stamped with `by` (a staff code) and the clock. All values are bound parameters; the writes run in one
// transaction. Returns how many students were moved.
core::Result<int> ChuyenNhomHoSo(core::Database &db, const QStringList &codes, const QString &reason,
                                 const QDate &date, const QString &note, const QString &by = {});

} // namespace records
