#include "core/migrations/migrations.h"

namespace core::migrations {

// The cash book reads a period's receipts in its order, by day and number, with their amounts and students, and sums
// every receipt before the period for the opening balance. Through the date index each receipt was a visit to the
// table and each day's receipts a sort; an index by day and number (numbers in code order, as the book lists them)
// with the amount and the student at its end gives them in order from the index alone.
QStringList m038CashBookOrder()
{
    return {
        QStringLiteral("@sqlite CREATE INDEX udeHocPhi_ngaysoct ON udeHocPhi (ngayCT, soct, ID, SoTien, mahs)"),
        QStringLiteral("@pg CREATE INDEX udeHocPhi_ngaysoct ON udeHocPhi (ngayCT, soct COLLATE \"C\", ID, SoTien, mahs)"),
    };
}

} // namespace core::migrations
