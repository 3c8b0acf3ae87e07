#include "core/migrations/migrations.h"

namespace core::migrations {

// Cash vouchers carry the code of their receipt book, so that a book in use is kept from deletion and recoding.
QStringList m012CashBookCode()
{
    return {
        QStringLiteral("ALTER TABLE kvPhieuThuChi ADD COLUMN Quyen VARCHAR(50)"),
        QStringLiteral("CREATE INDEX kvPhieuThuChi_quyen ON kvPhieuThuChi (Quyen)"),
    };
}

} // namespace core::migrations
