#include "core/migrations/migrations.h"

namespace core::migrations {

// The cashier lists (the receipt window's and the statistics') name every cashier that ever wrote a receipt. Grouped
// over the receipts, that was a read of every receipt of every year at each window's opening; an index of the names
// gives each next name in one search.
QStringList m042CashierNames()
{
    return {
        QStringLiteral("CREATE INDEX udeHocPhi_nhanvien ON udeHocPhi (NhanVien)"),
    };
}

} // namespace core::migrations
