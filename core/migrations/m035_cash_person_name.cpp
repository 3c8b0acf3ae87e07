#include "core/migrations/migrations.h"

namespace core::migrations {

// A cash voucher's person typed by name, picked from no list: the name as typed, shown where a picked person's
// name is looked up by code (the voucher, its list, its print and the cash book).
QStringList m035CashPersonName()
{
    return {
        QStringLiteral("ALTER TABLE kvPhieuThuChi ADD COLUMN TenKH VARCHAR(225)"),
    };
}

} // namespace core::migrations
