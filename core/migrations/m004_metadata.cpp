/*
 * Produces the SQL that creates udeSysTabs and fills udeSysFields with the starting rows for the
 * student and staff registers. field() turns one row into an INSERT text, and m004Metadata()
 * collects these after the CREATE statements. It only returns the list and runs nothing itself.
 * The inserts need udeSysFields and its unique index from m002Records(), so that step has to be
 * applied first.
 */
#include "core/migrations/migrations.h"

namespace core::migrations {

namespace {

// One field row: order, table, column, caption, kind, size, record list, enrolment list, fee list, required,
// group. Captions are the program's own texts; every column named exists in the record tables.
QString field(int stt, const char *tab, const char *name, const char *caption, const char *kieu, int size,
              int viewList, int tuyenSinh, int hocPhi, int kiemTra, int nhom)
{
    // Each arg() call fills the lowest-numbered markers left, so the calls must keep this order:
    // stt takes %1, the four texts %2 to %5, size %6, the flags and group %7 to %11. Texts go in
    // unescaped, so they must hold no single quote, and no % before a digit, which a later arg()
    // would replace. Only the caption is read as UTF-8, so the other texts must stay plain ASCII
    // or Latin-1. Hidden is fixed at 0.
    return QStringLiteral("INSERT INTO udeSysFields (STT, Tab, TenField, TenGoi, Kieu, KichThuoc, Hidden, ViewList,"
                          " tuyensinh, hocphi, kiemtra, Nhom, BoSung, listAcc) VALUES (%1, '%2', '%3', '%4', '%5',"
                          " %6, 0, %7, %8, %9, %10, %11, '', '')")
        .arg(stt)
        .arg(QString::fromLatin1(tab), QString::fromLatin1(name), QString::fromUtf8(caption), QString::fromLatin1(kieu))
        .arg(size)
        .arg(viewList)
        .arg(tuyenSinh)
        .arg(hocPhi)
        .arg(kiemTra)
        .arg(nhom);
}

} // namespace

// Detail tables of a person record, and the field metadata a new database starts with: the columns of the
// student and staff registers. Nothing here depends on data; the texts are fixed in code.
QStringList m004Metadata()
{
    QStringList out {
        // Loai 0: detail table of the student record, -1 of the staff record.
        QStringLiteral("CREATE TABLE udeSysTabs ("
                       " ID %ID%,"
                       " TabName VARCHAR(50) NOT NULL,"
                       " TenGoi %TEXT%,"
                       " Loai %INT%,"
                       " STT %INT%)"),
        QStringLiteral("CREATE UNIQUE INDEX udeSysTabs_name ON udeSysTabs (lower(TabName))"),
    };
    // Tab holds these lower-case spellings although the tables are created as udeHosoSV and
    // udeHosoGV. The unique index is on lower(Tab), so a query that compares the same way matches
    // either spelling.
    const char *sv = "udehososv";
    const char *gv = "udehosogv";
    // STT counts within one Tab, so it restarts at 1 for the staff rows. A field name may appear
    // once per Tab regardless of case: a second student row "mahs" would clash with "MaHS" and its
    // insert would fail. For code columns the size repeats the declared length, such as 12 for
    // MaHS and 6 for NoiSinh, so change both together. The first row gives STT 1, KichThuoc 12,
    // the three list flags 1, kiemtra 0 and Nhom 1.
    out << field(1, sv, "MaHS", "Mã HS", "202", 12, 1, 1, 1, 0, 1)
        << field(2, sv, "sohs", "Số HS", "3", 4, 0, 0, 0, 0, 1)
        << field(3, sv, "masv", "Mã SV", "202", 20, 1, 1, 1, 0, 1)
        << field(4, sv, "HoTen", "Họ và tên", "202", 255, 1, 1, 1, 1, 1)
        << field(5, sv, "NgaySinh", "Ngày sinh", "135", 8, 1, 1, 1, 1, 1)
        << field(6, sv, "Gioitinh", "Nam", "11", 1, 1, 1, 0, 0, 1)
        << field(7, sv, "NoiSinh", "Nơi sinh", "MDP", 6, 1, 1, 0, 0, 1)
        << field(8, sv, "dantoc", "Dân tộc", "202", 20, 0, 1, 0, 0, 1)
        << field(9, sv, "Quoctich", "Quốc tịch", "202", 20, 0, 0, 0, 0, 1)
        << field(10, sv, "CMND", "Số CMND", "202", 20, 1, 0, 0, 0, 1)
        << field(11, sv, "DiaChi", "Địa chỉ", "202", 255, 1, 1, 0, 0, 2)
        << field(12, sv, "LIENLAC", "Địa chỉ liên lạc", "202", 255, 0, 1, 0, 0, 2)
        << field(13, sv, "TNPTTH", "Tốt nghiệp trường", "MTR", 6, 0, 1, 0, 0, 2)
        << field(14, sv, "Doituong", "Đối tượng", "DO", 20, 1, 0, 1, 0, 3)
        << field(15, sv, "ChucVu", "Chức vụ", "CV", 20, 0, 0, 0, 0, 3)
        << field(16, sv, "Noitru", "Nội trú", "11", 1, 1, 0, 1, 0, 3)
        << field(17, sv, "ThueXe", "Thuê xe", "11", 1, 1, 1, 1, 0, 3)
        << field(18, sv, "NopHS", "Nộp hồ sơ", "11", 1, 0, 1, 0, 0, 3)
        << field(19, sv, "lydoluu", "Lý do lưu", "LD", 20, 0, 0, 0, 0, 3)
        << field(20, sv, "Nguoitao", "Người tạo", "202", 7, 0, 0, 0, 0, 4)
        << field(21, sv, "Ngaytao", "Ngày tạo", "135", 8, 0, 0, 0, 0, 4)
        << field(22, sv, "nguoisua", "Người sửa", "202", 7, 0, 0, 0, 0, 4)
        << field(23, sv, "Ngaysua", "Ngày sửa", "135", 8, 0, 0, 0, 0, 4)
        << field(1, gv, "mahs", "Mã CB", "202", 7, 0, 0, 0, 0, 1)
        << field(2, gv, "HoTen", "Họ và tên", "202", 255, 1, 0, 0, 0, 1)
        << field(3, gv, "Viettat", "Viết tắt", "202", 20, 1, 0, 0, 0, 1)
        << field(4, gv, "machucvu", "Chức vụ", "CV", 20, 1, 0, 0, 0, 1)
        << field(5, gv, "ngaySinh", "Ngày sinh", "135", 8, 1, 0, 0, 0, 1)
        << field(6, gv, "ngayvaoCQ", "Ngày vào cơ quan", "135", 8, 0, 0, 0, 0, 1)
        << field(7, gv, "GioChuan", "Giờ chuẩn", "202", 20, 0, 0, 0, 0, 1)
        << field(8, gv, "diachi", "Địa chỉ", "202", 255, 1, 0, 0, 0, 2)
        << field(9, gv, "dienthoai", "Điện thoại", "202", 50, 1, 0, 0, 0, 2)
        << field(10, gv, "email", "Email", "202", 255, 1, 0, 0, 0, 2)
        << field(11, gv, "taikhoan", "Số tài khoản", "202", 50, 0, 0, 0, 0, 3)
        << field(12, gv, "TaiNganHan", "Tại ngân hàng", "202", 255, 0, 0, 0, 0, 3)
        << field(13, gv, "LoaiTinhTNCN", "Cách tính Thuế TNCN", "TK", 7, 0, 0, 0, 0, 3);
    // Holds 38 statements: 2 for udeSysTabs, which gets no rows here, then 23 student and 13 staff
    // inserts.
    return out;
}

} // namespace core::migrations
