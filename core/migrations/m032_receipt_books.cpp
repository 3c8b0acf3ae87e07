#include "core/migrations/migrations.h"

namespace core::migrations {

// The receipts of a book in a year, in number order: the receipt statistics read a year's list a few books at a
// time. The book leads the index, so that the reads of a node's receipts by a year keep the index of its codes.
// The book codes compare byte by byte on both engines (COLLATE "C" on PostgreSQL, whose default is the Vietnamese
// collation).
QStringList m032ReceiptBooks()
{
    return {
        QStringLiteral("@sqlite CREATE INDEX udeHocPhi_quyen ON udeHocPhi (Quyen, nam, So)"),
        QStringLiteral("@pg CREATE INDEX udeHocPhi_quyen ON udeHocPhi (Quyen COLLATE \"C\", nam, So, ID)"),
    };
}

} // namespace core::migrations
