#include "core/migrations/migrations.h"

namespace core::migrations {

// Cash vouchers: the number inside the book, the representative, the link to a stock voucher and a free note.
// The cash book reads vouchers by day; the list by kind and day.
QStringList m025CashVouchers()
{
    return {
        QStringLiteral("ALTER TABLE kvPhieuThuChi ADD COLUMN So %BIGINT%"),
        QStringLiteral("ALTER TABLE kvPhieuThuChi ADD COLUMN nguoi VARCHAR(225)"),
        QStringLiteral("ALTER TABLE kvPhieuThuChi ADD COLUMN idNX %BIGINT% DEFAULT 0"),
        QStringLiteral("ALTER TABLE kvPhieuThuChi ADD COLUMN GhiChu %TEXT%"),
        QStringLiteral("CREATE INDEX kvPhieuThuChi_ngay ON kvPhieuThuChi (ngayCT)"),
        QStringLiteral("CREATE INDEX kvPhieuThuChi_soct ON kvPhieuThuChi (soct)"),
        // A number is used once in a book (rows from before this version have no number).
        QStringLiteral("CREATE UNIQUE INDEX kvPhieuThuChi_so ON kvPhieuThuChi (Quyen, So) WHERE Quyen <> '' AND So > 0"),
        QStringLiteral("CREATE INDEX kvPhieuThuChi_idnx ON kvPhieuThuChi (idNX)"),
    };
}

} // namespace core::migrations
