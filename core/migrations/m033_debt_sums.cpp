#include "core/migrations/migrations.h"

namespace core::migrations {

// The debt sheets sum a node's charges and receipts by student and month. On SQLite each summed row was a look-up
// of the table row for its amount; with the amount in the index the sums read the index alone. The receipts' index
// of codes takes the amount at its end; the charges get an index of their own, as their unique key cannot.
// PostgreSQL keeps its plans: it reads the sums through its own statistics.
QStringList m033DebtSums()
{
    return {
        QStringLiteral("@sqlite DROP INDEX IF EXISTS udeHocPhi_mahs"),
        QStringLiteral("@sqlite CREATE INDEX udeHocPhi_mahs ON udeHocPhi (mahs, nam, dot, sotien)"),
        QStringLiteral("@sqlite CREATE INDEX udeHocPhiThang_sums ON udeHocPhiThang (MaHS, Thang, Nam, Loai, SoTien)"),
    };
}

} // namespace core::migrations
