#include "core/migrations/migrations.h"

namespace core::migrations {

// Base record tables: organisation (units, majors, classes), people (staff and students), places,
// the code catalogue, the field metadata and the rights per staff code.
//
// Code lengths: unit 3, major 5, staff 7, class 10, student 12; place codes of 2, 4 or 6 characters
// (5 for a school). Catalogue codes are a two-letter kind and a suffix; columns holding one are VARCHAR(20).
// No foreign keys: deleting a student or class and renaming a code run as separate statements over several
// tables, and a constraint would make them fail half-way. Uniqueness is enforced here instead.
QStringList m002Records()
{
    return {
        // Units. IsDaotao: 1 training unit, 2 staff unit, 3 partner group, 4 staff sub-unit.
        QStringLiteral("CREATE TABLE udeDonvi ("
                       " ID %ID%,"
                       " madv VARCHAR(3) NOT NULL,"
                       " tendv %TEXT%,"
                       " IsDaotao %INT%,"
                       " stt %INT%)"),
        QStringLiteral("CREATE UNIQUE INDEX udeDonvi_madv ON udeDonvi (madv)"),

        // Majors: manganh = unit code + 2.
        QStringLiteral("CREATE TABLE udeNganh ("
                       " ID %ID%,"
                       " manganh VARCHAR(5) NOT NULL,"
                       " TenNganh %TEXT%,"
                       " ThoiGian %TEXT%,"
                       " KhoaQuanly VARCHAR(20),"
                       " Mota %TEXT%,"
                       " ketthuc %BOOL%,"
                       " SoHK %INT%,"
                       " stt %INT%)"),
        QStringLiteral("CREATE UNIQUE INDEX udeNganh_manganh ON udeNganh (manganh)"),

        // Classes: malop = major code + cohort year (2) + letter + "11". ketthuc 1 finished, 0 or NULL running.
        QStringLiteral("CREATE TABLE udeLop ("
                       " ID %ID%,"
                       " malop VARCHAR(10) NOT NULL,"
                       " tenlop %TEXT%,"
                       " ketthuc %BOOL%,"
                       " mota %TEXT%,"
                       " Phong %TEXT%,"
                       " idPhong %INT%,"
                       " magv VARCHAR(7),"
                       " ngaybd %DATE%,"
                       " ngaykt %DATE%,"
                       " LichHoc VARCHAR(20),"
                       " Khoa %TEXT%,"
                       " namHoc %TEXT%,"
                       " diadiemhoc VARCHAR(20),"
                       " ngayThi %TEXT%,"
                       " DiaDiemTN %TEXT%,"
                       " KhoaTN %BOOL%,"
                       " KhoaHoso %BOOL%,"
                       " MauGiayBao %INT%,"
                       " vweb %BOOL%)"),
        QStringLiteral("CREATE UNIQUE INDEX udeLop_malop ON udeLop (malop)"),

        // Staff, partners and log-in accounts: mahs = unit code + 4 digits. account is upper case and unique
        // without regard to case among the rows that have one; matkhau is an argon2id hash, empty for none.
        // accountRight: 9999 whole school, a training unit's code number, 0 none, NULL not set.
        QStringLiteral("CREATE TABLE udeHosoGV ("
                       " ID %ID%,"
                       " mahs VARCHAR(7) NOT NULL,"
                       " HoTen %TEXT%,"
                       " tenViet %TEXT%,"
                       " stt %INT%,"
                       " Viettat %TEXT%,"
                       " machucvu VARCHAR(20),"
                       " GioChuan %TEXT%,"
                       " ngaySinh %DATE%,"
                       " ngayvaoCQ %DATE%,"
                       " diachi %TEXT%,"
                       " dienthoai %TEXT%,"
                       " email %TEXT%,"
                       " taikhoan %TEXT%,"
                       " TaiNganHan VARCHAR(255),"
                       " LoaiTinhTNCN VARCHAR(7),"
                       " account VARCHAR(50),"
                       " matkhau %TEXT%,"
                       " accountRight %INT%,"
                       " luu %BOOL%,"
                       " lydo VARCHAR(20),"
                       " Nguoitao VARCHAR(7),"
                       " Ngaytao %DATETIME%,"
                       " nguoisua VARCHAR(7),"
                       " Ngaysua %DATETIME%)"),
        QStringLiteral("CREATE UNIQUE INDEX udeHosoGV_mahs ON udeHosoGV (mahs)"),
        QStringLiteral("CREATE UNIQUE INDEX udeHosoGV_account ON udeHosoGV (lower(account)) WHERE account <> ''"),
        QStringLiteral("CREATE INDEX udeHosoGV_tenViet ON udeHosoGV (tenViet)"),

        // Students: MaHS = class code + 2; its first 10 characters name the class everywhere. masv is the
        // school's own student number, unique among the students that have one. Place codes of the fixed
        // address entry go to "MA" + the address field's name. matkhau and pass are argon2id hashes.
        QStringLiteral("CREATE TABLE udeHosoSV ("
                       " ID %ID%,"
                       " MaHS VARCHAR(12) NOT NULL,"
                       " masv VARCHAR(20),"
                       " sohs %INT%,"
                       " stt %INT%,"
                       " HoTen %TEXT%,"
                       " tenViet %TEXT%,"
                       " NgaySinh %DATE%,"
                       " NoiSinh VARCHAR(6),"
                       " Gioitinh %BOOL%,"
                       " DiaChi %TEXT%,"
                       " MADiaChi VARCHAR(6),"
                       " LIENLAC %TEXT%,"
                       " MALIENLAC VARCHAR(6),"
                       " CMND %TEXT%,"
                       " TNPTTH VARCHAR(6),"
                       " dantoc VARCHAR(20),"
                       " Quoctich VARCHAR(20),"
                       " Doituong VARCHAR(20),"
                       " ChucVu VARCHAR(20),"
                       " machucVu VARCHAR(20),"
                       " manganh VARCHAR(5),"
                       " Khoa %TEXT%,"
                       " namVT VARCHAR(4),"
                       " Noitru %BOOL%,"
                       " ThueXe %BOOL%,"
                       " luu %BOOL%,"
                       " lydoluu VARCHAR(20),"
                       " ngayluu %DATE%,"
                       " GhiChuluu %TEXT%,"
                       " NopHS %BOOL%,"
                       " ngaynopHS %DATETIME%,"
                       " matkhau %TEXT%,"
                       " Account VARCHAR(50),"
                       " pass %TEXT%,"
                       " Nguoitao VARCHAR(7),"
                       " Ngaytao %DATETIME%,"
                       " nguoisua VARCHAR(7),"
                       " Ngaysua %DATETIME%)"),
        QStringLiteral("CREATE UNIQUE INDEX udeHosoSV_MaHS ON udeHosoSV (MaHS)"),
        QStringLiteral("CREATE UNIQUE INDEX udeHosoSV_masv ON udeHosoSV (masv) WHERE masv <> ''"),
        // A class's students: callers write the condition as substr(MaHS, 1, 10) = :malop to use it.
        QStringLiteral("CREATE INDEX udeHosoSV_lop ON udeHosoSV (substr(MaHS, 1, 10))"),
        QStringLiteral("CREATE INDEX udeHosoSV_tenViet ON udeHosoSV (tenViet)"),

        // Places: province 2, district 4, commune 6 characters (each the parent + 2); a school ("TR")
        // the province + 3. Loai: "DP" administrative place, "TR" school, "DQ" military unit.
        QStringLiteral("CREATE TABLE udeDiaPhuong ("
                       " ID %ID%,"
                       " madp VARCHAR(6) NOT NULL,"
                       " TenDP %TEXT%,"
                       " Loai VARCHAR(2))"),
        QStringLiteral("CREATE UNIQUE INDEX udeDiaPhuong_madp ON udeDiaPhuong (madp)"),

        // Code catalogue: the row whose ma is the bare two-letter kind names the kind; items are the kind
        // and a suffix, stored upper case. trongso is an amount, price, level or mode number by kind;
        // MaDN a second value by kind (sale price of "VU", income class of "LL"), kept as text.
        QStringLiteral("CREATE TABLE udeTieuthuc ("
                       " ID %ID%,"
                       " ma VARCHAR(20) NOT NULL,"
                       " ten %TEXT%,"
                       " tenE %TEXT%,"
                       " trongso %MONEY%,"
                       " Defa %INT%,"
                       " an %BOOL%,"
                       " MaDN %TEXT%,"
                       " stt %INT%)"),
        QStringLiteral("CREATE UNIQUE INDEX udeTieuthuc_ma ON udeTieuthuc (ma)"),

        // Field metadata of the person tables ("udehososv", "udehosogv") and their detail tables. Kieu is an
        // ADO type number as text ("202", "135", "11" ...) or a look-up kind ("MDP", "MNG", a catalogue kind).
        // listAcc: ",<staff code>,<staff code>TS," entries of per-user update rights.
        QStringLiteral("CREATE TABLE udeSysFields ("
                       " ID %ID%,"
                       " STT %INT%,"
                       " Tab VARCHAR(50) NOT NULL,"
                       " TenField VARCHAR(100) NOT NULL,"
                       " TenGoi %TEXT%,"
                       " Kieu VARCHAR(10),"
                       " KichThuoc %INT%,"
                       " Hidden %INT%,"
                       " ViewList %BOOL%,"
                       " tuyensinh %BOOL%,"
                       " hocphi %BOOL%,"
                       " kiemtra %BOOL%,"
                       " Nhom %INT%,"
                       " BoSung %TEXT%,"
                       " listAcc %TEXT%)"),
        // Table and field names compare without regard to case.
        QStringLiteral("CREATE UNIQUE INDEX udeSysFields_field ON udeSysFields (lower(Tab), lower(TenField))"),

        // Rights word per staff code and command key: 2 update, 4 delete, 8 print and export. mahs is
        // VARCHAR(12) because timetable rights are kept under the staff code followed by "TKB".
        QStringLiteral("CREATE TABLE udeRights ("
                       " ID %ID%,"
                       " mahs VARCHAR(12) NOT NULL,"
                       " menukey VARCHAR(100) NOT NULL,"
                       " quyen %INT% NOT NULL)"),
        QStringLiteral("CREATE UNIQUE INDEX udeRights_key ON udeRights (mahs, menukey)"),
    };
}

} // namespace core::migrations
