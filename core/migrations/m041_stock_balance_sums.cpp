#include "core/migrations/migrations.h"

namespace core::migrations {

// The stock balance sums each item's lines by kind, before a period and inside it. Through the item index each line
// was a visit to the table and the sums a sort; an index by item, kind and day with the quantities and values at its
// end gives the sums in its order from the index alone.
QStringList m041StockBalanceSums()
{
    return {
        QStringLiteral("@sqlite CREATE INDEX kvCT_NhapXuat_vtky ON kvCT_NhapXuat"
                       " (mavt, loai, ngayct, soluong, dongia, GTVON, GTCK, GTVat)"),
        QStringLiteral("@pg CREATE INDEX kvCT_NhapXuat_vtky ON kvCT_NhapXuat (mavt, loai, ngayct)"
                       " INCLUDE (soluong, dongia, GTVON, GTCK, GTVat)"),
    };
}

} // namespace core::migrations
