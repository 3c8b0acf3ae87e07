#include "core/migrations/migrations.h"

namespace core::migrations {

// PostgreSQL sums every receipt before a cash book's period for its opening balance and counts the period's receipts
// with their least and greatest ID: through the table, or the wide index of days and numbers, each was a read of
// every receipt's page; an index of the day, the payment form, the amount and the ID alone gives them from a third
// of the pages. The book reads a period's receipt lines by a span of receipt IDs: the item and amount beside the
// receipt's ID give them from the index.
QStringList m043CashBookReads()
{
    return {
        QStringLiteral("@pg CREATE INDEX udeHocPhi_ngaytien ON udeHocPhi (ngayCT, HinhThuc, SoTien) INCLUDE (ID)"),
        QStringLiteral("@pg DROP INDEX IF EXISTS udeChitietHP_phieu"),
        QStringLiteral("@pg CREATE INDEX udeChitietHP_phieu ON udeChitietHP (idPhieu) INCLUDE (khoan, sotien)"),
    };
}

} // namespace core::migrations
