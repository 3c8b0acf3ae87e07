#include "core/migrations/migrations.h"

namespace core::migrations {

// School days recorded by the fee office: at most one figure per month; 0 or no row means none recorded.
QStringList m005FeeSetup()
{
    return {
        QStringLiteral("CREATE TABLE udeSoNgay ("
                       " ID %ID%,"
                       " nam %INT% NOT NULL,"
                       " thang %INT% NOT NULL,"
                       " songay %INT%)"),
        QStringLiteral("CREATE UNIQUE INDEX udeSoNgay_key ON udeSoNgay (nam, thang)"),
    };
}

} // namespace core::migrations
