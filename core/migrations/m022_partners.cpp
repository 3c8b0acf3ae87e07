#include "core/migrations/migrations.h"

namespace core::migrations {

QString vNhapXuatSelect()
{
    return QStringLiteral("SELECT p.ID AS ID, p.MaKh AS maKH, p.ngayCT AS ngayCT, p.soct AS soct, p.loai AS loai,"
                          " p.diengiai AS diengiai, p.NhanVien AS NhanVien,"
                          " COALESCE((SELECT SUM(c.soluong * c.dongia) FROM kvCT_NhapXuat c WHERE c.maphieu = p.ID), 0)"
                          " AS SoTien"
                          " FROM kvPhieuNhapXuat p");
}

// Partners of the cash vouchers (MaKH = ID as text) and one row per stock voucher with its amount, which the
// staff register's transactions read.
QStringList m022Partners()
{
    return {
        QStringLiteral("CREATE TABLE kivDoiTac ("
                       " ID %ID%,"
                       " donvi VARCHAR(255),"
                       " diachi VARCHAR(255),"
                       " dienthoai VARCHAR(255),"
                       " MaKH VARCHAR(12))"),
        QStringLiteral("CREATE VIEW v_nhapXuat AS ") + vNhapXuatSelect(),
    };
}

} // namespace core::migrations
