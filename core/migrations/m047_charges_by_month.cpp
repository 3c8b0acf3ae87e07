#include "core/migrations/migrations.h"

namespace core::migrations {

// The annual debt sums a school year's charges of a node by student and month. On SQLite the index of codes read
// every year of each student's charges; the index of the year and month, holding the kind and the amount, gives a
// calendar year's ticked months of the node's codes from its own entries, in month and code order. The index keeps
// its name and leading columns, so the reads that used it read it as before.
QStringList m047ChargesByMonth()
{
    return {
        QStringLiteral("@sqlite DROP INDEX IF EXISTS udeHocPhiThang_month"),
        QStringLiteral("@sqlite CREATE INDEX udeHocPhiThang_month ON udeHocPhiThang (Nam, Thang, MaHS, Loai, SoTien)"),
    };
}

} // namespace core::migrations
