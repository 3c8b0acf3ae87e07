/*
 * Appends a fixed table of student documents to a grid as a menu, adding the print layouts stored
 * in the database under one of its groups. The table is walked once from top to bottom, and
 * appendRow turns each entry into a grid row with its caption, parameter name and level. Because
 * rows are added at the end, the order of the table is the order on screen, and the stored layouts
 * have to be read while the walk stands at their group. A last pass fills column 3 from the
 * settings file, using the row keys set during the walk.
 */
#include "grid/studentreportmenu.h"

#include "core/database.h"
#include "grid/sheetmodel.h"

namespace grid {

namespace {

// Decides how appendRow dresses a row: Group and Item get a level in column 1, Item also a text
// colour, and Plain keeps the grid's defaults for both.
enum class Kind
{
    Group,
    Item,
    Plain
};

// One menu entry. The strings are literals, so the pointers stay valid for the whole run and
// nothing has to be freed.
struct MenuRow
{
    Kind kind;
    // Becomes the row key and is also the entry name looked up in section "IN" of the settings, so
    // renaming a key loses the value saved under the old one. Most groups leave it empty; "Soll",
    // "Sotaygv" and "BC" are groups that have one.
    const char *key;
    // UTF-8 bytes, decoded with fromUtf8 when the row is made. The leading blanks and dashes are
    // part of the text shown.
    const char *caption;
    // Caption of the value in column 3, such as "Cao dòng"; an empty one leaves its cell
    // untouched.
    const char *parameter;
    int data;
    // A false entry is still appended and takes a row number and a settings value; the flag is
    // simply passed on to AddRow.
    bool shown;
};

// Equals 255 × 65536, so the highest of the three colour bytes is full and the other two are zero.
// That is blue where red is the lowest byte.
constexpr int kItemColour = 16711680;
// Used both in the table and in the comparison that finds the place for the stored layouts, so
// changing the text here keeps the two in step.
constexpr const char *kOwnLists = "+ In Danh sách tự tạo";

// An Item belongs to the nearest Group above it by position alone; there is no other link between
// them, so moving a line can move it to another group.
const MenuRow kRows[] = {
    {Kind::Group, "", "+ In thẻ", "", 7, true},
    {Kind::Item, "thesv", " - In thẻ học sinh", "", 7, true},
    {Kind::Item, "theduthi", " - In thẻ dự thi", "", 7, true},
    {Kind::Group, "", "+ In Danh sách", "", 7, true},
    {Kind::Item, "diemdanh", " - Danh sách điểm danh", "Cao dòng", 1, true},
    {Kind::Item, "dsthi", " - In danh sách thi (Mẫu 1)", "Cao dòng", 7, true},
    {Kind::Item, "dsthi2", " - In danh sách thi (Mẫu 2)", "Cao dòng", 7, true},
    {Kind::Item, "dsthiTH", " - In danh sách thi thực hành", "Cao dòng", 7, true},
    {Kind::Item, "dsphach", " - In danh sách phách", "Cao dòng", 7, true},
    {Kind::Item, "dsphachdiem", " - In danh sách phách - Điểm", "Cao dòng", 7, true},
    {Kind::Group, "", kOwnLists, "", 7, true},
    {Kind::Group, "", "+ Chứng nhận - Đề nghị", "", 7, true},
    {Kind::Item, "CNQS", " - Chứng nhận học tại trường (A4)", "Cao trên", 7, true},
    {Kind::Item, "CNdanghocA5", " - Chứng nhận học tại trường (A5)", "Cao trên", 7, true},
    {Kind::Item, "CNVV", " - Chứng nhận vay vốn", "Cao trên", 7, true},
    {Kind::Item, "denghi", " - Đề nghị miễn giảm học phí", "Cao trên", 7, true},
    {Kind::Group, "", "+ Điểm rèn luyện", "", 7, true},
    {Kind::Item, "renluyenHK", " - Điểm học kỳ", "Cao trên", 7, true},
    {Kind::Item, "renluyen", " - Điểm toàn khóa", "Cao trên", 7, true},
    {Kind::Group, "", "+ Bảng điểm", "", 7, true},
    {Kind::Item, "dsToanKhoa", " 1. Bảng điểm (QĐ14,46,22,25,36,40)", "Cao trên", 7, true},
    {Kind::Item, "dsToanKhoaM2", " 2. Bảng điểm (QĐ22,25,36,40)", "Cao trên", 7, true},
    {Kind::Item, "dsToanKhoaM3", " 3. Bảng điểm (QĐ40)", "Cao trên", 7, false},
    {Kind::Item, "dsToanKhoaM4", " 4. Bảng điểm (QĐ25,36,40, có chữ ký)", "Cao trên", 7, true},
    {Kind::Item, "dsToanKhoaM5", " 5. Bảng điểm (QĐ14,QĐ5480/LĐTBXH-DN)", "Cao trên", 7, true},
    {Kind::Item, "dsToanKhoaM6", " 6. Bảng điểm (QĐ25,36,40)", "Cao trên", 7, true},
    {Kind::Item, "dsToanKhoaM7", " 7. Bảng điểm (QĐ25,36-Xét công chức)", "Cao trên", 7, true},
    {Kind::Item, "dsToanKhoaM8", " 8. Bảng điểm (QĐ40)", "Cao trên", 7, true},
    {Kind::Item, "dsToanKhoaM9", " 9. Bảng điểm (QĐ22)", "Cao trên", 7, true},
    {Kind::Item, "diemchitiet", " 10. Điểm chi tiết", "Cao trên", 7, true},
    {Kind::Group, "", "+ Sổ quản lý", "", 7, true},
    {Kind::Item, "inll", " 1. Sổ quản lý học sinh (TCCN,QĐ42 )", "Lề trái", 7, true},
    {Kind::Item, "inso", " 2. Sổ quản lý sinh viên (M15,16/QĐ62/BLĐTBXH)", "", 7, true},
    {Kind::Item, "sokq1", " 3. Sổ kết quả học tập (M1,QĐ 14) (3 trang)", "", 7, true},
    {Kind::Item, "sokq2", " 4. Sổ kết quả học tập (M1,QĐ 14) (5 trang)", "", 7, true},
    {Kind::Group, "", "+ Sổ quản lý từng kỳ(M15,16/QĐ62)", "", 7, true},
    {Kind::Item, "M15_hoso", " 1. Hồ sơ cá nhân", "", 7, true},
    {Kind::Item, "m15_diemhocky", " 2. Bảng điểm kỳ/Năm", "", 7, true},
    {Kind::Item, "m15_totnghiep", " 4. Tốt nghiệp và Tổng kết ", "", 7, true},
    {Kind::Group, "Soll", "+ Sổ lên lớp (M3/QĐ62/BLĐTBXH)-Khổ A4 ngang", "", 1, true},
    {Kind::Item, "sllBia", " - Trang bìa cho một lớp", "Cao trên", 1, true},
    {Kind::Item, "sllGV", " - Danh sách giảng viên theo năm", "Cao trên", 1, true},
    {Kind::Item, "sllTKB", " - Mẫu Thời khóa biểu", "Cao trên", 1, true},
    {Kind::Item, "sllDiemDanh", " - Mẫu Điểm danh theo tháng", "Cao trên", 1, true},
    {Kind::Item, "sllBaiGiang", " - Mẫu Ghi nội dung bài giảng", "Cao trên", 1, true},
    {Kind::Item, "sllDiemHP", " - Bảng điểm môn học", "Cao trên", 1, true},
    {Kind::Item, "sllDiemRL", " - Bảng điểm Rèn luyện kỳ 1", "Cao trên", 1, true},
    {Kind::Item, "sllDiemRL2", " - Bảng điểm Rèn luyện kỳ 2", "", 1, true},
    {Kind::Item, "sllDiemNam", " - Tổng hợp cuối Năm", "Cao trên", 1, true},
    {Kind::Item, "sllDiemKhoa", " - Tổng hợp cuối Khóa", "", 1, true},
    {Kind::Group, "Sotaygv", "+ Sổ tay giáo viên (M4/QĐ62/BLĐTBXH)", "", 1, true},
    {Kind::Item, "sotayketqua", " - Kết quả học tập", "Lề trái", 1, true},
    {Kind::Item, "sotaynghithang", " - Số ngày nghĩ trong tháng", "Lề trái", 1, true},
    {Kind::Item, "sotaynghitong", " - Tổng hợp ngày nghĩ", "Lề trái", 1, true},
    {Kind::Group, "", "+ Giấy chứng nhận tốt nghiệp", "Cao trên", 7, true},
    {Kind::Item, "CNTNM1", "1. Tốt nghiệp (QĐ14,46,22,25,40)", "Cao trên", 7, true},
    {Kind::Item, "CNTNM2", "2. Tốt nghiệp (QĐ14,46,25,40)", "Cao trên", 7, true},
    {Kind::Item, "CNTNM3", "3. Tốt nghiệp (QĐ14,46,25,40)", "Cao trên", 7, true},
    {Kind::Item, "CNTNM4", "4. Tốt nghiệp ngắn hạn(QĐ43)", "Cao trên", 7, true},
    {Kind::Item, "CNTNM5", "5. Chứng nhận Nâng hạng GPLX ", "Cao trên", 7, true},
    {Kind::Plain, "luubang", "Sao lưu bằng tốt nghiệp", "Cao dòng", 1, true},
    {Kind::Plain, "luuthe", "Sổ lưu thẻ sinh viên", "Cao dòng", 1, true},
    {Kind::Plain, "baocao", "In các thông báo tự tạo", "Cao dòng", 7, true},
    {Kind::Group, "BC", "Báo cáo riêng", "", 7, true},
    {Kind::Plain, "giaybao", "Giấy báo trúng tuyển", "", 7, false},
    {Kind::Plain, "diemth", "Danh sách thực hành", "", 7, false},
    {Kind::Plain, "songngu", "Bảng điểm song ngữ", "", 7, false},
    {Kind::Plain, "CNSongNgu", "Chứng nhận hoàn thành khóa học song ngữ", "", 7, false},
    {Kind::Plain, "CNDangHoc", "Giấy chứng nhận đang theo học", "", 7, false},
    {Kind::Plain, "CNTNVU", "Giấy chứng nhận tốt nghiệp", "", 7, false},
};

// Adds one row at the end and returns its number, which the caller needs to attach more data to
// it. Fixed entries and stored layouts both pass through here, so they look alike.
int appendRow(SheetModel &grid, int captionCol, Kind kind, const QString &key, const QString &caption,
              const QString &parameter, int data, bool shown)
{
    const int row = grid.AddRow(-1, key, data, shown);
    grid.setCellText(row, captionCol, caption);
    // Columns count from 1, so captionCol + 2 may equal Columns(). With captionCol 2 the name goes
    // to column 4, and a grid of three columns gets no name at all.
    if (!parameter.isEmpty() && captionCol + 2 <= grid.Columns())
        grid.setCellText(row, captionCol + 2, parameter);
    // The level is set on column 1 whatever captionCol is.
    if (kind == Kind::Group)
        grid.setCellLevel(row, 1, 0);
    else if (kind == Kind::Item) {
        grid.setCellLevel(row, 1, 16);
        grid.setRowForeColor(row, kItemColour);
    }
    return row;
}

} // namespace

void FillStudentReportMenu(SheetModel &grid, int captionCol, core::Database &db, const core::IniFile &ini)
{
    // Remembers the rows already there, so the last pass leaves them alone: with 4 rows before, it
    // starts at row 5.
    const int before = grid.Rows();
    // Redrawing stays off while the rows are added. No return lies between here and the call that
    // turns it on again; keep it so, or the grid stays frozen.
    grid.setRedraw(false);
    grid.setRowCheckBoxes(true);
    for (const MenuRow &r : kRows) {
        appendRow(grid, captionCol, r.kind, QString::fromLatin1(r.key), QString::fromUtf8(r.caption),
                  QString::fromUtf8(r.parameter), r.data, r.shown);
        // Both sides are read byte by byte as Latin-1, so the UTF-8 captions compare equal exactly
        // when their bytes are the same.
        if (QLatin1String(r.caption) != QLatin1String(kOwnLists))
            continue;
        // Sorted by name in the dialect's Vietnamese order; the id settles the order of layouts
        // that share a name.
        auto layouts = db.query(QStringLiteral("SELECT id, tenthe FROM udemauIn WHERE loai = 10 ORDER BY tenthe")
                                + db.dialect().collateVi() + QStringLiteral(", id"));
        // A failed read skips just the layouts; the rest of the table is still appended.
        if (!layouts.ok())
            continue;
        for (int i = 0; i < layouts.value().size(); ++i) {
            const int row = appendRow(grid, captionCol, Kind::Item, QStringLiteral("dsthitao"),
                                      QStringLiteral(" - ") + layouts.value().text(i, QStringLiteral("tenthe")),
                                      QStringLiteral("Cao dòng"), 7, true);
            // Every stored layout has the key "dsthitao", so the id kept in column 1 is what tells
            // them apart. They also share one settings value for the same reason.
            grid.setCellData(row, 1, layouts.value().value(i, QStringLiteral("id")).toInt());
        }
    }
    // Runs after all rows exist, so stored layouts and hidden rows get their value too.
    for (int row = before + 1; row <= grid.Rows(); ++row)
        grid.setCellText(row, 3, ini.read(QStringLiteral("IN"), grid.RowKey(row), QStringLiteral("300")));
    grid.setRedraw(true);
}

} // namespace grid
