#include "core/migrations/migrations.h"

namespace core::migrations {

// Settings table and activity log.
QStringList m001Foundation()
{
    return {
        QStringLiteral("@pg CREATE COLLATION IF NOT EXISTS vi (provider = icu, locale = 'vi')"),
        // Keys compare without regard to case; one row per key, enforced by the index.
        QStringLiteral("CREATE TABLE udeConfig ("
                       " ID %ID%,"
                       " VarName VARCHAR(255) NOT NULL,"
                       " VarValue %TEXT%,"
                       " VarCapTion %TEXT%)"),
        QStringLiteral("CREATE UNIQUE INDEX udeConfig_VarName ON udeConfig (lower(VarName))"),
        QStringLiteral("CREATE TABLE udeGiamSat ("
                       " ID %ID%,"
                       " ngay VARCHAR(20),"
                       " NoiDung %TEXT%,"
                       " Nguoidung VARCHAR(50),"
                       " maytinh VARCHAR(255),"
                       " IP VARCHAR(64))"),
        QStringLiteral("CREATE INDEX udeGiamSat_ngay ON udeGiamSat (ngay)"),
    };
}

} // namespace core::migrations
