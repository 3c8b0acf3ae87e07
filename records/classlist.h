#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "core/result.h"

namespace core {
class ActivityLog;
class Database;
} // namespace core

namespace grid {
class SheetModel;
}

namespace records {

// The class list of one major (udeListLop) as rules over its grid: columns, loading, adding a class,
// saving the whole list and deleting a class with its students.
namespace classlist {

enum Column : int {
    ColTT = 1,
    ColMaLop,
    ColTenLop,
    ColKetThuc,
    ColMoTa,
    ColPhong,
    ColGiaoVien,
    ColNgayBD,
    ColNgayKT,
    ColLichHoc,
    ColKhoa,
    ColNamHoc,
    ColDiaDiemHoc,
    ColNgayThi,
    ColDiaDiemTN,
    ColKhoaTN,
    ColKhoaHoso,
    ColMauGiayBao,
    ColVWeb,
    ColumnCount = ColVWeb
};

// Back colour of the row-number column.
constexpr int kNumberColumnColor = 15329760;

// A schedule of the schedule editor: key then text. The first preset (empty key, text " ") means none.
struct Schedule
{
    QString key;
    QString text;
};
const QList<Schedule> &schedulePresets();
// The text of a stored schedule key; a key that matches no preset shows as it is.
QString scheduleText(const QString &key);

// "<first character of the major code>listlop": the grid's layout file name.
QString layoutName(const QString &majorCode);
// Majors whose code begins with "2" are courses: "Mã khoá" / "Tên khoá" instead of "Mã lớp" / "Tên lớp".
bool isCourseMajor(const QString &majorCode);

// SetupGrid: the 19 columns, AutoNumber, header height 32, EnableCopy from the rights' bit 8, layout name.
void setupGrid(grid::SheetModel &grid, const QString &majorCode, int rights);

// Loading: the classes whose code begins with the major code, by code, into the grid (rows replaced).
core::Status loadClasses(core::Database &db, grid::SheetModel &grid, const QString &majorCode);

// The finished-classes filter: with hideFinished only rows whose column 4 is 0 stay visible.
void applyFinishedFilter(grid::SheetModel &grid, bool hideFinished);

// TachMaLop: the letter (character 8) and the year item ("20" + characters 6-7) of a 10-character class code.
struct CodeParts
{
    QString letter;
    QString year;
};
std::optional<CodeParts> TachMaLop(const QString &classCode);

// ThemLop: adds a row for the class code of the major, year and letter. Refusals carry their message:
// "Chưa đủ thông tin để xác lập mã lớp" (year or letter blank) and "Mã lớp này đã có" (existingRow holds it,
// its code cell is marked selected). Nothing is stored.
struct AddOutcome
{
    int row = 0;            // the new row, 0 when refused
    QString code;
    QString refusal;
    int existingRow = 0;
};
AddOutcome ThemLop(grid::SheetModel &grid, const QString &majorCode, const QString &yearText, const QString &letter);

// One class as a save left it, for the organisation tree.
struct SavedClass
{
    QString code;
    QString name;
    bool finished = false;
    bool added = false;     // not in the table before this save
};

// SaveLopList: every row with a code is written (updated, or added when the major has no such class), and
// the class's intake label is copied to those of its students whose label differs, all in one transaction.
// Date cells that are not dates store NULL. Typed texts holding control characters (line breaks outside the
// note) or a code longer than 10 characters refuse the whole save with core::kErrorBadInput before anything is
// written.
core::Result<QList<SavedClass>> SaveLopList(core::Database &db, const grid::SheetModel &grid, const QString &majorCode);

// XoaLop: every student of the class is checked first. When one has financial records its refusal is shown,
// the log gets "<caption> -> Danh sách lớp -> Xoá lớp không thành công - <code>-<name>" and nothing is
// deleted (false). Otherwise the students, their own rows and the class go in one transaction, logged as
// "<caption> -> Danh sách lớp -> <deleteCaption> - <code>-<name>" (true).
core::Result<bool> XoaLop(core::Database &db, core::ActivityLog *log, const QString &caption,
                          const QString &deleteCaption, const QString &classCode, const QString &className);

} // namespace classlist

} // namespace records
