#include "core/migrations/migrations.h"

namespace core::migrations {

// Cash voucher numbers are unique per book, a voucher without a book included; a stock line keeps its unit cost.
QStringList m029VoucherNumbers()
{
    return {
        // Numbers given twice before the index: the later vouchers keep their printed number (soct) and lose
        // the number inside the book, which a save asks for again.
        QStringLiteral("UPDATE kvPhieuThuChi SET So = NULL WHERE So IS NOT NULL AND EXISTS"
                       " (SELECT 1 FROM kvPhieuThuChi o WHERE COALESCE(o.Quyen, '') = COALESCE(kvPhieuThuChi.Quyen, '')"
                       " AND o.So = kvPhieuThuChi.So AND o.ID < kvPhieuThuChi.ID)"),
        QStringLiteral("DROP INDEX kvPhieuThuChi_so"),
        QStringLiteral("CREATE UNIQUE INDEX kvPhieuThuChi_so ON kvPhieuThuChi (COALESCE(Quyen, ''), So)"),
        // The cost per unit of a line, kept when its quantity is 0.
        QStringLiteral("ALTER TABLE kvCT_NhapXuat ADD COLUMN GiaVon %MONEY%"),
    };
}

} // namespace core::migrations
