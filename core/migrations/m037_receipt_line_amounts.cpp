#include "core/migrations/migrations.h"

namespace core::migrations {

// The cash book reads the lines of a period's receipts by receipt, each line's item and amount. On SQLite each line
// found through the receipt index was a visit to the table; with the item and amount at the end of that index the
// lines are read from the index alone. PostgreSQL reads them by hashing the period's receipts over the lines.
QStringList m037ReceiptLineAmounts()
{
    return {
        QStringLiteral("@sqlite DROP INDEX IF EXISTS udeChitietHP_phieu"),
        QStringLiteral("@sqlite CREATE INDEX udeChitietHP_phieu ON udeChitietHP (idPhieu, khoan, sotien)"),
    };
}

} // namespace core::migrations
