#include "core/migrations/migrations.h"

namespace core::migrations {

// Receipt numbers are unique in their book, and so are those saved without a book; the cashier's day list
// reads receipts by date.
QStringList m010Receipts()
{
    return {
        QStringLiteral("DROP INDEX udeHocPhi_so"),
        QStringLiteral("CREATE UNIQUE INDEX udeHocPhi_so ON udeHocPhi (COALESCE(Quyen, ''), So) WHERE So > 0"),
        QStringLiteral("CREATE INDEX udeHocPhi_ngay ON udeHocPhi (ngayCT, Thu)"),
    };
}

} // namespace core::migrations
