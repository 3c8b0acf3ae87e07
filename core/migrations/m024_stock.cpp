#include "core/migrations/migrations.h"

namespace core::migrations {

// Uniform stock: the note, VAT and discount values of a line, the average receipt price per item, and GTVON as the
// total cost of a line (quantity × unit cost) everywhere.
QStringList m024Stock()
{
    return {
        QStringLiteral("ALTER TABLE kvCT_NhapXuat ADD COLUMN ghichu %TEXT%"),
        QStringLiteral("ALTER TABLE kvCT_NhapXuat ADD COLUMN GTVat %MONEY%"),
        QStringLiteral("ALTER TABLE kvCT_NhapXuat ADD COLUMN GTCK %MONEY%"),
        QStringLiteral("CREATE INDEX kvCT_NhapXuat_ngay ON kvCT_NhapXuat (ngayct)"),
        // Lines entered by hand held the unit cost; postings (MaKetXuat set) already held the line's total.
        QStringLiteral("UPDATE kvCT_NhapXuat SET GTVON = GTVON * soluong"
                       " WHERE GTVON IS NOT NULL AND soluong IS NOT NULL AND maphieu IN"
                       " (SELECT ID FROM kvPhieuNhapXuat WHERE MaKetXuat IS NULL OR MaKetXuat = '')"),
        // maloai = item code followed by the kind digit of receipts.
        QStringLiteral("CREATE VIEW v_GiaBinhQuan AS"
                       " SELECT mavt || '2' AS maloai,"
                       " SUM(soluong * dongia) / NULLIF(SUM(soluong), 0) AS GiaBinhQuan"
                       " FROM kvCT_NhapXuat WHERE loai = 2 GROUP BY mavt"),
    };
}

} // namespace core::migrations
