#include "core/migrations/migrations.h"

namespace core::migrations {

// Indexes of the list reads. A node selects its rows by a range of codes in plain code order (core/coderange.h):
// SQLite's code indexes already compare that way; on PostgreSQL, whose default is the Vietnamese collation, the
// range needs an index of the code in the "C" collation beside the one that serves equality.
QStringList m030ListIndexes()
{
    return {
        // A month of a node's charges, services and pay rows.
        QStringLiteral("@sqlite CREATE INDEX udeHocPhiThang_month ON udeHocPhiThang (Nam, Thang, MaHS)"),
        QStringLiteral("@pg CREATE INDEX udeHocPhiThang_month ON udeHocPhiThang (Nam, Thang, MaHS COLLATE \"C\")"),
        QStringLiteral("@pg CREATE INDEX udeHocPhiThang_code ON udeHocPhiThang (MaHS COLLATE \"C\", Nam, Thang)"),
        QStringLiteral("@pg CREATE INDEX kivThueXeThang_code ON kivThueXeThang (MaHS COLLATE \"C\", Nam, Thang)"),
        QStringLiteral("@pg CREATE INDEX kivDongPhucThang_code ON kivDongPhucThang (MaHS COLLATE \"C\", Nam, Thang)"),
        QStringLiteral("@pg CREATE INDEX kvLuongThang_code ON kvLuongThang (mahs COLLATE \"C\", nam, thang)"),
        // Receipt headers and lines of a node.
        QStringLiteral("@pg CREATE INDEX udeHocPhi_code ON udeHocPhi (mahs COLLATE \"C\", nam, dot)"),
        QStringLiteral("@pg CREATE INDEX udeChitietHP_code ON udeChitietHP (MaHS COLLATE \"C\")"),
        // Records of a node and their discount groups.
        QStringLiteral("@pg CREATE INDEX udeHosoSV_code ON udeHosoSV (MaHS COLLATE \"C\")"),
        QStringLiteral("@pg CREATE INDEX udeHosoGV_code ON udeHosoGV (mahs COLLATE \"C\")"),
        QStringLiteral("@pg CREATE INDEX udemiengiam_code ON udemiengiam (mahs COLLATE \"C\", HocKy)"),
        QStringLiteral("@pg CREATE INDEX udeLop_code ON udeLop (malop COLLATE \"C\")"),
        QStringLiteral("@pg CREATE INDEX udeNganh_code ON udeNganh (manganh COLLATE \"C\")"),
        // Stock and cash vouchers of a person or a period.
        QStringLiteral("@pg CREATE INDEX kvPhieuThuChi_code ON kvPhieuThuChi (maKH COLLATE \"C\")"),
        QStringLiteral("@pg CREATE INDEX kvPhieuNhapXuat_code ON kvPhieuNhapXuat (MaKh COLLATE \"C\")"),
        QStringLiteral("CREATE INDEX kvPhieuNhapXuat_ngay ON kvPhieuNhapXuat (loai, ngayCT)"),
    };
}

} // namespace core::migrations
