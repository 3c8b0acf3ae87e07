#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <QHash>

#include "core/result.h"
#include "core/textcheck.h"

namespace core {
class Database;
class Lookups;
} // namespace core

namespace grid {
class SheetModel;
}

namespace records {

// The field metadata (udeSysFields, udeSysTabs) as the metadata window edits it, and the per-user update
// rights and required flags that the record registers enforce.
namespace fieldmeta {

enum Column : int {
    ColTenField = 1,
    ColTenGoi,
    ColBoSung,
    ColViewList,
    ColTuyenSinh,
    ColHocPhi,
    ColKiemTra,
    ColKieu,
    ColNhom,
    ColSTT,
    ColumnCount = ColSTT
};

// Levels of the rows in column 1: a table's title row 0, group rows and detail-table fields 16, fields 32.
constexpr int LevelTitle = 0;
constexpr int LevelGroup = 16;
constexpr int LevelField = 32;
constexpr int kTitleColor = 15329760;
constexpr int kUpdateColumnColor = 8454016;

enum class Table { Students, Staff };
QString tabName(Table table);       // "udehososv" / "udehosogv"
QString tableTitle(Table table);    // "Hồ sơ học sinh" / "Hồ sơ giảng viên"

// The shared udeConfig marker of the one-time emptying of every listAcc.
QString listAccMarker();

// GetTenKieu: the editor's text of a data kind.
QString GetTenKieu(const QString &kieu, core::Lookups &lookups);

// InitGridFormat's columns (rights bit 2 editable, bit 8 copyable; numberColor paints columns 9 and 10).
void setupGrid(grid::SheetModel &grid, int rights, int numberColor);

// LoadFormat: the title row, then the table's fields by group and order under one row per group, then each
// detail table of udeSysTabs with its fields. userKey non-empty is the update mode: columns 4 and 5 show the
// user's entries in listAcc instead of the stored flags.
core::Status LoadFormat(core::Database &db, grid::SheetModel &grid, Table table, const QString &userKey,
                        int groupColor);

// AfterEdit of a check column: the value goes down to the following rows of a deeper level, up to the first
// row that is not deeper. Returns how many rows took it.
int propagateDown(grid::SheetModel &grid, int row, int col);

// GetListAcc: "," then "<key><suffix>," per chosen user; "" when the result is shorter than 7 characters.
QString GetListAcc(const QStringList &userKeys, const QString &suffix);
// The stored listAcc after the save (doubled commas collapsed): with ticked every entry of `entries` longer
// than 6 characters is taken out and appended again (an empty list becomes `entries`); without, they are
// taken out.
QString MergeListAcc(const QString &stored, const QString &entries, bool ticked);

// SaveFormat: empties every listAcc once per database (marker above); then for each field row of the grid
// either merges L / LT into listAcc (update mode, L not empty) or writes caption, note, flags, group and
// order (display mode; detail-table fields keep their group and order). One transaction. Gives the
// caption of the student-number field afterwards. In display mode a caption or note with control
// characters (line breaks are allowed in the note) or over 50 characters refuses the save before anything
// is written (core::kErrorBadInput).
core::Result<QString> SaveFormat(core::Database &db, const grid::SheetModel &grid, Table table, const QString &L,
                                 const QString &LT);

// Whether the user may update a field with this listAcc in the record list (or the enrolment list): a field
// without any entry is open to everyone; otherwise only the users it names, and the administrator. The
// enrolment list's own entries ("<staff code>TS") do not limit the record list.
bool mayUpdate(const QString &listAcc, const QString &staffCode, bool enrolmentList, bool isAdmin);

// The fields of a table that must not be left empty (kiemtra), in order, as (field, caption) pairs.
struct RequiredField
{
    QString field;
    QString caption;
};
core::Result<QList<RequiredField>> requiredFields(core::Database &db, const QString &tab);

// What typed text each field of a table may hold, keyed by the upper-cased field name: the caption TenGoi,
// the size KichThuoc for the text kinds (core::fieldkind::isText; 0 for the others) and line breaks for LongText.
core::Result<QHash<QString, core::TextField>> textFields(core::Database &db, const QString &tab);

} // namespace fieldmeta

} // namespace records
