#include "core/migrations/migrations.h"

namespace core::migrations {

// A money document carries the key its window made once for the draft it was typed in. A save whose answer was
// lost (the connection dropped on COMMIT, a statement timed out) may have been stored: saving the same draft
// again finds the stored document by its key instead of storing it a second time. The pay sheet, whose save
// writes many rows, keeps one row of the saves it took (udeDraftSave).
QStringList m034DraftKeys()
{
    return {
        QStringLiteral("ALTER TABLE udeHocPhi ADD COLUMN DraftKey VARCHAR(40)"),
        QStringLiteral("CREATE UNIQUE INDEX udeHocPhi_draft ON udeHocPhi (DraftKey) WHERE DraftKey IS NOT NULL"),
        QStringLiteral("ALTER TABLE kvPhieuThuChi ADD COLUMN DraftKey VARCHAR(40)"),
        QStringLiteral("CREATE UNIQUE INDEX kvPhieuThuChi_draft ON kvPhieuThuChi (DraftKey) WHERE DraftKey IS NOT NULL"),
        QStringLiteral("ALTER TABLE kvPhieuNhapXuat ADD COLUMN DraftKey VARCHAR(40)"),
        QStringLiteral("CREATE UNIQUE INDEX kvPhieuNhapXuat_draft ON kvPhieuNhapXuat (DraftKey) "
                       "WHERE DraftKey IS NOT NULL"),
        QStringLiteral("CREATE TABLE udeDraftSave ("
                       " DraftKey VARCHAR(40) NOT NULL PRIMARY KEY,"
                       " Kind VARCHAR(20) NOT NULL,"
                       " DocRef VARCHAR(100),"
                       " NguoiLuu VARCHAR(50),"
                       " NgayLuu %DATETIME%)"),
    };
}

} // namespace core::migrations
