#include "core/migrations/migrations.h"

namespace core::migrations {

// Stock voucher numbers are unique, so that two postings drawing the same number cannot both be saved;
// the posting key of the monthly services finds its voucher again.
QStringList m009ServicePosting()
{
    return {
        QStringLiteral("CREATE UNIQUE INDEX kvPhieuNhapXuat_soct ON kvPhieuNhapXuat (soct)"),
        QStringLiteral("CREATE INDEX kvPhieuNhapXuat_maketxuat ON kvPhieuNhapXuat (MaKetXuat)"),
    };
}

} // namespace core::migrations
