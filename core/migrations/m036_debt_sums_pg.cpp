#include "core/migrations/migrations.h"

namespace core::migrations {

// The debt sheets sum a node's charges and receipts by student and month. On PostgreSQL the code indexes give the
// rows in order but not their amounts: each summed row was a visit to the table. With the item and amount at the
// end of the charges' code index and the amount at the end of the receipts' the sums read the index alone, in the
// order they group by. SQLite has had such indexes since the debt sums.
QStringList m036DebtSumsPg()
{
    return {
        QStringLiteral("@pg DROP INDEX IF EXISTS udeHocPhiThang_code"),
        QStringLiteral("@pg CREATE INDEX udeHocPhiThang_code ON udeHocPhiThang (MaHS COLLATE \"C\", Nam, Thang, Loai, SoTien)"),
        QStringLiteral("@pg DROP INDEX IF EXISTS udeHocPhi_code"),
        QStringLiteral("@pg CREATE INDEX udeHocPhi_code ON udeHocPhi (mahs COLLATE \"C\", nam, dot, sotien)"),
    };
}

} // namespace core::migrations
