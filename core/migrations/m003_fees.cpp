#include "core/migrations/migrations.h"

namespace core::migrations {

// Fee, stock and cash tables that the record routines read or change, with the two month views of the
// old-debt rule.
//
// Student codes are VARCHAR(12) (MaHS / maKH), catalogue codes VARCHAR(20). Months are 1-12 with a
// four-digit year; a month index is month + 12 * year. No foreign keys (see the record tables).
QStringList m003Fees()
{
    return {
        // Receipt headers: soct = book code + "/" + number; hocky = month + 12 * year; Thu 1 = receipt.
        QStringLiteral("CREATE TABLE udeHocPhi ("
                       " ID %ID%,"
                       " soct VARCHAR(50),"
                       " ngayCT %DATE%,"
                       " mahs VARCHAR(12),"
                       " hocky %INT%,"
                       " Thu %INT%,"
                       " GhiChu %TEXT%,"
                       " NhanVien VARCHAR(50),"
                       " CtuKem %TEXT%,"
                       " hinhthuc VARCHAR(20),"
                       " SoTien %MONEY%,"
                       " So %INT%,"
                       " Quyen VARCHAR(50),"
                       " dot %INT%,"
                       " nam %INT%,"
                       " Khoan VARCHAR(20))"),
        QStringLiteral("CREATE INDEX udeHocPhi_mahs ON udeHocPhi (mahs, nam, dot)"),
        // One receipt per number of a book.
        QStringLiteral("CREATE UNIQUE INDEX udeHocPhi_so ON udeHocPhi (Quyen, So) WHERE Quyen <> '' AND So > 0"),

        // Receipt lines. KhoanMaThangNam = khoan + MaHS + month + year (no leading zeros), as the charge
        // query builds it from udeHocPhiThang.
        QStringLiteral("CREATE TABLE udeChitietHP ("
                       " ID %ID%,"
                       " idPhieu %BIGINT%,"
                       " soct VARCHAR(50),"
                       " ngayCT %DATE%,"
                       " MaHS VARCHAR(12),"
                       " hocky %INT%,"
                       " khoan VARCHAR(20),"
                       " sotien %MONEY%,"
                       " miengiam %MONEY%,"
                       " thu %INT%,"
                       " GhiChu %TEXT%,"
                       " CtuKem %TEXT%,"
                       " nhanvien VARCHAR(50),"
                       " hinhthuc VARCHAR(20),"
                       " so %INT%,"
                       " quyen VARCHAR(50),"
                       " dot %INT%,"
                       " nam %INT%,"
                       " BenhVien VARCHAR(20),"
                       " KhoanMaThangNam VARCHAR(60) GENERATED ALWAYS AS"
                       " (khoan || MaHS || CAST(dot AS VARCHAR(10)) || CAST(nam AS VARCHAR(10))) STORED)"),
        QStringLiteral("CREATE INDEX udeChitietHP_phieu ON udeChitietHP (idPhieu)"),
        QStringLiteral("CREATE INDEX udeChitietHP_mahs ON udeChitietHP (MaHS)"),
        QStringLiteral("CREATE INDEX udeChitietHP_khoan ON udeChitietHP (khoan)"),

        // Monthly charges; Loai "GhiChu" is the student's note row of the month.
        QStringLiteral("CREATE TABLE udeHocPhiThang ("
                       " ID %ID%,"
                       " MaHS VARCHAR(12) NOT NULL,"
                       " Thang %INT% NOT NULL,"
                       " Nam %INT% NOT NULL,"
                       " Loai VARCHAR(20) NOT NULL,"
                       " SoTien %MONEY%,"
                       " GhiChu %TEXT%)"),
        QStringLiteral("CREATE UNIQUE INDEX udeHocPhiThang_key ON udeHocPhiThang (MaHS, Thang, Nam, Loai)"),
        QStringLiteral("CREATE INDEX idclu ON udeHocPhiThang (MaHS, Thang, Nam, ID)"),

        // Discount group of a student per term.
        QStringLiteral("CREATE TABLE udemiengiam ("
                       " ID %ID%,"
                       " mahs VARCHAR(12) NOT NULL,"
                       " HocKy %INT% NOT NULL,"
                       " Doituong VARCHAR(20),"
                       " Ghichu %TEXT%)"),
        QStringLiteral("CREATE UNIQUE INDEX udemiengiam_key ON udemiengiam (mahs, HocKy)"),

        // Monthly services (bus, meals, uniforms) and monthly uniforms: quantity per student, month and item.
        QStringLiteral("CREATE TABLE kivThueXeThang ("
                       " ID %ID%,"
                       " MaHS VARCHAR(12) NOT NULL,"
                       " Thang %INT% NOT NULL,"
                       " Nam %INT% NOT NULL,"
                       " Loai VARCHAR(20) NOT NULL,"
                       " SoLuong %MONEY%,"
                       " DonGia %MONEY%,"
                       " GhiChu VARCHAR(250))"),
        QStringLiteral("CREATE UNIQUE INDEX kivThueXeThang_key ON kivThueXeThang (Loai, MaHS, Nam, Thang)"),
        QStringLiteral("CREATE INDEX kivThueXeThang_thang ON kivThueXeThang (MaHS, Nam, Thang)"),
        QStringLiteral("CREATE TABLE kivDongPhucThang ("
                       " ID %ID%,"
                       " MaHS VARCHAR(12) NOT NULL,"
                       " Thang %INT% NOT NULL,"
                       " Nam %INT% NOT NULL,"
                       " Loai VARCHAR(20) NOT NULL,"
                       " SoLuong %MONEY%,"
                       " DonGia %MONEY%,"
                       " GhiChu VARCHAR(250))"),
        QStringLiteral("CREATE UNIQUE INDEX kivDongPhucThang_key ON kivDongPhucThang (Loai, MaHS, Nam, Thang)"),
        QStringLiteral("CREATE INDEX kivDongPhucThang_thang ON kivDongPhucThang (MaHS, Nam, Thang)"),

        // Fee levels: the amount of item (or discount group) loai for a node, year and month (or term).
        QStringLiteral("CREATE TABLE udeMucHP ("
                       " ID %ID%,"
                       " manganh VARCHAR(10) NOT NULL,"
                       " mahedt %INT%,"
                       " nam %INT% NOT NULL,"
                       " mahocky %INT% NOT NULL,"
                       " loai VARCHAR(20) NOT NULL,"
                       " sotien %MONEY%)"),
        QStringLiteral("CREATE INDEX udeMucHP_key ON udeMucHP (manganh, nam, mahocky, loai)"),

        // Receipt books: numbers run from SoBatdau to SoBatdau + soPhieu - 1. loai "HP" tuition, "KH" other.
        QStringLiteral("CREATE TABLE udeQuyenThu ("
                       " ID %ID%,"
                       " ma VARCHAR(50) NOT NULL,"
                       " ten %TEXT%,"
                       " SoBatdau %INT%,"
                       " soPhieu %INT%,"
                       " ghichu %TEXT%,"
                       " nam %INT%,"
                       " loai VARCHAR(2),"
                       " isDay %INT%)"),
        QStringLiteral("CREATE UNIQUE INDEX udeQuyenThu_ma ON udeQuyenThu (ma)"),

        // Stock vouchers (loai 2 goods received, 3 goods issued) and their lines; MaKh is a person's code
        // when the partner is a student or staff member. maketxuat keys an automatic posting.
        QStringLiteral("CREATE TABLE kvPhieuNhapXuat ("
                       " ID %ID%,"
                       " soct VARCHAR(50),"
                       " ngayCT %DATE%,"
                       " diengiai %TEXT%,"
                       " NhanVien VARCHAR(50),"
                       " MaKh VARCHAR(12),"
                       " loai %INT%,"
                       " MaKetXuat VARCHAR(20))"),
        QStringLiteral("CREATE INDEX kvPhieuNhapXuat_makh ON kvPhieuNhapXuat (MaKh)"),
        QStringLiteral("CREATE TABLE kvCT_NhapXuat ("
                       " ID %ID%,"
                       " maphieu %BIGINT%,"
                       " mavt VARCHAR(20),"
                       " soluong %MONEY%,"
                       " dongia %MONEY%,"
                       " tt %MONEY%,"
                       " loai %INT%,"
                       " ngayct %DATE%,"
                       " MaKh VARCHAR(12),"
                       " GTVON %MONEY%,"
                       " soct VARCHAR(50))"),
        QStringLiteral("CREATE INDEX kvCT_NhapXuat_phieu ON kvCT_NhapXuat (maphieu)"),
        QStringLiteral("CREATE INDEX kvCT_NhapXuat_makh ON kvCT_NhapXuat (MaKh)"),
        QStringLiteral("CREATE INDEX kvCT_NhapXuat_mavt ON kvCT_NhapXuat (mavt)"),

        // Cash vouchers: Thu 1 receipt, 0 payment; Khoan a cash item of kind "TH" or "CH".
        QStringLiteral("CREATE TABLE kvPhieuThuChi ("
                       " ID %ID%,"
                       " maKH VARCHAR(12),"
                       " ngayCT %DATE%,"
                       " soct VARCHAR(50),"
                       " Thu %BOOL%,"
                       " SoTien %MONEY%,"
                       " Khoan VARCHAR(20),"
                       " diengiai %TEXT%,"
                       " NhanVien VARCHAR(50))"),
        QStringLiteral("CREATE INDEX kvPhieuThuChi_makh ON kvPhieuThuChi (maKH)"),
        QStringLiteral("CREATE INDEX kvPhieuThuChi_khoan ON kvPhieuThuChi (Khoan)"),

        // Paid per student and month (the upgrade steps write the same definition again).
        QStringLiteral("CREATE VIEW V_Danop AS "
                       "SELECT mahs || CAST(dot AS VARCHAR(10)) || CAST(nam AS VARCHAR(10)) AS MaThangNam, "
                       "SUM(sotien) AS Danop, dot + nam * 12 AS ThangNam FROM udeHocPhi GROUP BY mahs, dot, nam"),
        // Due per student and month: the month's charges, note rows left out.
        QStringLiteral("CREATE VIEW v_Phainop AS "
                       "SELECT MaHS || CAST(Thang AS VARCHAR(10)) || CAST(Nam AS VARCHAR(10)) AS mathangnam, "
                       "Thang + Nam * 12 AS thangnam, SUM(SoTien) AS PhaiNop FROM udeHocPhiThang "
                       "WHERE Loai <> 'GhiChu' GROUP BY MaHS, Thang, Nam"),
    };
}

} // namespace core::migrations
