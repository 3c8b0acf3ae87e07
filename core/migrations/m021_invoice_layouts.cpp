#include "core/migrations/migrations.h"

namespace core::migrations {

// Invoice layouts are chosen by the settings file's "Option"/"MauIn", where 1 to 3 name the built-in receipt
// forms; layout ids therefore start at 4. Rows already numbered keep their ids.
QStringList m021InvoiceLayouts()
{
    return {
        QStringLiteral("@sqlite INSERT INTO sqlite_sequence (name, seq) SELECT 'udemauIn', 0"
                       " WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'udemauIn')"),
        QStringLiteral("@sqlite UPDATE sqlite_sequence SET seq = 3 WHERE name = 'udemauIn' AND seq < 3"),
        QStringLiteral("@pg SELECT setval(pg_get_serial_sequence('udemauin', 'id'),"
                       " GREATEST(COALESCE((SELECT MAX(id) FROM udemauIn), 0), 3))"),
    };
}

} // namespace core::migrations
