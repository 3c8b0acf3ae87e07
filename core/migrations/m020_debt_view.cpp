#include "core/migrations/migrations.h"

namespace core::migrations {

// What each student owes month by month: one row per student and month with charges (note rows left out) or
// receipts. maThangnam = MaHS & month & four-digit year, thangnam = month + 12 x year, conno = due - paid.
// A receipt counts for the month of its header (dot, nam), as in V_Danop.
QStringList m020DebtView()
{
    return {
        QStringLiteral("CREATE VIEW v_CongNo AS "
                       "SELECT x.MaHS || CAST(x.Thang AS VARCHAR(10)) || CAST(x.Nam AS VARCHAR(10)) AS maThangnam, "
                       "x.Thang + x.Nam * 12 AS thangnam, x.MaHS AS MaHS, x.Thang AS Thang, x.Nam AS Nam, "
                       "SUM(x.PhaiNop) AS PhaiNop, SUM(x.Danop) AS Danop, SUM(x.PhaiNop) - SUM(x.Danop) AS conno "
                       "FROM (SELECT MaHS, Thang, Nam, CAST(COALESCE(SoTien, 0) AS %MONEY%) AS PhaiNop, "
                       "CAST(0 AS %MONEY%) AS Danop FROM udeHocPhiThang WHERE Loai <> 'GhiChu' "
                       "UNION ALL SELECT mahs, dot, nam, CAST(0 AS %MONEY%), CAST(COALESCE(sotien, 0) AS %MONEY%) "
                       "FROM udeHocPhi) x "
                       "GROUP BY x.MaHS, x.Thang, x.Nam"),
    };
}

} // namespace core::migrations
